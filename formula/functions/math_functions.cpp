//===- formula/functions/math_functions.cpp - Math and trigonometry functions ===//
//
// Each function reads its arguments through its argument span (a failed
// conversion leaves the leftmost argument error as the result), computes in doubles
// and returns a number or an error. Domains are tested before the
// library is called; what still comes back infinite or not a number (an overflow)
// becomes #NUM!, since no cell may hold such a number.
//
//===----------------------------------------------------------------------===//
#include "formula/functions/math_functions.h"

#include "values/error_values.h"
#include "values/formula_value.h"
#include "formula/functions/function_arguments.h"
#include "values/number_rules.h"

#include <cmath>

namespace {

/// The double nearest pi, so that SIN(PI()) is as small as a double allows.
constexpr double kPi = 3.141592653589793;
/// Past this, x * x overflows: the inverse hyperbolic functions use log(2x) there.
constexpr double kSquareOverflowsAbove = 1e154;
constexpr double kLogOfTwo = 0.6931471805599453;

/// A function of one or two numbers whose rule gives its result.
template <typename Rule, uint8_t Arity>
class NumbersFunction final : public FixedArityFunction {
public:
    NumbersFunction(UINT nameId, const char* name, uint16_t number, Rule rule)
        : FixedArityFunction(nameId, name, number, Arity), m_rule(rule) {}

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, Arity);
        double x[Arity] = {};
        if (!args.ReadNumbers(x))
            return;
        if constexpr (Arity == 1)
            args.Return(m_rule(x[0]));
        else
            args.Return(m_rule(x[0], x[1]));
    }

private:
    Rule m_rule;
};

//===-- One number in, one out --------------------------------------------===//

using UnaryRule = NumberResult (*)(double);
using UnaryFunction = NumbersFunction<UnaryRule, 1>;

/// asinh(x) for x >= 0 without forming x * x where it would overflow.
double NonNegativeAsinh(double x) {
    return x > kSquareOverflowsAbove ? std::log(x) + kLogOfTwo : std::asinh(x);
}

NumberResult Abs(double x) {
    return AsNumber(std::fabs(x));
}
NumberResult Acos(double x) {
    return x < -1 || x > 1 ? AsError(kErrorNum) : AsNumber(std::acos(x));
}
NumberResult Acosh(double x) {
    if (!(x >= 1))
        return AsError(kErrorNum);
    return AsNumber(x > kSquareOverflowsAbove ? std::log(x) + kLogOfTwo : std::acosh(x));
}
NumberResult Asin(double x) {
    return x < -1 || x > 1 ? AsError(kErrorNum) : AsNumber(std::asin(x));
}
NumberResult Asinh(double x) {
    // Odd by definition; computed on the magnitude, so that a large negative x does
    // not cancel to the logarithm of 0.
    return AsNumber(x < 0 ? -NonNegativeAsinh(-x) : NonNegativeAsinh(x));
}
NumberResult Atan(double x) {
    return AsNumber(std::atan(x));
}
NumberResult Atanh(double x) {
    return x <= -1 || x >= 1 ? AsError(kErrorNum) : AsNumber(std::atanh(x));
}

NumberResult Cosh(double x) {
    return AsNumber(std::cosh(x));
}
/// The factor that takes a value to the halves counted away from zero.
double HalfAwayFromZero(double x) {
    return x < 0 ? -0.5 : 0.5;
}
NumberResult Even(double x) {
    const double m = HalfAwayFromZero(x);
    return AsNumber(std::ceil(x * m) / m);
}
NumberResult Exp(double x) {
    return AsNumber(std::exp(x));
}
NumberResult Int(double x) {
    return AsNumber(std::floor(x));
}
NumberResult Ln(double x) {
    return x <= 0 ? AsError(kErrorNum) : AsNumber(std::log(x));
}
NumberResult Log10(double x) {
    return x <= 0 ? AsError(kErrorNum) : AsNumber(std::log10(x));
}
NumberResult Odd(double x) {
    const double m = HalfAwayFromZero(x);
    return AsNumber((std::ceil(m * x + 0.5) - 0.5) / m);
}
NumberResult Sign(double x) {
    return AsNumber(x < 0 ? -1.0 : (x > 0 ? 1.0 : 0.0));
}
/// x as a count of quarter turns and what is left over, r in about -pi/4..pi/4.
struct QuarterTurns {
    int quadrant; ///< 0..3
    double rest;
};

/// Reduces x by multiples of pi/2 with pi/2 split in three parts of 33 bits or so,
/// in long doubles so that k times each part is exact, so that near a multiple of pi
/// the rest keeps its digits (the processor's own reduction loses them: its sin of
/// the double nearest pi is wrong from the fifth digit). Past kLargestReduced the
/// library's reduction serves; below it the quarter-turn count fits an int easily.
constexpr double kLargestReduced = 1e9;
/// For |x| < kLargestReduced only.
QuarterTurns ReduceByQuarterTurns(double x) {
    constexpr double kTwoOverPi = 6.36619772367581382433e-01;
    constexpr double kHalfPi1 = 1.57079632673412561417e+00; // 33 bits
    constexpr double kHalfPi2 = 6.07710050630396597660e-11; // 33 bits
    constexpr double kHalfPi3 = 2.02226624871116645580e-21;
    const double k = std::nearbyint(x * kTwoOverPi);
    const long double wide = k;
    const double rest = static_cast<double>(((x - wide * kHalfPi1) - wide * kHalfPi2) - wide * kHalfPi3);
    const int quadrant = static_cast<int>(std::fmod(k, 4.0) + 4) % 4;
    return {quadrant, rest};
}

NumberResult Sin(double x) {
    if (!(std::fabs(x) < kLargestReduced))
        return AsNumber(std::sin(x));
    const QuarterTurns t = ReduceByQuarterTurns(x);
    const double values[4] = {std::sin(t.rest), std::cos(t.rest), -std::sin(t.rest), -std::cos(t.rest)};
    return AsNumber(values[t.quadrant]);
}
NumberResult Cos(double x) {
    if (!(std::fabs(x) < kLargestReduced))
        return AsNumber(std::cos(x));
    const QuarterTurns t = ReduceByQuarterTurns(x);
    const double values[4] = {std::cos(t.rest), -std::sin(t.rest), -std::cos(t.rest), std::sin(t.rest)};
    return AsNumber(values[t.quadrant]);
}
NumberResult Tan(double x) {
    if (!(std::fabs(x) < kLargestReduced))
        return AsNumber(std::tan(x));
    const QuarterTurns t = ReduceByQuarterTurns(x);
    // tan(r + k pi/2) is tan r for even k, -1 / tan r for odd k.
    return AsNumber(t.quadrant % 2 == 0 ? std::tan(t.rest) : -1.0 / std::tan(t.rest));
}
NumberResult Sinh(double x) {
    return AsNumber(std::sinh(x));
}
NumberResult Sqrt(double x) {
    return x < 0 ? AsError(kErrorNum) : AsNumber(std::sqrt(x));
}

NumberResult Tanh(double x) {
    return AsNumber(std::tanh(x));
}

//===-- Two numbers in -----------------------------------------------------===//

using BinaryRule = NumberResult (*)(double, double);
using BinaryFunction = NumbersFunction<BinaryRule, 2>;

NumberResult Atan2(double x, double y) {
    // The second argument is the ordinate.
    return x == 0 && y == 0 ? AsError(kErrorDiv0) : AsNumber(std::atan2(y, x));
}
/// What CEILING and FLOOR refuse: #NUM! for operands of different signs.
bool MixedSigns(double number, double significance) {
    return (number < 0) != (significance < 0);
}
NumberResult Ceiling(double number, double significance) {
    if (number == 0 || significance == 0)
        return AsNumber(0);
    if (MixedSigns(number, significance))
        return AsError(kErrorNum);
    return AsNumber(RoundToMultiple(number, significance, true));
}
NumberResult Floor(double number, double significance) {
    // Unlike CEILING, a zero operand is a division by zero here, FLOOR(0, 1) too.
    if (number == 0 || significance == 0)
        return AsError(kErrorDiv0);
    if (MixedSigns(number, significance))
        return AsError(kErrorNum);
    return AsNumber(RoundToMultiple(number, significance, false));
}
NumberResult Mod(double number, double divisor) {
    return divisor == 0 ? AsError(kErrorDiv0) : AsNumber(ModuloWithDivisorSign(number, divisor));
}

//===-- Rounding to digits -------------------------------------------------===//

/// ROUND(number, digits), ROUNDUP and ROUNDDOWN: a number and a 32-bit digit count.
class DigitsFunction final : public FixedArityFunction {
public:
    using Rule = double (*)(double, int32_t);

    DigitsFunction(UINT nameId, const char* name, uint16_t number, Rule rule)
        : FixedArityFunction(nameId, name, number, 2), m_rule(rule) {}

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, 2);
        double number = 0;
        int32_t digits = 0;
        if (args.ReadNumber(0, number) && args.ReadInt32(1, digits))
            args.ReturnNumber(m_rule(number, digits));
    }

private:
    Rule m_rule;
};

double Round(double number, int32_t digits) {
    RoundToDigits(&number, digits);
    return number;
}
double RoundUp(double number, int32_t digits) {
    return RoundToDigitsToward(number, digits, RoundingDirection::AwayFromZero);
}
double RoundDown(double number, int32_t digits) {
    return RoundToDigitsToward(number, digits, RoundingDirection::TowardZero);
}

/// TRUNC(number[, digits]): toward zero, to no decimals when digits is absent or blank.
class TruncFunction final : public VarArityFunction {
public:
    TruncFunction() : VarArityFunction(12338, "TRUNC", 197, 1, 2) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        double number = 0;
        int32_t digits = 0;
        if (args.ReadNumber(0, number) && args.ReadInt32Or(1, 0, digits))
            args.ReturnNumber(RoundDown(number, digits));
    }
};

//===-- The rest -------------------------------------------------------------===//

/// LOG(number[, base]): base 10 by default.
class LogFunction final : public VarArityFunction {
public:
    LogFunction() : VarArityFunction(12276, "LOG", 109, 1, 2) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        double numbers[2] = {};
        if (!args.ReadNumbers(numbers))
            return;
        args.Return(count < 2 ? Log10(numbers[0]) : LogToBase(numbers[0], numbers[1]));
    }

private:
    static NumberResult LogToBase(double number, double base) {
        // The number's own domain comes first: LOG(0, 1) has no logarithm at all.
        if (number <= 0 || base <= 0)
            return AsError(kErrorNum);
        const double logOfBase = std::log(base);
        if (logOfBase == 0)
            return AsError(kErrorDiv0);
        return AsNumber(std::log(number) / logOfBase);
    }
};

/// FACT(n): n truncated to 0..32767 (else #VALUE!); past 170 the product overflows.
class FactFunction final : public FixedArityFunction {
public:
    FactFunction() : FixedArityFunction(12246, "FACT", 184, 1) {}

    void Compute(FormulaValue* first) override {
        constexpr uint16_t kLargestFinite = 170;
        ArgumentSpan args(first, 1);
        uint16_t n = 0;
        if (!args.ReadUInt15(0, n))
            return;
        if (n > kLargestFinite)
            return args.ReturnError(kErrorNum);
        double product = 1;
        for (uint16_t factor = n; factor >= 2; --factor)
            product *= factor;
        args.ReturnNumber(product);
    }
};

class PiFunction final : public FixedArityFunction {
public:
    PiFunction() : FixedArityFunction(12297, "PI", 19, 0) {}

    void Compute(FormulaValue* first) override { ArgumentSpan(first, 0).ReturnNumber(kPi); }
};

class RandFunction final : public FixedArityFunction {
public:
    RandFunction() : FixedArityFunction(12303, "RAND", 63, 0) { AddFlags(kFunctionVolatile); }

    void Compute(FormulaValue* first) override { ArgumentSpan(first, 0).ReturnNumber(NextRandomNumber()); }
};

template <class Function, class... Args>
void Append(std::vector<std::unique_ptr<WorksheetFunction>>& list, Args... args) {
    list.push_back(std::make_unique<Function>(args...));
}

} // namespace

std::vector<std::unique_ptr<WorksheetFunction>> MakeMathFunctions() {
    std::vector<std::unique_ptr<WorksheetFunction>> list;
    Append<UnaryFunction>(list, 12211, "ABS", 24, &Abs);
    Append<UnaryFunction>(list, 12212, "ACOS", 99, &Acos);
    Append<UnaryFunction>(list, 12213, "ACOSH", 233, &Acosh);
    Append<UnaryFunction>(list, 12216, "ASIN", 98, &Asin);
    Append<UnaryFunction>(list, 12217, "ASINH", 232, &Asinh);
    Append<UnaryFunction>(list, 12218, "ATAN", 18, &Atan);
    Append<BinaryFunction>(list, 12219, "ATAN2", 97, &Atan2);
    Append<UnaryFunction>(list, 12220, "ATANH", 234, &Atanh);
    Append<BinaryFunction>(list, 12223, "CEILING", 288, &Ceiling);
    Append<UnaryFunction>(list, 12231, "COS", 16, &Cos);
    Append<UnaryFunction>(list, 12232, "COSH", 230, &Cosh);
    Append<UnaryFunction>(list, 12243, "EVEN", 279, &Even);
    Append<UnaryFunction>(list, 12245, "EXP", 21, &Exp);
    Append<FactFunction>(list);
    Append<BinaryFunction>(list, 12251, "FLOOR", 285, &Floor);
    Append<UnaryFunction>(list, 12258, "INT", 25, &Int);
    Append<UnaryFunction>(list, 12275, "LN", 22, &Ln);
    Append<LogFunction>(list);
    Append<UnaryFunction>(list, 12277, "LOG10", 23, &Log10);
    Append<BinaryFunction>(list, 12287, "MOD", 39, &Mod);
    Append<UnaryFunction>(list, 12295, "ODD", 298, &Odd);
    Append<PiFunction>(list);
    Append<RandFunction>(list);
    Append<DigitsFunction>(list, 12310, "ROUND", 27, &Round);
    Append<DigitsFunction>(list, 12311, "ROUNDDOWN", 213, &RoundDown);
    Append<DigitsFunction>(list, 12312, "ROUNDUP", 212, &RoundUp);
    Append<UnaryFunction>(list, 12318, "SIGN", 26, &Sign);
    Append<UnaryFunction>(list, 12319, "SIN", 15, &Sin);
    Append<UnaryFunction>(list, 12320, "SINH", 229, &Sinh);
    Append<UnaryFunction>(list, 12322, "SQRT", 20, &Sqrt);
    Append<UnaryFunction>(list, 12331, "TAN", 17, &Tan);
    Append<UnaryFunction>(list, 12332, "TANH", 231, &Tanh);
    Append<TruncFunction>(list);
    return list;
}
