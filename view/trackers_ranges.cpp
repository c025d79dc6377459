//===- view/trackers_ranges.cpp - Moving, copying and filling the selected range ---===//
//
// Both gestures change the cells of every selected sheet in two steps: the cells in
// the way are cleared, then the source is moved or copied over them. A sheet further
// down the selection may refuse (a locked range on a protected sheet) or memory may
// run out half way: so every selected sheet is checked first, and both steps run in
// one workbook transaction that is rolled back when either fails. A rollback moves
// the view to the book's snapshot, so the book and the sheet are looked up again
// from the view afterwards, never kept from before.
//
//===----------------------------------------------------------------------===//

#include "view/tracker_support.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/sheet.h"
#include "model/sheet_group.h"
#include "view/clipboard_data.h"

#include <algorithm>

using namespace TrackerSupport;

namespace {

/// Runs `change` on the view's selected sheets inside a transaction of the view's
/// book once `check` passed on them: committed when it answers 0, rolled back
/// otherwise (and when it throws). The transaction nests inside any the host has
/// open. The answer is the first failure's code, else 0.
template <class Check, class Change>
int32_t ChangeSelectedSheetsWhole(CSSView& view, Check&& check, Change&& change) {
    ViewPin pin(&view);
    CSSBook* book = view.GetBook();
    if (!book || !view.GetSheet())
        return SSErrorNoTable;
    SheetGroupIter group(&view);
    if (const int32_t code = check(group))
        return code;
    if (const int32_t code = book->TransactStart())
        return code;
    int32_t code = SSErrorNone;
    try {
        code = change(group);
    } catch (...) {
        code = CurrentExceptionToCode(SSErrorNoMemory);
    }
    // The host may have ended the transaction or given the view another book while
    // it was told of the change: only the view's own transaction is ended here.
    CSSBook* live = view.GetBook();
    if (live != book || live->GetSnapshot() == nullptr)
        return code;
    if (code == SSErrorNone)
        live->TransactCommit();
    else
        live->TransactRollback();
    return code;
}

/// Clears the parts of `target` that lie outside `keep` on every selected sheet:
/// what `keep` holds is the source, which must stay until it has moved.
int32_t ClearOutside(SheetGroupIter& group, const CSSRange& target, const CSSRange& keep) {
    CSSRange overlap;
    if (!overlap.Intersect(target, keep))
        return SheetGroup::ClearRange(group, target, target.IsWholeRows(), false, ZtClearAll, false);
    for (const CSSRange& band : target.Subtract(keep))
        if (const int32_t code =
                SheetGroup::ClearRange(group, band, band.IsWholeRows(), false, ZtClearAll, false))
            return code;
    return SSErrorNone;
}

/// `range` moved by the offsets.
CSSRange Offset(const CSSRange& range, int32_t rows, int32_t columns) {
    return CSSRange(int16_t(range.firstRow + rows), int16_t(range.firstCol + columns),
                    int16_t(range.lastRow + rows), int16_t(range.lastCol + columns));
}

/// `offset` limited so that first..last moved by it stays within low..high; a span
/// that covers the whole axis stays where it is.
int32_t LimitOffset(int32_t offset, int32_t first, int32_t last, int32_t low, int32_t high) {
    if (first <= 0 && last >= high)
        return 0;
    offset = std::min(offset, high - last);
    return std::max(offset, low - first);
}

/// Whether the view's selection is still exactly `range`.
bool SingleRangeIs(const CSSView& view, const CSSRange& range) {
    CSSRange selected;
    return SingleRange(view, selected) && selected == range;
}

} // namespace

//===-- Moving and copying a range ---------------------------------------------===//

bool MoveRangeTracker::HitTest(CSSView& view, int32_t x, int32_t y) {
    CSSRange range;
    if (!DisplayAllows(view, kAllowMoveRange) || view.IsEditingInPlace() || !SingleRange(view, range))
        return false;
    CSSRect rect;
    if (!view.GetCellRangeRect(range, CSSView::kAllParts, rect))
        return false;
    // The rectangle's right and bottom pixels are its grid lines: the edges are
    // left, right, top and bottom lines, and a point just outside is pulled on.
    const int32_t left = rect.left, right = rect.right, top = rect.top, bottom = rect.bottom;
    constexpr int32_t kPull = 3;
    if (x >= left - kPull && x < left)
        x = left;
    else if (x > right && x <= right + kPull)
        x = right;
    if (y >= top - kPull && y < top)
        y = top;
    else if (y > bottom && y <= bottom + kPull)
        y = bottom;
    const bool insideX = x >= left && x <= right;
    const bool insideY = y >= top && y <= bottom;
    return ((x == left || x == right) && insideY) || ((y == top || y == bottom) && insideX);
}

void MoveRangeTracker::LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y) {
    CSSRange range;
    if (!SingleRange(view, range))
        return;
    CellRef start;
    if (!view.PixelToCell(x, y, true, true, start))
        return;
    const CSSSelection& selection = view.GetSelection();
    m_pressed = true;
    m_copy = (keys & MK_CONTROL) != 0;
    m_pressKeys = keys;
    m_pressPoint = POINT{x, y};
    m_startCell = start;
    m_savedActive = selection.GetActiveCell();
    m_savedAnchor = selection.GetAnchor();
    m_savedCorner = selection.GetMovingCorner();
    m_source = range;
    m_rowOffset = m_colOffset = 0;
}

void MoveRangeTracker::MouseMove(CSSView& view, UINT keys, int32_t x, int32_t y) {
    if (!m_pressed || InDeadTime())
        return;
    m_copy = (keys & MK_CONTROL) != 0;
    CellRef cell;
    if (!view.PixelToCell(x, y, true, true, cell))
        return;
    if (view.GetSelection().CountObjects() == 0 && LeavesView(view, x, y)) {
        DragOut(view);
        return;
    }
    const int32_t rows = LimitOffset(cell.GetRow() - m_startCell.GetRow(), m_source.firstRow,
                                     m_source.lastRow, view.LowestTopRow(), kMaxRow);
    const int32_t columns = LimitOffset(cell.GetCol() - m_startCell.GetCol(), m_source.firstCol,
                                        m_source.lastCol, view.LowestLeftCol(), kMaxCol);
    if (rows == m_rowOffset && columns == m_colOffset)
        return;
    m_rowOffset = rows;
    m_colOffset = columns;
    const CSSRange moved = Offset(m_source, rows, columns);
    const CellRef active(int16_t(m_savedActive.GetRow() + rows), int16_t(m_savedActive.GetCol() + columns));
    view.SetSelection(moved.FirstCorner(), moved.LastCorner(), active, TRUE);
}

bool MoveRangeTracker::LeavesView(CSSView& view, int32_t x, int32_t y) {
    // The sheet area is widened so that a drag to the headings or just past the last
    // visible cell still auto-scrolls instead of leaving.
    constexpr int32_t kLeaveMargin = 12;
    RECT area = view.GetSheetAreaRect().ToRECT();
    ::InflateRect(&area, kLeaveMargin, kLeaveMargin);
    if (!::PtInRect(&area, POINT{x, y}))
        return true;
    HWND window = view.GetSafeHwnd();
    if (window == nullptr)
        return false;
    POINT screen{x, y};
    ::ClientToScreen(window, &screen);
    HWND under = ::WindowFromPoint(screen);
    return under != window && !::IsChild(window, under);
}

void MoveRangeTracker::DragOut(CSSView& view) {
    // The gesture ends here: the drag loop owns the mouse until the drop.
    const CSSRange source = m_source;
    const UINT pressKeys = m_pressKeys;
    const POINT pressPoint = m_pressPoint;
    m_pressed = false;
    view.SetSelection(m_savedAnchor, m_savedCorner, m_savedActive, TRUE);
    view.CancelTracking();
    view.SetTrackerCursor();
    ViewPin pin(&view);
    ZtDataObject* data = nullptr;
    if (ZtDataObject::CreateForCopy(view, data) != SSErrorNone)
        return;
    const DWORD effect = data->StartDrag(view.GetSafeHwnd());
    data->NonDelegatingUnknown()->Release();
    if (view.IsDeletePending() || view.GetSheet() == nullptr)
        return;
    if (effect & DROPEFFECT_MOVE) {
        // The target took the values; the source keeps its formats, as a cut would not.
        if (SingleRangeIs(view, source))
            view.EditClear(ZtClearValues, FALSE);
        view.MarkEditBarTextPending();
    } else if (effect == DROPEFFECT_NONE && view.GetSafeHwnd()) {
        // Nothing was dropped: the press counts as a plain click at its point.
        view.OnLButtonDown(pressKeys, pressPoint.x, pressPoint.y);
    }
}

void MoveRangeTracker::CancelGesture(CSSView&) {
    m_pressed = false;
}

void MoveRangeTracker::LButtonUp(CSSView& view, UINT, int32_t, int32_t) {
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_rowOffset == 0 && m_colOffset == 0)
        return;
    // The host hears of the change and may start a gesture of its own meanwhile:
    // what this one needs afterwards is taken out of the shared tracker first.
    const CSSRange source = m_source;
    const CSSRange dest = Offset(source, m_rowOffset, m_colOffset);
    const int32_t rows = m_rowOffset, columns = m_colOffset;
    const bool copy = m_copy;
    const CellRef anchor = m_savedAnchor, corner = m_savedCorner, active = m_savedActive;
    const int32_t code = ChangeSelectedSheetsWhole(
        view,
        [&](SheetGroupIter& group) {
            if (const int32_t locked =
                    SheetGroup::CheckRangeUnlocked(group, dest.FirstCorner(), dest.LastCorner()))
                return locked;
            return copy ? SSErrorNone
                        : SheetGroup::CheckRangeUnlocked(group, source.FirstCorner(), source.LastCorner());
        },
        [&](SheetGroupIter& group) {
            if (const int32_t cleared = ClearOutside(group, dest, source))
                return cleared;
            if (copy)
                return int32_t(SheetGroup::CopyRange(group, dest.FirstCorner(), dest.LastCorner(),
                                                     source.FirstCorner(), source.LastCorner(), false, false,
                                                     ZtPasteAll, 0));
            return int32_t(AdjustReferencesOnSheets(group, source, rows, columns, false, false, 0));
        });
    if (view.IsDeletePending())
        return;
    if (code != SSErrorNone) {
        // Nothing moved: the selection goes back to the source.
        view.SetSelection(anchor, corner, active, TRUE);
        view.ShowErrorMessage(code, nullptr);
        return;
    }
    view.MarkEditBarTextPending();
}

//===-- The fill handle --------------------------------------------------------===//

bool FillHandleTracker::HitTest(CSSView& view, int32_t x, int32_t y) {
    CSSRange range;
    if (!DisplayAllows(view, kAllowFillRange) || view.IsEditingInPlace() || !SingleRange(view, range))
        return false;
    CSSRect rect;
    if (!view.GetCellRangeRect(range, CSSView::kAllParts, rect))
        return false;
    // The handle is the small square over the range's bottom-right grid corner.
    const int32_t right = rect.right + 1, bottom = rect.bottom + 1;
    if (x < right - 1 || x > right + 5 || y < bottom - 1 || y > bottom + 5)
        return false;
    const CellRef active = view.GetSelection().GetActiveCell();
    view.GetSelection().SelectRange(range.FirstCorner(), range.LastCorner(), active);
    m_source = range;
    m_lastCorner = range.LastCorner();
    m_armed = true;
    return true;
}

void FillHandleTracker::MouseMove(CSSView& view, UINT, int32_t x, int32_t y) {
    if (!m_armed || InDeadTime())
        return;
    CellRef cell;
    if (!view.PixelToCell(x, y, true, true, cell))
        return;
    // The fill goes one way only, down or right of the last corner, whichever the
    // pointer went further.
    const int32_t row = std::max<int32_t>(cell.GetRow(), m_lastCorner.GetRow());
    const int32_t column = std::max<int32_t>(cell.GetCol(), m_lastCorner.GetCol());
    if (row - m_lastCorner.GetRow() > column - m_lastCorner.GetCol())
        cell = CellRef(int16_t(row), m_lastCorner.GetCol());
    else
        cell = CellRef(m_lastCorner.GetRow(), int16_t(column));
    view.ExtendSelection(cell, TRUE);
}

void FillHandleTracker::CancelGesture(CSSView&) {
    m_armed = false;
}

void FillHandleTracker::LButtonUp(CSSView& view, UINT, int32_t, int32_t) {
    if (!m_armed)
        return;
    m_armed = false;
    CSSRange filled;
    if (!SingleRange(view, filled))
        return;
    const CSSRange source = m_source;
    const bool down = filled.lastRow > source.lastRow;
    if (!down && filled.lastCol <= source.lastCol)
        return;
    const CSSRange extension =
        down ? CSSRange(int16_t(source.lastRow + 1), source.firstCol, filled.lastRow, source.lastCol)
             : CSSRange(source.firstRow, int16_t(source.lastCol + 1), source.lastRow, filled.lastCol);
    const bool autoFill = PermissionAllows(view, kAllowAutoFill);
    const int32_t code = ChangeSelectedSheetsWhole(
        view,
        [&](SheetGroupIter& group) {
            return int32_t(
                SheetGroup::CheckRangeUnlocked(group, extension.FirstCorner(), extension.LastCorner()));
        },
        [&](SheetGroupIter& group) -> int32_t {
            if (const int32_t cleared = SheetGroup::ClearRange(group, extension, extension.IsWholeRows(),
                                                               false, ZtClearAll, false))
                return cleared;
            if (const int32_t copied = SheetGroup::CopyRange(
                    group, extension.FirstCorner(), extension.LastCorner(), source.FirstCorner(),
                    source.LastCorner(), false, false, ZtPasteAll, 0))
                return copied;
            if (!autoFill)
                return SSErrorNone;
            // A list run continues in each column (row) of the source; a source that
            // is no list run keeps its copy.
            const int32_t length = down ? extension.lastRow - extension.firstRow + 1
                                        : extension.lastCol - extension.firstCol + 1;
            const int32_t back = down ? source.lastRow - source.firstRow : source.lastCol - source.firstCol;
            const int32_t lines =
                down ? source.lastCol - source.firstCol + 1 : source.lastRow - source.firstRow + 1;
            for (int32_t n = 0; n < lines; ++n) {
                const CellRef anchor = down ? CellRef(source.lastRow, int16_t(source.firstCol + n))
                                            : CellRef(int16_t(source.firstRow + n), source.lastCol);
                const int result = down ? SheetGroup::AutoFill(group, anchor, length, 0, back, 0, 1)
                                        : SheetGroup::AutoFill(group, anchor, 0, length, 0, back, 1);
                if (result != SSErrorNone && result != 1)
                    return result;
            }
            return SSErrorNone;
        });
    if (view.IsDeletePending())
        return;
    if (code != SSErrorNone) {
        // A rollback reloads the view: its active cell may lie anywhere now.
        const CellRef active = view.GetSelection().GetActiveCell();
        view.SetSelection(source.FirstCorner(), source.LastCorner(),
                          source.Contains(active) ? active : source.FirstCorner(), TRUE);
        view.ShowErrorMessage(code, nullptr);
        return;
    }
    view.MarkEditBarTextPending();
}
