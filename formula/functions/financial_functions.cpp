//===- formula/functions/financial_functions.cpp - Financial functions -----===//
//
// The time-value functions share a few calculators over (rate, periods, payment,
// present and future value, type); DDB and VDB share one variable-declining-balance
// calculator; IRR and RATE share one secant iteration. Each calculator returns 0 or
// the error code that becomes the function's result, and every number it would
// return that is not finite (an overflow, a power or logarithm outside its domain)
// becomes #NUM!, since no cell may hold such a number.
//
// Iterations are bounded: the secant search stops after a fixed number of steps and
// the straight-line switch search of VDB after a fixed number of periods, so no
// argument can make a recalculation hang.
//
// The time-value formulas are evaluated in forms that keep the digits a double can
// hold: the growth (1 + rate)^n and its gain over 1 come from one helper that
// neither rounds 1 + rate nor subtracts nearly equal numbers, and a loan's balance
// late in its term is taken from the payments still to come rather than as the
// small difference of two large sums.
//
//===----------------------------------------------------------------------===//
#include "formula/functions/financial_functions.h"

#include "values/error_values.h"
#include "values/formula_value.h"
#include "formula/functions/function_arguments.h"
#include "values/number_rules.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace {

//===-- Argument conversion -----------------------------------------------===//

/// Reads every argument into `numbers`: each as a number, but the one at
/// `logicalIndex` (when given and not blank) as a logical, 0 or 1. False has ended
/// the call with the leftmost error of all arguments.
bool ReadNumbersAndType(ArgumentSpan& args, uint32_t logicalIndex, double* numbers) {
    for (uint32_t i = 0; i < args.Count(); ++i) {
        if (i == logicalIndex) {
            int32_t logical = 0;
            if (!args.ReadLogicalOr(i, 0, logical))
                return false;
            numbers[i] = logical ? 1.0 : 0.0;
        } else if (!args.ReadNumber(i, numbers[i])) {
            return false;
        }
    }
    return true;
}

//===-- Growth ------------------------------------------------------------------===//

/// A number kept as the unevaluated sum of two doubles, the low one below half a unit
/// in the last place of the high one: twice a double's digits. The growth of money
/// and the sums that balance it are taken in these (each operation of a double
/// rounds as IEEE arithmetic does; nothing here is built with fast-math).
struct DoubleDouble {
    double hi = 0;
    double lo = 0;

    /// The double nearest the number.
    double Value() const { return hi; }
};

/// a + b exactly (Knuth's two-sum); an infinite sum alone, since its remainder would be
/// no number.
DoubleDouble SumOf(double a, double b) {
    const double sum = a + b;
    if (!std::isfinite(sum))
        return {sum, 0};
    const double bInSum = sum - a;
    const double aInSum = sum - bInSum;
    return {sum, (a - aInSum) + (b - bInSum)};
}

/// The magnitude above which splitting a double in halves would overflow.
constexpr double kLargestSplittable = 0x1p995;

/// a x b exactly (Dekker's product: each factor split into halves of 26 bits, whose
/// products are exact; the runtime's fused multiply-add is not exact). Beyond the
/// splittable range, or where the product overflows, the rounded product alone.
DoubleDouble ProductOf(double a, double b) {
    const double product = a * b;
    if (!(std::fabs(a) <= kLargestSplittable && std::fabs(b) <= kLargestSplittable) ||
        !std::isfinite(product))
        return {product, 0};
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    const double aScaled = kSplitter * a;
    const double aHigh = aScaled - (aScaled - a);
    const double aLow = a - aHigh;
    const double bScaled = kSplitter * b;
    const double bHigh = bScaled - (bScaled - b);
    const double bLow = b - bHigh;
    return {product, ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
}

DoubleDouble Add(const DoubleDouble& x, const DoubleDouble& y) {
    const DoubleDouble high = SumOf(x.hi, y.hi);
    return SumOf(high.hi, high.lo + (x.lo + y.lo));
}

DoubleDouble Multiply(const DoubleDouble& x, const DoubleDouble& y) {
    const DoubleDouble high = ProductOf(x.hi, y.hi);
    if (!std::isfinite(high.hi))
        return high;
    return SumOf(high.hi, high.lo + (x.hi * y.lo + x.lo * y.hi));
}

/// x / y: the quotient of the high parts, corrected by what it leaves over.
DoubleDouble Divide(const DoubleDouble& x, const DoubleDouble& y) {
    const double quotient = x.hi / y.hi;
    const DoubleDouble back = Multiply({quotient, 0}, y);
    if (!std::isfinite(quotient) || !std::isfinite(back.hi))
        return {quotient, 0};
    return SumOf(quotient, ((x.hi - back.hi) - back.lo + x.lo) / y.hi);
}

/// base^count for a whole count of 0 or more, by squaring: a count up to the largest
/// double takes at most 1024 halvings.
DoubleDouble WholePower(const DoubleDouble& base, double count) {
    DoubleDouble result{1, 0};
    DoubleDouble square = base;
    while (count > 0) {
        const double half = std::floor(count / 2);
        if (count != 2 * half)
            result = Multiply(result, square);
        count = half;
        if (count > 0)
            square = Multiply(square, square);
    }
    return result;
}

/// The natural logarithm of the largest double: a growth whose logarithm is larger
/// (or, as a reciprocal, smaller than its negative) is beyond the range of a double.
const double kLargestExponent = std::log(std::numeric_limits<double>::max());

/// What one unit becomes at `rate` over a count of periods: the factor (1 + rate)^n,
/// its gain factor - 1 and its natural logarithm n x ln(1 + rate).
struct Growth {
    DoubleDouble factor{1, 0};
    DoubleDouble gain;
    double exponent = 0;

    /// True when the factor or its reciprocal is beyond the range of a double, as a
    /// payment (which divides by both) cannot be.
    bool EitherWayOutOfRange() const { return !(std::fabs(exponent) <= kLargestExponent); }
};

/// The growth at `rate` over `periods`, to the precision of a double and beyond
/// wherever it is one. A power of the rounded 1 + rate would lose what the rounding
/// left out (about 1e-14 of a monthly rate, multiplied by the count of periods), the
/// runtime's power function loses digits of its own, and a gain taken by
/// subtracting 1 from a factor near 1 the factor's leading digits: so 1 + rate is
/// kept exactly, its power over the whole periods is taken at twice a double's
/// precision, and the power over the fraction of a period (near 1) through its
/// logarithm. At a rate of -1 or below there is no logarithm: the power is taken as
/// it is (of a negative base only over a whole count of periods; otherwise it is no
/// number, which no calculator gives).
Growth GrowthOf(double rate, double periods) {
    Growth growth;
    const double base = 1 + rate;
    if (!(base > 0)) {
        const double power = std::pow(base, periods);
        growth.factor = {power, 0};
        growth.gain = SumOf(power, -1);
        growth.exponent = std::log(std::fabs(power));
        return growth;
    }
    growth.exponent = periods * std::log1p(rate);
    const double count = std::fabs(periods);
    const double whole = std::floor(count);
    DoubleDouble power = WholePower(SumOf(1, rate), whole);
    if (count != whole)
        power = Multiply(power, SumOf(1, std::expm1((count - whole) * std::log1p(rate))));
    const DoubleDouble powerGain = Add(SumOf(power.hi, -1), {power.lo, 0});
    if (periods >= 0) {
        growth.factor = power;
        growth.gain = powerGain;
    } else if (std::isinf(power.hi)) {
        growth.factor = {0, 0};
        growth.gain = {-1, 0};
    } else {
        growth.factor = Divide({1, 0}, power);
        growth.gain = Divide({-powerGain.hi, -powerGain.lo}, power);
    }
    return growth;
}

//===-- Time value of money -------------------------------------------------===//

/// A payment as it counts at the period's end: paid at the start (type 1) it has
/// earned one period's interest more.
double EffectivePayment(double rate, double payment, bool atStart) {
    return atStart ? payment * (1 + rate) : payment;
}

NumberResult TvmFutureValue(double rate, double periods, double payment, double present, bool atStart) {
    if (rate == 0)
        return AsNumber(-(periods * payment + present));
    const Growth growth = GrowthOf(rate, periods);
    return AsNumber(-(present * growth.factor.Value() +
                      (growth.gain.Value() / rate) * EffectivePayment(rate, payment, atStart)));
}

NumberResult TvmPresentValue(double rate, double periods, double payment, double future, bool atStart) {
    if (rate == 0)
        return AsNumber(-(payment * periods + future));
    const Growth growth = GrowthOf(rate, periods);
    const double factor = growth.factor.Value();
    if (factor == 0)
        return AsError(kErrorDiv0);
    return AsNumber(
        -(((growth.gain.Value() * EffectivePayment(rate, payment, atStart)) / rate + future) / factor));
}

NumberResult TvmPayment(double rate, double periods, double present, double future, bool atStart) {
    if (periods == 0)
        return AsError(kErrorDiv0);
    if (rate == 0)
        return AsNumber(-(present + future) / periods);
    // The payment divides by the growth and by its reciprocal; one beyond the range
    // of a double (1001^200) leaves no digit of the payment to trust.
    const Growth growth = GrowthOf(rate, periods);
    if (growth.EitherWayOutOfRange())
        return AsError(kErrorNum);
    const double balance = present + future / growth.factor.Value();
    // 1 - (1 + rate)^-periods, without the cancellation of subtracting it from 1.
    const double repaidShare = growth.gain.Value() / growth.factor.Value();
    double payment = -(rate / repaidShare) * balance;
    if (atStart)
        payment /= 1 + rate;
    return AsNumber(payment);
}

NumberResult TvmPeriods(double rate, double payment, double present, double future, bool atStart) {
    if (rate == 0) {
        if (payment == 0)
            return AsError(kErrorDiv0);
        return AsNumber(-(present + future) / payment);
    }
    // The count is a logarithm to the base 1 + rate, which has none at or below 0
    // (a rate of -1 would otherwise divide by the logarithm of 0).
    if (!(1 + rate > 0))
        return AsError(kErrorNum);
    const double annuity = EffectivePayment(rate, payment, atStart) / rate;
    // The ratio (annuity - future) / (present + annuity) is near 1 for a small rate;
    // its logarithm is taken from its excess over 1, which keeps the digits that
    // forming the ratio would cancel.
    const double excess = -(future + present) / (present + annuity);
    if (!(excess > -1))
        return AsError(kErrorNum);
    return AsNumber(std::log1p(excess) / std::log1p(rate));
}

/// What is owed after `paid` of the `periods` payments that take `present` to
/// `future`: the balance the future value of those payments (negated) is. It is
/// (present x (g(periods) - g(paid)) - future x (g(paid) - 1)) / (g(periods) - 1),
/// with g(t) the growth over t periods: the same as adding the grown present value
/// and the grown payments, but without subtracting the two nearly equal sums late in
/// a loan, which would leave only the digits of their difference.
double BalanceAfter(double rate, double paid, double periods, double present, double future) {
    const Growth all = GrowthOf(rate, periods);
    const Growth done = GrowthOf(rate, paid);
    const Growth rest = GrowthOf(rate, periods - paid);
    return (present * done.factor.Value() * rest.gain.Value() - future * done.gain.Value()) /
           all.gain.Value();
}

NumberResult TvmInterestPart(double rate, double period, double periods, double present, double future,
                             bool atStart) {
    // A period before the first or after the last holds no payment.
    if (period < 1 || periods <= 0 || period > periods)
        return AsError(kErrorNum);
    if (atStart && period < 2)
        return AsNumber(0);
    const NumberResult payment = TvmPayment(rate, periods, present, future, atStart);
    if (payment.error != 0)
        return payment;
    if (rate == 0)
        return AsNumber(0);
    // The interest on what the period starts owing; a payment at the start has
    // already reduced it, so that balance is one period's interest less.
    double owed = BalanceAfter(rate, period - 1, periods, present, future);
    if (atStart)
        owed /= 1 + rate;
    return AsNumber(-rate * owed);
}

NumberResult TvmPrincipalPart(double rate, double period, double periods, double present, double future,
                              bool atStart) {
    const NumberResult payment = TvmPayment(rate, periods, present, future, atStart);
    if (payment.error != 0)
        return payment;
    const NumberResult interest = TvmInterestPart(rate, period, periods, present, future, atStart);
    if (interest.error != 0)
        return interest;
    return AsNumber(payment.number - interest.number);
}

/// A curve's value at a rate and the sum of the magnitudes of the terms that make
/// it: the value is 0 only as far as the rounding of those terms can tell.
struct CurvePoint {
    double value = 0;
    double size = 0;
};

/// The balance after `periods` whose root RATE seeks; false when it is not finite.
/// At a root its terms cancel; they are taken and added at twice a double's digits,
/// so that what is left of them is the balance and not their rounding, which would
/// hide a small rate's last digits.
bool TvmBalance(double rate, double periods, double payment, double present, double future, bool atStart,
                CurvePoint& point) {
    DoubleDouble grown{present, 0};
    DoubleDouble paid = ProductOf(payment, periods);
    if (rate != 0) {
        const Growth growth = GrowthOf(rate, periods);
        grown = Multiply(growth.factor, {present, 0});
        // A payment at the start earns one period more: times 1 + rate, kept exact.
        const DoubleDouble effectivePayment =
            atStart ? Multiply({payment, 0}, SumOf(1, rate)) : DoubleDouble{payment, 0};
        paid = Multiply(Divide(growth.gain, {rate, 0}), effectivePayment);
    }
    point.value = Add(Add(grown, paid), {future, 0}).Value();
    point.size = std::fabs(grown.Value()) + std::fabs(paid.Value()) + std::fabs(future);
    return std::isfinite(point.value) && std::isfinite(point.size);
}

/// The signature of the time-value functions that take the rate, two or three
/// numbers, an optional value and the type.
using TvmCalculator = NumberResult (*)(double, double, double, double, bool);
using TvmPartCalculator = NumberResult (*)(double, double, double, double, double, bool);

/// FV, NPER, PMT, PV: (three numbers, optional value, type).
class TvmFunction final : public VarArityFunction {
public:
    TvmFunction(UINT nameId, const char* name, uint16_t number, TvmCalculator calculator)
        : VarArityFunction(nameId, name, number, 3, 5), m_calculator(calculator) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        double a[5] = {0, 0, 0, 0, 0};
        ArgumentSpan args(first, count);
        if (ReadNumbersAndType(args, 4, a))
            args.Return(m_calculator(a[0], a[1], a[2], a[3], a[4] != 0));
    }

private:
    TvmCalculator m_calculator;
};

/// IPMT, PPMT: (four numbers, optional value, type).
class TvmPartFunction final : public VarArityFunction {
public:
    TvmPartFunction(UINT nameId, const char* name, uint16_t number, TvmPartCalculator calculator)
        : VarArityFunction(nameId, name, number, 4, 6), m_calculator(calculator) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        double a[6] = {0, 0, 0, 0, 0, 0};
        ArgumentSpan args(first, count);
        if (ReadNumbersAndType(args, 5, a))
            args.Return(m_calculator(a[0], a[1], a[2], a[3], a[4], a[5] != 0));
    }

private:
    TvmPartCalculator m_calculator;
};

//===-- The secant iteration of IRR and RATE --------------------------------===//

/// Most secant steps before a search is given up as not converging.
constexpr int kMaxSecantSteps = 100;

/// A function of the rate; false when it has no finite value there.
using RateCurve = std::function<bool(double rate, CurvePoint& point)>;

/// How near 0, relative to the size of its terms, a curve's value must come to be
/// taken as 0: some ten thousand times the rounding of one double, which is more
/// than the rounding of thousands of terms leaves at a root (found roots come to
/// within a few roundings) and far below the balance at a rate that is no root.
constexpr double kRootPrecision = 1e-12;

/// True where `point` is 0 as far as the rounding of its terms can tell. A point
/// with no terms left (a rate of -1 takes every term to 0) is no root.
bool IsZeroToItsPrecision(const CurvePoint& point) {
    return point.size > 0 && std::fabs(point.value) <= kRootPrecision * point.size;
}

/// The rate where `g` is 0, searched by secant steps from `guess` and half of it;
/// #NUM! when `g` fails or no step limit's worth of steps settles at a zero. A step
/// that settles (to below 1e-16, or one along which the value no longer changes)
/// ends the search only at a zero: with values huge at both starting points the
/// first step is tiny wherever it lands.
NumberResult SecantRoot(double guess, const RateCurve& g) {
    double a = guess;
    double b = guess * 0.5;
    CurvePoint ga;
    CurvePoint gb;
    if (!g(a, ga) || !g(b, gb))
        return AsError(kErrorNum);
    if (std::fabs(gb.value) > std::fabs(ga.value)) {
        std::swap(a, b);
        std::swap(ga, gb);
    }
    for (int i = 0; i < kMaxSecantSteps; ++i) {
        const double step = (a - b) * gb.value / (gb.value - ga.value);
        a = b;
        ga = gb;
        b += step;
        // A flat secant (gb equal to ga) makes the step infinite or not a number;
        // g fails there, which ends the search.
        if (!std::isfinite(b) || !g(b, gb))
            return AsError(kErrorNum);
        const bool settled =
            gb.value == 0 || std::fabs(step) < 1e-16 || (gb.value == ga.value && std::fabs(step) < 1e-7);
        if (settled && IsZeroToItsPrecision(gb))
            return AsNumber(b);
    }
    return AsError(kErrorNum);
}

/// The guess both iterations start from when none (or 0, where the two starting
/// points would coincide and the first step be 0 / 0) is given.
constexpr double kDefaultGuess = 0.1;

/// RATE(nper, pmt, pv[, fv[, type[, guess]]]).
class RateFunction final : public VarArityFunction {
public:
    RateFunction() : VarArityFunction(12304, "RATE", 60, 3, 6) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        double a[6] = {0, 0, 0, 0, 0, 0};
        ArgumentSpan args(first, count);
        if (!ReadNumbersAndType(args, 4, a))
            return;
        const double periods = a[0], payment = a[1], present = a[2], future = a[3];
        const bool atStart = a[4] != 0;
        const double guess = count >= 6 && a[5] != 0 ? a[5] : kDefaultGuess;
        args.Return(SecantRoot(guess, [&](double rate, CurvePoint& balance) {
            return TvmBalance(rate, periods, payment, present, future, atStart, balance);
        }));
    }
};

//===-- Cash flows ------------------------------------------------------------===//

/// IRR(values[, guess]): the numbers of the values are gathered once by the numeric
/// aggregate walk; the discounted sum is then taken of them at every rate tried.
class IrrFunction final : public NumericAggregateFunction {
public:
    IrrFunction() : NumericAggregateFunction(12260, "IRR", 62, 2, 1) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        m_guess = kDefaultGuess;
        if (count >= 2) {
            double guess = 0;
            if (!args.ReadNumber(1, guess))
                return;
            if (guess != 0)
                m_guess = guess;
            args[1].Release();
        }
        NumericAggregateFunction::Evaluate(first, 1);
        m_flows.clear();
        m_flows.shrink_to_fit();
    }

protected:
    void Begin() override { m_flows.clear(); }
    void Accumulate(double number) override { m_flows.push_back(number); }
    void Finish(FormulaValue& result) override {
        if (m_flows.size() < 2) {
            result.SetError(kErrorNum);
            return;
        }
        StoreResult(result, SecantRoot(m_guess, [this](double rate, CurvePoint& sum) {
                        return DiscountedSum(rate, sum);
                    }));
    }

private:
    /// The sum of the flows, the first undiscounted; false when a divisor is 0 (a
    /// rate of -1) or the sum is not finite. The divisors are the exact powers of
    /// 1 + rate and the sum is kept at twice a double's digits, as RATE's balance is.
    bool DiscountedSum(double rate, CurvePoint& sum) const {
        const DoubleDouble factor = SumOf(1, rate);
        DoubleDouble divisor{1, 0};
        DoubleDouble total;
        sum = CurvePoint();
        for (size_t i = 0; i < m_flows.size(); ++i) {
            if (divisor.Value() == 0)
                return false;
            const DoubleDouble discounted = Divide({m_flows[i], 0}, divisor);
            total = Add(total, discounted);
            sum.size += std::fabs(discounted.Value());
            divisor = Multiply(divisor, factor);
        }
        sum.value = total.Value();
        return std::isfinite(sum.value) && std::isfinite(sum.size);
    }

    double m_guess = kDefaultGuess;
    std::vector<double> m_flows;
};

/// NPV(rate, value1, ...): the first value discounted once.
class NpvFunction final : public NumericAggregateFunction {
public:
    NpvFunction() : NumericAggregateFunction(12294, "NPV", 11, kMaxAggregateArgs, 0xFE) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        double rate = 0;
        if (!args.ReadNumber(0, rate))
            return;
        m_factor = 1 + rate;
        first->Release();
        // No values: nothing discounted.
        if (count == 1)
            return args.ReturnNumber(0);
        // The rate's slot is done with; the walk runs over the values and leaves its
        // number or error where they started, which the result slot then takes over.
        NumericAggregateFunction::Evaluate(first + 1, count - 1);
        const FormulaValue& walked = args[1];
        const NumberResult result =
            walked.IsError() ? AsError(walked.GetErrorCode()) : AsNumber(walked.GetNumber());
        args.Return(result);
    }

protected:
    void Begin() override {
        m_divisor = m_factor;
        m_sum = 0;
        m_dividedByZero = false;
    }
    void Accumulate(double number) override {
        if (m_divisor == 0)
            m_dividedByZero = true;
        else
            m_sum += number / m_divisor;
        m_divisor *= m_factor;
    }
    void Finish(FormulaValue& result) override {
        StoreResult(result, m_dividedByZero ? AsError(kErrorNum) : AsNumber(m_sum));
    }

private:
    double m_factor = 1;
    double m_divisor = 1;
    double m_sum = 0;
    bool m_dividedByZero = false;
};

/// The walk of MIRR's cash flows: the outflows discounted at the finance rate, the
/// inflows at the reinvestment rate, the first of each once. An internal helper, so
/// numbered past the table and never registered.
class MirrCollector final : public NumericAggregateFunction {
public:
    MirrCollector() : NumericAggregateFunction(0, "", 65535, kMaxAggregateArgs, kEveryArgumentByReference) {}

    /// Walks the flows in `flows` and leaves the rate, or the error, there.
    void Run(FormulaValue& flows, double financeFactor, double reinvestFactor) {
        m_financeFactor = financeFactor;
        m_reinvestFactor = reinvestFactor;
        Evaluate(&flows, 1);
    }

protected:
    void Begin() override {
        m_count = 0;
        m_negativeDivisor = m_financeFactor;
        m_positiveDivisor = m_reinvestFactor;
        m_negativeSum = 0;
        m_positiveSum = 0;
    }
    void Accumulate(double number) override {
        if (number < 0)
            m_negativeSum += -number / m_negativeDivisor;
        else
            m_positiveSum += number / m_positiveDivisor;
        ++m_count;
        m_negativeDivisor *= m_financeFactor;
        m_positiveDivisor *= m_reinvestFactor;
    }
    void Finish(FormulaValue& result) override {
        if (m_negativeSum == 0 || m_positiveSum == 0) {
            result.SetError(kErrorDiv0);
            return;
        }
        const double ratio =
            std::pow(m_reinvestFactor, m_count) * m_positiveSum / (m_negativeSum * m_financeFactor);
        result.SetNumber(std::pow(ratio, 1.0 / (m_count - 1)) - 1);
    }

private:
    double m_financeFactor = 1;
    double m_reinvestFactor = 1;
    double m_count = 0;
    double m_negativeDivisor = 1;
    double m_positiveDivisor = 1;
    double m_negativeSum = 0;
    double m_positiveSum = 0;
};

/// MIRR(values, financeRate, reinvestRate).
class MirrFunction final : public FixedArityFunction {
public:
    MirrFunction() : FixedArityFunction(12286, "MIRR", 61, 3) { SetReferenceMask(1); }

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, 3);
        if (args[0].IsError())
            return args.ReturnLeftmostError();
        double financeRate = 0, reinvestRate = 0;
        if (!args.ReadNumber(1, financeRate) || !args.ReadNumber(2, reinvestRate))
            return;
        args[1].Release();
        args[2].Release();
        m_collector.Run(args[0], 1 + financeRate, 1 + reinvestRate);
    }

private:
    MirrCollector m_collector;
};

//===-- Depreciation ----------------------------------------------------------===//

/// SLN(cost, salvage, life).
class SlnFunction final : public FixedArityFunction {
public:
    SlnFunction() : FixedArityFunction(12321, "SLN", 142, 3) {}

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, 3);
        double a[3];
        if (args.ReadNumbers(a))
            args.Return(a[2] == 0 ? AsError(kErrorDiv0) : AsNumber((a[0] - a[1]) / a[2]));
    }
};

/// SYD(cost, salvage, life, per).
class SydFunction final : public FixedArityFunction {
public:
    SydFunction() : FixedArityFunction(12329, "SYD", 143, 4) {}

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, 4);
        double a[4];
        if (!args.ReadNumbers(a))
            return;
        const double cost = a[0], salvage = a[1], life = a[2], period = a[3];
        if (period <= 0 || life <= 0 || period > life || salvage < 0)
            return args.ReturnError(kErrorNum);
        args.Return(AsNumber((life - period + 1) * (cost - salvage) / ((life + 1) * life * 0.5)));
    }
};

/// One twelfth, as the fixed-declining-balance method writes it.
constexpr double kOneTwelfth = 0.08333333333333333;

NumberResult FixedDecliningBalance(double cost, double salvage, double life, uint16_t period,
                                   uint16_t month) {
    const double lastPeriod = month == 12 ? life : life + 1;
    if (cost < 0 || salvage < 0 || life <= 0 || period == 0 || period > lastPeriod || month < 1 || month > 12)
        return AsError(kErrorNum);
    if (cost == 0 || cost == salvage)
        return AsNumber(0);
    double rate = 1 - std::pow(salvage / cost, 1 / life);
    if (!std::isfinite(rate))
        return AsError(kErrorNum);
    RoundToDigits(&rate, 3);
    double depreciation = cost * rate * month * kOneTwelfth;
    double total = depreciation;
    for (uint32_t p = 2; p <= period; ++p) {
        depreciation = p > life ? (cost - total) * (12 - month) * rate * kOneTwelfth : (cost - total) * rate;
        total += depreciation;
    }
    return AsNumber(depreciation);
}

/// DB(cost, salvage, life, period[, month]).
class DbFunction final : public VarArityFunction {
public:
    DbFunction() : VarArityFunction(12239, "DB", 247, 4, 5) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        double cost = 0, salvage = 0, life = 0;
        uint16_t period = 0;
        uint16_t month = 12;
        if (args.ReadNumber(0, cost) && args.ReadNumber(1, salvage) && args.ReadNumber(2, life) &&
            args.ReadUInt15(3, period) && args.ReadUInt15Or(4, 12, month))
            args.Return(FixedDecliningBalance(cost, salvage, life, period, month));
    }
};

/// Most periods the search for the switch to straight-line depreciation walks; a
/// longer life than that is not a depreciation anyone schedules, and the counter
/// could no longer even step by one.
constexpr double kMaxSwitchSearchPeriods = 1000000;

/// The cumulative declining-balance amount after `t` periods, whole or fractional.
double DecliningTotal(double cost, double rate, double t) {
    const double whole = std::floor(t);
    const double atWhole = (1 - std::pow(1 - rate, whole)) * cost;
    if (t == whole)
        return atWhole;
    const double next = (1 - std::pow(1 - rate, whole + 1)) * cost;
    return atWhole + (t - whole) * (next - atWhole);
}

NumberResult VdbCore(double cost, double salvage, double life, double start, double end, double factor,
                     bool noSwitch) {
    if (cost < 0 || salvage < 0 || factor <= 0 || life <= 0 || start < 0 || start > end || end > life)
        return AsError(kErrorNum);
    const double rate = factor / life;
    bool switches = false;
    double switchPeriod = 0, slStart = 0, slEnd = 0;
    if (!noSwitch) {
        double sw = factor > 1 ? std::floor(life - life / factor) + 1 : 0;
        switches = sw < end;
        if (switches && salvage > 0) {
            const double q = factor / (life - factor) + 1;
            double p = std::pow(q, sw);
            double steps = 0;
            while ((1 - p * salvage / cost) / (life - sw) < rate) {
                if (++steps > kMaxSwitchSearchPeriods)
                    return AsError(kErrorNum);
                sw += 1;
                if (sw >= end) {
                    switches = false;
                    break;
                }
                p *= q;
            }
        }
        if (switches) {
            slEnd = end;
            end = sw;
            slStart = sw > start ? sw : start;
            switchPeriod = sw;
        }
    }
    const double depreciable = cost - salvage;
    double result = 0;
    if (end > start)
        result = std::fmin(DecliningTotal(cost, rate, end), depreciable) -
                 std::fmin(DecliningTotal(cost, rate, start), depreciable);
    if (!std::isfinite(result))
        return AsError(kErrorNum);
    if (switches) {
        const double before = std::fmin(DecliningTotal(cost, rate, switchPeriod), depreciable);
        const double straight = (cost - before - salvage) * (slEnd - slStart) / (life - switchPeriod);
        if (straight > 0)
            result += straight;
    }
    return AsNumber(result);
}

/// DDB(cost, salvage, life, period[, factor]).
class DdbFunction final : public VarArityFunction {
public:
    DdbFunction() : VarArityFunction(12240, "DDB", 144, 4, 5) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        double a[5] = {0, 0, 0, 0, 2};
        ArgumentSpan args(first, count);
        if (ReadNumbersAndType(args, 5, a))
            args.Return(VdbCore(a[0], a[1], a[2], a[3] - 1, a[3], a[4], true));
    }
};

/// VDB(cost, salvage, life, start, end[, factor[, noSwitch]]).
class VdbFunction final : public VarArityFunction {
public:
    VdbFunction() : VarArityFunction(12345, "VDB", 222, 5, 7) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        double a[7] = {0, 0, 0, 0, 0, 2, 0};
        ArgumentSpan args(first, count);
        if (ReadNumbersAndType(args, 6, a))
            args.Return(VdbCore(a[0], a[1], a[2], a[3], a[4], a[5], a[6] != 0));
    }
};

} // namespace

std::vector<std::unique_ptr<WorksheetFunction>> MakeFinancialFunctions() {
    std::vector<std::unique_ptr<WorksheetFunction>> functions;
    functions.push_back(std::make_unique<DbFunction>());
    functions.push_back(std::make_unique<DdbFunction>());
    functions.push_back(std::make_unique<TvmFunction>(12252, "FV", 57, TvmFutureValue));
    functions.push_back(std::make_unique<TvmPartFunction>(12259, "IPMT", 167, TvmInterestPart));
    functions.push_back(std::make_unique<IrrFunction>());
    functions.push_back(std::make_unique<MirrFunction>());
    functions.push_back(std::make_unique<TvmFunction>(12293, "NPER", 58, TvmPeriods));
    functions.push_back(std::make_unique<NpvFunction>());
    functions.push_back(std::make_unique<TvmFunction>(12298, "PMT", 59, TvmPayment));
    functions.push_back(std::make_unique<TvmPartFunction>(12299, "PPMT", 168, TvmPrincipalPart));
    functions.push_back(std::make_unique<TvmFunction>(12302, "PV", 56, TvmPresentValue));
    functions.push_back(std::make_unique<RateFunction>());
    functions.push_back(std::make_unique<SlnFunction>());
    functions.push_back(std::make_unique<SydFunction>());
    functions.push_back(std::make_unique<VdbFunction>());
    return functions;
}
