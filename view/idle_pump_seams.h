//===- view/idle_pump_seams.h - The idle pump as the views hold it --*- C++ -*-===//
//
// The process's idle pump runs while at least one sheet view exists: each view takes
// a reference when it is made and drops it when it goes. The pump itself is not
// written yet; until it is, holding it does nothing.
//
//===----------------------------------------------------------------------===//
#pragma once

/// Takes one reference on the idle pump, starting it with the first.
void AddRefIdlePump();
/// Drops one reference; the last one stops the pump.
void ReleaseIdlePump();
