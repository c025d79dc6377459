//===- model/range_formats.cpp - Format changes over ranges ----------------===//
//
// Placeholder bodies until the range walker is written: each refuses with 1 and
// changes nothing.
//
//===----------------------------------------------------------------------===//

#include "foundation/error_codes.h"
#include "model/sheet.h"

int CSSSheet::SetRangeNumberFormat(CellRef, CellRef, uint16_t) {
    return SSErrorGeneral;
}
int CSSSheet::SetRangeTextPrefix(CellRef, bool) {
    return SSErrorGeneral;
}
