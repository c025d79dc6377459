//===- model/cell_access_seams.cpp - The sheet's value readers -------------===//
//
// The two readers through which formulas see cells: a copy of a cell's value, and
// the interpreter's fast path that takes a number straight from a numeric cell.
// Positions come from formulas and files: one outside the sheet reads as a missing
// cell, never as memory beyond the rows.
//
//===----------------------------------------------------------------------===//

#include "model/sheet.h"

#include "formula/formula_value.h"
#include "model/cells.h"
#include "model/rows.h"

namespace {

/// The cell at (row, col) of `sheet`, or null when none exists there (a position
/// outside the sheet included).
const ValueCell* ExistingCell(const CSSSheet& sheet, int16_t row, int16_t col) {
    if (row < 0 || col < 0 || row > 16383 || col > 255) {
        return nullptr;
    }
    return sheet.CellAt(row, col);
}

} // namespace

void CSSSheet::GetCellValue(FormulaValue& value, int16_t row, int16_t col) const {
    const ValueCell* cell = ExistingCell(*this, row, col);
    if (cell == nullptr) {
        value.Release();
        return;
    }
    value.Assign(cell->Value());
}

bool CSSSheet::GetNumberIfNumeric(int16_t row, int16_t col, double& number) const {
    const ValueCell* cell = ExistingCell(*this, row, col);
    if (cell == nullptr) {
        number = 0.0;
        return true;
    }
    if (!cell->Value().IsNumber()) {
        return false;
    }
    number = cell->Value().GetNumber();
    return true;
}
