//===- api/sheet_commands_api.cpp - Sheets, headings, recalculation, transactions ---===//
//
// Every function checks its handle, then its values, before it reaches the model.
// The view and its workbook stay pinned across the model's work: renaming, adding
// and removing sheets tell the views and relink, which can reach the host, and a
// rollback replaces the workbook the view shows.
//
//===----------------------------------------------------------------------===//
#include "api/sheet_commands_api.h"

#include "api/api_command_view.h"
#include "api/api_conventions.h"
#include "api/api_view.h"
#include "model/book.h"
#include "model/model_view.h"
#include "model/sheet.h"
#include "model/sheet_group.h"

namespace {

/// Sheets a workbook holds at most.
constexpr int32_t kSSMaxSheets = 256;

/// 7 unless `index` (1-based) lies in 1..count; made 0-based.
int32_t CheckHeading(int32_t& index, int32_t count) {
    // The bounds are tested on the caller's 1-based number, and the index is lowered only once it
    // has passed. With a count of 256, 1 becomes 0 and 256 becomes 255, while 0 and 257 are
    // refused and left as they were.
    if (index < 1 || index > count)
        return SSErrorBadRC;
    --index;
    return SSErrorNone;
}

} // namespace

//===-- Sheets -------------------------------------------------------------===//

int32_t ZTAPI SSGetNumSheets(HSS hss, int* count) {
    return SSWithPinnedBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        // The handle is already resolved at this point, so a bad handle is reported before a null
        // pointer.
        if (count == nullptr)
            return SSErrorBadArgument;
        *count = book.GetSheetCount();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetNumSheets(HSS hss, int count) {
    return SSWithPinnedBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        // The book measures the change as the difference of the counts, which a
        // count far from its range would overflow.
        if (count < 1 || count > kSSMaxSheets)
            return SSErrorBadArgument;
        // The count is now between 1 and 256, so the workbook cannot be asked to give up its last
        // sheet. The book's own code is returned.
        return book.SetSheetCount(count);
    });
}

int32_t ZTAPI SSGetSheet(HSS hss, int* sheet) {
    // This needs a shown sheet, not just a workbook, because the number comes from that sheet: the
    // first sheet has index 0 and is reported as 1.
    return SSWithPinnedShownSheet(hss, [&](ApiView&, CSSSheet& shown) -> int32_t {
        if (sheet == nullptr)
            return SSErrorBadArgument;
        *sheet = SSToOneBased(shown.GetIndex());
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetSheet(HSS hss, int sheet) {
    return SSWithPinnedCommands(hss, [&](ApiView& view, ApiCommandView& commands) -> int32_t {
        if (const int32_t code = SSCheckSheet(view, sheet))
            return code;
        // Activating gives no code to pass on, so success means that the sheet number was
        // accepted.
        commands.ActivateSheet(sheet);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSGetSheetName(HSS hss, int sheet, char* buffer, int size) {
    return SSWithPinnedBook(hss, [&](ApiView& view, CSSBook& book) -> int32_t {
        if (const int32_t code = SSCheckSheet(view, sheet))
            return code;
        // The lookup is tested even though the number has passed the check, so a sheet the book
        // does not deliver ends in an error and not in a null access.
        const CSSSheet* named = book.GetSheet(sheet);
        if (named == nullptr)
            return SSErrorBadArgument;
        // The buffer and its size are not tested here: CopyTextToBuffer receives both, and its
        // code is the result of the call.
        return CopyTextToBuffer(buffer, named->GetName().GetText(), size);
    });
}

int32_t ZTAPI SSSetSheetName(HSS hss, int sheet, const char* name) {
    return SSWithPinnedBook(hss, [&](ApiView& view, CSSBook& book) -> int32_t {
        if (const int32_t code = SSCheckSheet(view, sheet))
            return code;
        CSSSheet* named = book.GetSheet(sheet);
        if (named == nullptr)
            return SSErrorBadArgument;
        // Judging the name is left to SetName, whose code tells the host whether it was accepted.
        return named->SetName(name, true, true);
    });
}

int32_t ZTAPI SSInsertSheets(HSS hss, int at, int count) {
    return SSWithPinnedBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        // Below 1 would wrap when made 0-based; the book refuses beyond its end.
        if (at < 1)
            return SSErrorBadArgument;
        // Position 1 becomes index 0. The count goes on as given, and the book's code is the
        // answer.
        return book.InsertSheets(at - 1, count);
    });
}

int32_t ZTAPI SSDeleteSheets(HSS hss, int at, int count) {
    return SSWithPinnedBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        // The same lower bound as for an insert: `at` must be at least 1, or lowering it would
        // give a negative index.
        if (at < 1)
            return SSErrorBadArgument;
        return book.DeleteSheets(at - 1, count);
    });
}

int32_t ZTAPI SSEditInsertSheets(HSS hss) {
    return SSWithPinnedCommands(hss,
                                [](ApiView&, ApiCommandView& commands) { return commands.InsertSheets(); });
}

int32_t ZTAPI SSEditDeleteSheets(HSS hss) {
    // No sheet numbers are passed: the command works on the sheets selected in the view, where
    // SSDeleteSheets takes a position and a count.
    return SSWithPinnedCommands(
        hss, [](ApiView&, ApiCommandView& commands) { return commands.DeleteSelectedSheets(); });
}

//===-- Heading texts ------------------------------------------------------===//

int32_t ZTAPI SSSetTopLeftText(HSS hss, const char* text) {
    return SSWithPinnedBook(hss, [&](ApiView& view, CSSBook&) -> int32_t {
        // The text is checked before the group is formed, so a text that is too long changes none
        // of the selected sheets.
        if (const int32_t code = CheckArgumentText(text, SSErrorStringTooLong))
            return code;
        // Setting reaches every sheet selected in the view, while SSGetTopLeftText reads the shown
        // one alone. With three sheets selected, one call changes three texts. The row and column
        // texts work in the same way.
        SheetGroupIter group(view.GetModelView());
        return SheetGroup::SetTopLeftText(group, text);
    });
}

int32_t ZTAPI SSGetTopLeftText(HSS hss, char* buffer, int size) {
    return SSWithPinnedShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        return CopyTextToBuffer(buffer, sheet.GetTopLeftText(), size);
    });
}

int32_t ZTAPI SSSetRowText(HSS hss, int row, const char* text) {
    return SSWithPinnedBook(hss, [&](ApiView& view, CSSBook&) -> int32_t {
        // From here on `row` is 0-based. The row is checked before the text, so a bad row is the
        // error reported when both are wrong.
        if (const int32_t code = CheckHeading(row, kSSMaxRows))
            return code;
        if (const int32_t code = CheckArgumentText(text, SSErrorStringTooLong))
            return code;
        SheetGroupIter group(view.GetModelView());
        return SheetGroup::SetRowText(group, row, text);
    });
}

int32_t ZTAPI SSGetRowText(HSS hss, int row, char* buffer, int size) {
    return SSWithPinnedShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        if (const int32_t code = CheckHeading(row, kSSMaxRows))
            return code;
        // CheckHeading has lowered the row, so the caller's row 1 reads entry 0.
        return CopyTextToBuffer(buffer, sheet.RowTexts().GetAt(row), size);
    });
}

int32_t ZTAPI SSSetColText(HSS hss, int col, const char* text) {
    return SSWithPinnedBook(hss, [&](ApiView& view, CSSBook&) -> int32_t {
        // Columns have their own maximum. With the row limit here, a number beyond the last column
        // could pass.
        if (const int32_t code = CheckHeading(col, kSSMaxCols))
            return code;
        if (const int32_t code = CheckArgumentText(text, SSErrorStringTooLong))
            return code;
        SheetGroupIter group(view.GetModelView());
        return SheetGroup::SetColText(group, col, text);
    });
}

int32_t ZTAPI SSGetColText(HSS hss, int col, char* buffer, int size) {
    return SSWithPinnedShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        if (const int32_t code = CheckHeading(col, kSSMaxCols))
            return code;
        // The column is 0-based by now, as SetColText also expects it, so a text that was set is
        // read back under the same number.
        return CopyTextToBuffer(buffer, sheet.ColumnTexts().GetAt(col), size);
    });
}

//===-- Recalculation and transactions -------------------------------------===//

int32_t ZTAPI SSRecalc(HSS hss) {
    return SSWithPinnedCommands(hss, [](ApiView&, ApiCommandView& commands) -> int32_t {
        // Recalc's outcome is not reported: the host gets SSErrorNone once it has run.
        commands.Recalc();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSTransactStart(HSS hss) {
    return SSWithPinnedBook(hss, [](ApiView& view, CSSBook& book) -> int32_t {
        // The view's window state is saved before the book starts the transaction, so it is
        // already in place when the transaction begins. Swapping the two steps would let the
        // transaction start without it.
        view.SaveWindowInfo();
        return book.TransactStart();
    });
}

int32_t ZTAPI SSTransactCommit(HSS hss) {
    // The book alone decides whether there is a transaction to commit; its code is returned as it
    // is.
    return SSWithPinnedBook(hss, [](ApiView&, CSSBook& book) { return book.TransactCommit(); });
}

int32_t ZTAPI SSTransactRollback(HSS hss) {
    // The view may show another workbook once this returns. The pin keeps the present one alive
    // while its own method is still running, so nothing after the call should assume that `book`
    // is the one shown.
    return SSWithPinnedBook(hss, [](ApiView&, CSSBook& book) { return book.TransactRollback(); });
}
