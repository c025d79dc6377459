//===- model/book_seams.cpp - Formula-engine services not written yet -----===//
//
// Stand-ins for the link resolution, the reference adjusters and the recalculation
// driver that books and sheets call. Without links there is nothing to resolve or
// rename; without the adjusters no formula is rewritten when sheets move (formulas
// that name other sheets may then point at the wrong ones); without the driver no
// book is recalculated. Each is replaced when its own code is written.
//
//===----------------------------------------------------------------------===//

#include "model/book.h"

void RebuildAllLinks() {
    linksDirty = false;
}

void RelinkAllBooks(CSSBook&, CSSSheet*) {}

void AdjustForSheetMove(CSSBook&, int, int, int) {}

int RecalcBook(CSSBook&, int) {
    return 0;
}

// The painter measures rows; until it exists no row can be measured.
int ViewAutoFitRows(ModelView*, CSSSheet&, HDC, int, int, int) {
    return -1;
}
