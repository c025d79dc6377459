//===- model/cell_access_seams.cpp - Cell readers not written yet ---------===//
//
// Stand-ins for the sheet's cell readers until the cells themselves exist. They fail:
// no cell can be read, so every read answers #REF! and nothing counts as numeric.
// The real readers replace this file.
//
//===----------------------------------------------------------------------===//

#include "model/sheet.h"

#include "formula/formula_value.h"

void CSSSheet::GetCellValue(FormulaValue& value, int16_t, int16_t) const {
    value.SetError(kErrorRef);
}

bool CSSSheet::GetNumberIfNumeric(int16_t, int16_t, double&) const {
    return false;
}
