//===- api/print_api.cpp - Print options and printing through the API -----===//
//
// The options live in the shown sheet's PrintSettings. A change that marks the
// workbook modified is stored before the views are told: telling them can reach the
// host, which may delete the sheet, so nothing of it is touched afterwards. Printing
// and drawing pin the view and its workbook, since the print and abort dialogs pump
// messages and the host may be called meanwhile.
//
//===----------------------------------------------------------------------===//
#include "api/print_api.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "model/book.h"
#include "model/defined_names.h"
#include "model/model_view.h"
#include "model/print_settings.h"
#include "model/sheet.h"

#include <cmath>
#include <cstdint>

//===-- What a view that cannot print answers --------------------------------===//

int32_t ApiView::FilePrint(BOOL, BOOL) {
    // No argument is read here. The refusal code goes back to the host unchanged, because
    // RunRendering returns whatever the view's method returned.
    return SSErrorInvalidRequest;
}
int32_t ApiView::PrintPreviewCommand() {
    return SSErrorInvalidRequest;
}
int32_t ApiView::PrintPreview(HWND, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t& pageCount) {
    // The count is set even on refusal, since SSPrintPreviewEx copies it to the host whatever the
    // code is.
    pageCount = 0;
    return SSErrorInvalidRequest;
}
int32_t ApiView::PrintPreviewDC(HDC, int32_t, int32_t& pageCount) {
    pageCount = 0;
    return SSErrorInvalidRequest;
}
int32_t ApiView::Draw(HDC, int32_t, int32_t, int32_t, int32_t, int16_t, int16_t, int32_t&, int32_t&, int16_t,
                      int16_t, int16_t, int16_t) {
    // The two counts passed by reference are left as they came, so SSDraw writes the host's own
    // numbers back after a refusal.
    return SSErrorInvalidRequest;
}
// SSSetPrintAreaFromSelection passes this answer on, so the host sees the refusal as the result of
// its call.
int32_t ApiView::SetPrintAreaFromSelection() {
    return SSErrorInvalidRequest;
}
int32_t ApiView::SetPrintTitlesFromSelection() {
    return SSErrorInvalidRequest;
}

namespace {

//===-- The shown sheet --------------------------------------------------------===//

/// Tells the views of the sheet's workbook that it changed (which marks it
/// modified), last, with the workbook pinned: the host may be told.
void MarkBookChanged(ApiView& view) {
    CSSBook* book = view.GetBook();
    // A view without a workbook has nothing to mark, so this is a quiet return and the caller
    // still reports success for the setting it stored.
    if (book == nullptr)
        return;
    // The pins must exist before InvalidateViews and last until it has returned. Built any later,
    // they would not cover a host that closes the view or workbook from inside the notification.
    ViewCallPins pins(view);
    book->InvalidateViews();
}

//===-- Flags ------------------------------------------------------------------===//

int32_t GetFlag(HSS hss, int* flag, uint16_t bit) {
    // Reads one bit of the shown sheet's print flags. The pointer check sits inside the callback,
    // so it is reached once a shown sheet has been found.
    return SSWithShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        // The masked bit is reported as exactly 1 or 0, not as its own value: flags 0x0006 with
        // bit 0x0004 mask to 0x0004 and the host reads 1.
        if (flag == nullptr)
            return SSErrorBadArgument;
        *flag = (sheet.GetPrintSettings().GetFlags() & bit) != 0 ? 1 : 0;
        return SSErrorNone;
    });
}

// Returns `flags` with `bit` switched on or off and every other bit kept: 0x0005 with bit 0x0002
// on gives 0x0007, and with bit 0x0004 off gives 0x0001. The operands are promoted to int, so the
// complement has high bits set and the result is narrowed back to 16 bits.
uint16_t WithBit(uint16_t flags, uint16_t bit, bool on) {
    return static_cast<uint16_t>(on ? flags | bit : flags & ~bit);
}

/// A flag that only dresses the printout: stored, nothing else.
int32_t SetQuietFlag(HSS hss, int flag, uint16_t bit) {
    return SSWithShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        PrintSettings& settings = sheet.GetPrintSettings();
        // Any nonzero `flag` counts as on. Unlike SetPageFlag, this leaves kPrintOrientationUnset
        // as it was and does not mark the workbook.
        settings.SetFlags(WithBit(settings.GetFlags(), bit, flag != 0));
        return SSErrorNone;
    });
}

/// A flag that changes the pages: stored with the printer's defaults given up, and
/// the workbook marked modified.
int32_t SetPageFlag(HSS hss, int flag, uint16_t bit) {
    return SSWithShownSheet(hss, [&](ApiView& view, CSSSheet& sheet) -> int32_t {
        PrintSettings& settings = sheet.GetPrintSettings();
        // The new flags are worked out in a local and stored with one SetFlags call, so the
        // changed bit and the cleared kPrintOrientationUnset arrive together.
        const uint16_t flags = WithBit(settings.GetFlags(), bit, flag != 0);
        settings.SetFlags(static_cast<uint16_t>(flags & ~kPrintOrientationUnset));
        // This runs even when the flag already had the requested value. `settings` and `sheet`
        // must not be used after it, since the notified host may have deleted the sheet.
        MarkBookChanged(view);
        return SSErrorNone;
    });
}

//===-- Margins ----------------------------------------------------------------===//

int32_t GetMargin(HSS hss, double* inches, double PrintMargins::*margin) {
    // The pointer to member picks which of the PrintMargins values is read, so one body serves all
    // the margin getters.
    return SSWithShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        if (inches == nullptr)
            return SSErrorBadArgument;
        *inches = sheet.GetPrintSettings().GetMargins().*margin;
        return SSErrorNone;
    });
}

// Stores one margin, in inches, after checking that it lies from 0 to kMaxPrintMarginInches, both
// ends included. The workbook is not marked modified, unlike a change of scale or page text.
int32_t SetMargin(HSS hss, double inches, double PrintMargins::*margin) {
    return SSWithShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        // Written so that NaN fails the test too.
        if (!(inches >= 0.0 && inches <= kMaxPrintMarginInches))
            return SSErrorBadArgument;
        PrintSettings& settings = sheet.GetPrintSettings();
        // The margins are copied, one member is replaced and the whole set is stored again, which
        // keeps the other margins as they were.
        PrintMargins margins = settings.GetMargins();
        margins.*margin = inches;
        settings.SetMargins(margins);
        return SSErrorNone;
    });
}

//===-- Header and footer --------------------------------------------------------===//

int32_t SetPageText(HSS hss, const char* text, void (PrintSettings::*set)(const char*)) {
    // Shared by the header and footer setters, with `set` naming the PrintSettings method that
    // takes the text. A null pointer is refused, so a host clears the text by passing an empty
    // string.
    return SSWithShownSheet(hss, [&](ApiView& view, CSSSheet& sheet) -> int32_t {
        if (text == nullptr)
            return SSErrorBadArgument;
        // A nonzero code means the text was refused. It is returned before the setter runs, so the
        // old header or footer stays.
        if (const int32_t code = CheckArgumentText(text, SSErrorBadArgument))
            return code;
        (sheet.GetPrintSettings().*set)(text);
        // This comes after the text is stored, because the sheet may be gone once the views have
        // been told.
        MarkBookChanged(view);
        return SSErrorNone;
    });
}

int32_t GetPageText(HSS hss, char* buffer, int size, const char* (PrintSettings::*get)() const) {
    // The buffer is emptied before the sheet is looked up, so a host that ignores an error code
    // does not read text left from an earlier call.
    EmptyTextBuffer(buffer, size);
    return SSWithShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        return CopyTextToBuffer(buffer, (sheet.GetPrintSettings().*get)(), size);
    });
}

//===-- Print area and titles ------------------------------------------------------===//

constexpr const char* kPrintAreaName = "Print_Area";
// The setter and the getter of each name must use the same constant, since GetPrintName finds by
// this text what SetPrintName defined.
constexpr const char* kPrintTitlesName = "Print_Titles";

/// Defines the workbook's name `name` as `reference`, an English formula relative to
/// A1, as any defined name is.
int32_t SetPrintName(HSS hss, const char* name, const char* reference) {
    // The sheet argument is unused: a shown sheet is required, but the name is defined on the
    // workbook. Null is refused here, before anything is pinned or defined.
    return SSWithShownSheet(hss, [&](ApiView& view, CSSSheet&) -> int32_t {
        if (reference == nullptr)
            return SSErrorBadArgument;
        ViewCallPins pins(view);
        // The result is computed before `pins` is destroyed, so view and workbook stay pinned for
        // the whole definition. The two zeros are the cell A1 that relative references count from.
        return view.GetBook()->SetDefinedName(0, 0, name, reference, false);
    });
}

// Reads a defined name back as formula text. A name that was never defined gives SSErrorNotFound
// and leaves the buffer empty, so a host can tell it from a failure to produce the text.
int32_t GetPrintName(HSS hss, const char* name, char* buffer, int size) {
    EmptyTextBuffer(buffer, size);
    return SSWithShownSheet(hss, [&](ApiView& view, CSSSheet&) -> int32_t {
        CSSBook& book = *view.GetBook();
        const CSSName* found = book.FindName(name);
        if (found == nullptr)
            return SSErrorNotFound;
        int code = SSErrorNone;
        // The formula is written out relative to row 0, column 0, the same cell SetPrintName uses,
        // so relative references read back as they were set. `text` is used only when `code`
        // stayed SSErrorNone.
        const char* text = found->GetFormulaText(book, 0, 0, code);
        return code != SSErrorNone ? code : CopyTextToBuffer(buffer, text, size);
    });
}

//===-- Printing -------------------------------------------------------------------===//

/// Holds the idle pass off for its scope.
class IdlePassHold {
public:
    IdlePassHold() { SSIdleLock(); }
    // Copying is ruled out because a copy's destructor would call SSIdleUnlock a second time for a
    // single SSIdleLock.
    IdlePassHold(const IdlePassHold&) = delete;
    IdlePassHold& operator=(const IdlePassHold&) = delete;
    // The unlock sits in the destructor so that each way out of the scope, including an early
    // return from `render`, is matched with the lock.
    ~IdlePassHold() { SSIdleUnlock(); }
};

/// Runs `render(view)` for printing or preview: the handle is checked, the idle pass
/// brings the views up to date (and may let the host delete the view, so the handle
/// is looked up again), then the view renders pinned with the pass held off.
template <class Render>
int32_t RunRendering(HSS hss, Render&& render) {
    return SSWithView(hss, [&](ApiView&) -> int32_t {
        // This must come before the hold is taken, as the hold would keep off the very pass that
        // is wanted here. The outer callback leaves its view parameter unnamed because that view
        // may not survive this call.
        SSUpdate();
        // The second lookup starts from the handle again, so a view deleted during the update is
        // reported as an error instead of being used.
        return SSWithPinnedView(hss, [&](ApiView& view) -> int32_t {
            IdlePassHold hold;
            // `render` finishes and its code is saved before `hold` releases the idle pass. The
            // pin of the enclosing call ends after that.
            return render(view);
        });
    });
}

/// Whether `count` cells from the 0-based `start` stay within `limit`.
bool CountFits(int32_t start, int32_t count, int32_t limit) {
    // Subtracting from the limit avoids the overflow that `start + count` could hit with a huge
    // count. With a limit of 100 and a start of 98, a count of 2 fits and 3 does not. The caller
    // must have checked that `start` lies within the limit; a count of 0 then passes.
    return count >= 0 && count <= limit - start;
}

} // namespace

//===-- Flags --------------------------------------------------------------------===//

int32_t ZTAPI SSGetPrintGridLines(HSS hss, int* flag) {
    return GetFlag(hss, flag, kPrintGridlines);
}
int32_t ZTAPI SSSetPrintGridLines(HSS hss, int flag) {
    return SetQuietFlag(hss, flag, kPrintGridlines);
}
int32_t ZTAPI SSGetPrintRowHeading(HSS hss, int* flag) {
    return GetFlag(hss, flag, kPrintRowHeadings);
}
int32_t ZTAPI SSSetPrintRowHeading(HSS hss, int flag) {
    return SetQuietFlag(hss, flag, kPrintRowHeadings);
}
int32_t ZTAPI SSGetPrintColHeading(HSS hss, int* flag) {
    return GetFlag(hss, flag, kPrintColumnHeadings);
}
int32_t ZTAPI SSSetPrintColHeading(HSS hss, int flag) {
    return SetQuietFlag(hss, flag, kPrintColumnHeadings);
}
int32_t ZTAPI SSGetPrintHCenter(HSS hss, int* flag) {
    return GetFlag(hss, flag, kPrintCenterHorizontally);
}
int32_t ZTAPI SSSetPrintHCenter(HSS hss, int flag) {
    return SetQuietFlag(hss, flag, kPrintCenterHorizontally);
}
int32_t ZTAPI SSGetPrintVCenter(HSS hss, int* flag) {
    return GetFlag(hss, flag, kPrintCenterVertically);
}
int32_t ZTAPI SSSetPrintVCenter(HSS hss, int flag) {
    return SetQuietFlag(hss, flag, kPrintCenterVertically);
}
int32_t ZTAPI SSGetPrintLeftToRight(HSS hss, int* flag) {
    return GetFlag(hss, flag, kPrintAcrossThenDown);
}
int32_t ZTAPI SSSetPrintLeftToRight(HSS hss, int flag) {
    // Page order goes through SetPageFlag, so unlike the headings and centring above it marks the
    // workbook and clears kPrintOrientationUnset.
    return SetPageFlag(hss, flag, kPrintAcrossThenDown);
}
int32_t ZTAPI SSGetPrintNoColor(HSS hss, int* flag) {
    return GetFlag(hss, flag, kPrintBlackAndWhite);
}
int32_t ZTAPI SSSetPrintNoColor(HSS hss, int flag) {
    return SetPageFlag(hss, flag, kPrintBlackAndWhite);
}
int32_t ZTAPI SSGetPrintLandscape(HSS hss, int* flag) {
    return GetFlag(hss, flag, kPrintLandscape);
}
int32_t ZTAPI SSSetPrintLandscape(HSS hss, int flag) {
    return SSWithShownSheet(hss, [&](ApiView& view, CSSSheet& sheet) -> int32_t {
        // The sheet marks the workbook changed only when the orientation changes.
        ViewCallPins pins(view);
        // The sheet does its own marking here, so MarkBookChanged is not called as well. Nothing
        // of the sheet is read after this call.
        sheet.SetPrintLandscape(flag != 0);
        return SSErrorNone;
    });
}

//===-- Margins ------------------------------------------------------------------===//

int32_t ZTAPI SSGetPrintLeftMargin(HSS hss, double* inches) {
    return GetMargin(hss, inches, &PrintMargins::left);
}
int32_t ZTAPI SSSetPrintLeftMargin(HSS hss, double inches) {
    return SetMargin(hss, inches, &PrintMargins::left);
}
int32_t ZTAPI SSGetPrintTopMargin(HSS hss, double* inches) {
    return GetMargin(hss, inches, &PrintMargins::top);
}
int32_t ZTAPI SSSetPrintTopMargin(HSS hss, double inches) {
    return SetMargin(hss, inches, &PrintMargins::top);
}
int32_t ZTAPI SSGetPrintRightMargin(HSS hss, double* inches) {
    return GetMargin(hss, inches, &PrintMargins::right);
}
int32_t ZTAPI SSSetPrintRightMargin(HSS hss, double inches) {
    return SetMargin(hss, inches, &PrintMargins::right);
}
int32_t ZTAPI SSGetPrintBottomMargin(HSS hss, double* inches) {
    return GetMargin(hss, inches, &PrintMargins::bottom);
}
int32_t ZTAPI SSSetPrintBottomMargin(HSS hss, double inches) {
    return SetMargin(hss, inches, &PrintMargins::bottom);
}
int32_t ZTAPI SSGetPrintHeaderMargin(HSS hss, double* inches) {
    return GetMargin(hss, inches, &PrintMargins::header);
}
int32_t ZTAPI SSSetPrintHeaderMargin(HSS hss, double inches) {
    // The header and footer distances pass the same range check as the four page margins.
    return SetMargin(hss, inches, &PrintMargins::header);
}
int32_t ZTAPI SSGetPrintFooterMargin(HSS hss, double* inches) {
    return GetMargin(hss, inches, &PrintMargins::footer);
}
int32_t ZTAPI SSSetPrintFooterMargin(HSS hss, double inches) {
    return SetMargin(hss, inches, &PrintMargins::footer);
}

//===-- Header and footer ----------------------------------------------------------===//

int32_t ZTAPI SSSetPrintHeader(HSS hss, const char* text) {
    return SetPageText(hss, text, &PrintSettings::SetHeader);
}
int32_t ZTAPI SSSetPrintFooter(HSS hss, const char* text) {
    return SetPageText(hss, text, &PrintSettings::SetFooter);
}
int32_t ZTAPI SSGetPrintHeader(HSS hss, char* buffer, int size) {
    return GetPageText(hss, buffer, size, &PrintSettings::GetHeader);
}
int32_t ZTAPI SSGetPrintFooter(HSS hss, char* buffer, int size) {
    return GetPageText(hss, buffer, size, &PrintSettings::GetFooter);
}

//===-- Scale and fit ----------------------------------------------------------------===//

int32_t ZTAPI SSGetPrintScale(HSS hss, int* scale, int* fit, int* pagesDown, int* pagesAcross) {
    return SSWithShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        // All four pointers are required and are checked before the first write, so a refused call
        // leaves the host's variables untouched.
        if (scale == nullptr || fit == nullptr || pagesDown == nullptr || pagesAcross == nullptr)
            return SSErrorBadArgument;
        const PrintSettings& settings = sheet.GetPrintSettings();
        *scale = settings.GetScale();
        *fit = (settings.GetFlags() & kPrintFitToPages) != 0 ? 1 : 0;
        *pagesDown = settings.GetPagesDown();
        *pagesAcross = settings.GetPagesAcross();
        return SSErrorNone;
    });
}

// Sets the scale and the fit-to-pages choice together. The scale must be in range even when
// fitting is on, and it is stored in either case.
int32_t ZTAPI SSSetPrintScale(HSS hss, int scale, int fit, int pagesDown, int pagesAcross) {
    return SSWithShownSheet(hss, [&](ApiView& view, CSSSheet& sheet) -> int32_t {
        if (scale < kMinPrintScale || scale > kMaxPrintScale)
            return SSErrorBadArgument;
        // Fitting divides the sheet by the page counts, so it needs at least one page
        // each way; without fitting the counts are only kept for later.
        const int minPages = fit != 0 ? 1 : 0;
        // The upper bound protects the narrowing to 16 bits below, where 65536 would turn into 0
        // pages. A count of 0 passes when `fit` is 0 and is refused otherwise; a negative count is
        // refused both ways.
        if (pagesDown < minPages || pagesDown > UINT16_MAX || pagesAcross < minPages ||
            pagesAcross > UINT16_MAX)
            return SSErrorBadArgument;
        // All the checks lie above this point, so a refused call changes none of the settings.
        PrintSettings& settings = sheet.GetPrintSettings();
        settings.SetScale(static_cast<uint16_t>(scale));
        // SetFitPages takes the pages across first, while the host passes the pages down first, so
        // the arguments are swapped here on purpose.
        settings.SetFitPages(static_cast<uint16_t>(pagesAcross), static_cast<uint16_t>(pagesDown));
        const uint16_t flags = WithBit(settings.GetFlags(), kPrintFitToPages, fit != 0);
        // The fit bit and the cleared kPrintOrientationUnset are stored in one call, as in
        // SetPageFlag, and the views are told after that.
        settings.SetFlags(static_cast<uint16_t>(flags & ~kPrintOrientationUnset));
        MarkBookChanged(view);
        return SSErrorNone;
    });
}

//===-- Device mode --------------------------------------------------------------------===//

int32_t ZTAPI SSGetPrintDevMode(HSS hss, void** devMode) {
    return SSWithShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        if (devMode == nullptr)
            return SSErrorBadArgument;
        *devMode = sheet.GetPrintSettings().GetDevMode();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetPrintDevMode(HSS hss, void* devMode) {
    return SSWithShownSheet(hss, [&](ApiView& view, CSSSheet& sheet) -> int32_t {
        PrintSettings& settings = sheet.GetPrintSettings();
        // The block is checked and taken over without telling anyone; the workbook is
        // marked changed afterwards when the orientation changed, as setting it alone
        // would.
        const bool wasUnset = (settings.GetFlags() & kPrintOrientationUnset) != 0;
        // Both states are read before LoadDevMode, which can change them; read afterwards, the
        // comparison below would never see a difference.
        const bool wasLandscape = settings.IsLandscape();
        // A nonzero code ends the call here, so a block that was refused does not mark the
        // workbook.
        if (const int32_t code = settings.LoadDevMode(nullptr, static_cast<HGLOBAL>(devMode)))
            return code;
        // A first block marks the workbook even if the orientation reads the same before and
        // after, because `wasUnset` alone is enough. A second block with the same orientation does
        // not, and neither does a null `devMode`.
        if (devMode != nullptr && (wasUnset || wasLandscape != settings.IsLandscape()))
            MarkBookChanged(view);
        return SSErrorNone;
    });
}

//===-- Print area and titles ------------------------------------------------------------===//

int32_t ZTAPI SSSetPrintArea(HSS hss, const char* reference) {
    return SetPrintName(hss, kPrintAreaName, reference);
}
int32_t ZTAPI SSGetPrintArea(HSS hss, char* buffer, int size) {
    return GetPrintName(hss, kPrintAreaName, buffer, size);
}
int32_t ZTAPI SSSetPrintTitles(HSS hss, const char* reference) {
    return SetPrintName(hss, kPrintTitlesName, reference);
}
int32_t ZTAPI SSGetPrintTitles(HSS hss, char* buffer, int size) {
    return GetPrintName(hss, kPrintTitlesName, buffer, size);
}

int32_t ZTAPI SSSetPrintAreaFromSelection(HSS hss) {
    // The pinned lookup is used because the view does the work itself and may reach the host while
    // doing it.
    return SSWithPinnedShownSheet(
        hss, [&](ApiView& view, CSSSheet&) -> int32_t { return view.SetPrintAreaFromSelection(); });
}
int32_t ZTAPI SSSetPrintTitlesFromSelection(HSS hss) {
    return SSWithPinnedShownSheet(
        hss, [&](ApiView& view, CSSSheet&) -> int32_t { return view.SetPrintTitlesFromSelection(); });
}

//===-- Printing, preview and drawing ------------------------------------------------------===//

int32_t ZTAPI SSFilePrint(HSS hss, int showDialog) {
    // The plain form is SSFilePrintEx with `wholeBook` off.
    return SSFilePrintEx(hss, showDialog, FALSE);
}

int32_t ZTAPI SSFilePrintEx(HSS hss, int showDialog, int wholeBook) {
    return RunRendering(hss, [&](ApiView& view) {
        // Any nonzero int from the host becomes exactly TRUE before it reaches the view.
        return view.FilePrint(showDialog != 0 ? TRUE : FALSE, wholeBook != 0 ? TRUE : FALSE);
    });
}

int32_t ZTAPI SSFilePrintPreview(HSS hss) {
    return RunRendering(hss, [&](ApiView& view) { return view.PrintPreviewCommand(); });
}

int32_t ZTAPI SSPrintPreviewEx(HSS hss, HWND window, int x, int y, int width, int height, int page,
                               int* pageCount) {
    return RunRendering(hss, [&](ApiView& view) -> int32_t {
        // The pointer is checked inside the rendering callback, so a bad handle is reported first
        // and the views have already been updated when a null pointer is refused.
        if (pageCount == nullptr)
            return SSErrorBadArgument;
        // The view counts into a local, so the host's variable is written once, after rendering
        // has ended. It is written for a failing code too, with 0 if the view set nothing.
        int32_t count = 0;
        const int32_t code = view.PrintPreview(window, x, y, width, height, page, count);
        *pageCount = count;
        return code;
    });
}

int32_t ZTAPI SSPrintPreviewDCEx(HSS hss, HDC dc, int page, int* pageCount) {
    return RunRendering(hss, [&](ApiView& view) -> int32_t {
        // Both pointers are tested before the view is asked to render; on refusal the host's count
        // is not written.
        if (dc == nullptr || pageCount == nullptr)
            return SSErrorBadArgument;
        int32_t count = 0;
        const int32_t code = view.PrintPreviewDC(dc, page, count);
        *pageCount = count;
        return code;
    });
}

int32_t ZTAPI SSDraw(HSS hss, HDC dc, int x, int y, int width, int height, int row, int col, int* rows,
                     int* cols, int fixedRow, int fixedCol, int fixedRows, int fixedCols) {
    // Drawing does not go through RunRendering: no update is run first and the idle pass is not
    // held off. The view found by this one lookup is used throughout.
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        // These two checks also give CountFits the valid start positions it relies on.
        if (const int32_t code = SSCheckRowCol(row, col))
            return code;
        if (const int32_t code = SSCheckRowCol(fixedRow, fixedCol))
            return code;
        // `rows` and `cols` carry a count in and a count out. A null pointer stands for a count of
        // 0 and is skipped when the results are written.
        int32_t rowCount = rows ? *rows : 0;
        int32_t colCount = cols ? *cols : 0;
        // Each block must end inside the sheet: starting on the last row, a row count of 1 fits
        // and 2 gives SSErrorBadRC. Negative counts are refused as well.
        if (!CountFits(row, rowCount, kSSMaxRows) || !CountFits(col, colCount, kSSMaxCols) ||
            !CountFits(fixedRow, fixedRows, kSSMaxRows) || !CountFits(fixedCol, fixedCols, kSSMaxCols))
            return SSErrorBadRC;
        ViewCallPins pins(view);
        // Draw takes each fixed start followed by its count, while the host passes both starts and
        // then both counts, so keep this order. The narrowing to int16_t relies on the checks
        // above and on kSSMaxRows and kSSMaxCols fitting that type.
        const int32_t code =
            view.Draw(dc, x, y, width, height, static_cast<int16_t>(row), static_cast<int16_t>(col), rowCount,
                      colCount, static_cast<int16_t>(fixedRow), static_cast<int16_t>(fixedRows),
                      static_cast<int16_t>(fixedCol), static_cast<int16_t>(fixedCols));
        // The counts go back as Draw left them, whether or not it succeeded.
        if (rows)
            *rows = rowCount;
        if (cols)
            *cols = colCount;
        return code;
    });
}
