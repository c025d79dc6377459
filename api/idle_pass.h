//===- api/idle_pass.h - The idle pass and its lock ------------------*- C++ -*-===//
//
// Changes made through the API, the views and the dialogs only mark what they
// change; the idle pass does the work those marks ask for, for every open workbook
// in one fixed order: today's date, the deferred deletions, the links between
// workbooks, each ready workbook's recalculation and row heights, its views'
// updates and the host's notifications, and last the exported links. The idle pump
// runs it whenever the process goes idle; callers that need the views current at
// once run it themselves.
//
// A process-wide count keeps the pass from running inside itself: a host handler
// called during a pass, or a message box that pumps messages, may ask for it again.
// Printing holds the pass off the same way through the lock.
//
// Everything here runs on the user-interface thread.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"

// SSUpdate, SSIdleLock and SSIdleUnlock are declared for hosts in include/zentab.h.
// SSUpdate returns at once when a pass is already running or the pass is locked;
// otherwise it refreshes the cached date of today, deletes the deferred objects that
// no running operation still holds, rebuilds the links of all workbooks when they
// changed, brings every ready workbook and each of its views up to date, and delivers
// the pending link notifications. Host callbacks on the way may delete views and
// workbooks. Nothing is thrown: a step that fails leaves its marks for the next pass.
// SSIdleLock holds the pass off until the matching SSIdleUnlock and returns the idle
// count before the call (0 when no pass was running and nothing held it off); an
// unlock without its lock leaves the count at 0, so the pass is never held off for good.
