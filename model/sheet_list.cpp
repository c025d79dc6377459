//===- model/sheet_list.cpp - Adding, removing and finding sheets ---------===//
//
// A book holds 1 to 256 sheets. Inserting and deleting sheets renumbers them and has
// every formula's sheet references follow, so that formulas keep pointing at the same
// sheets. A refused request changes nothing, not even the modified mark.
//
//===----------------------------------------------------------------------===//

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/sheet.h"

#include <memory>

CSSSheet* CSSBook::CreateSheet(bool makeHeadingFormats) {
    // Naming the sheet tells the views, and a view's owner may drop the book's last
    // reference: the book must outlive the append below.
    BookPin pin(this);
    // Until it has its slot the sheet has no owner. One that fails goes at once, while
    // the book it names still exists.
    std::unique_ptr<CSSSheet> sheet(new CSSSheet(this, static_cast<uint16_t>(GetSheetCount())));
    sheet->Reset(makeHeadingFormats);
    CSSObject** slot = Append();
    *slot = sheet.get();
    return sheet.release();
}

int CSSBook::InsertSheets(int first, int count) {
    const int oldCount = GetSheetCount();
    if (first < 0 || first > oldCount || count < 1 || count > kMaxSheetCount - oldCount)
        return SSErrorBadArgument;
    // Each new sheet's name tells the views; a view's owner may drop the book's last
    // reference then. The book goes only once the whole insert is done.
    BookPin pin(this);
    InsertAt(first, count);
    try {
        for (int i = first; i < first + count; ++i) {
            auto* sheet = new CSSSheet(this, static_cast<uint16_t>(i));
            SetAt(i, sheet);
            sheet->Reset(true);
        }
    } catch (const CSSException&) {
        // No null slot may stay among the sheets: the inserted ones all go again.
        RemoveAt(first, count);
        SetSize(oldCount, false, false);
        RenumberSheets();
        throw;
    }
    RenumberSheets();
    AdjustForSheetMove(*this, first, first + count - 1, count);
    AddFlags(kBookChainDirty | kBookRecalcPending);
    RenumberViewSheets();
    RepaintViews(false);
    return SSErrorNone;
}

int CSSBook::DeleteSheets(int first, int count) {
    const int oldCount = GetSheetCount();
    // first + count is checked against the sheets there are, not only the limit:
    // deleting past the last sheet would remove nothing yet adjust every formula.
    if (first < 0 || count < 1 || count > oldCount - first || count >= oldCount)
        return SSErrorBadArgument;
    RemoveAt(first, count);
    SetSize(oldCount - count, false, false);
    FreeExtra();
    RenumberSheets();
    BookPin pin(this);
    AdjustForSheetMove(*this, first, first + count - 1, -count);
    AddFlags(kBookChainDirty | kBookRecalcPending);
    RenumberViewSheets();
    RepaintViews(false);
    return SSErrorNone;
}

int CSSBook::SetSheetCount(int n) {
    // Checked before any difference is taken: a count far below 0 would overflow it.
    if (n < 1 || n > kMaxSheetCount)
        return SSErrorBadArgument;
    const int count = GetSheetCount();
    if (n < count)
        return DeleteSheets(n, count - n);
    if (n > count)
        return InsertSheets(count, n - count);
    return SSErrorNone;
}

CSSSheet* CSSBook::FindSheetByName(const char* name) const {
    if (!name)
        return nullptr;
    for (int i = 0; i < GetSheetCount(); ++i) {
        CSSSheet* sheet = GetSheet(i);
        if (sheet && CSSStrEqualNoCase(sheet->GetName().GetText(), name))
            return sheet;
    }
    return nullptr;
}

void CSSBook::RenumberSheets() {
    for (int i = 0; i < GetSheetCount(); ++i)
        if (CSSSheet* sheet = GetSheet(i))
            sheet->SetIndex(static_cast<uint16_t>(i));
}
