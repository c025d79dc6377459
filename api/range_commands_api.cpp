//===- api/range_commands_api.cpp - Ranges copied, moved, cleared and shifted ---===//
//
// Every function checks its handles, then its values, before it reaches the model,
// so a refused call changes nothing. The view and its workbook (both views and both
// workbooks for a copy between views) stay pinned across the model's work: a change
// marks the workbook modified and may recalculate, either of which can reach the
// host, which may delete them. Sheets are found again by index once the pins hold.
//
//===----------------------------------------------------------------------===//
#include "api/range_commands_api.h"

#include "api/api_command_view.h"
#include "api/api_conventions.h"
#include "api/api_view.h"
#include "foundation/module_state.h"
#include "model/book.h"
#include "model/model_view.h"
#include "model/sheet.h"
#include "model/sheet_group.h"

namespace {

// Both entries start as null pointers, so the two text functions test theirs before calling it.
// Until start-up installs the file code, writing and reading are refused without a crash.
TabbedTextEntryPoints g_tabbedText;

/// A 1-based range of the caller made 0-based.
struct RangeArgs {
    int32_t firstRow, firstCol, lastRow, lastCol;

    // SSCheckRange takes the fields by reference and makes them 0-based in place: rows 1 to 3 come
    // out as 0 to 2. Run it once, and before First, Last or Range; a second run would shift the
    // range again.
    int32_t Check() { return SSCheckRange(firstRow, firstCol, lastRow, lastCol); }
    // The narrowing casts here and below rely on Check having bounded the values. An unchecked
    // 65537 would come out as 1 and name a wrong but valid row.
    CellRef First() const { return CellRef(static_cast<int16_t>(firstRow), static_cast<int16_t>(firstCol)); }
    CellRef Last() const { return CellRef(static_cast<int16_t>(lastRow), static_cast<int16_t>(lastCol)); }
    CSSRange Range() const {
        return CSSRange(static_cast<int16_t>(firstRow), static_cast<int16_t>(firstCol),
                        static_cast<int16_t>(lastRow), static_cast<int16_t>(lastCol));
    }
};

/// The two ranges of a copy: where it goes and where it comes from.
struct CopyArgs {
    RangeArgs to, from;

    // The destination is checked first, so its code is the one reported when both ranges are bad.
    // In that case `from` is still 1-based, and the copy must be dropped.
    int32_t Check() {
        if (const int32_t code = to.Check())
            return code;
        return from.Check();
    }
    /// The copy of all of a cell between two sheets.
    int32_t CopyBetween(CSSSheet& dest, CSSSheet& source) const {
        // The trailing values match those SSCopyRange passes for a copy within one view (false,
        // false, ZtPasteAll, 0). Change both together, or the two kinds of copy will treat cells
        // differently.
        return dest.CopyRange(to.First(), to.Last(), source, from.First(), from.Last(), nullptr, false, false,
                              ZtPasteAll, 0);
    }
};

/// The shown sheet of the view; 10 when it shows none.
int32_t ShownSheet(ApiView& view, CSSSheet*& sheet) {
    // `sheet` is written in either case and is null on failure, so callers test the code before
    // they use it.
    sheet = view.GetSheet();
    return sheet ? SSErrorNone : SSErrorNoTable;
}

/// Whether the block first..last moved by `offset` stays on a sheet of `count`
/// positions. Computed wide, so that no offset wraps round.
bool StaysOnSheet(int32_t first, int32_t last, int32_t offset, int32_t count) {
    // Testing `first` against the low end and `last` against the high end is enough as long as
    // first does not exceed last. With last 9 and offset 2147483647 the wide sum is 2147483656 and
    // is refused, where a 32-bit sum would overflow.
    return int64_t{first} + offset >= 0 && int64_t{last} + offset < count;
}

/// Whether a clear of `clearType` removes formats. Such a clear leaves default cells
/// where a row or column has a format of its own, or that format would show through.
bool ClearsFormats(int32_t clearType) {
    return clearType == ZtClearAll || clearType == ZtClearFormats;
}

} // namespace

void SetTabbedTextEntryPoints(const TabbedTextEntryPoints& entries) {
    // The pointers are copied, so the caller's struct need not outlive the call. A null entry in
    // it uninstalls the one that was there.
    g_tabbedText = entries;
}

bool IsValidShiftType(int32_t shiftType) {
    // This relies on the shift constants being consecutive from ZtShiftHorizontal to ZtShiftCols;
    // a new shift outside that run would be refused here.
    return shiftType >= ZtShiftHorizontal && shiftType <= ZtShiftCols;
}

bool IsValidInsertType(int32_t insertType) {
    // The fixup stays in its place above the low four bits. 35 splits into shift 3 and fixup 32
    // and passes; 51 leaves 48 and is refused, and so is a negative value, whose high bits remain
    // set.
    const int32_t fixup = insertType & ~0x0F;
    return IsValidShiftType(insertType & 0x0F) && (fixup == 0 || fixup == 16 || fixup == 32);
}

//===-- Copying and moving -------------------------------------------------===//

int32_t ZTAPI SSCopyRange(HSS hss, int row1, int col1, int row2, int col2, HSS src, int srcRow1, int srcCol1,
                          int srcRow2, int srcCol2) {
    // The destination handle is resolved first and the source inside it, so the work runs only
    // when both are good, and a bad destination is reported before a bad source.
    return SSWithView(hss, [&](ApiView& dest) -> int32_t {
        return SSWithView(src, [&](ApiView& source) -> int32_t {
            CopyArgs copy{{row1, col1, row2, col2}, {srcRow1, srcCol1, srcRow2, srcCol2}};
            if (const int32_t code = copy.Check())
                return code;
            // Both pins are taken before either sheet is fetched and last until the lambda
            // returns, which covers the whole copy. When both handles name one view it is simply
            // pinned twice.
            ViewCallPins destPins(dest);
            ViewCallPins sourcePins(source);
            // Within one view the copy is repeated on every sheet selected there, each sheet
            // taking its own cells. Between two views only the two shown sheets take part, since
            // their selections of sheets need not correspond.
            if (&dest == &source) {
                SheetGroupIter group(dest.GetModelView());
                return SheetGroup::CopyRange(group, copy.to.First(), copy.to.Last(), copy.from.First(),
                                             copy.from.Last(), false, false, ZtPasteAll, 0);
            }
            CSSSheet* destSheet = dest.GetSheet();
            CSSSheet* sourceSheet = source.GetSheet();
            if (destSheet == nullptr || sourceSheet == nullptr)
                return SSErrorNoTable;
            return copy.CopyBetween(*destSheet, *sourceSheet);
        });
    });
}

int32_t ZTAPI SSCopyRangeEx(HSS hss, int sheet, int row1, int col1, int row2, int col2, HSS src, int srcSheet,
                            int srcRow1, int srcCol1, int srcRow2, int srcCol2) {
    return SSWithView(hss, [&](ApiView& dest) -> int32_t {
        // Both sheet numbers are checked before the ranges, so a bad sheet is what the caller
        // hears of when a range is bad as well.
        if (const int32_t code = SSCheckSheet(dest, sheet))
            return code;
        return SSWithView(src, [&](ApiView& source) -> int32_t {
            if (const int32_t code = SSCheckSheet(source, srcSheet))
                return code;
            CopyArgs copy{{row1, col1, row2, col2}, {srcRow1, srcCol1, srcRow2, srcCol2}};
            if (const int32_t code = copy.Check())
                return code;
            ViewCallPins destPins(dest);
            ViewCallPins sourcePins(source);
            // The sheets are looked up only now, under the pins, and a view without a workbook
            // counts as a missing sheet. There is no special case for a single view: just the two
            // named sheets are used, whatever sheets are selected.
            CSSSheet* destSheet = dest.GetBook() ? dest.GetBook()->GetSheet(sheet) : nullptr;
            CSSSheet* sourceSheet = source.GetBook() ? source.GetBook()->GetSheet(srcSheet) : nullptr;
            if (destSheet == nullptr || sourceSheet == nullptr)
                return SSErrorBadArgument;
            return copy.CopyBetween(*destSheet, *sourceSheet);
        });
    });
}

int32_t ZTAPI SSMoveRange(HSS hss, int row1, int col1, int row2, int col2, int rowOffset, int colOffset) {
    return SSWithPinnedView(hss, [&](ApiView& view) -> int32_t {
        RangeArgs range{row1, col1, row2, col2};
        if (const int32_t code = range.Check())
            return code;
        // The offsets are tested against the 0-based range, so this must follow Check. Rows 3 to 5
        // of the caller are 2 to 4 here: an offset of -2 brings them to the top of the sheet, and
        // -3 is refused.
        if (!StaysOnSheet(range.firstRow, range.lastRow, rowOffset, kSSMaxRows) ||
            !StaysOnSheet(range.firstCol, range.lastCol, colOffset, kSSMaxCols))
            return SSErrorBadArgument;
        SheetGroupIter group(view.GetModelView());
        // The move is carried out as an adjustment of references by the two offsets, on the sheets
        // of the group, and its code goes back to the caller unchanged.
        return AdjustReferencesOnSheets(group, range.Range(), rowOffset, colOffset, false, false, 0);
    });
}

//===-- Clearing, inserting and deleting -----------------------------------===//

int32_t ZTAPI SSClearRange(HSS hss, int row1, int col1, int row2, int col2, int clearType) {
    return SSWithPinnedCommands(hss, [&](ApiView& view, ApiCommandView& commands) -> int32_t {
        RangeArgs range{row1, col1, row2, col2};
        if (const int32_t code = range.Check())
            return code;
        int32_t type = clearType;
        // The type is resolved into a local copy, and everything below reads that copy. The range
        // has been checked by now, so a bad range returns before the type is looked at.
        if (const int32_t code = commands.ResolveClearType(type))
            return code;
        // Nothing selected to ask about: nothing is cleared.
        if (type == ZtClearDlg)
            return SSErrorNone;
        SheetGroupIter group(view.GetModelView());
        // ClearsFormats gets the resolved type. The caller's own value could still be ZtClearDlg,
        // which would hide that the clear removes formats.
        return SheetGroup::ClearRange(group, range.Range(), false, true, type, ClearsFormats(type));
    });
}

int32_t ZTAPI SSDeleteRange(HSS hss, int row1, int col1, int row2, int col2, int shiftType) {
    return SSWithPinnedView(hss, [&](ApiView& view) -> int32_t {
        RangeArgs range{row1, col1, row2, col2};
        if (const int32_t code = range.Check())
            return code;
        // The range is judged before the shift, so a call with both wrong reports the range.
        // SSInsertRange judges in the other order.
        if (!IsValidShiftType(shiftType))
            return SSErrorBadArgument;
        SheetGroupIter group(view.GetModelView());
        return SheetGroup::DeleteRange(group, range.Range(), shiftType);
    });
}

int32_t ZTAPI SSInsertRange(HSS hss, int row1, int col1, int row2, int col2, int insertType) {
    return SSWithPinnedView(hss, [&](ApiView& view) -> int32_t {
        if (!IsValidInsertType(insertType))
            return SSErrorBadArgument;
        RangeArgs range{row1, col1, row2, col2};
        if (const int32_t code = range.Check())
            return code;
        SheetGroupIter group(view.GetModelView());
        // The one argument is split again into shift and fixup. 36 gives shift 4 and fixup 2;
        // after the check above the second part can only be 0, 1 or 2.
        return SheetGroup::InsertRange(group, range.Range(), insertType & 0x0F, insertType >> 4);
    });
}

//===-- Tab-separated text -------------------------------------------------===//

int32_t ZTAPI SSGetTabbedText(HSS hss, int row1, int col1, int row2, int col2, int valuesOnly, void** text) {
    // The caller frees what it gets: a refusal must not leave an old block there.
    if (text != nullptr)
        *text = nullptr;
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        // The test sits inside the handle check, so a bad handle is reported ahead of a null
        // `text`.
        if (text == nullptr)
            return SSErrorBadArgument;
        RangeArgs range{row1, col1, row2, col2};
        if (const int32_t code = range.Check())
            return code;
        CSSBook* book = view.GetBook();
        if (book == nullptr)
            return SSErrorNoTable;
        ViewCallPins pins(view);
        // Recalculating comes first so that the text holds current results. The sheet is fetched
        // only afterwards, because the recalculation may reach the host and a sheet pointer taken
        // earlier might no longer hold.
        if (const int32_t code = RecalcIfAutomatic(*book, true))
            return code;
        CSSSheet* sheet = nullptr;
        if (const int32_t code = ShownSheet(view, sheet))
            return code;
        // A writer that is not installed and a writer that fails both give a null block, and both
        // are reported as SSErrorNoMemory. A block that was made passes to the caller through
        // `text`.
        HGLOBAL block = g_tabbedText.write ? g_tabbedText.write(sheet, range.Range(), valuesOnly != 0, FALSE)
                                           : nullptr;
        if (block == nullptr)
            return SSErrorNoMemory;
        *text = block;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetTabbedText(HSS hss, int row, int col, int* rows, int* cols, int valuesOnly,
                              const char* text) {
    return SSWithPinnedView(hss, [&](ApiView& view) -> int32_t {
        // SSCheckRowCol makes row and col 0-based in place, and `start` below is built from those
        // changed values. Row 1, column 1 becomes the cell 0, 0.
        if (const int32_t code = SSCheckRowCol(row, col))
            return code;
        if (rows == nullptr || cols == nullptr || text == nullptr)
            return SSErrorBadArgument;
        CSSSheet* sheet = nullptr;
        if (const int32_t code = ShownSheet(view, sheet))
            return code;
        // A missing reader is reported as SSErrorInvalidFile. Like the refusals above, this leaves
        // the caller's counts untouched.
        if (g_tabbedText.read == nullptr)
            return SSErrorInvalidFile;
        // The counts start at zero, so the caller gets defined numbers even if the reader stops
        // before it sets them.
        int32_t filledRows = 0;
        int32_t filledCols = 0;
        const CellRef start(static_cast<int16_t>(row), static_cast<int16_t>(col));
        // The limit is the last cell of the sheet in 0-based numbers, hence the 1 taken off each
        // maximum.
        const CellRef limit(static_cast<int16_t>(kSSMaxRows - 1), static_cast<int16_t>(kSSMaxCols - 1));
        // The code is kept aside so that the counts can be handed over first. They are written on
        // failure too.
        const int32_t code = g_tabbedText.read(sheet, text, start, limit, filledRows, filledCols, valuesOnly != 0);
        *rows = filledRows;
        *cols = filledCols;
        return code;
    });
}

//===-- The view's edit commands -------------------------------------------===//

int32_t ZTAPI SSEditCut(HSS hss) {
    return SSWithPinnedCommands(hss, [](ApiView&, ApiCommandView& commands) { return commands.EditCut(); });
}

int32_t ZTAPI SSEditCopy(HSS hss) {
    return SSWithPinnedCommands(hss, [](ApiView&, ApiCommandView& commands) { return commands.EditCopy(); });
}

int32_t ZTAPI SSEditPaste(HSS hss) {
    return SSWithPinnedCommands(hss,
                                [](ApiView&, ApiCommandView& commands) { return commands.EditPaste(FALSE); });
}

int32_t ZTAPI SSEditPasteValues(HSS hss) {
    // This differs from SSEditPaste only in the flag, which limits the paste to values.
    return SSWithPinnedCommands(hss,
                                [](ApiView&, ApiCommandView& commands) { return commands.EditPaste(TRUE); });
}

int32_t ZTAPI SSEditPasteSpecial(HSS hss, int what, int operation) {
    return SSWithPinnedCommands(hss, [&](ApiView&, ApiCommandView& commands) -> int32_t {
        // Only `what` is range-checked here, against consecutive constants from ZtPasteAll to
        // ZtPasteFormats. `operation` goes on as given, and the command's own code is returned.
        if (what < ZtPasteAll || what > ZtPasteFormats)
            return SSErrorBadArgument;
        return commands.EditPasteSpecial(what, operation);
    });
}

int32_t ZTAPI SSPasteSpecialDlg(HSS hss) {
    return SSWithPinnedCommands(hss, [](ApiView&, ApiCommandView& commands) -> int32_t {
        // The command's outcome is not passed on: success says that the dialog call returned, not
        // that anything was pasted.
        commands.PasteSpecialDlg();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSGetCanEditPaste(HSS hss, int* canPaste) {
    return SSWithPinnedCommands(hss, [&](ApiView&, ApiCommandView& commands) -> int32_t {
        // The pointer is tested before the question is put, and on a refusal nothing is written.
        // SSGetCanEditPasteSpecial follows the same order.
        if (canPaste == nullptr)
            return SSErrorBadArgument;
        *canPaste = commands.CanEditPaste() ? 1 : 0;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSGetCanEditPasteSpecial(HSS hss, int* canPaste) {
    return SSWithPinnedCommands(hss, [&](ApiView&, ApiCommandView& commands) -> int32_t {
        if (canPaste == nullptr)
            return SSErrorBadArgument;
        *canPaste = commands.CanEditPasteSpecial() ? 1 : 0;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSEditClear(HSS hss, int clearType) {
    return SSWithPinnedCommands(hss, [&](ApiView&, ApiCommandView& commands) -> int32_t {
        // An open cell editor gets the clear first. If it took it, the cells stay as they are and
        // `clearType` is never examined, so even an invalid type succeeds then.
        if (commands.ClearInCellEditor())
            return SSErrorNone;
        int32_t type = clearType;
        if (const int32_t code = commands.ResolveClearType(type))
            return code;
        return commands.EditClear(type, TRUE);
    });
}

int32_t ZTAPI SSEditInsert(HSS hss, int insertType) {
    return SSWithPinnedCommands(hss, [&](ApiView&, ApiCommandView& commands) -> int32_t {
        if (!IsValidInsertType(insertType))
            return SSErrorBadArgument;
        // The shift and its fixup go on as one combined value, unlike in SSInsertRange, which
        // splits them for the model.
        return commands.EditInsert(insertType);
    });
}

int32_t ZTAPI SSEditDelete(HSS hss, int shiftType) {
    return SSWithPinnedCommands(hss, [&](ApiView&, ApiCommandView& commands) -> int32_t {
        // A delete takes no fixup, so a value such as 17, valid for an insert, is refused here.
        if (!IsValidShiftType(shiftType))
            return SSErrorBadArgument;
        return commands.EditDelete(shiftType);
    });
}

int32_t ZTAPI SSEditCopyDown(HSS hss) {
    return SSWithPinnedCommands(hss,
                                [](ApiView&, ApiCommandView& commands) { return commands.EditCopyDown(); });
}

int32_t ZTAPI SSEditCopyRight(HSS hss) {
    return SSWithPinnedCommands(hss,
                                [](ApiView&, ApiCommandView& commands) { return commands.EditCopyRight(); });
}

// The handle is ignored, and the guard's result is dropped, so the host gets SSErrorNone even if
// flushing fails.
int32_t ZTAPI SSClearClipboard(HSS) {
    // The system's data object may still be on the clipboard; the clipboard keeps
    // its data once it has rendered it.
    SSGuard([]() -> int32_t {
        FlushOleClipboard();
        return SSErrorNone;
    });
    return SSErrorNone;
}
