//===- view/print_layout_standin.cpp - Pages until the page layout lands ---===//
#include "view/print_layout_standin.h"

#include "foundation/range_list.h"
#include "model/print_settings.h"
#include "model/sheet.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <cmath>

namespace {

/// Margin inches at `dotsPerInch`, rounded, as whole device units.
int32_t MarginDots(double inches, int32_t dotsPerInch) {
    // Adding one half before truncating rounds a non-negative margin to nearest: 0.3 inch at 96
    // dots gives 28.8, then 29.3, so 29.
    return static_cast<int32_t>(std::trunc(inches * dotsPerInch + 0.5));
}

/// Half the unprintable part of an axis; a context without a physical size (a
/// metafile on the screen) has none.
int32_t PrintableOffset(int32_t physical, int32_t printable) {
    // A physical size reported as 0 makes the difference negative, which the clamp turns into 0.
    return std::max(0, (physical - printable) / 2);
}

} // namespace

int32_t LayoutStandInPages(const CSSSheet& sheet, HDC printer, PrintLayoutStandIn& layout) {
    // Emptied before any return, so a failed layout has a page count of 0 even when the structure
    // is reused.
    layout.areas.clear();
    const PrintMargins& margins = sheet.GetPrintSettings().GetMargins();
    const int32_t width = GetDeviceCaps(printer, HORZRES);
    const int32_t height = GetDeviceCaps(printer, VERTRES);
    const int32_t offsetX = PrintableOffset(GetDeviceCaps(printer, PHYSICALWIDTH), width);
    const int32_t offsetY = PrintableOffset(GetDeviceCaps(printer, PHYSICALHEIGHT), height);
    const int32_t dpiX = GetDeviceCaps(printer, LOGPIXELSX);
    const int32_t dpiY = GetDeviceCaps(printer, LOGPIXELSY);
    CSSRect& page = layout.page;
    // Margins count from the paper's edge but drawing starts at the printable corner, hence the
    // subtraction: a margin of 225 dots with an offset of 75 gives left 150. A margin inside the
    // unprintable border clamps to 0.
    page.left = std::max(0, MarginDots(margins.left, dpiX) - offsetX);
    page.top = std::max(0, MarginDots(margins.top, dpiY) - offsetY);
    // The far edges mirror this: width 2400, offset 75 and margin 225 give right 2250, never
    // beyond the printable width.
    page.right = std::min(width, offsetX - MarginDots(margins.right, dpiX) + width);
    page.bottom = std::min(height, offsetY - MarginDots(margins.bottom, dpiY) + height);
    // Edges that meet also count as no room, so an accepted page is at least one unit wide and
    // high.
    if (page.left >= page.right || page.top >= page.bottom)
        return SSErrorPrintMarginsDontFit;

    CSSRangeList areas;
    sheet.GetPrintRange(areas);
    layout.areas.assign(areas.GetRanges(), areas.GetRanges() + areas.GetCount());
    return layout.areas.empty() ? SSErrorNothingToPrint : SSErrorNone;
}

int32_t DrawStandInPage(CSSView& view, HDC dc, const CSSSheet& sheet, const PrintLayoutStandIn& layout,
                        int32_t page) {
    // Page 1 is the first area; at() throws for page 0 or one past the count.
    const CSSRange& area = layout.areas.at(static_cast<size_t>(page - 1));
    const PrintSettings& settings = sheet.GetPrintSettings();
    const uint16_t flags = settings.GetFlags();
    // Both ends are inclusive: rows 2 to 5 make 4.
    int32_t rows = area.lastRow - area.firstRow + 1;
    int32_t columns = area.lastCol - area.firstCol + 1;
    const CSSRect& box = layout.page;
    return view.DrawRange(dc, box.left, box.top, box.Width(), box.Height(), area.firstRow, area.firstCol,
                          rows, columns, 0, 0, 0, 0, TRUE, TRUE, (flags & kPrintBlackAndWhite) != 0,
                          settings.GetScale(), (flags & kPrintCenterHorizontally) != 0,
                          (flags & kPrintCenterVertically) != 0,
                          (flags & (kPrintGridlines | kPrintRowHeadings | kPrintColumnHeadings)) != 0);
}
