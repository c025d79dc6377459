//===- formula/functions/core_functions.cpp - IF, CHOOSE, TRUE, FALSE ======//
#include "formula/functions/core_functions.h"

#include "values/compiled_formula.h"
#include "values/error_values.h"
#include "values/formula_value.h"
#include "formula/functions/function_arguments.h"

namespace {

// Chooses between arguments that are already evaluated when Evaluate runs: it converts the
// condition in slot 0, then hands back one of the others through ArgumentSpan, without converting
// it.
class IfFunction final : public VarArityFunction {
public:
    IfFunction() : VarArityFunction(12255, "IF", kFunctionIf, 2, 3) {
        AddFlags(kFunctionReferenceResult);
        // 6 is binary 110: bits 1 and 2 match the two arguments Evaluate may hand back, and bit 0,
        // the condition, stays clear.
        SetReferenceMask(6);
    }

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        int32_t truth = 0;
        // A failed read leaves the condition's error as the result, so returning at once keeps it.
        if (!args.ReadLogical(0, truth)) {
            return;
        }
        if (truth != 0) {
            // Argument 2 exists only when count is 3, hence the count test before it is returned.
            args.ReturnArgument(1);
        } else if (count >= 3) {
            args.ReturnArgument(2);
        } else {
            args.ReturnLogical(false);
        }
    }
};

class ChooseFunction final : public VarArityFunction {
public:
    ChooseFunction() : VarArityFunction(12225, "CHOOSE", kFunctionChoose, 2, 30) {
        AddFlags(kFunctionReferenceResult);
        // 0xFE sets bits 1 to 7 and leaves bit 0, the index, clear.
        SetReferenceMask(0xFE);
    }

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        uint16_t index = 0;
        if (!args.ReadUInt15(0, index)) {
            return;
        }
        // count includes the index argument itself, so CHOOSE(3,a,b) has count 3 and is refused,
        // while index 2 picks b. As the index sits in slot 0, the values need no offset.
        if (index == 0 || index >= count) {
            args.ReturnError(kErrorValue);
            return;
        }
        args.ReturnArgument(index);
    }
};

class LogicalConstantFunction final : public FixedArityFunction {
public:
    LogicalConstantFunction(UINT nameId, const char* name, uint16_t number, bool truth)
        : FixedArityFunction(nameId, name, number, 0), m_truth(truth) {}

    // The span covers no arguments; first serves only as the slot for the result.
    void Compute(FormulaValue* first) override { ArgumentSpan(first, 0).ReturnLogical(m_truth); }

private:
    bool m_truth;
};

} // namespace

std::unique_ptr<WorksheetFunction> MakeIfFunction() {
    return std::make_unique<IfFunction>();
}
std::unique_ptr<WorksheetFunction> MakeChooseFunction() {
    return std::make_unique<ChooseFunction>();
}
std::unique_ptr<WorksheetFunction> MakeTrueFunction() {
    return std::make_unique<LogicalConstantFunction>(12337, "TRUE", kFunctionTrue, true);
}
std::unique_ptr<WorksheetFunction> MakeFalseFunction() {
    return std::make_unique<LogicalConstantFunction>(12247, "FALSE", kFunctionFalse, false);
}
