//===- view/point_mode_tracker.cpp - Pointing at cells with the mouse --------------===//

#include "view/point_mode_tracker.h"

#include "view/sheet_view.h"

void PointModeTracker::LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y) {
    CellRef cell;
    // A press that hits no cell leaves the selection, and so the formula's reference, as it was.
    if (!view.PixelToCell(x, y, false, false, cell))
        return;
    if (keys & MK_SHIFT)
        view.GetSelection().ExtendToCell(cell);
    else
        view.SetSelection(cell, cell, cell, TRUE);
}

void PointModeTracker::MouseMove(CSSView& view, UINT keys, int32_t x, int32_t y) {
    if (!(keys & MK_LBUTTON))
        return;
    // Beyond the laid-out cells the nearest one holds, as the view scrolls there.
    CellRef cell;
    if (!view.PixelToCell(x, y, ScrollsRows(), ScrollsColumns(), cell))
        return;
    // Moves within the same cell stop here, so the reference is not put into the formula again for
    // each pixel of a drag.
    if (cell != view.GetSelection().GetMovingCorner())
        view.GetSelection().ExtendToCell(cell);
}

bool PointModeTracker::HitTest(CSSView& view, int32_t x, int32_t y) {
    CellRef cell;
    // The cell found is discarded; only whether the point lies on one matters.
    return CSSView::ActiveViewIsPointing() && view.PixelToCell(x, y, false, false, cell);
}

CSSTracker& GetPointModeTracker() {
    // Made on the first call; the handlers get their view as an argument, so one instance serves
    // them all.
    static PointModeTracker instance;
    return instance;
}
