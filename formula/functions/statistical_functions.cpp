//===- formula/functions/statistical_functions.cpp - Aggregates over numbers -===//
//
// Each function supplies only the small operations its aggregate walk calls: how a
// call starts, what one number (or value, or cell) adds, and what the result is.
// The running state lives in the descriptor; evaluation is not reentrant, so one set
// per descriptor suffices, and Begin resets it at every call. A result that
// overflowed (or is not a number) is stored as #NUM! by SetNumber itself, never as
// an infinity or a NaN in a cell.
//
//===----------------------------------------------------------------------===//
#include "formula/functions/statistical_functions.h"

#include "values/error_values.h"
#include "values/formula_value.h"
#include "values/value_services.h"

#include <cmath>
#include <cstdint>

namespace {

//===-- The numeric aggregates ----------------------------------------------===//

class AverageFunction final : public NumericAggregateFunction {
public:
    AverageFunction() : NumericAggregateFunction(12221, "AVERAGE", 5) {}

protected:
    void Begin() override {
        m_count = 0;
        m_sum = 0.0;
    }
    void Accumulate(double number) override {
        m_sum += number;
        ++m_count;
    }
    void Finish(FormulaValue& result) override {
        if (m_count == 0)
            result.SetError(kErrorDiv0);
        else
            result.SetNumber(m_sum / m_count);
    }

private:
    uint32_t m_count = 0;
    double m_sum = 0.0;
};

/// MAX and MIN: the extreme of the numbers by one strict comparison, 0 without any.
class ExtremeFunction final : public NumericAggregateFunction {
public:
    ExtremeFunction(UINT nameId, const char* name, uint16_t number, bool largest)
        : NumericAggregateFunction(nameId, name, number), m_largest(largest) {}

protected:
    void Begin() override {
        m_seen = false;
        m_extreme = 0.0;
    }
    void Accumulate(double number) override {
        if (!m_seen || (m_largest ? number > m_extreme : number < m_extreme))
            m_extreme = number;
        m_seen = true;
    }
    void Finish(FormulaValue& result) override { result.SetNumber(m_extreme); }

private:
    bool m_largest;
    bool m_seen = false;
    double m_extreme = 0.0;
};

class ProductFunction final : public NumericAggregateFunction {
public:
    ProductFunction() : NumericAggregateFunction(12300, "PRODUCT", 183) {}

protected:
    void Begin() override {
        m_seen = false;
        m_product = 0.0;
    }
    void Accumulate(double number) override {
        m_product = m_seen ? m_product * number : number;
        m_seen = true;
    }
    void Finish(FormulaValue& result) override { result.SetNumber(m_product); }

private:
    bool m_seen = false;
    double m_product = 0.0;
};

class SumSquaresFunction final : public NumericAggregateFunction {
public:
    SumSquaresFunction() : NumericAggregateFunction(12328, "SUMSQ", 321) {}

protected:
    void Begin() override { m_sum = 0.0; }
    void Accumulate(double number) override { m_sum += number * number; }
    void Finish(FormulaValue& result) override { result.SetNumber(m_sum); }

private:
    double m_sum = 0.0;
};

/// STDEV, STDEVP, VAR and VARP: one pass over the numbers, the result from the count,
/// the sum and the sum of squares.
///
/// The sums are taken of each number's difference from the first one. The variance
/// does not change under that shift, but the sums stay small where the numbers lie
/// close together: the plain sums of 1000000001, 1000000002 and 1000000003 cancel to
/// nothing in n Q - S S, the shifted ones (0, 1, 2) give the exact variance.
class VarianceFunction final : public NumericAggregateFunction {
public:
    /// `subtracted` is taken from the count in the denominator (1 for a sample, 0 for
    /// a population); `root` yields the standard deviation instead of the variance.
    VarianceFunction(UINT nameId, const char* name, uint16_t number, uint32_t subtracted, bool root)
        : NumericAggregateFunction(nameId, name, number), m_subtracted(subtracted), m_root(root) {}

protected:
    void Begin() override {
        m_count = 0;
        m_origin = 0.0;
        m_sum = 0.0;
        m_sumOfSquares = 0.0;
    }
    void Accumulate(double number) override {
        if (m_count == 0)
            m_origin = number;
        const double difference = number - m_origin;
        m_sum += difference;
        m_sumOfSquares += difference * difference;
        ++m_count;
    }
    void Finish(FormulaValue& result) override {
        if (m_count <= m_subtracted) {
            result.SetError(kErrorDiv0);
            return;
        }
        const double n = m_count;
        double variance = (n * m_sumOfSquares - m_sum * m_sum) / (n * (n - m_subtracted));
        if (!std::isfinite(variance)) {
            result.SetError(kErrorNum);
            return;
        }
        // Rounding can still leave a tiny negative value for numbers that lie very close
        // together; a variance is never below 0, and its root must stay a number.
        if (variance < 0.0)
            variance = 0.0;
        result.SetNumber(m_root ? std::sqrt(variance) : variance);
    }

private:
    uint32_t m_subtracted;
    bool m_root;
    uint32_t m_count = 0;
    double m_origin = 0.0; ///< the first number; the sums are of differences from it
    double m_sum = 0.0;
    double m_sumOfSquares = 0.0;
};

//===-- The counting aggregates ----------------------------------------------===//

/// COUNT and COUNTA: the visiting walk with errors and texts handed over, one counter
/// started at 0 and written as the result.
class CountFunction : public AggregateFunction {
public:
    CountFunction(UINT nameId, const char* name, uint16_t number)
        : AggregateFunction(nameId, name, number, true, true) {
        AddFlags(kFunctionReferenceQuery);
    }

protected:
    void Begin() final { m_count = 0; }
    void Finish(FormulaValue& result) final { result.SetNumber(m_count); }
    void CountOne() { ++m_count; }

private:
    uint32_t m_count = 0;
};

/// True when a direct argument converts to a number as FormulaValue::ToNumber would:
/// numbers, logicals, blanks and texts that read as numbers.
bool ConvertsToNumber(const FormulaValue& value) {
    switch (value.GetTag()) {
    case kTagNumber:
        return std::isfinite(value.GetNumber());
    case kTagLogical:
    case kTagBlank:
        return true;
    case kTagShortText:
    case kTagPooledText: {
        // A text is read as an entry, which yields a number, a logical or an error;
        // reading it directly rather than converting a copy of the value takes no
        // pool memory, so counting cannot fail.
        FormulaValue read;
        return GetValueTextServices().readEntry(read, value.TextPtr()) && read.ToNumber();
    }
    default:
        return false;
    }
}

class CountNumbersFunction final : public CountFunction {
public:
    CountNumbersFunction() : CountFunction(12233, "COUNT", 0) {}

protected:
    void VisitCell(const FormulaValue& value) override {
        if (value.IsNumber())
            CountOne();
    }
    void VisitValue(const FormulaValue& value) override {
        if (ConvertsToNumber(value))
            CountOne();
    }
};

class CountValuesFunction final : public CountFunction {
public:
    CountValuesFunction() : CountFunction(12234, "COUNTA", 169) {}

protected:
    void VisitCell(const FormulaValue& value) override {
        if (!value.IsBlank())
            CountOne();
    }
    void VisitValue(const FormulaValue& value) override {
        if (!value.IsBlank())
            CountOne();
    }
};

} // namespace

std::unique_ptr<WorksheetFunction> MakeAverageFunction() {
    return std::make_unique<AverageFunction>();
}
std::unique_ptr<WorksheetFunction> MakeMaxFunction() {
    return std::make_unique<ExtremeFunction>(12281, "MAX", 7, true);
}
std::unique_ptr<WorksheetFunction> MakeMinFunction() {
    return std::make_unique<ExtremeFunction>(12284, "MIN", 6, false);
}
std::unique_ptr<WorksheetFunction> MakeProductFunction() {
    return std::make_unique<ProductFunction>();
}
std::unique_ptr<WorksheetFunction> MakeSumSquaresFunction() {
    return std::make_unique<SumSquaresFunction>();
}
std::unique_ptr<WorksheetFunction> MakeStdevFunction() {
    return std::make_unique<VarianceFunction>(12323, "STDEV", 12, 1, true);
}
std::unique_ptr<WorksheetFunction> MakeStdevpFunction() {
    return std::make_unique<VarianceFunction>(12324, "STDEVP", 193, 0, true);
}
std::unique_ptr<WorksheetFunction> MakeVarFunction() {
    return std::make_unique<VarianceFunction>(12343, "VAR", 46, 1, false);
}
std::unique_ptr<WorksheetFunction> MakeVarpFunction() {
    return std::make_unique<VarianceFunction>(12344, "VARP", 194, 0, false);
}
std::unique_ptr<WorksheetFunction> MakeCountFunction() {
    return std::make_unique<CountNumbersFunction>();
}
std::unique_ptr<WorksheetFunction> MakeCountaFunction() {
    return std::make_unique<CountValuesFunction>();
}
