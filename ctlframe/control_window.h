//===- ctlframe/control_window.h - Windows around a control's own -*- C++ -*-===//
//
// Two small windows stand around a control's window.
//
// The parking window is a hidden top-level window of the thread that holds control
// windows that exist while no container gives them a place: a control asked for its
// window before in-place activation gets it there, and its next activation moves that
// same window into the container instead of making another.
//
// The reflect window sits between the container and a control whose own window is a
// subclassed system control. Such a control learns what happens to it from the
// notifications its parent receives (commands, notifications, owner drawing, colours,
// scrolling); a container that does not say it reflects them (ambient MessageReflect)
// would swallow them, so the reflect window becomes the parent and hands each of them
// back to the control window as OCM__BASE plus the message.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

/// The thread's parking window, made on first use; null when it cannot be made.
HWND GetParkingWindow();
/// Whether the window sits in the thread's parking window.
bool IsParkedWindow(HWND window);
/// Destroys the thread's parking window when it holds no child windows any more.
void ReleaseParkingWindowIfEmpty();

/// The reflected form of a parent notification (OCM__BASE + message), or 0 for a
/// message that is not reflected.
UINT ReflectedMessage(UINT message);

/// Makes a reflect window at `rect` of `parent` (visible child, no border); null when
/// it cannot be made.
HWND CreateReflectWindow(HWND parent, const RECT& rect);

/// The class of a control window whose row names none.
inline constexpr char kDefaultControlWindowClass[] = "ZtCtlFrameControl";

/// Unregisters the window classes the framework registered: the parking and reflect
/// windows' and those of the installed server's controls (the module is going; the
/// classes of a library outlive it otherwise, their procedure pointing into nothing).
/// Controls register theirs again when they next make a window.
void UnregisterControlWindowClasses();
