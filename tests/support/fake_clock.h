//===- tests/support/fake_clock.h - A clock that moves only when a test says -*- C++ -*-===//
//
// Code that waits for time to pass (a gesture's dead time) reads a tick source the
// program installs; a test installs this one instead and advances it, so that no
// test sleeps and every time comparison is exact.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

/// Milliseconds that advance only through Advance. One clock per process: the
/// source it answers through is a plain function.
class FakeClock {
public:
    /// Starts at a time far from 0, so that code which subtracts a later press time
    /// from an earlier one would show.
    FakeClock() { s_now = 1000000; }
    static DWORD Now() { return s_now; }
    void Advance(DWORD milliseconds) { s_now += milliseconds; }

private:
    static inline DWORD s_now = 0;
};
