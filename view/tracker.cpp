//===- view/tracker.cpp - The mouse gesture handlers of the sheet view ----------===//

#include "view/tracker.h"

// These bodies are empty rather than pure virtual, so DefaultTracker and NullTracker, which
// override nothing, can be instantiated and ignore every gesture.
void CSSTracker::LButtonDown(CSSView&, UINT, int32_t, int32_t) {}
void CSSTracker::MouseMove(CSSView&, UINT, int32_t, int32_t) {}
void CSSTracker::LButtonUp(CSSView&, UINT, int32_t, int32_t) {}
void CSSTracker::LButtonDblClk(CSSView&, UINT, int32_t, int32_t) {}
void CSSTracker::RButtonUp(CSSView&, UINT, int32_t, int32_t) {}
void CSSTracker::RButtonDblClk(CSSView&, UINT, int32_t, int32_t) {}

bool CSSTracker::HitTest(CSSView&, int32_t, int32_t) {
    return false;
}

// A press-drag-release gesture needs no override; NewObjectTracker has one.
bool CSSTracker::KeepsTracking() {
    return false;
}

void CSSTracker::ViewScrolled(int32_t, int32_t) {}
void CSSTracker::DrawFeedback(CSSView&, HDC) {}
void CSSTracker::CancelGesture(CSSView&) {}

TrackerSet& ProcessTrackers() {
    // Being local, it is constructed during the first call, even one made from another file's
    // static initialiser.
    static TrackerSet trackers;
    return trackers;
}

CSSTracker& GetDefaultTracker() {
    return ProcessTrackers().defaultTracker;
}
