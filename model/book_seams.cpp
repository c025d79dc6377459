//===- model/book_seams.cpp - Formula-engine services not written yet -----===//
//
// Stand-ins for the reference adjusters, the recalculation driver and the row
// measuring of the sheet view that books and sheets call. Without the adjusters no
// formula is rewritten when sheets move (formulas that name other sheets may then
// point at the wrong ones); without the driver no book is recalculated. Each is
// replaced when its own code is written.
//
// The stand-ins: AdjustForSheetMove, RecalcBook and ViewAutoFitRows.
//
//===----------------------------------------------------------------------===//

#include "model/book.h"

#include "model/sheet.h"

void AdjustForSheetMove(CSSBook&, int, int, int) {}

int RecalcBook(CSSBook&, int) {
    return 0;
}

// The painter measures rows; until it exists no row can be measured.
int ViewAutoFitRows(ModelView*, CSSSheet&, HDC, int, int, int) {
    return -1;
}
