//===- formula/functions/core_functions.cpp - IF, CHOOSE, TRUE, FALSE ======//
#include "formula/functions/core_functions.h"

#include "formula/compiled_formula.h"
#include "formula/error_values.h"
#include "formula/formula_value.h"

namespace {

/// Moves argument `chosen` into the first slot and releases the others.
void KeepArgument(FormulaValue* first, uint32_t count, uint32_t chosen) {
    if (chosen != 0) {
        first[0].MoveFrom(first[chosen]);
    }
    for (uint32_t i = 1; i < count; ++i) {
        first[i].Release();
    }
}

class IfFunction final : public VarArityFunction {
public:
    IfFunction() : VarArityFunction(12255, "IF", kFunctionIf, 2, 3) {
        AddFlags(kFunctionReferenceResult);
        SetReferenceMask(6);
    }

    void Evaluate(FormulaValue* first, uint32_t count) override {
        int32_t truth = 0;
        if (!first[0].ToLogical(truth, false)) {
            first->ReleaseArgs(count);
            return;
        }
        if (truth != 0) {
            KeepArgument(first, count, 1);
        } else if (count >= 3) {
            KeepArgument(first, count, 2);
        } else {
            KeepArgument(first, count, 0);
            first[0].SetLogical(0);
        }
    }
};

class ChooseFunction final : public VarArityFunction {
public:
    ChooseFunction() : VarArityFunction(12225, "CHOOSE", kFunctionChoose, 2, 30) {
        AddFlags(kFunctionReferenceResult);
        SetReferenceMask(0xFE);
    }

    void Evaluate(FormulaValue* first, uint32_t count) override {
        uint16_t index = 0;
        if (!first[0].ToUInt15(index)) {
            first->ReleaseArgs(count);
            return;
        }
        if (index == 0 || index >= count) {
            KeepArgument(first, count, 0);
            first[0].SetError(kErrorValue);
            return;
        }
        KeepArgument(first, count, index);
    }
};

class LogicalConstantFunction final : public FixedArityFunction {
public:
    LogicalConstantFunction(UINT nameId, const char* name, uint16_t number, bool truth)
        : FixedArityFunction(nameId, name, number, 0), m_truth(truth) {}

    void Compute(FormulaValue* first) override { first->SetLogical(m_truth ? 1 : 0); }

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
