//===- ctlframe/server_counts.cpp - The module's count of live objects -----===//

#include "ctlframe/server_counts.h"

#include <windows.h>

namespace {

volatile LONG g_liveObjects = 0;

} // namespace

void LockModule() noexcept {
    InterlockedIncrement(&g_liveObjects);
}

void UnlockModule() noexcept {
    InterlockedDecrement(&g_liveObjects);
}

long ModuleLockCount() noexcept {
    // A read through an interlocked operation sees every other thread's last change.
    return InterlockedCompareExchange(&g_liveObjects, 0, 0);
}
