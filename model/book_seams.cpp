//===- model/book_seams.cpp - Formula-engine services not written yet -----===//
//
// Stand-ins for the reference adjusters and the row measuring of the sheet view that
// books and sheets call. Without the adjusters no formula is rewritten when sheets
// move (formulas that name other sheets may then point at the wrong ones). Each is
// replaced when its own code is written.
//
// The stand-ins: AdjustForSheetMove and ViewAutoFitRows.
//
//===----------------------------------------------------------------------===//

#include "model/book.h"

void AdjustForSheetMove(CSSBook&, int, int, int) {}

// The painter measures rows; until it exists no row can be measured.
int ViewAutoFitRows(ModelView*, CSSSheet&, HDC, int, int, int) {
    return -1;
}
