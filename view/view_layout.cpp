//===- view/view_layout.cpp - The view's client layout, scroll bars and format painter ===//
//
// The client area from the top: the edit bar, the tab strip when the tabs are at the
// top, the pane, and the bottom strip that the tabs (with their arrows and the split
// box) share with the horizontal scroll bar by the tab share; the vertical scroll bar
// lies right of the pane. The bars and the tab strip overlap the pane's last pixel,
// so the pane's closing grid line is hidden under them. Sizes come from the system
// metrics of the scroll bars, never from figures of our own.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/graphic_object.h"
#include "model/sheet.h"
#include "model/sheet_group.h"

#include <algorithm>
#include <string>
#include <vector>

//===-- Scroll bars ------------------------------------------------------------===//

SheetScrollBar::SheetScrollBar(CSSView& view, SheetAxis& axis, const uint16_t& showSetting)
    : m_view(view), m_showSetting(showSetting), m_axis(axis) {}

bool SheetScrollBar::IsVertical() const {
    return m_axis.IsRows();
}

void SheetScrollBar::MakeControl() {
    const DWORD style = WS_CHILD | (IsVertical() ? SBS_VERT : SBS_HORZ);
    if (!Create(style, CSSRect(), &m_view, IsVertical() ? kVerticalId : kHorizontalId))
        return;
    ::SetScrollRange(m_hWnd, SB_CTL, 0, kThumbRange, FALSE);
    m_placed = CSSRect();
    m_shown = false;
    m_view.SetInvalidationPending(FALSE);
}

void SheetScrollBar::Place(const CSSRect& rect, bool show) {
    // A bar belongs to the window it was made in: a view given another window makes
    // its bars again there.
    if (m_hWnd && ::GetParent(m_hWnd) != m_view.GetSafeHwnd())
        DestroyWindow();
    if (!m_hWnd)
        MakeControl();
    if (!show) {
        Show(false);
        return;
    }
    Show(true);
    if (m_hWnd && rect != m_placed) {
        m_placed = rect;
        ::MoveWindow(m_hWnd, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
        m_view.SetInvalidationPending(FALSE);
    }
}

void SheetScrollBar::Show(bool on) {
    if (!m_hWnd) {
        m_shown = false;
        return;
    }
    if (on == m_shown)
        return;
    m_shown = on;
    ::ShowWindow(m_hWnd, on ? SW_SHOWNA : SW_HIDE);
    m_view.SetInvalidationPending(FALSE);
}

bool SheetScrollBar::WantsToShow(int32_t low) const {
    if (!m_hWnd || !(m_view.GetWindowState() & kViewWindowVisible))
        return false;
    switch (m_showSetting) {
    case 1:
        return true;
    case 2: {
        const bool attended = CSSView::GetActiveView() == &m_view || m_view.IsMessageBoxOpen();
        const bool canScroll = m_axis.GetFirst() > low || m_axis.GetLastFullyVisible() < m_axis.GetMaximum();
        return attended && canScroll;
    }
    default:
        return false;
    }
}

void SheetScrollBar::Update(int32_t low, int32_t high) {
    const bool wanted = WantsToShow(low);
    if (wanted) {
        high = std::min(high, int32_t(m_axis.GetScrollLimit()));
        const int32_t first = std::min(int32_t(m_axis.GetFirst()), high);
        const int32_t position =
            high > low ? int32_t((int64_t(first - low) * kThumbRange + (high - low) / 2) / (high - low)) : 0;
        if (position != m_position) {
            m_position = position;
            ::SetScrollPos(m_hWnd, SB_CTL, position, TRUE);
        }
    }
    if (wanted == m_wanted)
        return;
    // Showing or hiding a bar resizes the pane: never under a held button.
    if (::GetKeyState(VK_LBUTTON) < 0) {
        m_view.AddStateFlags(kViewScrollBarsPending);
        return;
    }
    m_wanted = wanted;
    m_view.AddStateFlags(kViewLayoutPending | kViewTabsLayoutPending);
}

void CSSView::UpdateScrollBars() {
    ClearStateFlags(kViewScrollBarsPending);
    // The limits are kept current without a window too: scrolling is clamped by them.
    m_pane.Rows().UpdateScrollLimit();
    m_pane.Columns().UpdateScrollLimit();
    if (!(m_windowState & kViewWindowVisible))
        return;
    m_vScrollBar.Update(m_pane.Rows().LowestFirst(), kPaneLastRow);
    m_hScrollBar.Update(m_pane.Columns().LowestFirst(), kPaneLastCol);
}

//===-- Client layout ----------------------------------------------------------===//

namespace {

bool IsEmpty(const CSSRect& rect) {
    return rect.Width() <= 0 || rect.Height() <= 0;
}

/// `rect` widened by `extra` pixels to the right.
CSSRect WidenedRight(const CSSRect& rect, int32_t extra) {
    return CSSRect(rect.left, rect.top, rect.right + extra, rect.bottom);
}

/// Invalidates each rectangle `region` is made of.
void InvalidateRegionRects(CSSView& view, HRGN region) {
    const DWORD size = ::GetRegionData(region, 0, nullptr);
    if (size == 0)
        return;
    std::vector<unsigned char> bytes(size);
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    if (::GetRegionData(region, size, data) == 0) {
        view.Invalidate(nullptr);
        return;
    }
    const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD n = 0; n < data->rdh.nCount; ++n) {
        const CSSRect rect(rects[n]);
        view.Invalidate(&rect);
    }
}

} // namespace

void CSSView::PlaceTabArrows(const CSSRect& rect) {
    if (m_tabArrows.GetSafeHwnd() && ::GetParent(m_tabArrows.GetSafeHwnd()) != m_hWnd)
        m_tabArrows.DestroyWindow();
    if (IsEmpty(rect)) {
        if (m_tabArrows.GetSafeHwnd())
            ::ShowWindow(m_tabArrows.GetSafeHwnd(), SW_HIDE);
        return;
    }
    if (!m_tabArrows.GetSafeHwnd()) {
        m_tabArrows.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, rect, this, kTabArrowsId);
        return;
    }
    ::MoveWindow(m_tabArrows.GetSafeHwnd(), rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    ::ShowWindow(m_tabArrows.GetSafeHwnd(), SW_SHOWNA);
}

void CSSView::InvalidateTabAreaChange(const CSSRect& before, const CSSRect& after) {
    if (before == after)
        return;
    if (before.left == after.left && before.top == after.top && before.bottom == after.bottom) {
        // Only the right edge moved: the strip between the edges, with the split box.
        const CSSRect strip(std::min(before.right, after.right), after.top,
                            std::max(before.right, after.right) + kSplitBoxWidth, after.bottom);
        Invalidate(&strip);
    } else {
        const CSSRect old = WidenedRight(before, kSplitBoxWidth);
        const CSSRect now = WidenedRight(after, kSplitBoxWidth);
        Invalidate(&old);
        Invalidate(&now);
    }
    AddStateFlags(kViewTabsLayoutPending);
}

void CSSView::InvalidatePaneChange(const CSSRect& before, const CSSRect& after) {
    if (!(m_windowState & kViewWindowVisible)) {
        Invalidate(nullptr);
        return;
    }
    // What either rectangle covers and the other does not.
    CSSRgn changed;
    CSSRgn other;
    if (changed.CreateRectRgn(before.left, before.top, before.right, before.bottom) &&
        other.CreateRectRgn(after.left, after.top, after.right, after.bottom) &&
        changed.CombineRgn(&changed, &other, RGN_XOR) != ERROR) {
        InvalidateRegionRects(*this, changed.GetHandle());
    } else {
        Invalidate(nullptr);
    }
    const CSSRect corner(after.right, after.bottom, m_clientRect.right, m_clientRect.bottom);
    if (!IsEmpty(corner))
        Invalidate(&corner);
}

void CSSView::LayoutWindow() {
    ClearStateFlags(kViewLayoutPending);
    if (IsEmpty(m_clientRect)) {
        AddStateFlags(kViewSelectionRepaint);
        return;
    }
    const bool windowed = (m_windowState & kViewWindowVisible) != 0;
    const CSSRect& client = m_clientRect;
    CSSRect pane = client;

    // The edit bar, full width at the top.
    if (windowed && (m_windowInfo.windowFlags & kShowEditBar)) {
        m_editBarRect = CSSRect(client.left, client.top, client.right, client.top + kEditBarHeight);
        PlaceEditBar(&m_editBarRect);
        pane.top = m_editBarRect.bottom;
    } else {
        m_editBarRect = CSSRect();
        PlaceEditBar(nullptr);
    }

    const int32_t barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    const int32_t barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    const int32_t arrowsWidth = 2 * ::GetSystemMetrics(SM_CXHSCROLL);
    const bool tabsTop = m_windowInfo.showTabs == 2;
    const bool tabsBottom = m_windowInfo.showTabs == 1;
    const bool hBar = windowed && m_hScrollBar.IsWanted();
    const bool vBar = windowed && m_vScrollBar.IsWanted();
    const int32_t stripTop = pane.top;
    if (tabsTop)
        pane.top += barHeight - 1;
    if (hBar || tabsBottom)
        pane.bottom -= barHeight - 1;
    if (vBar)
        pane.right -= barWidth - 1;

    CSSRect tabArea;
    CSSRect arrows;
    CSSRect split;
    CSSRect hBarRect;
    const int32_t bottomTop = client.bottom - barHeight;
    if (tabsBottom) {
        const int32_t width = pane.Width();
        const int32_t tabsWidth = hBar ? TabShareWidth(m_windowInfo.tabShare, width) : width;
        const int32_t splitPoint = std::max(0, std::min(tabsWidth - kSplitBoxWidth, width - kSplitBoxWidth));
        const int32_t arrowsRight = pane.left + std::min(arrowsWidth, splitPoint);
        arrows = CSSRect(pane.left, bottomTop, arrowsRight, client.bottom);
        tabArea = CSSRect(arrowsRight, bottomTop, pane.left + splitPoint, client.bottom);
        split = CSSRect(pane.left + splitPoint, bottomTop, pane.left + splitPoint + kSplitBoxWidth,
                        client.bottom);
        hBarRect = CSSRect(split.right, bottomTop, pane.right, client.bottom);
    } else {
        if (tabsTop) {
            const int32_t arrowsRight = client.left + std::min(arrowsWidth, client.Width());
            arrows = CSSRect(client.left, stripTop, arrowsRight, stripTop + barHeight);
            tabArea = CSSRect(arrowsRight, stripTop, client.right, stripTop + barHeight);
        }
        hBarRect = CSSRect(client.left, bottomTop, pane.right, client.bottom);
    }
    const CSSRect vBarRect(pane.right - 1, pane.top, client.right, pane.bottom);

    if (m_hWnd) {
        m_hScrollBar.Place(hBarRect, hBar);
        m_vScrollBar.Place(vBarRect, vBar);
        PlaceTabArrows(windowed ? arrows : CSSRect());
    }
    m_tabArrowsRect = arrows;
    m_splitBox = split;
    const CSSRect oldTabArea = m_tabArea;
    m_tabArea = tabArea;
    InvalidateTabAreaChange(oldTabArea, tabArea);

    const CSSRect oldPane = m_pane.GetSheetArea();
    if (pane != oldPane) {
        InvalidatePaneChange(oldPane, pane);
        m_pane.SetSheetArea(pane);
    }
    AddStateFlags(kViewSelectionRepaint);
}

//===-- Naming the selected objects --------------------------------------------===//

int32_t CSSView::SetSelectedObjectsName(const char* name) {
    try {
        const int32_t count = m_selection.CountObjects();
        for (int32_t n = 0; n < count; ++n) {
            GraphicObject* object = m_selection.GetObjectAt(n);
            if (!object)
                continue;
            if (m_sheet)
                m_sheet->MarkViewsDirty();
            object->SetName(name);
        }
    } catch (...) {
        return CurrentExceptionToCode(SSErrorNoMemory);
    }
    return SSErrorNone;
}

//===-- The format painter -----------------------------------------------------===//

namespace {

/// Past this many new cells the user is asked before a mixed format is copied; a
/// target smaller than it is never counted.
constexpr uint64_t kFormatPaintCellsAsked = 100;

uint64_t CellCount(const CSSRange& range) {
    return uint64_t(range.lastRow - range.firstRow + 1) * uint64_t(range.lastCol - range.firstCol + 1);
}

bool Overlaps(const CSSRange& a, const CSSRange& b) {
    return a.firstRow <= b.lastRow && b.firstRow <= a.lastRow && a.firstCol <= b.lastCol &&
           b.firstCol <= a.lastCol;
}

/// The one cell format every cell of `source` has on every selected sheet, or -1
/// when a cell is missing or the formats differ.
int32_t UniformSourceFormat(ModelView& view, const CSSRange& source) {
    int32_t format = -1;
    SheetGroupIter iter(&view);
    while (iter.NextSelectedSheet()) {
        for (int row = source.firstRow; row <= source.lastRow; ++row) {
            for (int column = source.firstCol; column <= source.lastCol; ++column) {
                const ValueCell* cell = iter.sheet->CellAt(row, column);
                if (!cell)
                    return -1;
                if (format >= 0 && cell->GetFormatIndex() != format)
                    return -1;
                format = cell->GetFormatIndex();
            }
        }
    }
    return format;
}

/// The cells of `target` that do not exist yet, over the selected sheets.
uint64_t MissingCells(ModelView& view, const CSSRange& target) {
    uint64_t missing = 0;
    SheetGroupIter iter(&view);
    while (iter.NextSelectedSheet()) {
        for (int row = target.firstRow; row <= target.lastRow; ++row)
            for (int column = target.firstCol; column <= target.lastCol; ++column)
                if (!iter.sheet->CellAt(row, column))
                    ++missing;
    }
    return missing;
}

} // namespace

int32_t CSSView::ApplyFormatPaint() {
    if (!IsFormatPainting())
        return SSErrorNone;
    CancelFormatPaint();
    if (m_selection.GetRangeCount() != 1)
        return SSErrorOnlyOneRange;
    const CSSRange source = m_formatPaintSource;
    const CSSRange target = m_selection.GetRanges()[0];
    if (Overlaps(source, target)) {
        ErrorBox("Unable to copy formats in overlapping ranges.", nullptr);
        return SSErrorCancel;
    }
    const CellRef targetFirst(target.firstRow, target.firstCol);
    const CellRef targetLast(target.lastRow, target.lastCol);
    const int32_t format = UniformSourceFormat(*this, source);
    if (format >= 0) {
        SheetGroupIter iter(this);
        return SheetGroup::SetRangeCellFormat(iter, targetFirst, targetLast, uint16_t(format));
    }
    if (CellCount(target) >= kFormatPaintCellsAsked) {
        const uint64_t created = MissingCells(*this, target);
        if (created > kFormatPaintCellsAsked) {
            // The count goes into the text by hand: a message text is never a format.
            const std::string question = "Copying this format will create " + std::to_string(created) +
                                         " new cells.\n\nDo you wish to continue?";
            if (MessageBox(question.c_str(), "Format Painter", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) !=
                IDYES)
                return SSErrorCancel;
        }
    }
    SheetGroupIter iter(this);
    return SheetGroup::CopyRange(iter, targetFirst, targetLast, CellRef(source.firstRow, source.firstCol),
                                 CellRef(source.lastRow, source.lastCol), true, false, ZtPasteFormats, 0);
}
