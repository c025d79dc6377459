//===- model/book_seams.cpp - Formula-engine services not written yet -----===//
//
// Stand-ins for the link resolution, the reference adjusters and the recalculation
// driver that books and sheets call. Without links there is nothing to resolve or
// rename; without the adjusters no formula is rewritten when sheets move (formulas
// that name other sheets may then point at the wrong ones); without the driver no
// book is recalculated. Each is replaced when its own code is written.
//
// The stand-ins: RebuildAllLinks, RelinkAllBooks, AdjustForSheetMove, RecalcBook,
// ViewAutoFitRows, CSSBook::QueueForRecalc and CSSBook::AnyFormulaUses.
//
//===----------------------------------------------------------------------===//

#include "model/book.h"

#include "model/sheet.h"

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

// No link resolves to a book until links are resolved, so no linked book can be
// queued ahead of this one; the link code queues them first once it exists.
void CSSBook::QueueForRecalc() {
    if (m_flags & kBookQueued)
        return;
    AddFlags(kBookQueued);
    AppendToRecalcQueue();
}

// Which book a link points to is known only once links are resolved. The answer
// decides whether a book is recalculated after another changed: a book with any link
// may use `other`, and a needless recalculation is cheaper than a stale result. A
// book without links uses no other book.
bool CSSBook::AnyFormulaUses(const CSSBook&) const {
    if (ExternLinks().FirstUsedIndex() >= 0)
        return true;
    for (int i = 0; i < GetSheetCount(); ++i)
        if (const CSSSheet* sheet = GetSheet(i); sheet && sheet->ExternLinks().FirstUsedIndex() >= 0)
            return true;
    return false;
}
