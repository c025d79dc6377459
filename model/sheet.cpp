//===- model/sheet.cpp - The worksheet ------------------------------------===//

#include "model/sheet.h"

#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/cells.h"

#include <algorithm>

CSSSheet::CSSSheet(CSSBook* book, uint16_t index) : m_book(book), m_index(index) {}

CSSSheet::~CSSSheet() {
    // The rows go first: nothing below may outlive the cells that refer to it.
    RemoveAll();
    FreePooledString(m_topLeftText);
}

CSSObject* CSSSheet::Create() const {
    const struct CopyContext& context = GetCopyContext();
    CSSBook* book = context.sameBookCount == 0 && context.targetBook ? context.targetBook : m_book;
    return new CSSSheet(book, m_index);
}

CSSRow* CSSSheet::GetRow(int row) {
    if (row < 0 || row > kMaxRow)
        ThrowMemoryException();
    if (row >= GetSize())
        EnsureSize(row + 1);
    if (CSSRow* existing = RowAt(row))
        return existing;
    auto* fresh = new CSSRow();
    SetAt(row, fresh);
    return fresh;
}

ValueCell* CSSSheet::GetConstantCell(int row, int column) {
    if (column < 0 || column > kMaxCol)
        ThrowMemoryException();
    return GetRow(row)->GetConstantCell(*this, column);
}

void CSSSheet::MarkRowsForAutoHeight(int first, int last) {
    // A running recalculation marks no rows: measuring follows the recalculation.
    if (!m_book || (m_book->GetFlags() & kBookRecalcRunning) != 0)
        return;
    m_rowSizes.MarkPending(first, last);
    const int lastRow = std::min(last, GetSize() - 1);
    for (int row = std::max(first, 0); row <= lastRow; ++row)
        if (CSSRow* r = RowAt(row))
            r->SetFlags(r->GetFlags() | kRowMeasurePending);
}

void CSSSheet::SetPrintLandscape(bool landscape) {
    const uint16_t flags = m_printSettings.GetFlags();
    if ((flags & kPrintOrientationUnset) == 0 && m_printSettings.IsLandscape() == landscape)
        return;
    // The book's change notice (CSSBook::InvalidateViews) joins here with the views.
    m_printSettings.SetLandscape(landscape);
}
