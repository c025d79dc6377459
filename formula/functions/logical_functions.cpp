//===- formula/functions/logical_functions.cpp - NOT, AND, OR --------------===//
#include "formula/functions/logical_functions.h"

#include "values/error_values.h"
#include "values/formula_value.h"
#include "formula/functions/function_arguments.h"

#include <cstdint>

namespace {

constexpr uint16_t kFunctionAnd = 36;
constexpr uint16_t kFunctionOr = 37;
constexpr uint16_t kFunctionNot = 38;

class NotFunction final : public FixedArityFunction {
public:
    NotFunction() : FixedArityFunction(12291, "NOT", kFunctionNot, 1) {}

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, 1);
        int32_t truth = 0;
        if (args.ReadLogical(0, truth)) {
            args.ReturnLogical(truth == 0);
        }
    }
};

/// AND and OR: one class, told apart by the function number. Referenced cells are
/// stricter than direct arguments: only a logical cell counts, any other existing
/// cell spoils the result, because a number in a range is more likely data than a
/// truth value.
class LogicalAggregateFunction final : public AggregateFunction {
public:
    LogicalAggregateFunction(UINT nameId, const char* name, uint16_t number)
        : AggregateFunction(nameId, name, number, false, false) {}

protected:
    void Begin() override { m_state = State{}; }

    void VisitCell(const FormulaValue& value) override {
        if (value.IsLogical()) {
            See(value.GetLogical() != 0);
        } else {
            m_state.bad = true;
        }
    }

    void VisitValue(const FormulaValue& value) override {
        FormulaValue logical;
        logical.Assign(value);
        if (logical.ToLogicalInPlace()) {
            See(logical.GetLogical() != 0);
        }
        logical.Release();
    }

    void Finish(FormulaValue& result) override {
        if (!m_state.seen || m_state.bad) {
            result.SetError(kErrorValue);
            return;
        }
        result.SetLogical(Number() == kFunctionAnd ? m_state.all : m_state.any);
    }

private:
    struct State {
        bool all = true;
        bool any = false;
        bool seen = false;
        bool bad = false;
    };

    void See(bool truth) {
        m_state.all = m_state.all && truth;
        m_state.any = m_state.any || truth;
        m_state.seen = true;
    }

    // Evaluation is not reentrant within one call: no argument is evaluated while
    // the walk runs, so the state of one call never meets another's.
    State m_state;
};

} // namespace

std::unique_ptr<WorksheetFunction> MakeNotFunction() {
    return std::make_unique<NotFunction>();
}
std::unique_ptr<WorksheetFunction> MakeAndFunction() {
    return std::make_unique<LogicalAggregateFunction>(12349, "AND", kFunctionAnd);
}
std::unique_ptr<WorksheetFunction> MakeOrFunction() {
    return std::make_unique<LogicalAggregateFunction>(12350, "OR", kFunctionOr);
}
