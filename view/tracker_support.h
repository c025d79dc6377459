//===- view/tracker_support.h - What the trackers share -------------*- C++ -*-===//
//
// For the files that define the trackers; not for other callers.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "model/view_settings.h"
#include "view/sheet_view.h"
#include "view/view_clock.h"

namespace TrackerSupport {

/// Whether the last press was less than the dead time ago: a move then is a hand's
/// tremor, not a drag.
inline bool InDeadTime() {
    return ViewTicks() - CSSView::GetLastPressTick() < kTrackerDeadTimeMs;
}

/// The Allow... switches kept among the display flags, and those among the
/// permission flags.
inline bool DisplayAllows(const CSSView& view, uint16_t flag) {
    return (view.GetSettings().displayFlags & flag) != 0;
}
inline bool PermissionAllows(const CSSView& view, uint16_t flag) {
    return (view.GetSettings().permissionFlags & flag) != 0;
}

/// The laid-out index under `pixel` along `axis`, or -1.
inline int32_t IndexAt(const SheetAxis& axis, int32_t pixel) {
    int index = 0;
    return axis.PixelToIndex(pixel, false, index) ? index : -1;
}

/// The single selected range (normalised) when exactly one is selected.
inline bool SingleRange(const CSSView& view, CSSRange& range) {
    const CSSSelection& selection = view.GetSelection();
    if (selection.GetRangeCount() != 1)
        return false;
    range = selection.GetRanges()[0];
    range.Normalize();
    return true;
}

} // namespace TrackerSupport
