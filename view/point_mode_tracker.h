//===- view/point_mode_tracker.h - Pointing at cells with the mouse -*- C++ -*-===//
//
// While a formula is typed, a press on the cells selects what the formula points at
// and a drag extends it; every selection change puts the reference into the formula
// (CSSView::UpdatePointedReference), replacing the one pointed before. The hit test
// chooses this tracker over the cells whenever the active view's edit points
// (CSSView::ActiveViewIsPointing), in the active view and in the others alike.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "view/tracker.h"

/// Selects the cell under a press (Shift: extends to it) and extends the selection
/// to the cell under the pointer while the button is held.
class PointModeTracker final : public CSSTracker {
public:
    PointModeTracker() : CSSTracker(0, true) {}

    void LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void MouseMove(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    bool HitTest(CSSView& view, int32_t x, int32_t y) override;
};

/// The process's one PointModeTracker.
CSSTracker& GetPointModeTracker();
