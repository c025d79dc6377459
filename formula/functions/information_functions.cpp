//===- formula/functions/information_functions.cpp - IS functions, TYPE, N ===//
#include "formula/functions/information_functions.h"

#include "foundation/cell_ranges.h"
#include "values/error_values.h"
#include "values/formula_value.h"
#include "formula/functions/function_arguments.h"
#include "model/cells.h"
#include "model/sheet.h"

#include <cstdint>

namespace {

/// What one IS function asks of its dereferenced argument.
using ValueTest = bool (*)(const FormulaValue& value);

/// ISBLANK, ISERR, ISERROR, ISLOGICAL, ISNA, ISNONTEXT, ISNUMBER, ISTEXT.
class ValueTestFunction final : public FixedArityFunction {
public:
    ValueTestFunction(UINT nameId, const char* name, uint16_t number, ValueTest test)
        : FixedArityFunction(nameId, name, number, 1), m_test(test) {}

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, 1);
        // A failed dereference leaves an error, which is then what is classified.
        args[0].Deref();
        args.ReturnLogical(m_test(args[0]));
    }

private:
    ValueTest m_test;
};

/// ISREF looks at the argument itself: only a single cell or area of one sheet is a
/// reference here; a list of areas and a reference across sheets are not.
class IsRefFunction final : public FixedArityFunction {
public:
    IsRefFunction() : FixedArityFunction(12268, "ISREF", 105, 1) {
        AddFlags(kFunctionReferenceQuery);
        SetReferenceMask(1);
    }

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, 1);
        const FormulaValueTag tag = args[0].GetTag();
        args.ReturnLogical(tag == kTagCellRef || tag == kTagAreaRef);
    }
};

class TypeFunction final : public FixedArityFunction {
public:
    TypeFunction() : FixedArityFunction(12339, "TYPE", 86, 1) {}

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, 1);
        args[0].Deref();
        args.ReturnNumber(TypeCode(args[0]));
    }

private:
    static int32_t TypeCode(const FormulaValue& value) {
        if (value.IsNumber() || value.IsBlank())
            return 1;
        if (value.IsText())
            return 2;
        if (value.IsLogical())
            return 4;
        return 16;
    }
};

class ErrorTypeFunction final : public FixedArityFunction {
public:
    ErrorTypeFunction() : FixedArityFunction(12242, "ERROR.TYPE", 261, 1) {}

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, 1);
        args[0].Deref();
        if (args[0].IsError())
            args.ReturnNumber(args[0].GetErrorCode());
        else
            args.ReturnError(kErrorNA);
    }
};

/// N reads a reference's first cell straight from its sheet rather than by implicit
/// intersection, so N(A1:B2) is the same wherever the formula stands.
class NFunction final : public FixedArityFunction {
public:
    NFunction() : FixedArityFunction(12289, "N", 131, 1) { SetReferenceMask(1); }

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, 1);
        FormulaValue& value = args[0];
        if (value.GetTag() == kTagCellRef || value.GetTag() == kTagAreaRef) {
            CSSSheet* sheet = value.GetSheet();
            if (sheet == nullptr)
                return args.ReturnError(kErrorRef);
            CSSRange range;
            value.GetRange(range);
            range.Normalize();
            // Only the cell's kind and number matter: a text is never copied.
            const ValueCell* cell = sheet->CellAt(range.firstRow, range.firstCol);
            if (cell == nullptr || cell->Value().IsText())
                value.SetType(kTagBlank);
            else
                cell->Value().LoadInto(value);
        }
        switch (value.GetTag()) {
        case kTagNumber:
            // A stored number is finite; one from elsewhere is checked on the way out.
            return args.ReturnNumber(value.GetNumber());
        case kTagLogical:
            return args.ReturnNumber(value.GetLogical());
        case kTagError:
            return;
        default:
            return args.ReturnNumber(0);
        }
    }
};

class NaFunction final : public FixedArityFunction {
public:
    NaFunction() : FixedArityFunction(12290, "NA", 10, 0) {}

    void Compute(FormulaValue* first) override { ArgumentSpan(first, 0).ReturnError(kErrorNA); }
};

bool IsBlankValue(const FormulaValue& v) {
    return v.IsBlank();
}
bool IsErrValue(const FormulaValue& v) {
    return v.IsError() && v.GetErrorCode() != kErrorNA;
}
bool IsErrorValue(const FormulaValue& v) {
    return v.IsError();
}
bool IsLogicalValue(const FormulaValue& v) {
    return v.IsLogical();
}
bool IsNaValue(const FormulaValue& v) {
    return v.IsError() && v.GetErrorCode() == kErrorNA;
}
bool IsNonTextValue(const FormulaValue& v) {
    return !v.IsText();
}
bool IsNumberValue(const FormulaValue& v) {
    return v.IsNumber();
}
bool IsTextValue(const FormulaValue& v) {
    return v.IsText();
}

} // namespace

std::vector<std::unique_ptr<WorksheetFunction>> MakeInformationFunctions() {
    std::vector<std::unique_ptr<WorksheetFunction>> functions;
    functions.push_back(std::make_unique<ErrorTypeFunction>());
    functions.push_back(std::make_unique<ValueTestFunction>(12261, "ISBLANK", 129, IsBlankValue));
    functions.push_back(std::make_unique<ValueTestFunction>(12262, "ISERR", 126, IsErrValue));
    functions.push_back(std::make_unique<ValueTestFunction>(12263, "ISERROR", 3, IsErrorValue));
    functions.push_back(std::make_unique<ValueTestFunction>(12264, "ISLOGICAL", 198, IsLogicalValue));
    functions.push_back(std::make_unique<ValueTestFunction>(12265, "ISNA", 2, IsNaValue));
    functions.push_back(std::make_unique<ValueTestFunction>(12266, "ISNONTEXT", 190, IsNonTextValue));
    functions.push_back(std::make_unique<ValueTestFunction>(12267, "ISNUMBER", 128, IsNumberValue));
    functions.push_back(std::make_unique<IsRefFunction>());
    functions.push_back(std::make_unique<ValueTestFunction>(12269, "ISTEXT", 127, IsTextValue));
    functions.push_back(std::make_unique<NFunction>());
    functions.push_back(std::make_unique<NaFunction>());
    functions.push_back(std::make_unique<TypeFunction>());
    return functions;
}
