//===- view/view_invalidation.cpp - What the view must repaint, and the idle update ===//
//
// Model changes and settings never paint: they mark the view and ask for areas to be
// repainted. A visible window gets them as its update region; a view without one
// (a host that draws it into its own device contexts) hears them as the Invalidate
// report. Either way the view records what was asked, which is what tests read.
// The idle pass then runs the immediate update of each view of a changed book.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "model/book.h"
#include "model/graphic_object.h"
#include "model/sheet.h"

#include <algorithm>

//===-- Invalidation -----------------------------------------------------------===//

void CSSView::RecordInvalid(const CSSRect* rect) {
    ++m_invalidation.requests;
    if (!rect) {
        m_invalidation.whole = true;
        return;
    }
    if (!m_invalidation.hasRect) {
        m_invalidation.rect = *rect;
        m_invalidation.hasRect = true;
        return;
    }
    CSSRect& all = m_invalidation.rect;
    all.Set(std::min(all.left, rect->left), std::min(all.top, rect->top), std::max(all.right, rect->right),
            std::max(all.bottom, rect->bottom));
}

void CSSView::Invalidate(const CSSRect* rect) {
    if (!IsRepaintOn() || m_invalidationLock != 0)
        return;
    RecordInvalid(rect);
    if (CheckVisibility()) {
        RECT area{};
        if (rect)
            area = rect->ToRECT();
        ::InvalidateRect(m_hWnd, rect ? &area : nullptr, FALSE);
        return;
    }
    NotifyInvalidate(rect);
}

namespace {

/// How far past a row band the repaint reaches, so that a border drawn just outside
/// the rows (a thick bottom border of the row above) repaints with them.
constexpr int32_t kRowBandMargin = 3;

} // namespace

void CSSView::InvalidateRows(int16_t firstRow, int16_t lastRow, BOOL withHeadings) {
    if (!IsRepaintOn() || m_invalidationLock != 0)
        return;
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    ++m_invalidation.requests;
    if (!m_invalidation.hasRows) {
        m_invalidation.hasRows = true;
        m_invalidation.firstRow = firstRow;
        m_invalidation.lastRow = lastRow;
    } else {
        m_invalidation.firstRow = std::min(m_invalidation.firstRow, firstRow);
        m_invalidation.lastRow = std::max(m_invalidation.lastRow, lastRow);
    }
    if (withHeadings)
        m_invalidation.rowHeadings = true;
    const int16_t activeRow = m_selection.GetActiveCell().GetRow();
    if (firstRow <= activeRow && activeRow <= lastRow)
        AddStateFlags(kViewEditBarTextPending);

    // The pixels exist once the pane is laid out on a device; before that the first
    // paint draws everything anyway.
    if (!m_pane.IsDeviceSetUp())
        return;
    const SheetAxis& rows = m_pane.Rows();
    const SheetAxis& columns = m_pane.Columns();
    const int32_t left = withHeadings ? 0 : columns.GetHeadingEnd() + 1;
    const int32_t right = columns.GetUsedEnd() + 2;
    const bool anyFrozen = rows.GetFrozenCount() != 0 && !rows.IsPageMode();
    for (AxisPart part : {AxisPart::Frozen, AxisPart::Scrollable}) {
        if (part == AxisPart::Frozen && !anyFrozen)
            continue;
        int32_t top = 0;
        int32_t bottom = 0;
        if (!rows.VisibleRangeToPixels(firstRow, lastRow, part, top, bottom))
            continue;
        const CSSRect band(left, std::max(top - kRowBandMargin, rows.GetHeadingEnd() + 1), right,
                           bottom + kRowBandMargin + 1);
        Invalidate(&band);
    }
}

void CSSView::SetInvalidationPending(BOOL axes) {
    AddStateFlags(kViewScrollBarsPending);
    if (axes) {
        m_axesRefresh = true;
        m_pane.Rows().MarkLimitPending();
        m_pane.Columns().MarkLimitPending();
    }
}

void CSSView::RefreshAll(BOOL markModified) {
    CheckVisibility();
    AddStateFlags(kViewSelectionRepaint | kViewEditBarTextPending);
    SetInvalidationPending(TRUE);
    AddStateFlags(kViewLayoutPending | kViewTabsLayoutPending);
    m_pane.Rows().Refresh();
    m_pane.Columns().Refresh();
    Invalidate(nullptr);
    if (markModified)
        SetModified();
}

void CSSView::RefreshCells() {
    // The cell area's pixels are the painter's; until it lays the view out the whole
    // view stands for it.
    Invalidate(nullptr);
    SetModified();
}

void CSSView::ObjectChanged(GraphicObject* object, BOOL needsPlacing, BOOL remove) {
    // Without a device nothing of the object was ever drawn.
    if (object && m_pane.IsDeviceSetUp()) {
        UpdatePane();
        const PaneRangePixels shown = m_pane.AnchorToRect(object->Anchor());
        if (shown.visibility != kRangeHidden) {
            // The anchor's right and bottom are the closing pixels: repaint them too.
            const CSSRect area(shown.rect.left, shown.rect.top, shown.rect.right + 1, shown.rect.bottom + 1);
            // What drawing the object touches beyond it, its handles and arrow heads too.
            CSSRect touched;
            object->GetInvalidRect(m_pane, area, touched);
            Invalidate(&touched);
        }
    }
    if (remove) {
        AddStateFlags(kViewSelectionRepaint);
        m_selection.RemoveObject(object);
        // Its placement would draw and hit test an object that is gone.
        m_pane.DeletePlacementOf(object);
        // The trackers are shared: the one that hit or is creating the object must
        // not reach it once it is gone.
        ForgetObjectInTrackers(object);
        return;
    }
    if (needsPlacing)
        m_pane.MarkObjectsForPlacing();
}

void CSSView::RepaintTabs() {
    AddStateFlags(kViewTabsLayoutPending);
    if (!IsRepaintOn() || m_invalidationLock != 0)
        return;
    m_invalidation.tabs = true;
    Invalidate(&m_tabArea);
}

ViewInvalidation CSSView::TakeInvalidation() {
    ViewInvalidation taken = m_invalidation;
    m_invalidation = ViewInvalidation{};
    return taken;
}

void CSSView::FlushEditBarText() {
    ClearStateFlags(kViewEditBarTextPending);
    if (!m_editBar)
        return;
    m_editBar->RefreshCellRef();
    // Without an edit the bar's editor shows the active cell's entry.
    CellEdit* editor = m_editBar->GetEditor();
    if (editor && editor->GetView() == this && !(m_currentEdit && m_currentEdit->IsUnderWay()))
        editor->LoadFromActiveCell(this);
}
