//===- model/sheet.cpp - The worksheet ------------------------------------===//

#include "model/sheet.h"

#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/cells.h"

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
