//===- view/trackers_cells.cpp - Clicking and selecting cells, sizing headings -----===//
//
// The cell trackers turn a press into a selection: a cell, or whole rows and columns
// when the press lands on the headings or the frozen part, with Shift extending and
// Control adding. The heading-size trackers drag a boundary line and set the new
// size on every selected sheet when the button comes up.
//
// Every report to the host may delete the view or change its sheet: a step that
// follows a report checks the view again first.
//
//===----------------------------------------------------------------------===//

#include "view/tracker_support.h"

#include "foundation/device_context.h"
#include "foundation/error_codes.h"
#include "model/book.h"
#include "model/sheet.h"
#include "model/sheet_group.h"
#include "model/span_list.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace TrackerSupport;

namespace {

/// The cell under a point for a report: each coordinate that finds no laid-out index
/// (a heading) is -1, which the report shows as 0.
CellRef ReportedCell(const CSSView& view, int32_t x, int32_t y) {
    const SheetPane& pane = view.GetPane();
    return CellRef(int16_t(IndexAt(pane.Rows(), y)), int16_t(IndexAt(pane.Columns(), x)));
}

/// What a press selects along one axis: one index, or all of them (a press on the
/// headings or the frozen part) with the first scrollable index active.
struct AxisPick {
    bool found = false;
    bool whole = false;
    int16_t first = 0;
    int16_t last = 0;
    int16_t active = 0;
};

AxisPick PickAlong(const SheetAxis& axis, int32_t pixel, int16_t lastIndex) {
    AxisPick pick;
    if (pixel > axis.GetFrozenEnd()) {
        const int32_t index = IndexAt(axis, pixel);
        if (index < 0)
            return pick;
        pick.first = pick.last = pick.active = int16_t(index);
    } else {
        pick.whole = true;
        pick.first = 0;
        pick.last = lastIndex;
        pick.active = int16_t(axis.LowestFirst());
    }
    pick.found = true;
    return pick;
}

} // namespace

//===-- Clicks -----------------------------------------------------------------===//

bool CellClickTracker::HitTest(CSSView& view, int32_t x, int32_t y) {
    const SheetPane& pane = view.GetPane();
    return x <= pane.Columns().GetUsedEnd() && y <= pane.Rows().GetUsedEnd();
}

void CellClickTracker::LButtonUp(CSSView& view, UINT, int32_t x, int32_t y) {
    const CellRef cell = ReportedCell(view, x, y);
    view.NotifyClick(cell.GetRow(), cell.GetCol());
    if (view.IsDeletePending() || !view.IsFormatPainting())
        return;
    view.ShowErrorMessage(view.ApplyFormatPaint(), nullptr);
}

namespace {

/// Whether the point lies in the heading corner or a heading strip, within the
/// laid-out rows and columns.
bool InHeadings(const CSSView& view, int32_t x, int32_t y) {
    const SheetPane& pane = view.GetPane();
    const SheetAxis& rows = pane.Rows();
    const SheetAxis& columns = pane.Columns();
    const bool inCellsX = x > columns.GetHeadingEnd() && x <= columns.GetUsedEnd();
    const bool inCellsY = y > rows.GetHeadingEnd() && y <= rows.GetUsedEnd();
    const bool inColumnHeadings = y >= rows.GetOrigin() && y <= rows.GetHeadingEnd();
    const bool inRowHeadings = x >= columns.GetOrigin() && x <= columns.GetHeadingEnd();
    return (inColumnHeadings && (inRowHeadings || inCellsX)) || (inRowHeadings && inCellsY);
}

} // namespace

void CellClickTracker::LButtonDblClk(CSSView& view, UINT, int32_t x, int32_t y) {
    if (PermissionAllows(view, kAllowEditHeaders) && InHeadings(view, x, y)) {
        // A heading's text is edited in the heading-name dialog, which comes with
        // the dialogs; a protected sheet refuses first.
        if (view.GetSheet() && view.GetSheet()->IsProtected())
            view.ShowErrorMessage(SSErrorLockedDocCannotBeModified, nullptr);
        return;
    }
    const CellRef cell = ReportedCell(view, x, y);
    // The host takes the double click when it hears of it; else it opens the cell.
    const bool hostTakesIt = view.WillNotify(kNotifyDblClick);
    view.NotifyDblClick(cell.GetRow(), cell.GetCol());
    if (hostTakesIt || view.IsDeletePending() || !DisplayAllows(view, kAllowInCellEditing))
        return;
    if (cell.GetRow() >= 0 && cell.GetCol() >= 0)
        view.StartCellEdit(FALSE, TRUE, FALSE);
}

void CellClickTracker::RButtonUp(CSSView& view, UINT, int32_t x, int32_t y) {
    const CellRef cell = ReportedCell(view, x, y);
    view.NotifyRClick(cell.GetRow(), cell.GetCol());
}

void CellClickTracker::RButtonDblClk(CSSView& view, UINT, int32_t x, int32_t y) {
    const CellRef cell = ReportedCell(view, x, y);
    view.NotifyRDblClick(cell.GetRow(), cell.GetCol());
}

//===-- Selecting --------------------------------------------------------------===//

void CellSelectTracker::LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y) {
    m_flags = kTrackerScrollsRows | kTrackerScrollsColumns;
    const SheetPane& pane = view.GetPane();
    const AxisPick columns = PickAlong(pane.Columns(), x, kMaxCol);
    const AxisPick rows = PickAlong(pane.Rows(), y, kMaxRow);
    if (!columns.found || !rows.found)
        return;
    // A whole span has nothing to scroll to along its own axis.
    if (columns.whole)
        m_flags &= uint16_t(~kTrackerScrollsColumns);
    if (rows.whole)
        m_flags &= uint16_t(~kTrackerScrollsRows);
    const CellRef corner1(rows.first, columns.first);
    const CellRef corner2(rows.last, columns.last);
    const CellRef active(rows.active, columns.active);
    const bool shift = (keys & MK_SHIFT) != 0;
    const bool control = (keys & MK_CONTROL) != 0;
    CSSSelection& selection = view.GetSelection();

    if (shift && control && (rows.whole || columns.whole)) {
        selection.SetHeadingSelection(rows.whole && columns.whole, columns.whole && !rows.whole,
                                      rows.whole && !columns.whole);
        view.NotifySelChange();
        view.MarkSelectionRepaint();
        view.MarkEditBarTextPending();
        return;
    }
    const bool hadRanges = selection.GetRangeCount() != 0;
    if (!shift && !control)
        selection.Clear();
    if (shift && hadRanges)
        view.ExtendSelection(
            CellRef(rows.whole ? rows.active : rows.first, columns.whole ? columns.active : columns.first),
            TRUE);
    else if (control && hadRanges)
        view.AddSelection(corner1, corner2);
    else
        view.SetSelection(corner1, corner2, active, TRUE);
}

void CellSelectTracker::MouseMove(CSSView& view, UINT, int32_t x, int32_t y) {
    CellRef cell;
    const bool clampRows = ScrollsRows();
    const bool clampColumns = ScrollsColumns();
    const SheetPane& pane = view.GetPane();
    int row = 0, column = 0;
    // Along a whole span the corner keeps its coordinate: the press chose all of it.
    const CellRef corner = view.GetSelection().GetMovingCorner();
    if (clampRows) {
        if (!pane.Rows().PixelToIndex(y, true, row))
            return;
    } else {
        row = corner.GetRow();
    }
    if (clampColumns) {
        if (!pane.Columns().PixelToIndex(x, true, column))
            return;
    } else {
        column = corner.GetCol();
    }
    cell = CellRef(int16_t(row), int16_t(column));
    view.ExtendSelection(cell, TRUE);
}

//===-- Column widths and row heights ------------------------------------------===//

SheetAxis& HeadingSizeTracker::Along(CSSView& view) const {
    return m_rows ? view.GetPane().Rows() : view.GetPane().Columns();
}

SheetAxis& HeadingSizeTracker::Across(CSSView& view) const {
    return m_rows ? view.GetPane().Columns() : view.GetPane().Rows();
}

bool HeadingSizeTracker::HitTest(CSSView& view, int32_t x, int32_t y) {
    if (view.IsEditingInPlace())
        return false;
    const SheetAxis& along = Along(view);
    const SheetAxis& across = Across(view);
    const int32_t position = Coordinate(x, y);
    const int32_t acrossPosition = m_rows ? x : y;
    // The heading strip of the boundaries: the column headings for widths.
    if (across.GetHeadingEnd() < across.GetOrigin() || acrossPosition < across.GetOrigin() ||
        acrossPosition > across.GetHeadingEnd())
        return false;
    constexpr int32_t kReach = 4;
    int32_t best = kReach + 1;
    int32_t index = -2;
    int32_t line = 0;
    int32_t size = 0;
    if (along.GetHeadingEnd() >= along.GetOrigin() && std::abs(position - along.GetHeadingEnd()) <= kReach) {
        best = std::abs(position - along.GetHeadingEnd());
        index = -1;
        line = along.GetHeadingEnd();
        size = along.GetHeadingEnd() - along.GetOrigin() + 1;
    }
    for (int n = 0; n < along.GetEntryCount(); ++n) {
        const AxisEntry& entry = along.GetEntry(n);
        const int32_t distance = std::abs(position - entry.end);
        if (distance <= best) {
            best = distance;
            index = entry.index;
            line = entry.end;
            size = entry.end - entry.start + 1;
        }
    }
    if (index == -2)
        return false;
    m_cursor = m_shownCursor;
    // Right of (below) a boundary after which hidden indexes follow, the drag shows
    // the first of them again from nothing.
    const int32_t next = index + 1;
    if (position > line && next <= along.GetMaximum() && !along.IsShown(next)) {
        index = next;
        size = 0;
        m_cursor = m_hiddenCursor;
    }
    m_index = index;
    m_line = m_pressLine = line;
    m_pressSize = size;
    return true;
}

void HeadingSizeTracker::InvertLine(CSSView& view) const {
    HWND window = view.GetSafeHwnd();
    if (!window)
        return;
    const SheetAxis& across = Across(view);
    const int32_t from = across.GetOrigin();
    const int32_t length = across.GetUsedEnd() - from + 1;
    if (length <= 0)
        return;
    HDC dc = ::GetDC(window);
    if (!dc)
        return;
    if (m_rows)
        ::PatBlt(dc, from, m_line, length, 1, DSTINVERT);
    else
        ::PatBlt(dc, m_line, from, 1, length, DSTINVERT);
    ::ReleaseDC(window, dc);
}

void HeadingSizeTracker::LButtonDown(CSSView& view, UINT, int32_t x, int32_t y) {
    m_pressPosition = Coordinate(x, y);
    m_line = m_pressLine;
    InvertLine(view);
    m_lineShown = true;
}

void HeadingSizeTracker::MouseMove(CSSView& view, UINT, int32_t x, int32_t y) {
    if (!m_lineShown || InDeadTime())
        return;
    // The size never goes below nothing: the line stops at the index's start.
    const int32_t line =
        std::max(m_pressLine + Coordinate(x, y) - m_pressPosition, m_pressLine - m_pressSize);
    if (line == m_line)
        return;
    InvertLine(view);
    m_line = line;
    InvertLine(view);
}

void HeadingSizeTracker::CancelGesture(CSSView& view) {
    if (m_lineShown)
        InvertLine(view);
    m_lineShown = false;
}

void HeadingSizeTracker::LButtonUp(CSSView& view, UINT, int32_t, int32_t) {
    if (!m_lineShown)
        return;
    CancelGesture(view);
    const int32_t moved = m_line - m_pressLine;
    if (moved != 0)
        ApplySize(view, m_pressSize + moved);
}

namespace {

/// Pixels at `perInch` (the pane's zoomed resolution) as twips, to the nearest.
int32_t PixelsToTwipsRounded(int32_t pixels, int32_t perInch) {
    return int32_t((int64_t(pixels) * 1440 + perInch / 2) / perInch);
}

/// The selected ranges of whole columns (`columns`) or rows that hold `index`; none
/// found: the one index. The spans are taken before the first is applied: a change
/// tells the host, which may change the selection.
template <class Apply>
void ForEachSpanHolding(const CSSSelection& selection, bool columns, int32_t index, Apply&& apply) {
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (CSSRange range : selection.GetRanges()) {
        range.Normalize();
        const bool whole = columns ? range.IsWholeColumns() : range.IsWholeRows();
        const int32_t first = columns ? range.firstCol : range.firstRow;
        const int32_t last = columns ? range.lastCol : range.lastRow;
        if (whole && first <= index && index <= last)
            spans.emplace_back(first, last);
    }
    if (spans.empty())
        spans.emplace_back(index, index);
    for (const auto& [first, last] : spans)
        apply(first, last);
}

} // namespace

void HeadingSizeTracker::ApplySize(CSSView& view, int32_t pixels) const {
    const SheetPane& pane = view.GetPane();
    if (!pane.IsDeviceSetUp() || !view.GetBook())
        return;
    ViewPin pin(&view);
    SheetGroupIter group(&view);
    if (m_rows) {
        const int32_t twips = std::clamp(PixelsToTwipsRounded(pixels, pane.zoomedPerInchY), 0, 28800);
        if (m_index < 0) {
            SheetGroup::SetColHdrHeight(group, uint16_t(twips));
            return;
        }
        ForEachSpanHolding(view.GetSelection(), false, m_index, [&](int32_t first, int32_t last) {
            SheetGroup::SetRowHeight(group, first, last, uint16_t(twips), false, false);
            if (twips > 0)
                SheetGroup::SetRowHidden(group, first, last, false);
        });
        return;
    }
    int32_t width = 0;
    if (view.GetBook()->KeepsWidthsInTwips())
        width = PixelsToTwipsRounded(pixels, pane.zoomedPerInchX);
    else if (const int32_t digit = pane.GetDigitWidth(); digit > 0)
        width = int32_t((int64_t(pixels) * 256 + digit / 2) / digit);
    width = std::clamp(width, 0, 65280);
    // Formulas show their columns twice as wide.
    if (view.GetSettings().displayFlags & kShowFormulas)
        width /= 2;
    if (m_index < 0) {
        SheetGroup::SetRowHdrWidth(group, uint16_t(width));
        return;
    }
    ForEachSpanHolding(view.GetSelection(), true, m_index, [&](int32_t first, int32_t last) {
        SheetGroup::SetColWidth(group, first, last, uint16_t(width), false);
        if (width > 0)
            SheetGroup::SetColHidden(group, first, last, false);
    });
}

void HeadingSizeTracker::LButtonDblClk(CSSView& view, UINT, int32_t, int32_t) {
    if (m_index < 0 || !view.GetBook())
        return;
    ViewPin pin(&view);
    if (m_rows) {
        if (!view.GetSheet())
            return;
        // Measured at the next idle pass; until then the rows take the default.
        const uint16_t height = view.GetSheet()->RowSizes().DefaultSize();
        SheetGroupIter group(&view);
        ForEachSpanHolding(view.GetSelection(), false, m_index, [&](int32_t first, int32_t last) {
            SheetGroup::SetRowHeight(group, first, last, height, true, false);
        });
        return;
    }
    ForEachSpanHolding(view.GetSelection(), true, m_index, [&](int32_t first, int32_t last) {
        view.AutoFitColWidths(CSSRange(0, int16_t(first), kMaxRow, int16_t(last)), FALSE);
    });
}
