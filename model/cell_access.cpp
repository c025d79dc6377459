//===- model/cell_access.cpp - The sheet's cell readers and writers -----===//
//
// The two readers through which formulas see cells: a copy of a cell's value, and
// the interpreter's fast path that takes a number straight from a numeric cell.
// Positions come from formulas and files: one outside the sheet reads as a missing
// cell, never as memory beyond the rows.
//
//===----------------------------------------------------------------------===//

#include "model/sheet.h"

#include "foundation/error_codes.h"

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

// Placeholder bodies until the cell writers and readers are written: writers refuse
// with 1, readers see an empty sheet.
ValueCell* CSSSheet::GetCellAt(CellRef cell) const {
    return const_cast<ValueCell*>(ExistingCell(*this, cell.GetRow(), cell.GetCol()));
}
int CSSSheet::SetCellNumber(CellRef, double) {
    return SSErrorGeneral;
}
int CSSSheet::SetCellLogical(CellRef, bool) {
    return SSErrorGeneral;
}
int CSSSheet::SetCellText(CellRef, const char*) {
    return SSErrorGeneral;
}
int CSSSheet::SetCellFormula(CellRef, const char*, bool) {
    return SSErrorGeneral;
}
int CSSSheet::EnterEntry(ModelView*, CellRef, const char*) {
    return SSErrorGeneral;
}
double CSSSheet::ReadCellNumber(CellRef, bool) {
    return 0.0;
}
bool CSSSheet::GetCellLogical(CellRef, bool) {
    return false;
}
const char* CSSSheet::GetCellText(CellRef, bool) {
    return "";
}
const char* CSSSheet::GetFormattedText(CellRef, bool) {
    return "";
}
const char* CSSSheet::GetFormulaText(CellRef, bool) {
    return "";
}
const char* CSSSheet::GetEntryText(int, int) {
    return "";
}
CSSRange CSSSheet::GetUsedRange() const {
    return CSSRange(-1, -1, -1, -1);
}
void CSSSheet::FindDataEdge(int, CellRef&) const {}
