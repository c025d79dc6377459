//===- dialogs/designer_frame.h - The workbook designer's window class -*- C++ -*-===//
//
// The workbook designer runs in a frame window of its own class, "HBZTDESIGNER",
// registered by the module attach routine after the foundation has started and
// unregistered by the detach routine before it stops.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

inline constexpr const char* kDesignerClassName = "HBZTDESIGNER";

/// Registers the designer frame's window class in ownModule; TRUE when registered.
/// The frame has not arrived yet: until it does, nothing is registered and the answer
/// is FALSE, so no window of a class without its procedure can be made.
BOOL RegisterDesignerClass(HMODULE ownModule);
/// Unregisters the designer frame's window class of ownModule (nothing when it is not
/// registered).
void UnregisterDesignerClass(HMODULE ownModule);
