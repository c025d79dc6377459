//===- view/window_painting.cpp - The view's window paint and selection highlight -===//
//
// A paint brings the pane up to date, paints the cells of the paint rectangle, inverts
// the selection over them, lets the current tracker draw its feedback and draws the
// tabs. The selection highlight is an exclusive-or of the selection region: a change
// of the selection inverts only the difference between the region on the screen and
// the new one, so the unchanged part never flickers.
//
// Painting can throw (a full drawing-state stack, a font that cannot be made). The
// entries here catch at the message boundary: the scoped guards have restored the
// context by then, and the paint is always ended, or the window would be sent
// WM_PAINT again for ever.
//
//===----------------------------------------------------------------------===//

#include "foundation/device_context.h"
#include "foundation/module_state.h"
#include "model/book.h"
#include "model/draw_state.h"
#include "view/sheet_view.h"

#include <optional>

namespace {

HBRUSH ButtonFaceBrush() {
    HBRUSH face = GetModuleState().buttonFaceBrush.GetHandle();
    return face ? face : ::GetSysColorBrush(COLOR_BTNFACE);
}

/// Ends the pane drawing a BeginPaneDraw started, also when painting throws.
class PaneDrawScope {
public:
    explicit PaneDrawScope(CSSView& view) : m_view(view) {}
    PaneDrawScope(const PaneDrawScope&) = delete;
    PaneDrawScope& operator=(const PaneDrawScope&) = delete;
    ~PaneDrawScope() { m_view.EndPaneDraw(); }

private:
    CSSView& m_view;
};

} // namespace

//===-- Preparing a pane ---------------------------------------------------------===//

BOOL CSSView::BeginPaneDrawOn(HDC dc, BOOL, SheetPane& pane) {
    if (!dc)
        return FALSE;
    // A metafile cannot measure: its wrapper carries the context that can.
    const CSSDC* wrapper = CSSDC::FromHandlePermanent(dc);
    HDC measuring = wrapper && wrapper->GetAttribDC() ? wrapper->GetAttribDC() : dc;
    pane.BeginDraw(m_hWnd, dc);
    if (!pane.IsDeviceSetUp())
        pane.SetupDevice(measuring);
    if (!pane.IsDeviceSetUp()) {
        pane.EndDraw();
        return FALSE;
    }
    m_drawingPane = &pane;
    return TRUE;
}

BOOL CSSView::BeginPaneDraw(HDC dc, BOOL printing) {
    SheetPane* pane = printing && m_printPane ? m_printPane.get() : &m_pane;
    if (pane == &m_pane && !EnsureDeviceSetup())
        return FALSE;
    return BeginPaneDrawOn(dc, printing, *pane);
}

void CSSView::EndPaneDraw() {
    if (!m_drawingPane)
        return;
    m_drawingPane->EndDraw();
    // A drawing for a caller may run inside a paint: the pane drawn before it, when
    // it is one of this view's, is the one the next end belongs to.
    SheetPane* outer = SheetPane::GetDrawnPane();
    m_drawingPane = outer && outer->GetView() == this ? outer : nullptr;
}

//===-- The paint ------------------------------------------------------------------===//

void CSSView::OnPaint() {
    try {
        PaintWindow();
    } catch (...) {
        // Nothing may unwind through the system's dispatch; what was painted stays.
    }
}

void CSSView::PaintWindow() {
    const bool repaint = IsRepaintOn();
    if (repaint && m_sheet)
        UpdatePane();
    std::optional<CSSPaintDC> paint;
    try {
        paint.emplace(this);
    } catch (...) {
        // Without a paint context the area stays invalid and WM_PAINT would come
        // back at once: it is given up.
        if (m_hWnd)
            ::ValidateRect(m_hWnd, nullptr);
        throw;
    }
    const CSSRect area(paint->GetPaintStruct().rcPaint);
    if (repaint && area.Width() > 0 && area.Height() > 0)
        PaintSequence(*paint, area);
    FlushSelectionHighlight();
    FlushEditBarText();
}

void CSSView::PaintSequence(CSSDC& dc, const CSSRect& area) {
    const bool printing = (m_windowState & kViewPrinting) != 0;
    if (!printing && m_sheet && BeginPaneDraw(dc.GetSafeHdc(), FALSE)) {
        PaneDrawScope drawing(*this);
        {
            DrawState state(&dc, m_book ? m_book->GetPalette() : nullptr);
            DrawStateScope saved(state);
            dc.IntersectClipRectR(m_pane.GetSheetArea());
            PaintPane(dc.GetSafeHdc(), area);
            InvertSelection(dc.GetSafeHdc());
            DrawTrackerFeedback(dc.GetSafeHdc());
        }
        DrawSheetTabs(dc.GetSafeHdc());
        return;
    }
    const RECT rect = area.ToRECT();
    ::FillRect(dc.GetSafeHdc(), &rect, ButtonFaceBrush());
}

void CSSView::PaintInto(HDC hdc, const CSSRect& area) {
    if (!hdc || !IsRepaintOn())
        return;
    try {
        if (m_sheet)
            UpdatePane();
        // The screen comes in line first, so that the picture shows the selection
        // as it is now.
        FlushSelectionHighlight();
        // The caller's context may have its own wrapper; a temporary one serves
        // this paint only.
        CSSDC& dc = *CSSDC::FromHandle(hdc);
        const int saved = ::SaveDC(hdc);
        try {
            PaintSequence(dc, area);
        } catch (...) {
            if (saved)
                ::RestoreDC(hdc, saved);
            throw;
        }
        if (saved)
            ::RestoreDC(hdc, saved);
    } catch (...) {
        // As a paint: nothing unwinds into the caller's message dispatch.
    }
}

//===-- The selection highlight ----------------------------------------------------===//

void CSSView::InvertSelection(HDC hdc) {
    HRGN region = m_updateRegion.GetHandle();
    RECT box{};
    if (!hdc || !region || ::GetRgnBox(region, &box) == NULLREGION)
        return;
    CSSDC& dc = *CSSDC::FromHandle(hdc);
    DrawState state(&dc);
    DrawStateScope saved(state);
    dc.IntersectClipRectR(m_pane.GetSheetArea());
    ::InvertRgn(hdc, region);
}

void CSSView::UpdateSelectionHighlight() {
    CSSRgn difference;
    if (!difference.CreateRectRgn(0, 0, 0, 0))
        return;
    if (m_updateRegion.GetHandle())
        difference.CombineRgn(&m_updateRegion, nullptr, RGN_COPY);
    UpdateSelectionRegion();
    if (m_updateRegion.GetHandle())
        difference.CombineRgn(&difference, &m_updateRegion, RGN_XOR);
    ClearStateFlags(kViewSelectionRepaint);
    RECT box{};
    if (::GetRgnBox(difference.GetHandle(), &box) == NULLREGION)
        return;
    if (!(m_windowState & kViewWindowVisible) || !m_hWnd) {
        const CSSRect bounds(box);
        Invalidate(&bounds);
        return;
    }
    try {
        CSSClientDC dc(this);
        DrawState state(&dc);
        DrawStateScope saved(state);
        dc.IntersectClipRectR(m_pane.GetSheetArea());
        ::InvertRgn(dc.GetSafeHdc(), difference.GetHandle());
    } catch (...) {
        // The screen no longer shows the region: a repaint brings them in line.
        Invalidate(nullptr);
    }
}

void CSSView::FlushSelectionHighlight() {
    if (m_stateFlags & kViewSelectionRepaint)
        UpdateSelectionHighlight();
}

void CSSView::UpdateShowSelections() {
    UpdateSelectionShown();
    AddStateFlags(kViewSelectionRepaint);
}
