//===- view/view_clock.h - The milliseconds the view's gestures count in -*- C++ -*-===//
//
// A press that moves the mouse a little within its first 200 ms is a click, not a
// drag: the trackers compare the time of each move with the time of the press. They
// read the time through one source that start-up installs (the system's tick
// count), so that a test can drive that dead time with a clock of its own instead of
// waiting for it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

/// Milliseconds since some start, wrapping as GetTickCount does.
using ViewTickSource = DWORD (*)();

/// Installs the source the view reads (null: the system's tick count).
void SetViewTickSource(ViewTickSource source);
/// The time now, from the installed source.
DWORD ViewTicks();

/// How long after a press the trackers ignore the mouse's moves.
constexpr DWORD kTrackerDeadTimeMs = 200;
