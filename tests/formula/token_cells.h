//===- tests/formula/token_cells.h - Formula cells from raw tokens -*- C++ -*-===//
//
// Some index fields (sheet tokens, names under them, links of other books) come
// only from files; these tests put such token streams into cells directly, as a
// file reader would, and build the tokens themselves.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula_token_builder.h"

#include "model/cells.h"
#include "model/rows.h"
#include "model/sheet.h"

namespace formula_test {

inline Bytes SheetToken(uint16_t link) {
    return Cat({{ptgSheet}, Bytes(6, 0), Word(link), Bytes(2, 0)});
}
inline Bytes EndSheetToken() {
    return Cat({{ptgEndSheet}, Bytes(4, 0)});
}
inline Bytes NameToken(uint16_t index) {
    return Cat({{ptgName + kTokenClassValue}, Word(index), Bytes(12, 0)});
}
inline Bytes NameXToken(int16_t link, uint16_t index) {
    return Cat({{ptgNameX + kTokenClassValue}, Word(static_cast<uint16_t>(link)), Bytes(8, 0), Word(index),
                Bytes(12, 0)});
}
/// A 3-D reference to (row, col) with both parts relative, through `link` (negative:
/// this workbook, sheets first..last; positive: a link, the last sheet's link).
inline Bytes Ref3dToken(int16_t link, uint16_t first, uint16_t last, uint16_t row, uint8_t col) {
    return Cat({{ptgRef3d + kTokenClassValue}, Word(static_cast<uint16_t>(link)), Bytes(8, 0), Word(first),
                Word(last), Word(MakeRowWord(row, true, true)), {col}});
}

/// Puts a formula cell holding `tokens` at (row, column) of `sheet`.
inline FormulaCell* PutTokens(CSSSheet& sheet, int row, int column, const Bytes& tokens) {
    FormulaCell* cell = FormulaCell::New(tokens.data(), static_cast<uint16_t>(tokens.size()), false, false);
    cell->SetPosition(&sheet, static_cast<uint16_t>(row), static_cast<uint16_t>(column));
    CSSRow* rowObject = sheet.GetRow(row);
    if (column >= rowObject->GetSize())
        rowObject->EnsureSize(column + 1);
    rowObject->SetAt(column, cell);
    return cell;
}

inline Bytes TokensOf(const CompiledFormula& formula) {
    return Bytes(formula.Tokens(), formula.Tokens() + formula.Length());
}

} // namespace formula_test
