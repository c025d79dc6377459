//===- api/sheet_settings_api.cpp - A sheet's settings through the API ----===//
//
// Each function runs the handle's prologue, then its checks in the order of its
// arguments, and only then changes anything. A change that may reach the host (the
// sheet group walk, sorting, find and replace) runs with the view and its workbook
// pinned; a sheet is found again by its index afterwards.
//
//===----------------------------------------------------------------------===//
#include "api/sheet_settings_api.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "model/book.h"
#include "model/find_replace.h"
#include "model/model_view.h"
#include "model/print_settings.h"
#include "model/reference_text.h"
#include "model/sheet.h"
#include "model/sheet_group.h"
#include "model/span_list.h"

namespace {

/// Runs `change` on the view's group of selected sheets with the pins held.
template <class Change>
int32_t OnSheetGroup(ApiView& view, Change&& change) {
    // The pins are declared before the iterator, so they outlive it: the iterator is destroyed
    // first, with the view still held. Whatever code the change returns is passed on as it is.
    ViewCallPins pins(view);
    SheetGroupIter iter(view.GetModelView());
    return change(iter);
}

/// Makes one 1-based row (with `rows`) or column 0-based; 7 off the sheet. A single
/// position has no "all" form, so -1 is refused as well.
int32_t CheckPosition(int position, bool rows, int32_t& index) {
    // The other coordinate is filled with 1, which is on the sheet, so the check can fail only
    // because of the position itself. Row 5 is checked as the pair (5, 1) and comes out as index
    // 4; column 5 is checked as (1, 5).
    int32_t row = rows ? position : 1;
    int32_t col = rows ? 1 : position;
    if (const int32_t code = SSCheckRowCol(row, col))
        return code;
    // Written after the check has passed, so a refused position leaves the caller's index as it
    // was.
    index = rows ? row : col;
    return SSErrorNone;
}

//===-- Sizes ----------------------------------------------------------------===//

int32_t GetColumnWidth(HSS handle, int column, int* width, bool inTwips) {
    // With both a bad column and a null pointer the host gets the column's code, because the
    // column comes first in the argument list.
    return SSWithShownSheet(handle, [&](ApiView& view, CSSSheet& sheet) -> int32_t {
        int32_t col = 0;
        if (const int32_t code = CheckPosition(column, false, col))
            return code;
        if (!width)
            return SSErrorBadArgument;
        // The width is worked on in a local, so a failed conversion returns its code with the
        // caller's integer untouched.
        int32_t value = sheet.ColumnSizes().GetSize(col);
        // A conversion is needed just when the caller wants twips and the workbook keeps another
        // unit. The plain getter reports the stored number, whichever unit the workbook is in.
        if (inTwips && !sheet.GetBook()->KeepsWidthsInTwips())
            if (const int32_t code = view.ColWidthToTwips(value))
                return code;
        *width = value;
        return SSErrorNone;
    });
}

/// Sets the width (in the workbook's unit) after the range and the width passed.
int32_t SetColumnWidth(HSS handle, int firstCol, int lastCol, int width, int asDefault, bool inTwips) {
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        // The check turns these copies into the 0-based range that the group walk takes.
        int32_t first = firstCol;
        int32_t last = lastCol;
        if (const int32_t code = SSCheckColRange(first, last))
            return code;
        // The limit applies to the number as the caller gave it, in either unit: 0 and 65280 pass,
        // -1 and 65281 are refused.
        if (width < 0 || width > kSSMaxColWidth)
            return SSErrorBadArgument;
        int32_t value = width;
        // The mirror of the getter's conversion. It is done once, ahead of the walk, so a failure
        // here returns before a sheet has been changed.
        if (inTwips && !view.GetBook()->KeepsWidthsInTwips())
            if (const int32_t code = view.TwipsToColWidth(value))
                return code;
        return OnSheetGroup(view, [&](SheetGroupIter& iter) {
            // The same converted width goes to the whole group, since all its sheets belong to one
            // workbook and so share its unit.
            return SheetGroup::SetColWidth(iter, first, last, static_cast<uint16_t>(value), asDefault != 0);
        });
    });
}

// Fits columns or rows over one checked range. The setDefaults number is handed on as it came, not
// reduced to a bool as the flag of SetColumnWidth is.
int32_t AutoFit(HSS handle, int firstRow, int firstCol, int lastRow, int lastCol, int setDefaults,
                bool columns) {
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        int32_t r1 = firstRow, c1 = firstCol, r2 = lastRow, c2 = lastCol;
        if (const int32_t code = SSCheckRange(r1, c1, r2, c2))
            return code;
        const CSSRange range(static_cast<int16_t>(r1), static_cast<int16_t>(c1), static_cast<int16_t>(r2),
                             static_cast<int16_t>(c2));
        // Fitting is asked of the view itself and does not pass through OnSheetGroup, so the pins
        // which that helper would hold are taken here, once the range has been accepted.
        ViewCallPins pins(view);
        return columns ? view.AutoFitColWidths(range, setDefaults)
                       : view.AutoFitRowHeights(range, setDefaults);
    });
}

/// A hidden-state getter of one row or column.
int32_t GetHidden(HSS handle, int index, int* hidden, bool rows) {
    // The position is judged before the pointer, as in the width getter.
    return SSWithShownSheet(handle, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        int32_t at = 0;
        if (const int32_t code = CheckPosition(index, rows, at))
            return code;
        if (!hidden)
            return SSErrorBadArgument;
        // Rows and columns keep their sizes in the same kind of list, so one lookup serves both.
        const SpanList& sizes = rows ? sheet.RowSizes() : sheet.ColumnSizes();
        // A position may have no segment. The null result then counts as not hidden and gives 0;
        // the pointer has to be tested before IsHidden is asked.
        const SpanSegment* segment = sizes.Find(at);
        *hidden = segment && segment->IsHidden() ? 1 : 0;
        return SSErrorNone;
    });
}

//===-- Page breaks ----------------------------------------------------------===//

template <class Command>
int32_t BreakCommand(HSS handle, int position, bool rows, Command&& command) {
    // Shared by the four commands that name a row or column. The command receives the 0-based
    // index, so a host's row 11 arrives as 10, and its return value becomes the host's answer.
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        int32_t index = 0;
        if (const int32_t code = CheckPosition(position, rows, index))
            return code;
        // Taken after the position check, so a refused position reaches neither the pins nor the
        // command.
        ViewCallPins pins(view);
        return command(view, static_cast<int16_t>(index));
    });
}

int32_t NextBreak(HSS handle, int position, int* next, bool rows) {
    // Nothing is changed here, so this search runs without the pins that BreakCommand takes.
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        int32_t index = 0;
        if (const int32_t code = CheckPosition(position, rows, index))
            return code;
        if (!next)
            return SSErrorBadArgument;
        // The view tells whether there is a break separately from where it is. The host's answer
        // is 1-based, which leaves 0 free to mean none: a break found at index 9 is reported as
        // 10. The sum is made in int, so a 16-bit index cannot wrap to 0.
        uint16_t found = kNoPageBreak;
        const bool any =
            rows ? view.NextRowPageBreak(index, found) != 0 : view.NextColPageBreak(index, found) != 0;
        *next = any ? found + 1 : 0;
        return SSErrorNone;
    });
}

//===-- Sorting, find and replace ---------------------------------------------===//

int32_t SortShownSheet(HSS handle, int firstRow, int firstCol, int lastRow, int lastCol, int byRows,
                       const int* keys, int keyCount) {
    // Both sort functions end here, so they share the range rules and the choice of sheet.
    return SSWithView(handle, [&](ApiView& view) -> int32_t {
        int32_t r1 = firstRow, c1 = firstCol, r2 = lastRow, c2 = lastCol;
        if (const int32_t code = SSCheckRange(r1, c1, r2, c2))
            return code;
        // The engine judges the count and the keys themselves; it cannot judge an
        // array that is not there.
        if (!keys && keyCount > 0)
            return SSErrorBadArgument;
        // Tested before the index is read below, since that line goes through the shown sheet's
        // pointer.
        if (!view.GetSheet())
            return SSErrorNoTable;
        ViewCallPins pins(view);
        // The sheet is looked up in the workbook by its index, and a missing one gives the same
        // code as a view that shows no sheet.
        const int32_t sheetIndex = view.GetSheet()->GetIndex();
        CSSSheet* sheet = view.GetBook()->GetSheet(sheetIndex);
        if (!sheet)
            return SSErrorNoTable;
        static_assert(sizeof(int) == sizeof(int32_t), "keys pass through as they are");
        // The range goes in as its two 0-based corner cells. The engine's own code is returned, so
        // a key or count it refuses is reported to the host unchanged.
        return sheet->SortRange(CellRef(static_cast<int16_t>(r1), static_cast<int16_t>(c1)),
                                CellRef(static_cast<int16_t>(r2), static_cast<int16_t>(c2)), byRows != 0,
                                reinterpret_cast<const int32_t*>(keys), keyCount);
    });
}

/// The sheet and range of a search, made 0-based and checked; 2 for unknown flags.
struct SearchArea {
    // Null until CheckSearch fills it; the search and its pins then go through this pointer.
    ApiView* view = nullptr;
    int32_t sheet = 0;
    CSSRange range;
};

// SSFind and SSReplace both check here, so they refuse the same input in the same order: sheet,
// range, flags. The view is stored first because the sheet check uses it; the sheet and range are
// stored after the last check, so after a refusal the area must not be used.
int32_t CheckSearch(ApiView& view, int sheet, int firstRow, int firstCol, int lastRow, int lastCol, int flags,
                    SearchArea& area) {
    area.view = &view;
    int32_t index = sheet;
    if (const int32_t code = SSCheckSheet(*area.view, index))
        return code;
    int32_t r1 = firstRow, c1 = firstCol, r2 = lastRow, c2 = lastCol;
    if (const int32_t code = SSCheckRange(r1, c1, r2, c2))
        return code;
    // The mask keeps the bits that are no known option. 63 passes; 64 is refused, and so is -1,
    // which has all bits set.
    if ((static_cast<uint32_t>(flags) & ~kSSFindReplaceFlags) != 0)
        return SSErrorBadArgument;
    area.sheet = index;
    area.range = CSSRange(static_cast<int16_t>(r1), static_cast<int16_t>(c1), static_cast<int16_t>(r2),
                          static_cast<int16_t>(c2));
    return SSErrorNone;
}

} // namespace

//===-- Sizes and hidden state ---------------------------------------------===//

int32_t ZTAPI SSGetColWidth(HSS hss, int col, int* width) {
    return GetColumnWidth(hss, col, width, false);
}

// Differs from SSGetColWidth only while the workbook keeps its widths in characters; otherwise
// both return the same number.
int32_t ZTAPI SSGetColWidthTwips(HSS hss, int col, int* width) {
    return GetColumnWidth(hss, col, width, true);
}

int32_t ZTAPI SSSetColWidth(HSS hss, int firstCol, int lastCol, int width, int setDefault) {
    return SetColumnWidth(hss, firstCol, lastCol, width, setDefault, false);
}

// A width in twips is held to the same numeric limit as one in characters, because SetColumnWidth
// tests it before converting.
int32_t ZTAPI SSSetColWidthTwips(HSS hss, int firstCol, int lastCol, int width, int setDefault) {
    return SetColumnWidth(hss, firstCol, lastCol, width, setDefault, true);
}

int32_t ZTAPI SSSetColWidthAuto(HSS hss, int firstRow, int firstCol, int lastRow, int lastCol,
                                int setDefaults) {
    return AutoFit(hss, firstRow, firstCol, lastRow, lastCol, setDefaults, true);
}

// No unit is chosen here, unlike for column widths: the stored height is returned without
// conversion.
int32_t ZTAPI SSGetRowHeight(HSS hss, int row, int* height) {
    return SSWithShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        int32_t r = 0;
        if (const int32_t code = CheckPosition(row, true, r))
            return code;
        if (!height)
            return SSErrorBadArgument;
        *height = sheet.RowSizes().GetSize(r);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetRowHeight(HSS hss, int firstRow, int lastRow, int height, int setDefault) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        int32_t first = firstRow;
        int32_t last = lastRow;
        if (const int32_t code = SSCheckRowRange(first, last))
            return code;
        // The lowest accepted value is -1, the request for automatic height, so -2 and 32768 are
        // refused while 0 is an ordinary height.
        if (height < kSSRowHeightAuto || height > kSSMaxRowHeight)
            return SSErrorBadArgument;
        // The 16-bit size cannot carry -1, so the request travels as a flag with size 0. An
        // explicit height of 0 also sends size 0, but with the flag clear, which keeps the two
        // apart.
        const bool automatic = height == kSSRowHeightAuto;
        const uint16_t value = automatic ? 0 : static_cast<uint16_t>(height);
        return OnSheetGroup(view, [&](SheetGroupIter& iter) {
            return SheetGroup::SetRowHeight(iter, first, last, value, automatic, setDefault != 0);
        });
    });
}

int32_t ZTAPI SSSetRowHeightAuto(HSS hss, int firstRow, int firstCol, int lastRow, int lastCol,
                                 int setDefaults) {
    return AutoFit(hss, firstRow, firstCol, lastRow, lastCol, setDefaults, false);
}

int32_t ZTAPI SSGetColHidden(HSS hss, int col, int* hidden) {
    return GetHidden(hss, col, hidden, false);
}

int32_t ZTAPI SSGetRowHidden(HSS hss, int row, int* hidden) {
    return GetHidden(hss, row, hidden, true);
}

int32_t ZTAPI SSSetColHidden(HSS hss, int firstCol, int lastCol, int hidden) {
    // Any nonzero value hides and 0 shows again; the columns' range is checked before the walk
    // starts.
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        int32_t first = firstCol;
        int32_t last = lastCol;
        if (const int32_t code = SSCheckColRange(first, last))
            return code;
        return OnSheetGroup(view, [&](SheetGroupIter& iter) {
            return SheetGroup::SetColHidden(iter, first, last, hidden != 0);
        });
    });
}

int32_t ZTAPI SSSetRowHidden(HSS hss, int firstRow, int lastRow, int hidden) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        int32_t first = firstRow;
        int32_t last = lastRow;
        if (const int32_t code = SSCheckRowRange(first, last))
            return code;
        return OnSheetGroup(view, [&](SheetGroupIter& iter) {
            return SheetGroup::SetRowHidden(iter, first, last, hidden != 0);
        });
    });
}

//===-- Headings and units ---------------------------------------------------===//

int32_t ZTAPI SSGetHdrWidth(HSS hss, int* width) {
    // The width of the row headings is a horizontal size, so it is read from the column sizes;
    // SSSetHdrWidth sets it through SetRowHdrWidth.
    return SSWithShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        if (!width)
            return SSErrorBadArgument;
        *width = sheet.ColumnSizes().HeadingSize();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSGetHdrHeight(HSS hss, int* height) {
    // The counterpart for the column headings: their height is kept with the row sizes.
    return SSWithShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        if (!height)
            return SSErrorBadArgument;
        *height = sheet.RowSizes().HeadingSize();
        return SSErrorNone;
    });
}

// A heading size is a 16-bit field of the sheet: a size beyond it is refused, never
// cut to another size.
int32_t ZTAPI SSSetHdrWidth(HSS hss, int width) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        // 65535 passes. 65536 has to be stopped before the cast, which would turn it into 0.
        if (width < 0 || width > 0xFFFF)
            return SSErrorBadArgument;
        return OnSheetGroup(view, [&](SheetGroupIter& iter) {
            // This group operation gives no code, so the lambda supplies the success that
            // OnSheetGroup passes on.
            SheetGroup::SetRowHdrWidth(iter, static_cast<uint16_t>(width));
            return SSErrorNone;
        });
    });
}

int32_t ZTAPI SSSetHdrHeight(HSS hss, int height) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        if (height < 0 || height > 0xFFFF)
            return SSErrorBadArgument;
        return OnSheetGroup(view, [&](SheetGroupIter& iter) {
            SheetGroup::SetColHdrHeight(iter, static_cast<uint16_t>(height));
            return SSErrorNone;
        });
    });
}

int32_t ZTAPI SSGetColWidthUnits(HSS hss, int* units) {
    // The unit belongs to the workbook, so no shown sheet is asked for.
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        if (!units)
            return SSErrorBadArgument;
        *units =
            view.GetBook()->KeepsWidthsInTwips() ? ZT_COL_WIDTH_UNITS_TWIPS : ZT_COL_WIDTH_UNITS_CHARACTERS;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetColWidthUnits(HSS hss, int units) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        if (units != ZT_COL_WIDTH_UNITS_CHARACTERS && units != ZT_COL_WIDTH_UNITS_TWIPS)
            return SSErrorBadArgument;
        // The unit is set once on the workbook and not sheet by sheet through the group. The
        // metrics come from the view the host called through.
        ViewCallPins pins(view);
        return view.GetBook()->SetColWidthUnits(view.GetWidthUnitMetrics(),
                                                units == ZT_COL_WIDTH_UNITS_TWIPS);
    });
}

//===-- Page breaks ----------------------------------------------------------===//

int32_t ZTAPI SSAddPageBreak(HSS hss) {
    // No position is passed: the view decides where the break goes, and its code is the answer.
    // SSRemovePageBreak has no code to pass on and reports success.
    return SSWithPinnedView(hss, [&](ApiView& view) -> int32_t { return view.AddPageBreak(); });
}

int32_t ZTAPI SSRemovePageBreak(HSS hss) {
    return SSWithPinnedView(hss, [&](ApiView& view) -> int32_t {
        view.RemovePageBreak();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSAddRowPageBreak(HSS hss, int row) {
    return BreakCommand(hss, row, true, [](ApiView& view, int16_t at) { return view.AddRowPageBreak(at); });
}

int32_t ZTAPI SSAddColPageBreak(HSS hss, int col) {
    return BreakCommand(hss, col, false, [](ApiView& view, int16_t at) { return view.AddColPageBreak(at); });
}

int32_t ZTAPI SSRemoveRowPageBreak(HSS hss, int row) {
    // Removing gives no code, so success is reported for a valid row whatever the view found
    // there.
    return BreakCommand(hss, row, true, [](ApiView& view, int16_t at) {
        view.RemoveRowPageBreak(at);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSRemoveColPageBreak(HSS hss, int col) {
    return BreakCommand(hss, col, false, [](ApiView& view, int16_t at) {
        view.RemoveColPageBreak(at);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSNextRowPageBreak(HSS hss, int row, int* next) {
    return NextBreak(hss, row, next, true);
}

int32_t ZTAPI SSNextColPageBreak(HSS hss, int col, int* next) {
    return NextBreak(hss, col, next, false);
}

//===-- Protection, sorting, find and replace ----------------------------------===//

int32_t ZTAPI SSGetEnableProtection(HSS hss, int* enabled) {
    return SSWithShownSheet(hss, [&](ApiView&, CSSSheet& sheet) -> int32_t {
        if (!enabled)
            return SSErrorBadArgument;
        *enabled = sheet.IsProtected() ? 1 : 0;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetEnableProtection(HSS hss, int enabled) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        // Protection goes to the whole group, while SSGetEnableProtection reads the shown sheet
        // alone.
        return OnSheetGroup(view, [&](SheetGroupIter& iter) {
            SheetGroup::SetEnableProtection(iter, enabled != 0);
            // Asked for once after the flag has been set on the group, still within the pins.
            view.GetModelView()->MarkSelectionRepaint();
            return SSErrorNone;
        });
    });
}

int32_t ZTAPI SSSort(HSS hss, int firstRow, int firstCol, int lastRow, int lastCol, int byRows,
                     const int* keys, int keyCount) {
    return SortShownSheet(hss, firstRow, firstCol, lastRow, lastCol, byRows, keys, keyCount);
}

int32_t ZTAPI SSSort3(HSS hss, int firstRow, int firstCol, int lastRow, int lastCol, int byRows, int key1,
                      int key2, int key3) {
    const int keys[3] = {key1, key2, key3};
    int count = 0;
    // The keys end at the first 0, so 2, 0, 5 sorts by key 2 alone and the 5 is ignored. A first
    // key of 0 gives a count of 0, which is left for the engine to judge.
    while (count < 3 && keys[count] != 0)
        ++count;
    return SortShownSheet(hss, firstRow, firstCol, lastRow, lastCol, byRows, keys, count);
}

int32_t ZTAPI SSFind(HSS hss, const char* search, int sheet, int firstRow, int firstCol, int lastRow,
                     int lastCol, int flags, int* found) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        SearchArea area;
        if (const int32_t code = CheckSearch(view, sheet, firstRow, firstCol, lastRow, lastCol, flags, area))
            return code;
        if (!found)
            return SSErrorBadArgument;
        ViewCallPins pins(*area.view);
        int32_t count = 0;
        // A null text is passed as an empty one, so the view gets a real string. The count is
        // written even when the search returns an error, whereas a refused argument returns
        // earlier and leaves the host's integer as it was.
        const int32_t code = area.view->Find(search ? search : "", area.sheet, area.range,
                                             static_cast<uint32_t>(flags), count);
        *found = count;
        return code;
    });
}

int32_t ZTAPI SSReplace(HSS hss, const char* search, const char* replacement, int sheet, int firstRow,
                        int firstCol, int lastRow, int lastCol, int flags, int* found, int* replaced) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        SearchArea area;
        if (const int32_t code = CheckSearch(view, sheet, firstRow, firstCol, lastRow, lastCol, flags, area))
            return code;
        // Both counts are required, and this is settled before the first cell can be replaced.
        if (!found || !replaced)
            return SSErrorBadArgument;
        ViewCallPins pins(*area.view);
        int32_t foundCount = 0;
        int32_t replacedCount = 0;
        // The counts are gathered in locals starting at 0 and copied out whatever the code, so
        // after a failure the host still receives what the view counted.
        const int32_t code =
            area.view->Replace(search ? search : "", replacement ? replacement : "", area.sheet, area.range,
                               static_cast<uint32_t>(flags), foundCount, replacedCount);
        *found = foundCount;
        *replaced = replacedCount;
        return code;
    });
}
