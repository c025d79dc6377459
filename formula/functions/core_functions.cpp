//===- formula/functions/core_functions.cpp - IF, CHOOSE, SUM, TRUE, FALSE ===//
#include "formula/functions/core_functions.h"

#include "formula/error_values.h"
#include "formula/formula_value.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <algorithm>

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

/// Adds the numbers of the existing cells of `area` on `sheet` to `total`; the code
/// of the first error met in a cell, or 0. Only rows and cells that exist are
/// visited.
int32_t SumArea(const CSSSheet& sheet, CSSRange area, double& total) {
    area.Normalize();
    const int lastRow = std::min<int>(area.lastRow, sheet.GetSize() - 1);
    for (int r = std::max<int>(area.firstRow, 0); r <= lastRow; ++r) {
        const CSSRow* row = sheet.RowAt(r);
        if (row == nullptr) {
            continue;
        }
        const int lastCol = std::min<int>(area.lastCol, row->GetSize() - 1);
        for (int c = std::max<int>(area.firstCol, 0); c <= lastCol; ++c) {
            const ValueCell* cell = row->CellAt(c);
            if (cell == nullptr) {
                continue;
            }
            const FormulaValue& value = cell->Value();
            if (value.IsNumber()) {
                total += value.GetNumber();
            } else if (value.IsError()) {
                return value.GetErrorCode();
            }
        }
    }
    return 0;
}

/// Adds one argument to `total`; the error code that ends the sum, or 0.
int32_t SumArgument(const FormulaValue& argument, double& total) {
    CSSSheet* sheet = nullptr;
    uint32_t count = 0;
    const CSSRange* areas = nullptr;
    CSSRange buffer;
    if (argument.GetAreas(sheet, count, areas, buffer)) {
        if (sheet == nullptr) {
            return kErrorRef;
        }
        for (uint32_t i = 0; i < count; ++i) {
            if (const int32_t error = SumArea(*sheet, areas[i], total)) {
                return error;
            }
        }
        return 0;
    }
    CSSBook* book = nullptr;
    CSSRange3D range;
    if (argument.GetRef3D(book, range)) {
        for (int s = range.firstSheet; s <= range.lastSheet; ++s) {
            const CSSSheet* each = book != nullptr && s < book->GetSheetCount() ? book->GetSheet(s) : nullptr;
            if (each == nullptr) {
                return kErrorRef;
            }
            if (const int32_t error = SumArea(*each, range.GetRange(), total)) {
                return error;
            }
        }
        return 0;
    }
    switch (argument.GetTag()) {
    case kTagNumber:
        total += argument.GetNumber();
        return 0;
    case kTagLogical:
        total += argument.GetLogical();
        return 0;
    case kTagError:
        return argument.GetErrorCode();
    default:
        return kErrorValue; // a typed text or a missing argument
    }
}

class SumFunction final : public VarArityFunction {
public:
    SumFunction() : VarArityFunction(12326, "SUM", kFunctionSum, 1, 30) {
        SetReferenceMask(kEveryArgumentByReference);
    }

    void Evaluate(FormulaValue* first, uint32_t count) override {
        double total = 0.0;
        for (uint32_t i = 0; i < count; ++i) {
            if (const int32_t error = SumArgument(first[i], total)) {
                // The leftmost error of the arguments is the result.
                first[i].SetError(error);
                first->ReleaseArgs(count);
                return;
            }
        }
        KeepArgument(first, count, 0);
        first[0].SetNumber(total);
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
std::unique_ptr<WorksheetFunction> MakeSumFunction() {
    return std::make_unique<SumFunction>();
}
std::unique_ptr<WorksheetFunction> MakeTrueFunction() {
    return std::make_unique<LogicalConstantFunction>(12337, "TRUE", kFunctionTrue, true);
}
std::unique_ptr<WorksheetFunction> MakeFalseFunction() {
    return std::make_unique<LogicalConstantFunction>(12247, "FALSE", kFunctionFalse, false);
}
