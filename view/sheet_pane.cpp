//===- view/sheet_pane.cpp - A worksheet mapped onto device pixels --------------===//

#include "view/sheet_pane.h"

#include "model/book.h"
#include "model/font_record.h"
#include "model/palette.h"
#include "model/print_settings.h"
#include "model/sheet.h"
#include "view/sheet_view.h"

#include <algorithm>

namespace {

/// The pane being drawn now; each BeginDraw remembers the one before.
SheetPane* g_drawnPane = nullptr;

// Rounds to the nearest whole pixel per inch: 96 at 75 percent gives (7200 + 50) / 100 = 72.
int32_t Zoomed(int32_t perInch, uint16_t zoom) {
    return int32_t((int64_t(perInch) * zoom + 50) / 100);
}

/// Selects a font into a device context for as long as it lives.
class ScopedFont {
public:
    ScopedFont(HDC dc, const LOGFONTA& description)
        : m_dc(dc), m_font(::CreateFontIndirectA(&description)),
          m_old(m_font ? ::SelectObject(dc, m_font) : nullptr) {}
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;
    ~ScopedFont() {
        // The old font must go back first, because GDI does not allow a font to be deleted while a
        // device context has it selected.
        if (m_old)
            ::SelectObject(m_dc, m_old);
        if (m_font)
            ::DeleteObject(m_font);
    }
    bool IsSelected() const { return m_old != nullptr; }

private:
    HDC m_dc;
    // Must stay declared before m_old: members are initialized in declaration order, and the
    // initializer of m_old reads m_font.
    HFONT m_font;
    HGDIOBJ m_old;
};

} // namespace

// The row flag is forced on for one axis and off for the other, whatever axisFlags holds. Both
// axes start with the sheet's last index as their maximum.
SheetPane::SheetPane(CSSView* view, uint16_t axisFlags, bool noBook, bool print, bool spare)
    : m_view(view), m_rowMetrics(*this), m_colMetrics(*this),
      m_rows(this, kPaneLastRow, int16_t(kPaneLastRow), uint16_t(axisFlags | kAxisRows)),
      m_cols(this, kPaneLastCol, int16_t(kPaneLastCol), uint16_t(axisFlags & ~kAxisRows)) {
    (void)spare;
    if (print)
        m_flags |= kPanePrint;
    // The screen pane is built with its view, before the view has a workbook.
    m_followsView = !noBook && view && !print;
    if (!noBook && view && print)
        SetBook(view->GetBook(), view->GetSheet());
    // Comes last, so that an exception earlier in the constructor leaves no holder counted; the
    // destructor, which does the release, does not run in that case.
    AcquireSharedAxisState();
}

// A following pane asks its view on each call, so it picks up a new workbook without being told
// and its own m_book plays no part.
CSSBook* SheetPane::GetBook() const {
    return m_followsView ? m_view->GetBook() : m_book;
}

CSSSheet* SheetPane::GetSheet() const {
    return m_followsView ? m_view->GetSheet() : m_sheet;
}

SheetPane::~SheetPane() {
    DeletePlacements();
    // A pane destroyed in the middle of its own drawing hands the current place back to the pane
    // it interrupted, so GetDrawnPane does not return a dead pane.
    if (g_drawnPane == this)
        g_drawnPane = m_outer;
    ReleaseSharedAxisState();
}

bool SheetPane::IsScreenPane() const {
    return m_view && &m_view->GetPane() == this;
}

//===-- Workbook and device ----------------------------------------------------===//

void SheetPane::SetBook(CSSBook* book, CSSSheet* sheet) {
    if (m_followsView)
        return;
    // Column units are measured with the workbook's font, so a different workbook needs the device
    // set up again. Another sheet of the same workbook only needs the two layouts requested below.
    if (book != m_book)
        ForceDeviceSetup();
    m_book = book;
    m_sheet = sheet;
    m_palette = PaletteOf(book);
    m_rows.Refresh();
    m_cols.Refresh();
}

// More than a lookup: when the pane owns a palette, each call overwrites it with the workbook's
// colors. Without a workbook palette to copy, the own palette keeps the colors it had.
CSSPalette* SheetPane::PaletteOf(CSSBook* book) {
    if (m_ownPalette) {
        if (book && book->GetPalette())
            m_ownPalette->CopyFrom(*book->GetPalette());
        return m_ownPalette.get();
    }
    return book ? book->GetPalette() : nullptr;
}

void SheetPane::UseOwnPalette() {
    if (!m_ownPalette)
        m_ownPalette = std::make_unique<CSSPalette>();
    m_palette = PaletteOf(GetBook());
}

void SheetPane::PresetResolution(int32_t perInchX, int32_t perInchY) {
    pixelsPerInchX = perInchX;
    pixelsPerInchY = perInchY;
    // With this flag SetupDevice keeps the two values above instead of asking the device, provided
    // both are greater than 0. ComputePens also scales its lines because of it.
    m_flags |= kPaneKeepResolution;
    ForceDeviceSetup();
}

void SheetPane::SetZoom(uint16_t percent) {
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    ForceDeviceSetup();
    m_rows.Refresh();
    m_cols.Refresh();
}

void SheetPane::ComputePens() {
    // The screen draws hairlines; pages and preset resolutions scale lines with points.
    if ((m_rows.GetFlags() & kAxisPageMode) || (m_flags & kPaneKeepResolution)) {
        // Widths are rounded and never fall below one pixel. At 300 zoomed pixels per inch a point
        // is (300 + 36) / 72 = 4 pixels and half a point (300 + 72) / 144 = 2; at 30 both
        // divisions give 0 and are raised to 1.
        onePointPenX = std::max(1, (zoomedPerInchX + 36) / 72);
        onePointPenY = std::max(1, (zoomedPerInchY + 36) / 72);
        halfPointPenX = std::max(1, (zoomedPerInchX + 72) / 144);
        halfPointPenY = std::max(1, (zoomedPerInchY + 72) / 144);
    } else {
        onePointPenX = onePointPenY = halfPointPenX = halfPointPenY = 1;
    }
}

// The width of "0" in font record 0, which becomes the column unit. It reads zoomedPerInchY, so
// the zoomed resolution must be current before the call. A missing font or device context, or a
// failed measurement, gives 1, which keeps the unit above zero.
int32_t SheetPane::MeasureDigitWidth(HDC dc) const {
    const CSSBook* book = GetBook();
    const FontRecord* font = book ? dynamic_cast<const FontRecord*>(book->Fonts().RecordAt(0)) : nullptr;
    if (!font || !dc)
        return 1;
    try {
        // Its destructor restores the device context on the normal return and also when an
        // exception leaves the block.
        ScopedFont selected(dc, font->ToLogFont(zoomedPerInchY));
        SIZE extent{};
        if (selected.IsSelected() && ::GetTextExtentPoint32A(dc, "0", 1, &extent))
            return std::max<int32_t>(1, extent.cx);
    } catch (...) {
        // No face template for the font: measure as the narrowest digit the metrics
        // can divide by.
    }
    return 1;
}

// The order matters: the zoomed resolutions come from the raw ones, and the pens and both metric
// units are then computed from the zoomed ones. The layouts are only requested here; Update
// carries them out.
void SheetPane::SetupDevice(HDC dc) {
    const bool keep = (m_flags & kPaneKeepResolution) && pixelsPerInchX > 0 && pixelsPerInchY > 0;
    if (!keep) {
        pixelsPerInchX = dc ? ::GetDeviceCaps(dc, LOGPIXELSX) : 0;
        pixelsPerInchY = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
    }
    CSSBook* book = GetBook();
    m_setupBook = book;
    // A pane that follows its view gets its palette here, since SetBook returns early for it.
    m_palette = PaletteOf(book);
    zoomedPerInchX = Zoomed(pixelsPerInchX, m_zoom);
    zoomedPerInchY = Zoomed(pixelsPerInchY, m_zoom);
    ComputePens();
    m_rowMetrics.unit = zoomedPerInchY;
    m_colMetrics.unit = IsDeviceSetUp() ? MeasureDigitWidth(dc) : 0;
    // Every size changes with the resolution.
    m_rows.MarkLimitPending();
    m_cols.MarkLimitPending();
    m_rows.Refresh();
    m_cols.Refresh();
}

// A print pane takes the three flags from the sheet's print settings, another pane from its view's
// display settings. With neither source all three are cleared; the other pane flags are left
// alone.
void SheetPane::TakeDisplayFlags() {
    uint16_t shown = 0;
    if (IsPrintPane()) {
        if (const CSSSheet* sheet = GetSheet()) {
            const uint16_t print = sheet->GetPrintSettings().GetFlags();
            shown |= (print & kPrintGridlines) ? kPaneGridLines : 0;
            shown |= (print & kPrintColumnHeadings) ? kPaneColHeadings : 0;
            shown |= (print & kPrintRowHeadings) ? kPaneRowHeadings : 0;
        }
    } else if (m_view) {
        const uint16_t display = m_view->GetSettings().displayFlags;
        shown |= (display & kShowGridLines) ? kPaneGridLines : 0;
        shown |= (display & kShowColHeading) ? kPaneColHeadings : 0;
        shown |= (display & kShowRowHeading) ? kPaneRowHeadings : 0;
    }
    // Kept so that the exclusive-or below can find the bits that changed. A change of grid lines
    // alone requests no layout.
    const uint16_t before = m_flags;
    m_flags = uint16_t((m_flags & ~(kPaneGridLines | kPaneColHeadings | kPaneRowHeadings)) | shown);
    // The heading strips are part of the layout.
    if ((before ^ m_flags) & (kPaneColHeadings | kPaneRowHeadings)) {
        m_rows.Refresh();
        m_cols.Refresh();
    }
}

// Panes being drawn form a stack linked through m_outer, so one pane can draw inside another's
// drawing. BeginDraw and EndDraw must therefore be paired and strictly nested.
void SheetPane::BeginDraw(HWND window, HDC dc) {
    m_outer = g_drawnPane;
    m_outerDC = m_outer ? m_outer->m_dc : nullptr;
    g_drawnPane = this;
    TakeDisplayFlags();
    m_window = window;
    m_dc = dc;
    m_textColor = ::GetTextColor(dc);
    m_backColor = ::GetBkColor(dc);
    ::SetBkMode(dc, TRANSPARENT);
    // SaveDC returns 0 on failure, which EndDraw reads as nothing to restore.
    m_savedDC = ::SaveDC(dc);
}

void SheetPane::EndDraw() {
    if (m_dc && m_savedDC != 0)
        ::RestoreDC(m_dc, m_savedDC);
    m_savedDC = 0;
    m_dc = nullptr;
    m_window = nullptr;
    g_drawnPane = m_outer;
    m_outer = nullptr;
    m_outerDC = nullptr;
}

SheetPane* SheetPane::GetDrawnPane() {
    return g_drawnPane;
}

//===-- The deferred update ----------------------------------------------------===//

void SheetPane::Update() {
    // Visibility and device setup come first, because the layouts need valid pixel sizes. Without
    // a device the method returns early and the axis requests stay pending for a later update.
    const bool screen = IsScreenPane();
    if (screen)
        m_view->CheckVisibility();
    if (!IsDeviceSetUp() && screen)
        m_view->EnsureDeviceSetup();
    if (!IsDeviceSetUp())
        return;
    // Has to precede the passes: a heading switched on or off requests new layouts, which the
    // first pass then performs.
    if (screen)
        TakeDisplayFlags();
    // Collects over all passes, so the cursor and the objects are dealt with once, after the last
    // layout.
    bool geometryChanged = false;
    // Updating the scroll bars can leave new work pending, which the next pass picks up. The limit
    // of three passes keeps bars and layout from triggering each other forever. A pane that is not
    // the screen pane leaves after one pass.
    for (int pass = 1; pass <= 3; ++pass) {
        if (screen) {
            if (m_view->GetStateFlags() & kViewLayoutPending)
                m_view->LayoutWindow();
            if (m_view->GetStateFlags() & kViewTabsLayoutPending)
                m_view->LayoutSheetTabs();
        }
        for (SheetAxis* axis : {&m_rows, &m_cols}) {
            if (axis->IsRequestPending()) {
                axis->Layout();
                geometryChanged = true;
            }
        }
        if (!screen)
            break;
        // Tested after the axes, since an axis layout may itself mark the scroll bars as pending.
        if (!(m_view->GetStateFlags() & kViewScrollBarsPending))
            break;
        m_view->UpdateScrollBars();
        // While the left button drags, the bars wait for the next update.
        if ((m_view->GetStateFlags() & kViewScrollBarsPending) && ::GetKeyState(VK_LBUTTON) < 0)
            break;
    }
    // What lies under the mouse may have moved. (The in-cell editor, once there is
    // one, is placed over its cell again here too.)
    if (screen && geometryChanged)
        m_view->RehitCursor();
    // Objects follow the cells they are anchored to.
    if (geometryChanged)
        m_flags |= kPanePlaceObjects;
    if (m_flags & kPanePlaceObjects)
        PlaceObjects();
}

//===-- Geometry ---------------------------------------------------------------===//

void SheetPane::SetSheetArea(const CSSRect& area) {
    m_sheetArea = area;
    m_rows.SetBounds(area.top, area.bottom);
    m_cols.SetBounds(area.left, area.right);
}

namespace {

/// The part of `axis` in which `index` is laid out: frozen indexes come before the
/// first scrollable one.
AxisPart PartOf(const SheetAxis& axis, int index) {
    // An index counts as frozen only outside page mode, inside the frozen range and before the
    // first scrollable index. With frozenStart 2, three frozen indexes and first at 10, indexes 2
    // to 4 are frozen and 5 is looked up in the scrollable part.
    const int frozenStart = axis.GetFrozenStart();
    if (axis.GetFrozenCount() != 0 && !axis.IsPageMode() && index >= frozenStart &&
        index < frozenStart + axis.GetFrozenCount() && index < axis.GetFirst())
        return AxisPart::Frozen;
    return AxisPart::Scrollable;
}

/// The grid line before `first` and the closing line of `last`, each from its part.
void EdgesOf(const SheetAxis& axis, int first, int last, int32_t& low, int32_t& high) {
    // The two edges are looked up separately because a range can start in the frozen part and end
    // in the scrollable one. For an index on pixels 21 to 40, low is 20, the line closing the
    // index before it, and high is 40.
    int32_t start = 0, end = 0;
    axis.IndexRangeToPixels(first, first, PartOf(axis, first), start, end);
    low = start - 1;
    axis.IndexRangeToPixels(last, last, PartOf(axis, last), start, end);
    high = end;
}

/// How much of first..last the scrollable part of `axis` shows.
int VisibilityOf(const SheetAxis& axis, int first, int last) {
    int32_t start = 0, end = 0;
    axis.IndexRangeToPixels(first, last, AxisPart::Scrollable, start, end);
    const int32_t low = axis.GetFrozenEnd();
    // The last entry may run past the sheet area, so the visible part ends at whichever limit
    // comes first.
    const int32_t high = std::min(axis.GetUsedEnd(), axis.GetExtent());
    const int32_t before = start - 1;
    if (end <= low || before >= high || axis.GetEntryCount() <= axis.GetFrozenEntries())
        return kRangeHidden;
    // The grid line before the range must also lie beyond the frozen end for the range to count as
    // inside. With frozenEnd at 50, a range on pixels 51 to 100 has before = 50 and is partial.
    return before > low && end <= high ? kRangeInside : kRangePartial;
}

} // namespace

// The rectangle takes each edge from the part holding its index, while visibility looks at the
// scrollable parts alone. One hidden axis hides the range; it is inside only when both axes are.
PaneRangePixels SheetPane::RangeToPixels(int firstRow, int firstCol, int lastRow, int lastCol) const {
    PaneRangePixels pixels;
    EdgesOf(m_cols, firstCol, lastCol, pixels.rect.left, pixels.rect.right);
    EdgesOf(m_rows, firstRow, lastRow, pixels.rect.top, pixels.rect.bottom);
    const int rows = VisibilityOf(m_rows, firstRow, lastRow);
    const int cols = VisibilityOf(m_cols, firstCol, lastCol);
    if (rows == kRangeHidden || cols == kRangeHidden)
        pixels.visibility = kRangeHidden;
    else
        pixels.visibility = rows == kRangeInside && cols == kRangeInside ? kRangeInside : kRangePartial;
    return pixels;
}

PaneRangePixels SheetPane::AnchorToRect(const CSSObjectAnchor& anchor) const {
    PaneRangePixels pixels = RangeToPixels(anchor.firstRow, anchor.firstCol, anchor.lastRow, anchor.lastCol);
    CSSRect& rect = pixels.rect;
    const int32_t firstHeight = m_rowMetrics.Size(anchor.firstRow);
    const int32_t lastHeight = m_rowMetrics.Size(anchor.lastRow);
    const int32_t firstWidth = m_colMetrics.Size(anchor.firstCol);
    const int32_t lastWidth = m_colMetrics.Size(anchor.lastCol);
    // Row fractions count in 1/256 of the height: a fraction of 64 in a row 20 pixels high moves
    // the top down by (1280 + 128) / 256 = 5.
    rect.top += int32_t((int64_t(firstHeight) * anchor.firstRowFraction + 128) / 256);
    // The bottom starts at the far edge of the last row, so the full height is taken off and the
    // fraction added. From 140, with height 20 and fraction 128, it becomes 140 + 10 - 20 = 130.
    rect.bottom += int32_t((int64_t(lastHeight) * anchor.lastRowFraction + 128) / 256) - lastHeight;
    // Columns use the finer scale of 1/1024: a fraction of 256 in a column 64 pixels wide moves
    // the left edge by 16.
    rect.left += int32_t((int64_t(firstWidth) * anchor.firstColFraction + 512) / 1024);
    rect.right += int32_t((int64_t(lastWidth) * anchor.lastColFraction + 512) / 1024) - lastWidth;
    return pixels;
}

// The reverse of AnchorToRect, so the scales of 256 for rows and 1024 for columns must match the
// ones used there. Frozen indexes are ignored, as PixelToFraction measures from the first
// scrollable index.
CSSObjectAnchor SheetPane::RectToAnchor(const CSSRect& rect) const {
    CSSObjectAnchor anchor;
    int index = 0;
    int32_t fraction = 0;
    m_rows.PixelToFraction(rect.top, 256, index, fraction);
    anchor.firstRow = int16_t(index);
    anchor.firstRowFraction = uint16_t(fraction);
    m_cols.PixelToFraction(rect.left, 1024, index, fraction);
    anchor.firstCol = int16_t(index);
    anchor.firstColFraction = uint16_t(fraction);
    m_rows.PixelToFraction(rect.bottom, 256, index, fraction);
    anchor.lastRow = int16_t(index);
    anchor.lastRowFraction = uint16_t(fraction);
    m_cols.PixelToFraction(rect.right, 1024, index, fraction);
    anchor.lastCol = int16_t(index);
    anchor.lastColFraction = uint16_t(fraction);
    return anchor;
}

POINT SheetPane::SnapToGrid(POINT point) const {
    return POINT{m_cols.SnapPixel(point.x, 1024), m_rows.SnapPixel(point.y, 256)};
}

int32_t SheetPane::PointsToPixelsX(int32_t points) const {
    // Rounded to the nearest pixel: 10 points at 96 zoomed pixels per inch give (960 + 36) / 72 =
    // 13.
    return int32_t((int64_t(points) * zoomedPerInchX + 36) / 72);
}

int32_t SheetPane::PointsToPixelsY(int32_t points) const {
    return int32_t((int64_t(points) * zoomedPerInchY + 36) / 72);
}

// Invalidates one of the four quadrants formed by the frozen and scrollable parts of both axes.
// The two unnamed parameters have no effect.
void SheetPane::MarkRecalcCells(bool, bool, bool invalidate, bool rowsScrollable, bool colsScrollable) {
    if (!invalidate || !m_view)
        return;
    // With headingEnd 20, frozenEnd 60 and usedEnd 300, the frozen span is 21 to 60 and the
    // scrollable one 61 to 300. If nothing is frozen and frozenEnd equals headingEnd, the frozen
    // span is empty and the lambda returns false.
    auto span = [](const SheetAxis& axis, bool scrollable, int32_t& start, int32_t& end) {
        start = (scrollable ? axis.GetFrozenEnd() : axis.GetHeadingEnd()) + 1;
        end = scrollable ? axis.GetUsedEnd() : axis.GetFrozenEnd();
        return end >= start;
    };
    int32_t top = 0, bottom = 0, left = 0, right = 0;
    if (!span(m_rows, rowsScrollable, top, bottom) || !span(m_cols, colsScrollable, left, right))
        return;
    // The spans include their last pixel, so one is added to get the exclusive right and bottom
    // edges of a rectangle.
    const CSSRect quadrant(left, top, right + 1, bottom + 1);
    m_view->Invalidate(&quadrant);
}
