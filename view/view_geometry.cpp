//===- view/view_geometry.cpp - The view's questions of pixels, cells and twips ---===//
//
// The view answers through its screen pane: the device set-up from its window, the
// scroll position, the conversions between cells, pixels and twips that hosts ask
// for, the anchors of drawing objects and the pixels of the selection highlight.
// Every answer that reads the layout runs the deferred update first, so that a change
// made since (a scroll asked for, frozen rows, a new zoom) is laid out.
//
//===----------------------------------------------------------------------===//

#include "foundation/error_codes.h"
#include "model/book.h"
#include "model/graphic_object.h"
#include "model/reference_text.h"
#include "model/sheet.h"
#include "view/object_placement.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int32_t ClampToInt32(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

/// Host twips to pixels at `perInch`, rounded; hosts pass any 32-bit value.
int32_t HostTwipsToPixels(int32_t twips, int32_t perInch) {
    return ClampToInt32((int64_t(twips) * perInch + 720) / 1440);
}

/// Pixels to twips at `perInch`, truncated.
int32_t PixelsToTwips(int64_t pixels, int32_t perInch) {
    return ClampToInt32(pixels * 1440 / perInch);
}

/// Whether the view's screen pane has a device to convert with. A view may answer
/// EnsureDeviceSetup for its own reasons; only the pane's figures are divided by.
bool HasDevice(CSSView& view) {
    return view.EnsureDeviceSetup() && view.GetPane().IsDeviceSetUp();
}

/// A settings value as an index of an axis whose last index is `last`.
int16_t AxisIndex(uint16_t value, uint16_t last) {
    return int16_t(std::min(value, last));
}

/// Grid-line pixels as the twips hosts get at the pane's unzoomed resolution: the left
/// and top edges, the width and height to one past the right and bottom pixels, and
/// whether any of it lies in the scrollable part.
void PixelsToTwipsBox(const PaneRangePixels& pixels, const SheetPane& pane, int32_t& x, int32_t& y,
                      int32_t& width, int32_t& height, BOOL& shown) {
    const int32_t perInchX = pane.pixelsPerInchX;
    const int32_t perInchY = pane.pixelsPerInchY;
    x = PixelsToTwips(pixels.rect.left, perInchX);
    y = PixelsToTwips(pixels.rect.top, perInchY);
    width = ClampToInt32(int64_t(PixelsToTwips(int64_t(pixels.rect.right) + 1, perInchX)) - x);
    height = ClampToInt32(int64_t(PixelsToTwips(int64_t(pixels.rect.bottom) + 1, perInchY)) - y);
    shown = pixels.visibility != kRangeHidden;
}

} // namespace

//===-- Device -----------------------------------------------------------------===//

BOOL CSSView::EnsureDeviceSetup() {
    // The digit width is measured in the workbook's default font: another workbook
    // needs its own measure.
    if (m_pane.GetSetupBook() != m_book)
        m_pane.ForceDeviceSetup();
    if (m_pane.IsDeviceSetUp())
        return TRUE;
    if (!m_book || !m_sheet || !m_book->Fonts().RecordAt(0))
        return FALSE;
    // A view without a window (a workbook in memory, a host that draws the view into
    // its own contexts) is measured on the screen: its pixels are the screen's.
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return FALSE;
    m_pane.BeginDraw(m_hWnd, dc);
    m_pane.SetupDevice(dc);
    m_pane.EndDraw();
    ::ReleaseDC(m_hWnd, dc);
    return m_pane.IsDeviceSetUp() ? TRUE : FALSE;
}

int32_t CSSView::GetStandardCharWidth() const {
    return m_pane.IsDeviceSetUp() ? m_pane.GetDigitWidth() : 0;
}

int32_t CSSView::GetHorzScaleUnit() {
    return EnsureDeviceSetup() ? m_pane.zoomedPerInchX : 0;
}

int32_t CSSView::GetVertScaleUnit() {
    return EnsureDeviceSetup() ? m_pane.zoomedPerInchY : 0;
}

void CSSView::TakeSettingIntoPane(PaneSetting what) {
    const SheetViewSettings& s = m_settings;
    SheetAxis& rows = m_pane.Rows();
    SheetAxis& columns = m_pane.Columns();
    switch (what) {
    case PaneSetting::FrozenCols:
        columns.SetFrozen(s.fixedCol, s.fixedCols);
        break;
    case PaneSetting::FrozenRows:
        rows.SetFrozen(s.fixedRow, s.fixedRows);
        break;
    case PaneSetting::ColLimits:
        columns.SetMinimum(AxisIndex(s.minCol, kPaneLastCol));
        columns.SetMaximum(AxisIndex(s.maxCol, kPaneLastCol));
        break;
    case PaneSetting::RowLimits:
        rows.SetMinimum(AxisIndex(s.minRow, kPaneLastRow));
        rows.SetMaximum(AxisIndex(s.maxRow, kPaneLastRow));
        break;
    case PaneSetting::Zoom:
        m_pane.SetZoom(s.viewScale);
        // The zoom, the headings, the default font or the formulas shown may have
        // changed with the settings: every size is measured again, at once where a
        // window lets it, so that the width units are known to whoever asks next.
        m_pane.ForceDeviceSetup();
        EnsureDeviceSetup();
        break;
    }
}

void CSSView::HandSettingsToPane(bool scrollToStored) {
    TakeSettingIntoPane(PaneSetting::ColLimits);
    TakeSettingIntoPane(PaneSetting::FrozenCols);
    TakeSettingIntoPane(PaneSetting::RowLimits);
    TakeSettingIntoPane(PaneSetting::FrozenRows);
    if (scrollToStored) {
        m_pane.Columns().RequestScrollFirst(AxisIndex(m_settings.leftCol, kPaneLastCol));
        m_pane.Rows().RequestScrollFirst(AxisIndex(m_settings.topRow, kPaneLastRow));
    }
    TakeSettingIntoPane(PaneSetting::Zoom);
}

void CSSView::UpdatePane() {
    ViewPin pin(this);
    if (m_axesRefresh) {
        m_axesRefresh = false;
        HandSettingsToPane(false);
    }
    m_pane.Update();
    if (m_pane.IsDeviceSetUp()) {
        m_settings.leftCol = uint16_t(m_pane.Columns().GetScrollPosition());
        m_settings.topRow = uint16_t(m_pane.Rows().GetScrollPosition());
    }
    PlaceInCellEditor();
}

//===-- Scrolling --------------------------------------------------------------===//

void CSSView::SetLeftCol(int16_t column) {
    column = std::clamp<int16_t>(column, 0, int16_t(kPaneLastCol));
    m_pane.Columns().RequestScrollFirst(column);
    m_settings.leftCol = uint16_t(column);
    AddStateFlags(kViewTopLeftChanged | kViewScrollBarsPending);
    Invalidate(nullptr);
}

void CSSView::SetTopRow(int16_t row) {
    row = std::clamp<int16_t>(row, 0, int16_t(kPaneLastRow));
    m_pane.Rows().RequestScrollFirst(row);
    m_settings.topRow = uint16_t(row);
    AddStateFlags(kViewTopLeftChanged | kViewScrollBarsPending);
    Invalidate(nullptr);
}

void CSSView::ShowActiveCell() {
    UpdatePane();
    if (!m_pane.IsDeviceSetUp())
        return;
    if (IsRepaintOn() && m_hWnd)
        ::UpdateWindow(m_hWnd);
    const CellRef cell = m_selection.GetActiveCell();
    const int rowsAsked = m_pane.Rows().EnsureVisible(cell.GetRow());
    const int columnsAsked = m_pane.Columns().EnsureVisible(cell.GetCol());
    if (rowsAsked || columnsAsked)
        ScrollNow();
}

//===-- Pixels and cells -------------------------------------------------------===//

bool CSSView::PixelToCell(int32_t x, int32_t y, bool clampRows, bool clampCols, CellRef& cell) const {
    int row = 0, column = 0;
    const bool rowFound = m_pane.Rows().PixelToIndex(y, clampRows, row);
    const bool columnFound = m_pane.Columns().PixelToIndex(x, clampCols, column);
    cell = CellRef(int16_t(row), int16_t(column));
    return rowFound && columnFound;
}

PaneRangePixels CSSView::RangeToPixels(const CSSRange& range) {
    UpdatePane();
    return m_pane.RangeToPixels(range.firstRow, range.firstCol, range.lastRow, range.lastCol);
}

namespace {

/// The union of the laid-out spans of first..last over the chosen parts of `axis`.
bool SpanOver(const SheetAxis& axis, int first, int last, bool frozen, bool scrollable, int32_t& start,
              int32_t& end) {
    bool any = false;
    for (const auto& [wanted, part] :
         {std::pair{frozen, AxisPart::Frozen}, std::pair{scrollable, AxisPart::Scrollable}}) {
        int32_t partStart = 0, partEnd = 0;
        if (!wanted || !axis.VisibleRangeToPixels(first, last, part, partStart, partEnd))
            continue;
        start = any ? std::min(start, partStart) : partStart;
        end = any ? std::max(end, partEnd) : partEnd;
        any = true;
    }
    return any;
}

} // namespace

bool CSSView::GetCellRangeRect(const CSSRange& range, uint32_t parts, CSSRect& rect) const {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    if (!SpanOver(m_pane.Columns(), range.firstCol, range.lastCol, parts & kFrozenColsPart,
                  parts & kScrollColsPart, left, right) ||
        !SpanOver(m_pane.Rows(), range.firstRow, range.lastRow, parts & kFrozenRowsPart,
                  parts & kScrollRowsPart, top, bottom))
        return false;
    rect.Set(left, top, right, bottom);
    return true;
}

bool CSSView::GetCornerRect(CSSRect& rect) const {
    const SheetAxis& rows = m_pane.Rows();
    const SheetAxis& columns = m_pane.Columns();
    rect.Set(columns.GetOrigin(), rows.GetOrigin(), columns.GetHeadingEnd() + 1, rows.GetHeadingEnd() + 1);
    return rect.Width() > 0 && rect.Height() > 0;
}

bool CSSView::GetColHeadingRect(CSSRect& rect) const {
    const SheetAxis& rows = m_pane.Rows();
    const SheetAxis& columns = m_pane.Columns();
    rect.Set(columns.GetHeadingEnd() + 1, rows.GetOrigin(),
             std::min(columns.GetUsedEnd() + 1, columns.GetExtent()), rows.GetHeadingEnd() + 1);
    return rect.Width() > 0 && rect.Height() > 0;
}

bool CSSView::GetRowHeadingRect(CSSRect& rect) const {
    const SheetAxis& rows = m_pane.Rows();
    const SheetAxis& columns = m_pane.Columns();
    rect.Set(columns.GetOrigin(), rows.GetHeadingEnd() + 1, columns.GetHeadingEnd() + 1,
             std::min(rows.GetUsedEnd() + 1, rows.GetExtent()));
    return rect.Width() > 0 && rect.Height() > 0;
}

//===-- Twips ------------------------------------------------------------------===//

int32_t CSSView::TwipsToCell(int32_t x, int32_t y, uint16_t& row, uint16_t& column) {
    UpdatePane();
    if (!HasDevice(*this))
        return SSErrorGeneral;
    const int32_t px = HostTwipsToPixels(x, m_pane.pixelsPerInchX);
    const int32_t py = HostTwipsToPixels(y, m_pane.pixelsPerInchY);
    // Over the headings and the frozen part there is no cell to scroll to.
    auto cellOf = [](const SheetAxis& axis, int32_t pixel) -> uint16_t {
        if (pixel <= axis.GetFrozenEnd())
            return 0xFFFF;
        int index = 0;
        axis.PixelToIndex(pixel, true, index);
        return uint16_t(index);
    };
    row = cellOf(m_pane.Rows(), py);
    column = cellOf(m_pane.Columns(), px);
    return SSErrorNone;
}

int32_t CSSView::RangeToTwips(const CSSRange& range, int32_t& x, int32_t& y, int32_t& width, int32_t& height,
                              BOOL& shown) {
    const PaneRangePixels pixels = RangeToPixels(range);
    shown = FALSE;
    if (!HasDevice(*this))
        return SSErrorGeneral;
    PixelsToTwipsBox(pixels, m_pane, x, y, width, height, shown);
    return SSErrorNone;
}

int32_t CSSView::ObjPosToTwips(float x1, float y1, float x2, float y2, int32_t& x, int32_t& y, int32_t& width,
                               int32_t& height, BOOL& shown) {
    UpdatePane();
    shown = FALSE;
    CSSObjectAnchor anchor;
    if (const int32_t code = anchor.SetFromCoords(this, x1, y1, x2, y2))
        return code;
    // The twips come from the pane's own resolution, whatever the anchor was checked
    // against.
    if (!m_pane.IsDeviceSetUp())
        return SSErrorGeneral;
    const PaneRangePixels pixels = m_pane.AnchorToRect(anchor);
    PixelsToTwipsBox(pixels, m_pane, x, y, width, height, shown);
    return SSErrorNone;
}

int32_t CSSView::ColWidthToTwips(int32_t& width) {
    if (width < 0 || width > kMaxColumnWidth)
        return SSErrorBadArgument;
    if (!HasDevice(*this))
        return SSErrorGeneral;
    const int64_t numerator = int64_t(m_pane.GetDigitWidth()) * width * 1440;
    const int64_t denominator = int64_t(256) * m_pane.zoomedPerInchX;
    width = int32_t((2 * numerator + denominator) / (2 * denominator));
    return SSErrorNone;
}

int32_t CSSView::TwipsToColWidth(int32_t& twips) {
    if (!HasDevice(*this))
        return SSErrorGeneral;
    if (twips < 0)
        return SSErrorBadArgument;
    const double width = double(m_pane.zoomedPerInchX) * twips / 1440.0 / m_pane.GetDigitWidth() * 256.0;
    if (width > kMaxColumnWidth)
        return SSErrorBadArgument;
    twips = int32_t(std::floor(width + 0.5));
    return SSErrorNone;
}

//===-- Object anchors ---------------------------------------------------------===//

CSSRect CSSView::ObjectAnchorToRect(const CSSObjectAnchor& anchor) {
    UpdatePane();
    if (!m_pane.IsDeviceSetUp())
        return CSSRect();
    CSSRect rect = m_pane.AnchorToRect(anchor).rect;
    return rect.Inflate(0, 0, 1, 1);
}

int32_t CSSView::RectToAnchor(const CSSRect& rect, CSSObjectAnchor& anchor) {
    UpdatePane();
    if (!m_pane.IsDeviceSetUp())
        return SSErrorInvalidRequest;
    anchor = m_pane.RectToAnchor(rect);
    return SSErrorNone;
}

//===-- The selection's pixels -------------------------------------------------===//

namespace {

/// A scratch region for one step of building a highlight.
class RectRegion {
public:
    RectRegion(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : m_region(::CreateRectRgn(left, top, right, bottom)) {}
    explicit RectRegion(const CSSRect& rect) : RectRegion(rect.left, rect.top, rect.right, rect.bottom) {}
    RectRegion(const RectRegion&) = delete;
    RectRegion& operator=(const RectRegion&) = delete;
    ~RectRegion() {
        if (m_region)
            ::DeleteObject(m_region);
    }
    HRGN Get() const { return m_region; }

private:
    HRGN m_region;
};

void Combine(HRGN target, const RectRegion& part, int mode) {
    if (target && part.Get())
        ::CombineRgn(target, target, part.Get(), mode);
}

bool IsWholeRows(const CSSRange& range) {
    return range.firstCol == 0 && range.lastCol == int16_t(kPaneLastCol);
}

bool IsWholeColumns(const CSSRange& range) {
    return range.firstRow == 0 && range.lastRow == int16_t(kPaneLastRow);
}

} // namespace

void CSSView::BuildSelectionRegion(CSSRgn& region) const {
    region.DeleteObject();
    if (!region.CreateRectRgn(0, 0, 0, 0))
        return;
    HRGN target = region.GetHandle();
    const SheetAxis& rows = m_pane.Rows();
    const SheetAxis& columns = m_pane.Columns();
    const CSSRect& area = m_pane.GetSheetArea();
    const CSSRangeList& ranges = m_selection.GetRanges();
    const uint32_t count = ranges.GetCount();
    // No pointing edit exists before the editor, so one range always gets its frame.
    const bool framed = count == 1;
    for (uint32_t n = 0; n < count; ++n) {
        const CSSRange& range = ranges[n];
        CSSRect rect;
        if (!GetCellRangeRect(range, kAllParts, rect))
            continue;
        rect.Set(std::max(rect.left, area.left), std::max(rect.top, area.top),
                 std::min(rect.right, area.right), std::min(rect.bottom, area.bottom));
        if (!IsWholeRows(range))
            rect.left = std::max(rect.left, columns.GetHeadingEnd());
        if (!IsWholeColumns(range))
            rect.top = std::max(rect.top, rows.GetHeadingEnd());
        if (!framed) {
            Combine(target, RectRegion(rect.left, rect.top, rect.right + 1, rect.bottom + 1), RGN_OR);
            continue;
        }
        // A frame three pixels wide outside the grid lines and the interior inside them.
        const int32_t frameLeft =
            rect.left > columns.GetFrozenEnd() ? columns.GetFrozenEnd() + 1 : columns.GetHeadingEnd() + 1;
        const int32_t frameTop =
            rect.top > rows.GetFrozenEnd() ? rows.GetFrozenEnd() + 1 : rows.GetHeadingEnd() + 1;
        RectRegion frame(std::max(rect.left - 3, frameLeft), std::max(rect.top - 3, frameTop), rect.right + 4,
                         rect.bottom + 4);
        Combine(frame.Get(), RectRegion(rect.left, rect.top, rect.right + 1, rect.bottom + 1), RGN_DIFF);
        const CSSSheet* sheet = m_sheet;
        const bool fillHandle = (m_settings.displayFlags & kAllowFillRange) &&
                                (m_settings.displayFlags & kAllowSelections) &&
                                !(sheet && sheet->IsProtected());
        if (fillHandle) {
            Combine(frame.Get(), RectRegion(rect.right - 2, rect.bottom - 2, rect.right + 4, rect.bottom + 4),
                    RGN_DIFF);
            Combine(frame.Get(), RectRegion(rect.right - 1, rect.bottom - 1, rect.right + 4, rect.bottom + 4),
                    RGN_OR);
        }
        Combine(target, frame, RGN_OR);
        Combine(target, RectRegion(rect.left + 1, rect.top + 1, rect.right, rect.bottom), RGN_OR);
        if (rect.top <= 0)
            Combine(target, RectRegion(rect.left, area.top, rect.right + 1, rows.GetFrozenEnd() + 1), RGN_OR);
        if (rect.left <= 0)
            Combine(target, RectRegion(area.left, rect.top, columns.GetFrozenEnd() + 1, rect.bottom + 1),
                    RGN_OR);
    }
    // Each selected object shows its handles where its placement lies; objects with
    // windows of their own paint over the highlight, so it leaves them out.
    for (const ObjectPlacement* placement = m_pane.GetPlacements(); placement; placement = placement->next) {
        GraphicObject* object = placement->GetObject();
        const CSSRect& rect = placement->GetRect();
        if (m_selection.ContainsObject(object)) {
            RectRegion handles(0, 0, 0, 0);
            // The object's handles do not change the view; the operation is the objects' own.
            object->GetSelectionRegion(const_cast<CSSView&>(*this), handles.Get(), rect.right - rect.left,
                                       rect.bottom - rect.top);
            ::OffsetRgn(handles.Get(), rect.left, rect.top);
            Combine(target, handles, RGN_OR);
        }
    }
    for (const ObjectPlacement* placement = m_pane.GetPlacements(); placement; placement = placement->next)
        if (placement->GetChildWindow())
            Combine(target, RectRegion(placement->GetRect()), RGN_DIFF);
    CSSRect heading;
    if (m_selection.GetSelHdrTopLeft() && GetCornerRect(heading))
        Combine(target, RectRegion(heading), RGN_OR);
    if (m_selection.GetSelHdrCol() && GetColHeadingRect(heading))
        Combine(target, RectRegion(heading), RGN_OR);
    if (m_selection.GetSelHdrRow() && GetRowHeadingRect(heading))
        Combine(target, RectRegion(heading), RGN_OR);
    // The active cell shows unhighlighted.
    const CellRef active = m_selection.GetActiveCell();
    CSSRect cell;
    if (count > 0 &&
        GetCellRangeRect(CSSRange(active.GetRow(), active.GetCol(), active.GetRow(), active.GetCol()),
                         kAllParts, cell))
        Combine(target, RectRegion(cell.left + 1, cell.top + 1, cell.right, cell.bottom), RGN_DIFF);
}

void CSSView::UpdateSelectionRegion() {
    AddStateFlags(kViewHighlightHidden);
    m_updateRegion.DeleteObject();
    if (!(m_stateFlags & kViewSelectionShown) || !IsRepaintOn() || !(m_windowState & kViewWindowVisible))
        return;
    BuildSelectionRegion(m_updateRegion);
    RECT box{};
    if (!m_updateRegion.GetHandle() || ::GetRgnBox(m_updateRegion.GetHandle(), &box) == NULLREGION)
        return;
    m_selectionBounds = CSSRect(box);
    ClearStateFlags(kViewHighlightHidden);
}

POINT CSSView::GetSelectionOrigin() const {
    bool any = false;
    POINT origin{0, 0};
    auto take = [&](const CSSRect& rect) {
        origin.x = any ? std::min<LONG>(origin.x, rect.left) : rect.left;
        origin.y = any ? std::min<LONG>(origin.y, rect.top) : rect.top;
        any = true;
    };
    const CSSRangeList& ranges = m_selection.GetRanges();
    for (uint32_t n = 0; n < ranges.GetCount(); ++n) {
        const CSSRange& range = ranges[n];
        take(m_pane.RangeToPixels(range.firstRow, range.firstCol, range.lastRow, range.lastCol).rect);
    }
    for (int32_t n = 0; n < m_selection.CountObjects(); ++n)
        if (const GraphicObject* object = m_selection.GetObjectAt(n))
            take(m_pane.AnchorToRect(object->Anchor()).rect);
    if (!any) {
        origin.x = m_pane.Columns().GetFrozenEnd() + 1;
        origin.y = m_pane.Rows().GetFrozenEnd() + 1;
    }
    return origin;
}

//===-- Auto-scroll while the mouse drags ----------------------------------------===//

CSSRect CSSView::GetSheetAreaRect() const {
    return m_pane.GetSheetArea();
}

POINT CSSView::GetScrollableStart() const {
    return POINT{m_pane.Columns().GetFrozenEnd(), m_pane.Rows().GetFrozenEnd()};
}

namespace {

/// One line along `axis` towards `direction` (-1 back, 1 on, 0 none), laid out with the
/// next update; whether the axis asked for a new first index.
bool ScrollOneLine(SheetAxis& axis, int32_t direction) {
    if (direction == 0)
        return false;
    const bool wasPending = axis.IsRequestPending();
    const int oldTarget = axis.GetTarget();
    axis.Scroll(direction < 0 ? kScrollLineUp : kScrollLineDown, 0, 0, 0, false);
    return axis.IsRequestPending() && (!wasPending || axis.GetTarget() != oldTarget);
}

} // namespace

BOOL CSSView::AutoScrollStep(int32_t dx, int32_t dy) {
    const bool columnsMoved = ScrollOneLine(m_pane.Columns(), dx);
    const bool rowsMoved = ScrollOneLine(m_pane.Rows(), dy);
    if (!columnsMoved && !rowsMoved)
        return FALSE;
    ScrollNow();
    return TRUE;
}
