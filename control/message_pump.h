//===- control/message_pump.h - One step of a modal message loop -*- C++ -*-===//
//
// The control's own modal loops pump messages through the module's pre-translation
// filter, so that the keypad decimal key and the windows' own pre-translation work
// inside them as they do in the host's loop.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

/// Waits for the next message of the thread and, unless FilterMessage handles it,
/// translates and dispatches it. FALSE when the message was WM_QUIT (it is posted
/// again, so the loop that owns the thread sees it too) or the wait failed.
BOOL PumpMessage();
