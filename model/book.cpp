//===- model/book.cpp - The workbook --------------------------------------===//

#include "model/book.h"

#include "model/cells.h"
#include "model/rows.h"
#include "model/sheet.h"

CSSBook::~CSSBook() {
    // Sheets before tables: cells refer to table entries.
    RemoveAll();
}

CSSSheet* CSSBook::GetSheet(int index) const {
    return static_cast<CSSSheet*>(SSPtrArrayAt(*this, index));
}

void CSSBook::SetFullPrecision(bool flag) {
    if (flag == KeepsFullPrecision())
        return;
    if (flag) {
        AddFlags(kBookFullPrecision);
        return;
    }
    ClearFlags(kBookFullPrecision);
    for (int i = 0; i < GetSheetCount(); ++i) {
        const CSSSheet* sheet = GetSheet(i);
        if (!sheet)
            continue;
        RangeCellIter cells(*sheet);
        for (int more = cells.First(); more; more = cells.NextInRow())
            cells.cell->RoundToDisplayed(*this);
    }
    AddFlags(kBookRecalcPending);
}
