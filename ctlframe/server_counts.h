//===- ctlframe/server_counts.h - The module's count of live objects -*- C++ -*-===//
//
// One count decides whether the module may unload: every COM object of the module,
// every class-factory lock and every other holder that needs the code to stay (the
// data-transfer objects, the links) adds one while it lives. Objects may be released
// on any thread that holds a reference, so the count changes only by interlocked
// operations.
//
//===----------------------------------------------------------------------===//
#pragma once

/// Adds one to the module's count of live objects.
void LockModule() noexcept;
/// Takes one from the module's count of live objects.
void UnlockModule() noexcept;
/// The module's count of live objects (objects, locks and other holders).
long ModuleLockCount() noexcept;
