//===- api/book_settings_api.cpp - Workbook settings through the API ------===//
//
// Each function runs the handle's prologue and its checks before it changes
// anything; a change that tells the views (and so may reach the host) runs with the
// view and its workbook pinned. Text getters that the API empties first say so.
//
//===----------------------------------------------------------------------===//
#include "api/book_settings_api.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "formula/formula_text.h"
#include "model/autofill_lists.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/defined_names.h"
#include "model/model_view.h"
#include "model/palette.h"
#include "model/sheet.h"

#include <cstring>

namespace {

//===-- Defined names ----------------------------------------------------------===//

int32_t SetName(HSS handle, const char* name, const char* formula, bool localised) {
    // Both public setters end here and differ only in `localised`. The answer is the code of
    // SetDefinedName itself.
    return SSWithPinnedBook(handle, [&](ApiView&, CSSBook& book) -> int32_t {
        // Definitions are written as if typed in A1, so relative parts measure from it.
        return book.SetDefinedName(0, 0, name, formula, localised);
    });
}

int32_t GetName(HSS handle, const char* name, char* buffer, int size, bool localised) {
    // Done before the handle is looked up, so that a bad handle, an unknown name or a formula that
    // does not fit leaves the host no stale text to read.
    EmptyTextBuffer(buffer, size);
    return SSWithBook(handle, [&](ApiView&, CSSBook& book) -> int32_t {
        // A null name is answered like an unknown one, with SSErrorNotFound.
        const CSSName* defined = name ? book.FindName(name) : nullptr;
        if (!defined)
            return SSErrorNotFound;
        // FormulaTextOf reports through `fits` whether the whole text could be built, so the flag
        // has to be tested before the text is used.
        bool fits = true;
        // The text is measured from row 0, column 0, the same cell SetName defines from, so
        // relative parts read back as they were written. The flag is passed inverted, because
        // FormulaTextOf takes the opposite of `localised`. A name without a formula gives the
        // empty text and success.
        const char* text = defined->Formula()
                               ? FormulaTextOf(&book, nullptr, *defined->Formula(), 0, 0, !localised, fits)
                               : "";
        if (!fits)
            return SSErrorBufTooShort;
        // A second, separate limit: `fits` was about building the text, this call about the host's
        // `size`.
        return CopyTextToBuffer(buffer, text, size);
    });
}

//===-- AutoFill lists -----------------------------------------------------------===//

/// Whether every ";"-separated item of `text` fits a cell.
bool ItemsFit(const char* text) {
    // Characters since the last separator.
    size_t itemLength = 0;
    for (const char* p = text; *p; ++p) {
        // The separator resets the count without being counted: "ab;cde" counts 1, 2, then 1, 2,
        // 3. Empty items pass, and so does an item of exactly kSSMaxAutoFillItem characters; one
        // more fails.
        if (*p == ';')
            itemLength = 0;
        else if (++itemLength > kSSMaxAutoFillItem)
            return false;
    }
    return true;
}

//===-- Palette ------------------------------------------------------------------===//

/// 2 for a first entry off the settable entries or a count that cannot lie within
/// them; the palette judges the rest (a count below 1 then copies nothing).
int32_t CheckPaletteEntries(int first, int count, const void* colors) {
    // `first` is 1-based. The two bounds are tested one by one, not their sum: the last entry with
    // a count of 2 passes here and is left to the palette.
    if (first < 1 || first > kSSUserPaletteEntries || count > kSSUserPaletteEntries)
        return SSErrorBadArgument;
    // A null array is refused only when there is something to copy.
    if (count > 0 && !colors)
        return SSErrorBadArgument;
    return SSErrorNone;
}

} // namespace

//===-- Defined names ------------------------------------------------------===//

int32_t ZTAPI SSSetDefinedName(HSS hss, const char* name, const char* formula) {
    return SetName(hss, name, formula, false);
}

int32_t ZTAPI SSSetDefinedNameLocal(HSS hss, const char* name, const char* formula) {
    return SetName(hss, name, formula, true);
}

int32_t ZTAPI SSGetDefinedName(HSS hss, const char* name, char* buffer, int size) {
    return GetName(hss, name, buffer, size, false);
}

int32_t ZTAPI SSGetDefinedNameLocal(HSS hss, const char* name, char* buffer, int size) {
    return GetName(hss, name, buffer, size, true);
}

int32_t ZTAPI SSDeleteDefinedName(HSS hss, const char* name) {
    return SSWithBook(hss, [&](ApiView& view, CSSBook& book) -> int32_t {
        // Tested before the pins are made. A missing name has its own code here, unlike the
        // SSErrorNotFound of GetName.
        if (!name)
            return SSErrorUnableToFindName;
        // The pins last until the lambda returns, so view and book outlive whatever DeleteName
        // sets off.
        ViewCallPins pins(view);
        return book.DeleteName(name);
    });
}

int32_t ZTAPI SSDefinedNameCount(HSS hss, int* count) {
    return SSWithBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        // The handle is judged first: a bad handle together with a null `count` answers the
        // handle's code.
        if (!count)
            return SSErrorBadArgument;
        *count = book.GetNameCount();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSGetDefinedNameByIndex(HSS hss, int index, char* buffer, int size) {
    return SSWithBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        // The index is 1-based and goes to NameAt unshifted. With 3 names, 1 to 3 are looked up,
        // while 0 and 4 become null and answer SSErrorBadArgument. The buffer is not emptied
        // beforehand, so that answer leaves it as it was.
        const CSSName* name = index >= 1 && index <= book.GetNameCount() ? book.NameAt(index) : nullptr;
        if (!name)
            return SSErrorBadArgument;
        return CopyTextToBuffer(buffer, name->GetText(), size);
    });
}

//===-- Validation rules -----------------------------------------------------===//

int32_t ZTAPI SSSetValidationRule(HSS hss, const char* rule, const char* message) {
    return SSWithBook(hss, [&](ApiView& view, CSSBook&) -> int32_t {
        // The length leaves out the terminator, and a message of exactly the maximum passes. A
        // null message skips the test.
        if (message && std::strlen(message) > kSSMaxValidationMessage)
            return SSErrorStringTooLong;
        // Applying the rule changes cells of the selection, so view and book are held until the
        // view's code has been returned.
        ViewCallPins pins(view);
        return view.SetValidationRule(rule, message);
    });
}

int32_t ZTAPI SSGetValidationRule(HSS hss, char* rule, int ruleSize, char* message, int messageSize) {
    return SSWithBook(hss, [&](ApiView& view, CSSBook& book) -> int32_t {
        const CSSSheet* sheet = view.GetSheet();
        if (!sheet)
            return SSErrorNoTable;
        // Only the active cell's rule is read, even when more cells are selected.
        const CellRef active = view.GetActiveCell();
        const CellFormatRecord& format = sheet->CellFormatOf(sheet->GetCellAt(active), active);
        // The cast gives null both for no record and for a record of another kind. Either way the
        // cell counts as having no rule, and the host gets two empty texts with success.
        const auto* found = dynamic_cast<const ValidationRule*>(
            book.ValidationRules().RecordAt(format.GetValidationRuleIndex()));
        // GetFormulaText reports a failure through `fitCode`, which must be checked before its
        // text is copied. The rule is written out as seen from the active cell.
        int fitCode = SSErrorNone;
        const char* ruleText =
            found ? found->GetFormulaText(book, active.GetRow(), active.GetCol(), fitCode) : "";
        if (fitCode != SSErrorNone)
            return fitCode;
        // The rule is copied first: if it fails, the message buffer is not touched, and if the
        // message fails, the rule has already been delivered.
        if (const int32_t code = CopyTextToBuffer(rule, ruleText, ruleSize))
            return code;
        return CopyTextToBuffer(message, found ? found->Message().GetText() : "", messageSize);
    });
}

//===-- AutoFill lists ---------------------------------------------------------===//

int32_t ZTAPI SSGetAutoFillItems(HSS hss, int list, char* buffer, int size) {
    return SSWithBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        // Size comes before pointer, so a null buffer of size 0 answers SSErrorBufTooShort. It
        // also keeps a negative size from turning into a huge size_t below.
        if (size <= 0)
            return SSErrorBufTooShort;
        if (!buffer)
            return SSErrorBadArgument;
        return book.GetAutoFillItems(list, buffer, static_cast<size_t>(size));
    });
}

int32_t ZTAPI SSSetAutoFillItems(HSS hss, int list, const char* text) {
    return SSWithBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        // Checked before the book is called, so one item that is too long leaves the whole list
        // unchanged.
        if (text && !ItemsFit(text))
            return SSErrorStringTooLong;
        // A null text is passed on as an empty one.
        return book.SetAutoFillItems(list, text ? text : "");
    });
}

int32_t ZTAPI SSAutoFillItemsCount(HSS hss, int* count) {
    return SSWithBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        if (!count)
            return SSErrorBadArgument;
        int lists = 0;
        // The book fills a local, and the host's variable is written only afterwards.
        book.GetAutoFillItemsCount(lists);
        *count = lists;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSDeleteAutoFillItems(HSS hss, int list) {
    // The list number is not checked here; the book's code is the answer.
    return SSWithBook(hss, [&](ApiView&, CSSBook& book) { return book.DeleteAutoFillItems(list); });
}

//===-- Palette, data-transfer range and calculation ---------------------------===//

int32_t ZTAPI SSGetPaletteEntry(HSS hss, int first, int count, unsigned long* colors) {
    return SSWithBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        if (const int32_t code = CheckPaletteEntries(first, count, colors))
            return code;
        // Must precede GetPalette, whose result is dereferenced without a null test.
        book.EnsurePalette();
        // The reinterpret_cast below relies on both types having the same size; if they differed,
        // entries would be read and written at the wrong offsets.
        static_assert(sizeof(unsigned long) == sizeof(COLORREF), "colours pass through as they are");
        // Hosts count entries from 1 and the palette from 0, so `first` 1 becomes 0.
        return book.GetPalette()->GetUserEntries(first - 1, count, reinterpret_cast<COLORREF*>(colors));
    });
}

int32_t ZTAPI SSSetPaletteEntry(HSS hss, int first, int count, const unsigned long* colors) {
    return SSWithPinnedBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        // The code is kept instead of returned at once, because the repaint below has to run on
        // failure too.
        int32_t code = CheckPaletteEntries(first, count, colors);
        if (code == SSErrorNone) {
            book.EnsurePalette();
            code = book.GetPalette()->SetUserEntries(first - 1, count,
                                                     reinterpret_cast<const COLORREF*>(colors));
        }
        // The views repaint whatever the palette said: a host that asked for a
        // repaint with entries it got wrong still sees the colours as they are.
        book.RepaintViews(false);
        return code;
    });
}

int32_t ZTAPI SSGetDataTransferRange(HSS hss, char* buffer, int size) {
    EmptyTextBuffer(buffer, size);
    return SSWithBook(hss, [&](ApiView& view, CSSBook&) -> int32_t {
        // As in SSGetAutoFillItems, the size is judged before the pointer and before the cast to
        // unsigned.
        if (size <= 0)
            return SSErrorBufTooShort;
        if (!buffer)
            return SSErrorBadArgument;
        return view.GetDataTransferRange(buffer, static_cast<uint32_t>(size));
    });
}

int32_t ZTAPI SSSetDataTransferRange(HSS hss, const char* text) {
    return SSWithPinnedBook(hss, [&](ApiView& view, CSSBook&) -> int32_t {
        // Null stands for the empty text, and the view's parser decides what that means.
        return view.SetDataTransferRangeText(text ? text : "");
    });
}

int32_t ZTAPI SSGetAutoRecalc(HSS hss, int* automatic) {
    return SSWithBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        if (!automatic)
            return SSErrorBadArgument;
        *automatic = (book.GetFlags() & kBookAutoRecalc) ? 1 : 0;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetAutoRecalc(HSS hss, int automatic) {
    // Any nonzero value switches it on.
    return SSWithPinnedBook(
        hss, [&](ApiView&, CSSBook& book) -> int32_t { return book.SetAutoRecalc(automatic != 0); });
}

int32_t ZTAPI SSGetIteration(HSS hss, int* enabled, unsigned short* maxIterations, double* maxChange) {
    return SSWithBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        // All three pointers are required and tested before the first write, so the host gets all
        // the values or none.
        if (!enabled || !maxIterations || !maxChange)
            return SSErrorBadArgument;
        *enabled = (book.GetFlags() & kBookIteration) ? 1 : 0;
        *maxIterations = book.GetMaxIterations();
        *maxChange = book.GetMaxChange();
        return SSErrorNone;
    });
}

// The maximum is a 16-bit field of the workbook: a count beyond it is refused rather
// than stored as another count.
int32_t ZTAPI SSSetIteration(HSS hss, int enabled, int maxIterations, double maxChange) {
    return SSWithBook(hss, [&](ApiView& view, CSSBook& book) -> int32_t {
        // Tested before the flag is touched, so a refused call changes nothing. Without it the
        // cast below would store 65536 as 0.
        if (maxIterations < 0 || maxIterations > 0xFFFF)
            return SSErrorBadArgument;
        if (enabled)
            book.AddFlags(kBookIteration);
        else
            book.ClearFlags(kBookIteration);
        book.SetMaxIterations(static_cast<uint16_t>(maxIterations));
        book.SetMaxChange(maxChange);
        // Pinned only from here, since InvalidateViews is the step that goes out to the views; the
        // new settings are already stored by then.
        ViewCallPins pins(view);
        book.InvalidateViews();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSGetPrecisionAsDisplayed(HSS hss, int* asDisplayed) {
    return SSWithBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        // The host's value is the inverse of the book's: full precision kept reads as 0.
        if (!asDisplayed)
            return SSErrorBadArgument;
        *asDisplayed = book.KeepsFullPrecision() ? 0 : 1;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetPrecisionAsDisplayed(HSS hss, int asDisplayed) {
    return SSWithPinnedBook(hss, [&](ApiView&, CSSBook& book) -> int32_t {
        // Inverted again on the way in: 0 asks for full precision, any other value for precision
        // as displayed.
        book.SetFullPrecision(asDisplayed == 0);
        return SSErrorNone;
    });
}

//===-- The application name -------------------------------------------------===//

// No prologue: the name belongs to the view, which needs no workbook for it.
int32_t ZTAPI SSGetAppName(HSS hss, char* buffer, int size) {
    // A view that keeps ApiView's own GetTitle gives the empty text here.
    return SSWithViewAsItIs(
        hss, [&](ApiView& view) -> int32_t { return CopyTextToBuffer(buffer, view.GetTitle(), size); });
}

int32_t ZTAPI SSSetAppName(HSS hss, const char* name) {
    return SSWithViewAsItIs(hss, [&](ApiView& view) -> int32_t {
        // SetTitle returns nothing, so a live handle answers success even for a view that keeps no
        // title.
        view.SetTitle(name);
        return SSErrorNone;
    });
}
