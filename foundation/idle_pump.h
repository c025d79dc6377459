//===- foundation/idle_pump.h - The per-process idle pump --------*- C++ -*-===//
//
// Model changes are synchronous; what follows from them (recalculation, repainting,
// deferred deletion) waits for the idle pass. The idle pump is what runs that pass:
// shortly after the process has become idle for input, over and over, for as long as
// at least one sheet view holds a reference on it.
//
// A worker thread paces the pump and a hidden window runs the pass, so the pass always
// runs on the user-interface thread, between the host's own messages, and the worker
// never asks for a second pass before the first has finished. Where no worker can run
// (a system without threads, or a thread that could not be started) a 55 ms timer on
// the user-interface thread drives the pass instead.
//
// The pass itself belongs to the layer above the foundation, which installs it here;
// until it does, the pump keeps its pace and runs nothing.
//
// Everything here runs on the user-interface thread except the worker's loop, which
// only waits, posts and sleeps.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

/// The idle pass the pump runs: `SSUpdate`, which brings every open workbook and its
/// views up to date. It may throw; the pump goes on pacing either way.
using IdlePassFunction = void (*)();

/// Installs the pass the pump runs from now on; null runs nothing. Returns the pass
/// installed before.
IdlePassFunction SetIdlePass(IdlePassFunction pass) noexcept;

/// Takes one reference on the process's idle pump. The first reference creates and
/// starts the pump; later ones only count. Throws CSSMemoryException when the pump's
/// record cannot be allocated (nothing is started then). A worker or timer that cannot
/// be had is not an error: the views work without them.
void AddRefIdlePump();

/// Drops one reference. The last one stops the pump: the worker is asked to stop and
/// joined, the hidden window destroyed, the timer killed, the record freed and the
/// pools' free chunks returned to the heap (HeapMin). When the last reference goes
/// while the pump's own pass is running, the stop happens once that pass has returned;
/// a reference taken again before then keeps the pump running.
void ReleaseIdlePump() noexcept;

/// What the pump is doing now.
struct IdlePumpState {
    /// A pump exists (it may be on its way out, with no reference, until its pass ends).
    bool running = false;
    LONG references = 0;
    /// The id of the worker thread; 0 when there is none.
    DWORD workerThreadId = 0;
    /// The hidden window the worker posts to; null when there is none.
    HWND window = nullptr;
    /// The id of the timer that drives the pass without a worker; 0 when there is none.
    UINT_PTR timerId = 0;
};

/// The pump's current state.
IdlePumpState GetIdlePumpState() noexcept;

/// The exit code of a worker that left its loop because it was asked to stop. It is not
/// 0, which is what a thread killed from outside would show.
inline constexpr DWORD kIdleWorkerStoppedExitCode = 1;

#ifdef ZT_POOL_FAILURE_HOOK
/// While set, pumps started from now on cannot create their worker thread, as if the
/// system refused it, and fall back to the timer.
void SetIdleWorkerRefused(bool refused) noexcept;
#endif
