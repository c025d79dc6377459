//===- view/hit_test.cpp - Which tracker a point of the view belongs to -----------===//
//
// While the mouse moves with no button held the view asks its trackers, in a fixed
// order, whether the point is theirs; the first that accepts it becomes the current
// tracker and gets the next press. Outside the sheet area only the tabs and the split
// box answer; inside it the order puts the thin targets (heading boundaries, the fill
// handle, a range's border) before the cells they lie on.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "model/sheet.h"
#include "view/point_mode_tracker.h"

namespace {

/// Whether the process's active view edits a formula that takes pointed references:
/// then a press on the cells of any view points into that formula.
bool ActiveViewAcceptsPointing() {
    return CSSView::ActiveViewIsPointing();
}

/// The Allow... switches that live among the display flags.
bool Allows(const SheetViewSettings& settings, uint16_t displayFlag) {
    return (settings.displayFlags & displayFlag) != 0;
}

} // namespace

bool CSSView::IsInterfaceThread() {
    static const DWORD interfaceThread = ::GetCurrentThreadId();
    return ::GetCurrentThreadId() == interfaceThread;
}

void CSSView::HitTest(UINT, int32_t x, int32_t y) {
    if (m_trackerFixed)
        return;
    TrackerSet& trackers = ProcessTrackers();
    const bool focused = (m_stateFlags & kViewHasFocus) != 0;
    CSSTracker* chosen = focused ? static_cast<CSSTracker*>(&trackers.defaultTracker) : &trackers.nullTracker;
    m_currentTracker = chosen;
    const bool selectionShown = (m_stateFlags & kViewSelectionShown) != 0;
    const bool allowSelections = Allows(m_settings, kAllowSelections);
    const RECT area = GetSheetAreaRect().ToRECT();
    const POINT point{x, y};
    auto accept = [&](CSSTracker& tracker) {
        if (!tracker.HitTest(*this, x, y))
            return false;
        chosen = &tracker;
        return true;
    };
    // While a formula is typed the cells point into it instead of being selected.
    auto acceptCells = [&] {
        return ActiveViewAcceptsPointing() ? accept(GetPointModeTracker()) : accept(trackers.cellSelect);
    };

    if (!::PtInRect(&area, point)) {
        if (allowSelections && selectionShown)
            accept(trackers.sheetTab) || accept(trackers.splitBox);
    } else if (allowSelections) {
        if (!selectionShown) {
            if (ActiveViewAcceptsPointing())
                acceptCells();
        } else if (m_sheet && !m_sheet->IsProtected() && !IsEditingInPlace()) {
            const bool resizing = Allows(m_settings, kAllowResize);
            (resizing && (accept(trackers.colWidth) || accept(trackers.rowHeight))) ||
                accept(trackers.newObject) || accept(trackers.objectClick) || accept(trackers.objectSelect) ||
                accept(trackers.fillHandle) || accept(trackers.moveRange) || acceptCells();
        } else {
            accept(trackers.objectClick) || accept(trackers.objectSelect) || acceptCells();
        }
    }
    // Where selecting is not allowed a click is still the host's to hear of, on a
    // button as on a cell.
    if (chosen == &trackers.defaultTracker && ::PtInRect(&area, point))
        accept(trackers.objectClick) || accept(trackers.objectSelect) || accept(trackers.cellClick);
    m_currentTracker = chosen;
}
