//===- formula/functions/lookup_functions.cpp - Reference functions -------===//
//
// ROW, COLUMN, ROWS, COLUMNS, ADDRESS, OFFSET, INDEX and INDIRECT, whose arguments
// are positions and counts typed by the user or computed, so every sum of a position
// and an offset is made in 64 bits and checked against the sheet before any reference
// is built; and the lookups VLOOKUP, HLOOKUP, LOOKUP and MATCH, which walk a table
// through the sheet's lookup scan.
//
//===----------------------------------------------------------------------===//
#include "formula/functions/lookup_functions.h"

#include "values/compiled_formula.h"
#include "values/error_values.h"
#include "formula/eval_context.h"
#include "formula/formula_parser.h"
#include "values/formula_value.h"
#include "formula/functions/function_arguments.h"
#include "foundation/cell_ranges.h"
#include "model/extern_links.h"
#include "model/reference_text.h"
#include "model/sheet.h"

#include <cstdint>
#include <string>

namespace {

constexpr int64_t kLastRow = 16383;
constexpr int64_t kLastColumn = 255;

/// Bits of a compiled reference's row word that make the row or column relative.
constexpr uint16_t kRelativeRowBit = 0x8000;
constexpr uint16_t kRelativeColumnBit = 0x4000;

bool IsCellOrArea(const FormulaValue& value) {
    return value.GetTag() == kTagCellRef || value.GetTag() == kTagAreaRef;
}

/// The ordered range of a cell or area reference; false for other kinds.
bool NormalizedRange(const FormulaValue& value, CSSRange& range) {
    if (!IsCellOrArea(value) || !value.GetRange(range))
        return false;
    range.Normalize();
    return true;
}

/// ROW and COLUMN differ only in the coordinate and in the error for a non-reference.
class PositionFunction final : public VarArityFunction {
public:
    explicit PositionFunction(bool column)
        : VarArityFunction(column ? 12228 : 12313, column ? "COLUMN" : "ROW", column ? 9 : 8, 0, 1),
          m_column(column) {
        SetReferenceMask(1);
    }

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        if (count == 0) {
            // A cell formula stands at its cell; any other formula at its context's
            // position.
            const EvalContext* context = EvalContext::Innermost();
            const CellRef at = context != nullptr ? context->EvaluationCell() : CellRef(0, 0);
            args.ReturnNumber((m_column ? at.GetCol() : at.GetRow()) + 1);
            return;
        }
        CSSRange range;
        if (!NormalizedRange(args[0], range)) {
            args.ReturnLeftmostErrorOr(m_column ? kErrorValue : kErrorRef);
            return;
        }
        args.ReturnNumber((m_column ? range.firstCol : range.firstRow) + 1);
    }

private:
    bool m_column;
};

/// ROWS and COLUMNS: the size of a cell or area along one side.
class SizeFunction final : public FixedArityFunction {
public:
    explicit SizeFunction(bool columns)
        : FixedArityFunction(columns ? 12229 : 12314, columns ? "COLUMNS" : "ROWS", columns ? 77 : 76, 1),
          m_columns(columns) {
        AddFlags(kFunctionVolatile);
        SetReferenceMask(1);
    }

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, 1);
        CSSRange range;
        if (!NormalizedRange(args[0], range)) {
            args.ReturnLeftmostErrorOr(kErrorValue);
            return;
        }
        args.ReturnNumber(m_columns ? range.lastCol - range.firstCol + 1
                                    : range.lastRow - range.firstRow + 1);
    }

private:
    bool m_columns;
};

/// The row word RefToText reads for an ADDRESS kind 1..4.
uint16_t RowWordForKind(uint16_t row, uint16_t kind) {
    switch (kind) {
    case 2:
        return row | kRelativeColumnBit;
    case 3:
        return row | kRelativeRowBit;
    case 4:
        return row | kRelativeRowBit | kRelativeColumnBit;
    default:
        return row;
    }
}

class AddressFunction final : public VarArityFunction {
public:
    AddressFunction() : VarArityFunction(12214, "ADDRESS", 219, 2, 5) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        uint16_t row = 0;
        uint16_t column = 0;
        uint16_t kind = 1;
        int32_t a1Style = 1;
        const char* sheetText = nullptr;
        if (!args.ReadUInt15(0, row) || !args.ReadUInt15(1, column) || !args.ReadUInt15Or(2, 1, kind) ||
            !args.ReadLogicalOr(3, 1, a1Style) || (args.IsGiven(4) && !args.ReadTextInPlace(4, sheetText)))
            return;
        if (row < 1 || row > kLastRow + 1 || column < 1 || column > kLastColumn + 1 || kind < 1 || kind > 4 ||
            !a1Style) {
            args.ReturnLeftmostErrorOr(kErrorValue);
            return;
        }
        // The sheet text lives in an argument slot: copy it before the slots go. A
        // string has room for any sheet text; the value keeps what fits a text.
        std::string text;
        if (sheetText != nullptr)
            text.append(sheetText).append("!");
        char cell[kCellRefTextSize];
        RefToText(cell, sizeof cell, RowWordForKind(uint16_t(row - 1), kind), column - 1, true);
        text.append(cell);
        args.ReturnTextOrThrow(text);
    }
};

/// Where an OFFSET result lies; the sums are 64-bit so that no argument wraps.
struct OffsetTarget {
    int64_t firstRow;
    int64_t firstColumn;
    int64_t height;
    int64_t width;

    bool InsideSheet() const {
        return height > 0 && width > 0 && firstRow >= 0 && firstColumn >= 0 &&
               firstRow + height - 1 <= kLastRow && firstColumn + width - 1 <= kLastColumn;
    }
};

class OffsetFunction final : public VarArityFunction {
public:
    OffsetFunction() : VarArityFunction(12296, "OFFSET", 78, 3, 5) {
        AddFlags(kFunctionVolatile | kFunctionReferenceResult);
        SetReferenceMask(1);
    }

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        CSSRange range;
        if (!NormalizedRange(args[0], range)) {
            args.ReturnLeftmostErrorOr(kErrorValue);
            return;
        }
        CSSSheet* sheet = args[0].GetSheet();
        int32_t rows = 0;
        int32_t columns = 0;
        const uint16_t areaHeight = uint16_t(range.lastRow - range.firstRow + 1);
        const uint16_t areaWidth = uint16_t(range.lastCol - range.firstCol + 1);
        uint16_t height = areaHeight;
        uint16_t width = areaWidth;
        if (!args.ReadInt32(1, rows) || !args.ReadInt32(2, columns) ||
            !args.ReadUInt15Or(3, areaHeight, height) || !args.ReadUInt15Or(4, areaWidth, width))
            return;
        const OffsetTarget target{int64_t(range.firstRow) + rows, int64_t(range.firstCol) + columns, height,
                                  width};
        if (!target.InsideSheet()) {
            args.ReturnError(kErrorRef);
            return;
        }
        FormulaValue& result = args.EmptyResult();
        const CellRef corner(int16_t(target.firstRow), int16_t(target.firstColumn));
        if (height == 1 && width == 1)
            result.SetCellRef(sheet, corner);
        else
            result.SetAreaRef(
                sheet, corner,
                CellRef(int16_t(target.firstRow + height - 1), int16_t(target.firstColumn + width - 1)));
        ReportRunTimeReference(result);
    }
};


/// The area INDEX picks from its reference: the area-th of a list of areas, the
/// reference itself for a cell or area when area is 1. Otherwise the error the call
/// gives.
int32_t PickIndexArea(const FormulaValue& reference, int32_t area, CSSSheet*& sheet, CSSRange& range) {
    if (reference.GetTag() == kTagAreaList) {
        uint32_t count = 0;
        const CSSRange* areas = nullptr;
        CSSRange buffer;
        reference.GetAreas(sheet, count, areas, buffer);
        if (uint32_t(area) > count)
            return kErrorRef;
        range = areas[area - 1];
        range.Normalize();
        return 0;
    }
    if (reference.IsSheetRef() || reference.GetTag() == kTagRef3D) {
        if (area > 1)
            return kErrorRef;
        if (NormalizedRange(reference, range)) {
            sheet = reference.GetSheet();
            return 0;
        }
    }
    return kErrorValue;
}

/// INDEX(reference[, row[, column[, area]]]): the cell at row and column (1-based,
/// default 1) of the area-th area of the reference, as a reference; a row or column
/// below 0 or past the area gives #REF!, one of 0 #VALUE!. The cell is not read.
class IndexFunction final : public VarArityFunction {
public:
    IndexFunction() : VarArityFunction(12256, "INDEX", 29, 1, 4) {
        AddFlags(kFunctionVolatile);
        SetReferenceMask(1);
    }

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        int32_t area = 1;
        if (!args.ReadInt32Or(3, 1, area))
            return;
        if (area < 1) {
            args.ReturnLeftmostErrorOr(kErrorValue);
            return;
        }
        CSSSheet* sheet = nullptr;
        CSSRange range;
        if (const int32_t error = PickIndexArea(args[0], area, sheet, range)) {
            args.ReturnLeftmostErrorOr(error);
            return;
        }
        int32_t row = 1;
        int32_t column = 1;
        if (!args.ReadInt32Or(1, 1, row) || !args.ReadInt32Or(2, 1, column))
            return;
        const int64_t rows = int64_t(range.lastRow) - range.firstRow + 1;
        const int64_t columns = int64_t(range.lastCol) - range.firstCol + 1;
        if (row < 0 || row > rows || column < 0 || column > columns)
            args.ReturnError(kErrorRef);
        else if (row == 0 || column == 0)
            args.ReturnError(kErrorValue);
        else
            args.EmptyResult().SetCellRef(
                sheet, CellRef(int16_t(range.firstRow + row - 1), int16_t(range.firstCol + column - 1)));
    }
};


/// INDIRECT compiles its text as a cell formula of the formula's own sheet would be
/// compiled, so a text naming a cell past the sheet, a sheet the book lacks or
/// anything else the parser refuses never becomes a reference.
class IndirectFunction final : public VarArityFunction {
public:
    IndirectFunction() : VarArityFunction(12257, "INDIRECT", 148, 1, 2) {
        AddFlags(kFunctionVolatile | kFunctionReferenceResult);
    }

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        int32_t a1Style = 1; // only A1 text is read, whatever the argument says
        const char* text = nullptr;
        if (!args.ReadLogicalOr(1, 1, a1Style) || !args.ReadTextInPlace(0, text))
            return;
        // The text lives in the first slot, which the result overwrites.
        const std::string referenceText(text);
        args.EmptyResult();
        const EvalContext* context = EvalContext::Innermost();
        if (context == nullptr || context->cell == nullptr || context->homeSheet == nullptr) {
            first->SetError(kErrorRef);
            return;
        }
        CSSSheet& sheet = *context->homeSheet;
        const CellRef at = context->EvaluationCell();
        CompiledFormulaPtr compiled = Compile(*context->book, sheet, at, referenceText.c_str());
        if (!compiled) {
            first->SetError(kErrorRef);
            return;
        }
        // The text is compiled as the cell's own formula is, so its sheet-qualified
        // references hold their relative parts as offsets from the cell: evaluate it
        // at the base the cell's formula is evaluated at, which the calling context
        // keeps.
        EvalContextScope scope;
        scope.Push(context->book, &sheet, &sheet.ExternLinks(), nullptr, context->row, context->column);
        FormulaValue& result = EvaluateFormula(scope.Context(), *compiled);
        const bool isReference = result.IsSheetRef() || result.GetTag() == kTagRef3D;
        if (&result != first) {
            if (isReference)
                first->MoveFrom(result);
            result.Release();
        }
        if (isReference)
            ReportRunTimeReference(*first);
        else
            first->SetError(kErrorRef);
    }

private:
    /// The text compiled as a formula of `sheet` at `at` in the user's language;
    /// null when it does not compile.
    static CompiledFormulaPtr Compile(CSSBook& book, CSSSheet& sheet, CellRef at, const char* text) {
        ExternLinkTable links(sheet.ExternLinks());
        FormulaParser parser(&book, &sheet, &links, at.GetRow(), at.GetCol(), 0, 0, false, false);
        CompiledFormula* compiled = nullptr;
        if (parser.Compile(text, compiled, 0) != 0)
            return nullptr;
        return CompiledFormulaPtr(compiled);
    }
};

//===-- Lookups -------------------------------------------------------------===//

/// The ordered range and the sheet (null for a reference without one) of a cell or
/// area argument; false for any other value.
bool ReferenceArea(FormulaValue& slot, CSSRange& range, CSSSheet*& sheet) {
    if (!IsCellOrArea(slot) || !slot.ToArea() || !slot.GetRange(range))
        return false;
    range.Normalize();
    sheet = slot.GetSheet();
    return true;
}

/// The lookup value dereferenced in its slot; false (with the arguments released,
/// the leftmost error left) when it is or becomes an error.
bool DerefLookupValue(ArgumentSpan& args) {
    if (args[0].Deref() && !args[0].IsError())
        return true;
    args.ReturnLeftmostError();
    return false;
}

/// The lookup value dereferenced in the first slot and the ordered range and sheet
/// (possibly null) of the table in the second; false, with the call's result left,
/// when the value is an error or the table is no cell or area (#N/A).
bool TakeLookupArguments(ArgumentSpan& args, CSSRange& table, CSSSheet*& sheet) {
    if (!DerefLookupValue(args))
        return false;
    if (!ReferenceArea(args[1], table, sheet)) {
        args.ReturnLeftmostErrorOr(kErrorNA);
        return false;
    }
    return true;
}

/// Scans `table` of `sheet` for the lookup value in the first slot as
/// CSSSheet::LookupScan does; false, with the call ended, for a table without sheet
/// (#REF!) or a value not found (#N/A), unless an argument is an error.
bool ScanTable(ArgumentSpan& args, CSSSheet* sheet, const CSSRange& table, int match, int direction,
               int resultOffset, int& position, CellRef& found) {
    if (sheet == nullptr) {
        args.ReturnLeftmostErrorOr(kErrorRef);
        return false;
    }
    if (sheet->LookupScan(args[0], table, nullptr, match, direction, resultOffset, position, found) != 0) {
        args.ReturnLeftmostErrorOr(kErrorNA);
        return false;
    }
    return true;
}

/// Returns the content of `cell` of `sheet`: its value, or a blank where no cell
/// stands.
void ReturnCell(ArgumentSpan& args, const CSSSheet& sheet, CellRef cell) {
    sheet.GetCellValue(args.EmptyResult(), cell.GetRow(), cell.GetCol());
}

/// What the lookups share: each takes its lookup value and its table first.
class TableLookupFunction : public VarArityFunction {
public:
    using VarArityFunction::VarArityFunction;

    void Evaluate(FormulaValue* first, uint32_t count) final {
        ArgumentSpan args(first, count);
        CSSRange table;
        CSSSheet* sheet = nullptr;
        if (TakeLookupArguments(args, table, sheet))
            LookUp(args, table, sheet);
    }

protected:
    /// Looks the value up in `table` of `sheet` (null for a reference without one).
    virtual void LookUp(ArgumentSpan& args, const CSSRange& table, CSSSheet* sheet) = 0;
};

/// HLOOKUP and VLOOKUP(value, table, index[, sorted]): the cell `index` rows down
/// (columns across) from where the value is found along the table's first row
/// (column); a sorted lookup takes the last value not above the lookup value.
class LookupFunction final : public TableLookupFunction {
public:
    explicit LookupFunction(bool horizontal)
        : TableLookupFunction(horizontal ? 12253 : 12346, horizontal ? "HLOOKUP" : "VLOOKUP",
                              horizontal ? 101 : 102, 3, 4),
          m_direction(horizontal ? CSSSheet::kLookupAlong : CSSSheet::kLookupDown) {
        SetReferenceMask(2);
    }

protected:
    void LookUp(ArgumentSpan& args, const CSSRange& table, CSSSheet* sheet) override {
        int32_t index = 0;
        int32_t sorted = 1;
        if (!args.ReadInt32(2, index) || !args.ReadLogicalOr(3, 1, sorted))
            return;
        const int64_t depth = m_direction == CSSSheet::kLookupAlong ? int64_t(table.lastRow) - table.firstRow + 1
                                                                      : int64_t(table.lastCol) - table.firstCol + 1;
        if (index < 1 || index > depth) {
            args.ReturnLeftmostErrorOr(kErrorRef);
            return;
        }
        int position = 0;
        CellRef found;
        if (ScanTable(args, sheet, table, sorted ? CSSSheet::kLookupAscending : CSSSheet::kLookupExact,
                      m_direction, index - 1, position, found))
            ReturnCell(args, *sheet, found);
    }

private:
    int m_direction;
};

/// The cell `position` (1-based) along a LOOKUP result vector: down a column, or
/// across a row when the vector has more columns than rows. False past the sheet.
bool ResultVectorCell(const CSSRange& vector, int position, CellRef& cell) {
    const bool across = vector.lastCol - vector.firstCol > vector.lastRow - vector.firstRow;
    const int64_t row = across ? vector.firstRow : int64_t(vector.firstRow) + position - 1;
    const int64_t column = across ? int64_t(vector.firstCol) + position - 1 : vector.firstCol;
    if (row > kLastRow || column > kLastColumn)
        return false;
    cell = CellRef(int16_t(row), int16_t(column));
    return true;
}

/// LOOKUP(value, vector[, result vector]): an ascending lookup along the vector's
/// longer side; the answer comes from the result vector's cell at the found position
/// (on the result vector's own sheet, along its own longer side), or without one from
/// the vector's last column (row), the array form.
class LookupVectorFunction final : public TableLookupFunction {
public:
    LookupVectorFunction() : TableLookupFunction(12278, "LOOKUP", 28, 2, 3) { SetReferenceMask(6); }

protected:
    void LookUp(ArgumentSpan& args, const CSSRange& vector, CSSSheet* sheet) override {
        const bool hasResult = args.IsGiven(2);
        CSSRange resultVector;
        CSSSheet* resultSheet = nullptr;
        if (hasResult && !ReferenceArea(args[2], resultVector, resultSheet)) {
            args.ReturnLeftmostErrorOr(kErrorNA);
            return;
        }
        if (hasResult && resultSheet == nullptr) {
            args.ReturnLeftmostErrorOr(kErrorRef);
            return;
        }
        int position = 0;
        CellRef found;
        if (!ScanTable(args, sheet, vector, CSSSheet::kLookupAscending, CSSSheet::kLookupLongerSide, -1,
                       position, found))
            return;
        if (hasResult && !ResultVectorCell(resultVector, position, found)) {
            args.ReturnLeftmostErrorOr(kErrorNA);
            return;
        }
        ReturnCell(args, hasResult ? *resultSheet : *sheet, found);
    }
};

/// MATCH(value, array[, type]): the 1-based position of the value in a one-row or
/// one-column array: type 1 (default) the last value not above it, -1 the last not
/// below it, 0 an equal value (a text as a wildcard pattern).
class MatchFunction final : public TableLookupFunction {
public:
    MatchFunction() : TableLookupFunction(12280, "MATCH", 64, 2, 3) { SetReferenceMask(6); }

protected:
    void LookUp(ArgumentSpan& args, const CSSRange& array, CSSSheet* sheet) override {
        int32_t type = 1;
        if (!args.ReadInt32Or(2, 1, type))
            return;
        int match = type >= 1 ? CSSSheet::kLookupAscending : CSSSheet::kLookupDescending;
        if (type == 0)
            match = args[0].IsText() ? CSSSheet::kLookupWildcard : CSSSheet::kLookupExact;
        if (array.firstRow != array.lastRow && array.firstCol != array.lastCol) {
            args.ReturnLeftmostErrorOr(kErrorNA);
            return;
        }
        int position = 0;
        CellRef found;
        if (ScanTable(args, sheet, array, match, CSSSheet::kLookupLongerSide, 0, position, found))
            args.ReturnNumber(position);
    }
};

} // namespace

std::unique_ptr<WorksheetFunction> MakeRowFunction() { return std::make_unique<PositionFunction>(false); }
std::unique_ptr<WorksheetFunction> MakeColumnFunction() { return std::make_unique<PositionFunction>(true); }
std::unique_ptr<WorksheetFunction> MakeRowsFunction() { return std::make_unique<SizeFunction>(false); }
std::unique_ptr<WorksheetFunction> MakeColumnsFunction() { return std::make_unique<SizeFunction>(true); }
std::unique_ptr<WorksheetFunction> MakeAddressFunction() { return std::make_unique<AddressFunction>(); }
std::unique_ptr<WorksheetFunction> MakeOffsetFunction() { return std::make_unique<OffsetFunction>(); }
std::unique_ptr<WorksheetFunction> MakeIndexFunction() { return std::make_unique<IndexFunction>(); }
std::unique_ptr<WorksheetFunction> MakeIndirectFunction() { return std::make_unique<IndirectFunction>(); }
std::unique_ptr<WorksheetFunction> MakeHLookupFunction() { return std::make_unique<LookupFunction>(true); }
std::unique_ptr<WorksheetFunction> MakeVLookupFunction() { return std::make_unique<LookupFunction>(false); }
std::unique_ptr<WorksheetFunction> MakeLookupFunction() { return std::make_unique<LookupVectorFunction>(); }
std::unique_ptr<WorksheetFunction> MakeMatchFunction() { return std::make_unique<MatchFunction>(); }
