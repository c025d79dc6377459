//===- view/view_clock.cpp - The milliseconds the view's gestures count in ------===//

#include "view/view_clock.h"

namespace {

ViewTickSource g_tickSource = ::GetTickCount;

} // namespace

void SetViewTickSource(ViewTickSource source) {
    g_tickSource = source ? source : ::GetTickCount;
}

DWORD ViewTicks() {
    return g_tickSource();
}
