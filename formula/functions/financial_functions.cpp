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
//===----------------------------------------------------------------------===//
#include "formula/functions/financial_functions.h"

#include "formula/error_values.h"
#include "formula/formula_value.h"
#include "formula/functions/number_rules.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace {

/// A calculator's result: a number, or the error code that replaces it.
struct Outcome {
    double number = 0;
    int32_t error = 0;
};
Outcome AsNumber(double number) {
    return std::isfinite(number) ? Outcome{number, 0} : Outcome{0, kErrorNum};
}
Outcome AsError(int32_t code) {
    return {0, code};
}

void Store(FormulaValue& slot, const Outcome& outcome) {
    if (outcome.error != 0)
        slot.SetError(outcome.error);
    else if (!std::isfinite(outcome.number))
        slot.SetError(kErrorNum);
    else
        slot.SetNumber(outcome.number);
}

//===-- Argument conversion -----------------------------------------------===//

/// Converts the `count` arguments from `first` into `numbers`: each to a number,
/// but the one at `logicalIndex` (when given and not blank) to a logical, 0 or 1. On
/// failure the first slot holds the leftmost error of all arguments.
bool ConvertArguments(FormulaValue* first, uint32_t count, uint32_t logicalIndex, double* numbers) {
    for (uint32_t i = 0; i < count; ++i) {
        if (i == logicalIndex) {
            int32_t logical = 0;
            if (!first[i].IsBlank() && !first[i].ToLogical(logical, false)) {
                first->ReleaseArgs(count);
                return false;
            }
            numbers[i] = logical ? 1.0 : 0.0;
            continue;
        }
        if (!first[i].ToNumber()) {
            first->ReleaseArgs(count);
            return false;
        }
        numbers[i] = first[i].GetNumber();
    }
    return true;
}

/// Releases the arguments after the first and stores `outcome` in the first.
void Finish(FormulaValue* first, uint32_t count, const Outcome& outcome) {
    for (uint32_t i = 1; i < count; ++i)
        first[i].Release();
    Store(*first, outcome);
}

//===-- Time value of money -------------------------------------------------===//

/// A payment as it counts at the period's end: paid at the start (type 1) it has
/// earned one period's interest more.
double EffectivePayment(double rate, double payment, bool atStart) {
    return atStart ? payment * (1 + rate) : payment;
}

Outcome TvmFutureValue(double rate, double periods, double payment, double present, bool atStart) {
    if (rate == 0)
        return AsNumber(-(periods * payment + present));
    const double growth = std::pow(1 + rate, periods);
    return AsNumber(-(present * growth + ((growth - 1) / rate) * EffectivePayment(rate, payment, atStart)));
}

Outcome TvmPresentValue(double rate, double periods, double payment, double future, bool atStart) {
    if (rate == 0)
        return AsNumber(-(payment * periods + future));
    const double growth = std::pow(1 + rate, periods);
    if (growth == 0)
        return AsError(kErrorDiv0);
    return AsNumber(-((((growth - 1) * EffectivePayment(rate, payment, atStart)) / rate + future) / growth));
}

Outcome TvmPayment(double rate, double periods, double present, double future, bool atStart) {
    if (periods == 0)
        return AsError(kErrorDiv0);
    if (rate == 0)
        return AsNumber(-(present + future) / periods);
    const double factor = 1 + rate;
    const double balance = present + future / std::pow(factor, periods);
    double payment = -(rate / (1 - std::pow(factor, -periods))) * balance;
    if (atStart)
        payment /= factor;
    return AsNumber(payment);
}

Outcome TvmPeriods(double rate, double payment, double present, double future, bool atStart) {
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
    const double ratio = (annuity - future) / (present + annuity);
    if (!(ratio > 0))
        return AsError(kErrorNum);
    return AsNumber(std::log(ratio) / std::log(1 + rate));
}

Outcome TvmInterestPart(double rate, double period, double periods, double present, double future,
                        bool atStart) {
    if (period < 1 || periods <= 0)
        return AsError(kErrorNum);
    if (atStart && period < 2)
        return AsNumber(0);
    const Outcome payment = TvmPayment(rate, periods, present, future, atStart);
    if (payment.error != 0)
        return payment;
    Outcome balance = TvmFutureValue(rate, period - 1, payment.number, present, atStart);
    if (balance.error != 0)
        return balance;
    if (atStart)
        balance.number /= 1 + rate;
    return AsNumber(rate * balance.number);
}

Outcome TvmPrincipalPart(double rate, double period, double periods, double present, double future,
                         bool atStart) {
    const Outcome payment = TvmPayment(rate, periods, present, future, atStart);
    if (payment.error != 0)
        return payment;
    const Outcome interest = TvmInterestPart(rate, period, periods, present, future, atStart);
    if (interest.error != 0)
        return interest;
    return AsNumber(payment.number - interest.number);
}

/// The balance after `periods` whose root RATE seeks; false when it is not finite.
bool TvmBalance(double rate, double periods, double payment, double present, double future, bool atStart,
                double& balance) {
    if (rate == 0) {
        balance = payment * periods + present + future;
    } else {
        const double growth = std::pow(1 + rate, periods);
        balance = growth * present + ((growth - 1) / rate) * EffectivePayment(rate, payment, atStart) + future;
    }
    return std::isfinite(balance);
}

/// The signature of the time-value functions that take the rate, two or three
/// numbers, an optional value and the type.
using TvmCalculator = Outcome (*)(double, double, double, double, bool);
using TvmPartCalculator = Outcome (*)(double, double, double, double, double, bool);

/// FV, NPER, PMT, PV: (three numbers, optional value, type).
class TvmFunction final : public VarArityFunction {
public:
    TvmFunction(UINT nameId, const char* name, uint16_t number, TvmCalculator calculator)
        : VarArityFunction(nameId, name, number, 3, 5), m_calculator(calculator) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        double a[5] = {0, 0, 0, 0, 0};
        if (!ConvertArguments(first, count, 4, a))
            return;
        Finish(first, count, m_calculator(a[0], a[1], a[2], a[3], a[4] != 0));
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
        if (!ConvertArguments(first, count, 5, a))
            return;
        Finish(first, count, m_calculator(a[0], a[1], a[2], a[3], a[4], a[5] != 0));
    }

private:
    TvmPartCalculator m_calculator;
};

//===-- The secant iteration of IRR and RATE --------------------------------===//

/// Most secant steps before a search is given up as not converging.
constexpr int kMaxSecantSteps = 100;

/// A function of the rate; false when it has no finite value there.
using RateCurve = std::function<bool(double rate, double& value)>;

/// The rate where `g` is 0, searched by secant steps from `guess` and half of it;
/// #NUM! when `g` fails or no step limit's worth of steps settles.
Outcome SecantRoot(double guess, const RateCurve& g) {
    double a = guess;
    double b = guess * 0.5;
    double ga = 0;
    double gb = 0;
    if (!g(a, ga) || !g(b, gb))
        return AsError(kErrorNum);
    if (std::fabs(gb) > std::fabs(ga)) {
        std::swap(a, b);
        std::swap(ga, gb);
    }
    for (int i = 0; i < kMaxSecantSteps; ++i) {
        const double step = (a - b) * gb / (gb - ga);
        a = b;
        ga = gb;
        b += step;
        // A flat secant (gb equal to ga) makes the step infinite or not a number;
        // g fails there, which ends the search.
        if (!std::isfinite(b) || !g(b, gb))
            return AsError(kErrorNum);
        if (gb == 0 || std::fabs(step) < 1e-16 || (gb == ga && std::fabs(step) < 1e-7))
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
        if (!ConvertArguments(first, count, 4, a))
            return;
        const double periods = a[0], payment = a[1], present = a[2], future = a[3];
        const bool atStart = a[4] != 0;
        const double guess = count >= 6 && a[5] != 0 ? a[5] : kDefaultGuess;
        Finish(first, count, SecantRoot(guess, [&](double rate, double& balance) {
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
        m_guess = kDefaultGuess;
        if (count >= 2) {
            if (!first[1].ToNumber()) {
                first->ReleaseArgs(count);
                return;
            }
            if (first[1].GetNumber() != 0)
                m_guess = first[1].GetNumber();
            first[1].Release();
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
        Store(result, SecantRoot(m_guess, [this](double rate, double& sum) { return DiscountedSum(rate, sum); }));
    }

private:
    /// The sum of the flows, the first undiscounted; false when a divisor is 0 (a
    /// rate of -1) or the sum is not finite.
    bool DiscountedSum(double rate, double& sum) const {
        const double factor = 1 + rate;
        double divisor = 1;
        sum = 0;
        for (size_t i = 0; i < m_flows.size(); ++i) {
            if (divisor == 0)
                return false;
            sum += m_flows[i] / divisor;
            divisor *= factor;
        }
        return std::isfinite(sum);
    }

    double m_guess = kDefaultGuess;
    std::vector<double> m_flows;
};

/// NPV(rate, value1, ...): the first value discounted once.
class NpvFunction final : public NumericAggregateFunction {
public:
    NpvFunction() : NumericAggregateFunction(12294, "NPV", 11, kMaxAggregateArgs, 0xFE) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        if (!first->ToNumber()) {
            first->ReleaseArgs(count);
            return;
        }
        m_factor = 1 + first->GetNumber();
        first->Release();
        if (count == 1) {
            // No values: nothing discounted.
            first->SetNumber(0);
            return;
        }
        // The rate's slot is done with; the walk runs over the values and leaves its
        // number or error where they started, which the result slot then takes over.
        NumericAggregateFunction::Evaluate(first + 1, count - 1);
        if (first[1].IsError())
            first->SetError(first[1].GetErrorCode());
        else
            first->SetNumber(first[1].GetNumber());
        first[1].Release();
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
        Store(result, m_dividedByZero ? AsError(kErrorNum) : AsNumber(m_sum));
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
        Store(result, AsNumber(std::pow(ratio, 1.0 / (m_count - 1)) - 1));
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
        if (first[0].IsError() || !first[1].ToNumber() || !first[2].ToNumber()) {
            first->ReleaseArgs(3);
            return;
        }
        const double financeFactor = 1 + first[1].GetNumber();
        const double reinvestFactor = 1 + first[2].GetNumber();
        first[1].Release();
        first[2].Release();
        m_collector.Run(first[0], financeFactor, reinvestFactor);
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
        double a[3];
        if (!ConvertArguments(first, 3, 3, a))
            return;
        Finish(first, 3, a[2] == 0 ? AsError(kErrorDiv0) : AsNumber((a[0] - a[1]) / a[2]));
    }
};

/// SYD(cost, salvage, life, per).
class SydFunction final : public FixedArityFunction {
public:
    SydFunction() : FixedArityFunction(12329, "SYD", 143, 4) {}

    void Compute(FormulaValue* first) override {
        double a[4];
        if (!ConvertArguments(first, 4, 4, a))
            return;
        const double cost = a[0], salvage = a[1], life = a[2], period = a[3];
        if (period <= 0 || life <= 0 || period > life || salvage < 0) {
            Finish(first, 4, AsError(kErrorNum));
            return;
        }
        Finish(first, 4, AsNumber((life - period + 1) * (cost - salvage) / ((life + 1) * life * 0.5)));
    }
};

/// One twelfth, as the fixed-declining-balance method writes it.
constexpr double kOneTwelfth = 0.08333333333333333;

Outcome FixedDecliningBalance(double cost, double salvage, double life, uint16_t period, uint16_t month) {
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
        uint16_t period = 0;
        uint16_t month = 12;
        const bool monthGiven = count >= 5 && !first[4].IsBlank();
        // A failed conversion leaves its error in the first slot, the leftmost one.
        if (!first->ToNumbers(3) || !first[3].ToUInt15(period) || (monthGiven && !first[4].ToUInt15(month))) {
            first->ReleaseArgs(count);
            return;
        }
        Finish(first, count,
               FixedDecliningBalance(first[0].GetNumber(), first[1].GetNumber(), first[2].GetNumber(), period,
                                     month));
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

Outcome VdbCore(double cost, double salvage, double life, double start, double end, double factor,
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
        if (!ConvertArguments(first, count, 5, a))
            return;
        Finish(first, count, VdbCore(a[0], a[1], a[2], a[3] - 1, a[3], a[4], true));
    }
};

/// VDB(cost, salvage, life, start, end[, factor[, noSwitch]]).
class VdbFunction final : public VarArityFunction {
public:
    VdbFunction() : VarArityFunction(12345, "VDB", 222, 5, 7) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        double a[7] = {0, 0, 0, 0, 0, 2, 0};
        if (!ConvertArguments(first, count, 6, a))
            return;
        Finish(first, count, VdbCore(a[0], a[1], a[2], a[3], a[4], a[5], a[6] != 0));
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
