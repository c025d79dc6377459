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
#include "api/api_view_calls.h"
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

/// Runs `body(view, book)` after the prologue that gives the view a workbook.
template <class Body>
int32_t WithBook(HSS handle, Body&& body) {
    return SSGuard([&] {
        ApiView* view = nullptr;
        if (const int32_t code = SSViewFromHandle(handle, view))
            return code;
        return body(*view, *view->GetBook());
    });
}

//===-- Defined names ----------------------------------------------------------===//

int32_t SetName(HSS handle, const char* name, const char* formula, bool localised) {
    return WithBook(handle, [&](ApiView& view, CSSBook& book) {
        ViewCallPins pins(view);
        // Definitions are written as if typed in A1, so relative parts measure from it.
        return Done(book.SetDefinedName(0, 0, name, formula, localised));
    });
}

int32_t GetName(HSS handle, const char* name, char* buffer, int size, bool localised) {
    EmptyTextBuffer(buffer, size);
    return WithBook(handle, [&](ApiView&, CSSBook& book) {
        const CSSName* defined = name ? book.FindName(name) : nullptr;
        if (!defined)
            return Done(SSErrorNotFound);
        bool fits = true;
        const char* text = defined->Formula()
                               ? FormulaTextOf(&book, nullptr, *defined->Formula(), 0, 0, !localised, fits)
                               : "";
        if (!fits)
            return Done(SSErrorBufTooShort);
        return CopyTextToBuffer(buffer, text, size);
    });
}

//===-- AutoFill lists -----------------------------------------------------------===//

/// Whether every ";"-separated item of `text` fits a cell.
bool ItemsFit(const char* text) {
    size_t itemLength = 0;
    for (const char* p = text; *p; ++p) {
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
    if (first < 1 || first > kSSUserPaletteEntries || count > kSSUserPaletteEntries)
        return SSErrorBadArgument;
    if (count > 0 && !colors)
        return SSErrorBadArgument;
    return SSErrorNone;
}

} // namespace

//===-- Defined names ------------------------------------------------------===//

int ZTAPI SSSetDefinedName(HSS hss, const char* name, const char* formula) {
    return SetName(hss, name, formula, false);
}

int ZTAPI SSSetDefinedNameLocal(HSS hss, const char* name, const char* formula) {
    return SetName(hss, name, formula, true);
}

int ZTAPI SSGetDefinedName(HSS hss, const char* name, char* buffer, int size) {
    return GetName(hss, name, buffer, size, false);
}

int ZTAPI SSGetDefinedNameLocal(HSS hss, const char* name, char* buffer, int size) {
    return GetName(hss, name, buffer, size, true);
}

int ZTAPI SSDeleteDefinedName(HSS hss, const char* name) {
    return WithBook(hss, [&](ApiView& view, CSSBook& book) {
        if (!name)
            return Done(SSErrorUnableToFindName);
        ViewCallPins pins(view);
        return Done(book.DeleteName(name));
    });
}

int ZTAPI SSDefinedNameCount(HSS hss, int* count) {
    return WithBook(hss, [&](ApiView&, CSSBook& book) {
        if (!count)
            return Done(SSErrorBadArgument);
        *count = book.GetNameCount();
        return Done();
    });
}

int ZTAPI SSGetDefinedNameByIndex(HSS hss, int index, char* buffer, int size) {
    return WithBook(hss, [&](ApiView&, CSSBook& book) {
        const CSSName* name = index >= 1 && index <= book.GetNameCount() ? book.NameAt(index) : nullptr;
        if (!name)
            return Done(SSErrorBadArgument);
        return CopyTextToBuffer(buffer, name->GetText(), size);
    });
}

//===-- Validation rules -----------------------------------------------------===//

int ZTAPI SSSetValidationRule(HSS hss, const char* rule, const char* message) {
    return WithBook(hss, [&](ApiView& view, CSSBook&) {
        if (message && std::strlen(message) > kSSMaxValidationMessage)
            return Done(SSErrorStringTooLong);
        ViewCallPins pins(view);
        return view.SetValidationRule(rule, message);
    });
}

int ZTAPI SSGetValidationRule(HSS hss, char* rule, int ruleSize, char* message, int messageSize) {
    return WithBook(hss, [&](ApiView& view, CSSBook& book) {
        const CSSSheet* sheet = view.GetSheet();
        if (!sheet)
            return Done(SSErrorNoTable);
        const CellRef active = view.GetActiveCell();
        const CellFormatRecord& format = sheet->CellFormatOf(sheet->GetCellAt(active), active);
        const auto* found = dynamic_cast<const ValidationRule*>(
            book.ValidationRules().RecordAt(format.GetValidationRuleIndex()));
        int fitCode = SSErrorNone;
        const char* ruleText =
            found ? found->GetFormulaText(book, active.GetRow(), active.GetCol(), fitCode) : "";
        if (fitCode != SSErrorNone)
            return Done(fitCode);
        if (const int32_t code = CopyTextToBuffer(rule, ruleText, ruleSize))
            return code;
        return CopyTextToBuffer(message, found ? found->Message().GetText() : "", messageSize);
    });
}

//===-- AutoFill lists ---------------------------------------------------------===//

int ZTAPI SSGetAutoFillItems(HSS hss, int list, char* buffer, int size) {
    return WithBook(hss, [&](ApiView&, CSSBook& book) {
        if (size <= 0)
            return Done(SSErrorBufTooShort);
        if (!buffer)
            return Done(SSErrorBadArgument);
        return Done(book.GetAutoFillItems(list, buffer, static_cast<size_t>(size)));
    });
}

int ZTAPI SSSetAutoFillItems(HSS hss, int list, const char* text) {
    return WithBook(hss, [&](ApiView&, CSSBook& book) {
        if (text && !ItemsFit(text))
            return Done(SSErrorStringTooLong);
        return Done(book.SetAutoFillItems(list, text ? text : ""));
    });
}

int ZTAPI SSAutoFillItemsCount(HSS hss, int* count) {
    return WithBook(hss, [&](ApiView&, CSSBook& book) {
        if (!count)
            return Done(SSErrorBadArgument);
        int lists = 0;
        book.GetAutoFillItemsCount(lists);
        *count = lists;
        return Done();
    });
}

int ZTAPI SSDeleteAutoFillItems(HSS hss, int list) {
    return WithBook(hss, [&](ApiView&, CSSBook& book) { return Done(book.DeleteAutoFillItems(list)); });
}

//===-- Palette, data-transfer range and calculation ---------------------------===//

int ZTAPI SSGetPaletteEntry(HSS hss, int first, int count, unsigned long* colors) {
    return WithBook(hss, [&](ApiView&, CSSBook& book) {
        if (const int32_t code = CheckPaletteEntries(first, count, colors))
            return code;
        book.EnsurePalette();
        static_assert(sizeof(unsigned long) == sizeof(COLORREF), "colours pass through as they are");
        return Done(book.GetPalette()->GetUserEntries(first - 1, count, reinterpret_cast<COLORREF*>(colors)));
    });
}

int ZTAPI SSSetPaletteEntry(HSS hss, int first, int count, const unsigned long* colors) {
    return WithBook(hss, [&](ApiView& view, CSSBook& book) {
        ViewCallPins pins(view);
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

int ZTAPI SSGetDataTransferRange(HSS hss, char* buffer, int size) {
    EmptyTextBuffer(buffer, size);
    return WithBook(hss, [&](ApiView& view, CSSBook&) {
        if (size <= 0)
            return Done(SSErrorBufTooShort);
        if (!buffer)
            return Done(SSErrorBadArgument);
        return view.GetDataTransferRange(buffer, static_cast<uint32_t>(size));
    });
}

int ZTAPI SSSetDataTransferRange(HSS hss, const char* text) {
    return WithBook(hss, [&](ApiView& view, CSSBook&) {
        ViewCallPins pins(view);
        return view.SetDataTransferRangeText(text ? text : "");
    });
}

int ZTAPI SSGetAutoRecalc(HSS hss, int* automatic) {
    return WithBook(hss, [&](ApiView&, CSSBook& book) {
        if (!automatic)
            return Done(SSErrorBadArgument);
        *automatic = (book.GetFlags() & kBookAutoRecalc) ? 1 : 0;
        return Done();
    });
}

int ZTAPI SSSetAutoRecalc(HSS hss, int automatic) {
    return WithBook(hss, [&](ApiView& view, CSSBook& book) {
        ViewCallPins pins(view);
        return Done(book.SetAutoRecalc(automatic != 0));
    });
}

int ZTAPI SSGetIteration(HSS hss, int* enabled, unsigned short* maxIterations, double* maxChange) {
    return WithBook(hss, [&](ApiView&, CSSBook& book) {
        if (!enabled || !maxIterations || !maxChange)
            return Done(SSErrorBadArgument);
        *enabled = (book.GetFlags() & kBookIteration) ? 1 : 0;
        *maxIterations = book.GetMaxIterations();
        *maxChange = book.GetMaxChange();
        return Done();
    });
}

// The maximum is a 16-bit field of the workbook: a count beyond it is refused rather
// than stored as another count.
int ZTAPI SSSetIteration(HSS hss, int enabled, int maxIterations, double maxChange) {
    return WithBook(hss, [&](ApiView& view, CSSBook& book) {
        if (maxIterations < 0 || maxIterations > 0xFFFF)
            return Done(SSErrorBadArgument);
        if (enabled)
            book.AddFlags(kBookIteration);
        else
            book.ClearFlags(kBookIteration);
        book.SetMaxIterations(static_cast<uint16_t>(maxIterations));
        book.SetMaxChange(maxChange);
        ViewCallPins pins(view);
        book.InvalidateViews();
        return Done();
    });
}

int ZTAPI SSGetPrecisionAsDisplayed(HSS hss, int* asDisplayed) {
    return WithBook(hss, [&](ApiView&, CSSBook& book) {
        if (!asDisplayed)
            return Done(SSErrorBadArgument);
        *asDisplayed = book.KeepsFullPrecision() ? 0 : 1;
        return Done();
    });
}

int ZTAPI SSSetPrecisionAsDisplayed(HSS hss, int asDisplayed) {
    return WithBook(hss, [&](ApiView& view, CSSBook& book) {
        ViewCallPins pins(view);
        book.SetFullPrecision(asDisplayed == 0);
        return Done();
    });
}

//===-- The application name -------------------------------------------------===//

// No prologue: the name belongs to the view, which needs no workbook for it.
int ZTAPI SSGetAppName(HSS hss, char* buffer, int size) {
    return SSGuard([&] {
        ApiView* view = ViewHandles().Find(hss);
        if (!view)
            return Done(SSErrorBadHSS);
        return CopyTextToBuffer(buffer, view->GetTitle(), size);
    });
}

int ZTAPI SSSetAppName(HSS hss, const char* name) {
    return SSGuard([&] {
        ApiView* view = ViewHandles().Find(hss);
        if (!view)
            return Done(SSErrorBadHSS);
        view->SetTitle(name);
        return Done();
    });
}
