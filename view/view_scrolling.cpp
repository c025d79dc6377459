//===- view/view_scrolling.cpp - Applying scroll requests to the window --------------===//
//
// The axes hold scroll requests; ScrollNow lays them out against the layout before
// and moves the window's pixels by the difference (ScrollWindow), so that only the
// strips the move uncovered are painted. With frozen rows and columns a move in both
// directions also shifts the headings and frozen parts along one axis only: those
// two bands are painted again too. The selection highlight moves with the pixels and
// is corrected by inverting the difference between the moved old region and the new
// one, never by repainting cells.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "foundation/device_context.h"
#include "model/book.h"
#include "model/draw_state.h"

#include <algorithm>
#include <vector>

bool CSSView::LayoutPending() const {
    return (m_stateFlags & kViewLayoutPending) || m_pane.Rows().IsRequestPending() ||
           m_pane.Columns().IsRequestPending();
}

bool CSSView::RowLayoutPending() const {
    return (m_stateFlags & kViewLayoutPending) || m_pane.Rows().IsRequestPending();
}

void CSSView::ScrollNow() {
    if (!IsRepaintOn()) {
        UpdatePane();
        return;
    }
    if (!m_hWnd) {
        const CSSRect area = GetSheetAreaRect();
        Invalidate(&area);
        return;
    }
    // Settings the axes have not taken yet, or a layout to come, change more than a
    // scroll: the view is painted whole.
    if ((m_stateFlags & kViewLayoutPending) || m_axesRefresh || !m_pane.IsDeviceSetUp()) {
        UpdatePane();
        Invalidate(nullptr);
        return;
    }
    SheetAxis& rows = m_pane.Rows();
    SheetAxis& columns = m_pane.Columns();
    CSSRect band(0, 0, columns.GetUsedEnd() + 4, rows.GetUsedEnd() + 4);
    const bool rowsAsked = rows.IsRequestPending();
    const bool columnsAsked = columns.IsRequestPending();
    int32_t dx = 0, dy = 0;
    bool rowsMove = false, columnsMove = false;
    if (rowsAsked) {
        int32_t end = 0;
        rowsMove = rows.ScrollDelta(dy, end) != 0;
        band.top = rows.GetFrozenEnd() + 1;
        band.bottom = end;
    }
    if (columnsAsked) {
        int32_t end = 0;
        columnsMove = columns.ScrollDelta(dx, end) != 0;
        band.left = columns.GetFrozenEnd() + 1;
        band.right = end;
    }
    // What the view shows from now on is its scroll position.
    m_settings.leftCol = uint16_t(columns.GetScrollPosition());
    m_settings.topRow = uint16_t(rows.GetScrollPosition());
    UpdateScrollBars();
    if (LayoutPending()) {
        UpdatePane();
        Invalidate(nullptr);
        return;
    }
    if (!rowsAsked && !columnsAsked)
        return;
    m_pane.MarkObjectsForPlacing();
    const bool both = rowsAsked && columnsAsked;
    if (both ? (rowsMove && columnsMove) : (rowsMove || columnsMove))
        ScrollWindowBy(dx, dy, band);
    else if (both)
        Invalidate(nullptr);
    else
        Invalidate(&band);
    // The editor is a child window: the pixels moved under it, it did not.
    PlaceInCellEditor();
}

namespace {

/// The strips a move of (dx, dy) uncovers in `band`, the horizontal one first and the
/// vertical one cut so as not to overlap it; `band` becomes the moved pixels.
void UncoveredStrips(CSSRect& band, int32_t dx, int32_t dy, std::vector<CSSRect>& strips) {
    if (dy > 0) {
        strips.emplace_back(band.left, band.top, band.right, band.top + dy);
        band.top += dy;
    } else if (dy < 0) {
        strips.emplace_back(band.left, band.bottom + dy, band.right, band.bottom);
        band.bottom += dy;
    }
    if (dx > 0) {
        strips.emplace_back(band.left, band.top, band.left + dx, band.bottom);
        band.left += dx;
    } else if (dx < 0) {
        strips.emplace_back(band.right + dx, band.top, band.right, band.bottom);
        band.right += dx;
    }
}

bool Meets(const CSSRect& a, const CSSRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

int32_t CSSView::ScrollWindowBy(int32_t dx, int32_t dy, const CSSRect& bandIn) {
    if (dx == 0 && dy == 0)
        return 0;
    const SheetAxis& rows = m_pane.Rows();
    const SheetAxis& columns = m_pane.Columns();
    CSSRect band(bandIn.left, bandIn.top, bandIn.right + 1, bandIn.bottom + 1);
    band.right = std::min(band.right, columns.GetExtent());
    band.top = std::max(band.top, rows.GetOrigin());
    band.bottom = std::min(band.bottom, rows.GetExtent());
    if (!m_hWnd)
        return 1;
    const RECT scrolled = band.ToRECT();
    ::ScrollWindow(m_hWnd, dx, dy, &scrolled, &scrolled);
    m_currentTracker->ViewScrolled(dx, dy);

    std::vector<CSSRect> paint;
    if (dx != 0 && dy != 0) {
        // The headings and frozen parts moved along one axis with the band: they are
        // drawn again where they stand.
        paint.emplace_back(0, band.top, columns.GetFrozenEnd() + 1, band.bottom);
        paint.emplace_back(band.left, 0, band.right, rows.GetFrozenEnd() + 1);
    }
    CSSRect moved = band;
    UncoveredStrips(moved, dx, dy, paint);

    // The highlight on the screen moved with the pixels.
    CSSRgn oldHighlight;
    oldHighlight.CreateRectRgn(0, 0, 0, 0);
    if (!(m_stateFlags & kViewHighlightHidden) && m_updateRegion.GetHandle()) {
        CSSRgn clip;
        oldHighlight.CombineRgn(&m_updateRegion, nullptr, RGN_COPY);
        ::OffsetRgn(oldHighlight.GetHandle(), dx, dy);
        if (clip.CreateRectRgn(band.left, band.top, band.right, band.bottom))
            oldHighlight.CombineRgn(&oldHighlight, &clip, RGN_AND);
    }
    UpdateSelectionRegion();

    // A hidden window has nothing on the screen to correct: it is painted whole
    // when it is shown.
    if (!(m_windowState & kViewWindowVisible))
        return 1;
    try {
        CSSClientDC dc(this);
        HDC hdc = dc.GetSafeHdc();
        if (oldHighlight.GetHandle() && m_updateRegion.GetHandle()) {
            CSSRgn difference;
            RECT box{};
            if (difference.CreateRectRgn(0, 0, 0, 0) &&
                difference.CombineRgn(&oldHighlight, &m_updateRegion, RGN_XOR) != ERROR &&
                ::GetRgnBox(difference.GetHandle(), &box) != NULLREGION) {
                const int saved = ::SaveDC(hdc);
                ::IntersectClipRect(hdc, moved.left, moved.top, moved.right, moved.bottom);
                ::InvertRgn(hdc, difference.GetHandle());
                ::RestoreDC(hdc, saved);
            }
        }
        if (BeginPaneDraw(hdc, FALSE)) {
            try {
                for (const CSSRect& rect : paint) {
                    if (rect.Width() <= 0 || rect.Height() <= 0)
                        continue;
                    // Painted now: the window need not paint it again.
                    const RECT r = rect.ToRECT();
                    ::ValidateRect(m_hWnd, &r);
                    DrawState state(&dc, m_book ? m_book->GetPalette() : nullptr);
                    DrawStateScope saved(state);
                    dc.IntersectClipRectR(rect);
                    PaintPane(hdc, rect);
                    if (Meets(rect, m_selectionBounds))
                        InvertSelection(hdc);
                    DrawTrackerFeedback(hdc);
                }
            } catch (...) {
                EndPaneDraw();
                throw;
            }
            EndPaneDraw();
        }
    } catch (...) {
        // The strips stay invalid: the next paint draws them.
        Invalidate(nullptr);
    }
    ClearStateFlags(kViewSelectionRepaint);
    return 1;
}
