//===- foundation/idle_pump.cpp - The per-process idle pump ----------------===//
//
// The pump is one record per process. A DLL's globals are already per process, so the
// record is reached through one global pointer rather than a list keyed by process.
//
// The worker and the user-interface thread share only the IdleThread record: two
// manual-reset events (the pass is done; stop) and the hidden window's handle, all in
// place before the worker starts and kept until it has been joined. The worker never
// touches the pools or the model.
//
//===----------------------------------------------------------------------===//

#include "foundation/idle_pump.h"

#include "foundation/css_window.h"
#include "foundation/memory_pools.h"
#include "foundation/module_state.h"
#include "foundation/system_controls.h"

#include <cassert>
#include <memory>
#include <new>

namespace {

/// The pause between passes, and the period of the timer that drives them without a
/// worker: short enough for the screen to follow a change at once.
constexpr DWORD kPumpPeriodMs = 55;
/// Stack the worker commits at start: its loop only waits, posts and sleeps.
constexpr SIZE_T kWorkerStackBytes = 4096;
/// The message the worker posts to ask for one pass.
constexpr UINT kPassRequestMessage = WM_USER;
/// Platform id of a system without threads.
constexpr DWORD kPlatformWithoutThreads = 0;

class IdleWindow;

/// What the worker thread and the user-interface thread share. It lives on the C
/// heap, not in a pool: the pools belong to the user-interface thread.
struct IdleThread {
    /// Reset by the worker before it posts, set once the pass it asked for is over.
    HANDLE passDone = nullptr;
    /// The stop flag; once set it wakes the worker from whatever it is waiting for.
    HANDLE stop = nullptr;
    /// The hidden window the worker posts to.
    HWND window = nullptr;
    HANDLE thread = nullptr;
    DWORD threadId = 0;

    IdleThread() = default;
    IdleThread(const IdleThread&) = delete;
    IdleThread& operator=(const IdleThread&) = delete;
    /// Closes the handles; the thread must have been joined (or never created).
    ~IdleThread();
};

/// The process's pump.
///
/// Invariants: at most one of a worker and a timer drives it; a worker always has the
/// hidden window; references are 0 only while the pump's own pass is on the stack.
struct IdlePump {
    LONG references = 0;
    std::unique_ptr<IdleThread> worker;
    /// The hidden window; it owns itself once created and tells the pump when it goes.
    IdleWindow* window = nullptr;
    /// The id SetTimer gave the timer, which is the one KillTimer needs.
    UINT_PTR timerId = 0;
    /// How many passes started by the pump are running (nested through message loops).
    int passDepth = 0;

    static void* operator new(size_t size) { return PoolAlloc(GeneralPool, size); }
    static void operator delete(void* p) noexcept { PoolFree(GeneralPool, p); }
};

/// The hidden window that runs the pass on the user-interface thread when the worker
/// asks for it. It deletes itself when its window has gone.
class IdleWindow final : public CSSWindow {
public:
    explicit IdleWindow(IdlePump& pump) noexcept : m_pump(&pump) {}

    /// The pump lets go of the window, which then no longer runs passes for it.
    void Forget() noexcept { m_pump = nullptr; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    IdlePump* m_pump;
};

IdlePump* g_pump = nullptr;
IdlePassFunction g_pass = nullptr;
#ifdef ZT_POOL_FAILURE_HOOK
bool g_workerRefused = false;
#endif

void StopPump(IdlePump* pump) noexcept;

//===-- The pass ----------------------------------------------------------------===//

/// Brackets one pass the pump runs. However the pass ends, the worker hears that it
/// is over (or it would wait for it forever), and a stop that the last release asked
/// for while the pass ran is carried out now that nothing of the pass is on the stack.
class PumpPassScope {
public:
    explicit PumpPassScope(IdlePump& pump) noexcept : m_pump(pump) { ++m_pump.passDepth; }
    PumpPassScope(const PumpPassScope&) = delete;
    PumpPassScope& operator=(const PumpPassScope&) = delete;
    ~PumpPassScope() {
        if (m_pump.worker) {
            SetEvent(m_pump.worker->passDone);
        }
        if (--m_pump.passDepth == 0 && m_pump.references == 0) {
            StopPump(&m_pump);
        }
    }

private:
    IdlePump& m_pump;
};

/// Runs the installed pass for the pump; the pump may be gone when this returns.
void RunPumpPass(IdlePump& pump) {
    PumpPassScope scope(pump);
    if (IdlePassFunction pass = g_pass) {
        pass();
    }
}

LRESULT IdleWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kPassRequestMessage) {
        return CSSWindow::WindowProc(message, wParam, lParam);
    }
    // An exception of the pass goes on to the window procedure, which keeps it from
    // the system's frames.
    if (m_pump != nullptr) {
        RunPumpPass(*m_pump);
    }
    return 0;
}

void IdleWindow::PostNcDestroy() {
    CSSWindow::PostNcDestroy();
    if (m_pump != nullptr) {
        m_pump->window = nullptr;
    }
    delete this;
}

/// The timer's procedure, called from the host's message loop: an exception of the
/// pass must not unwind through the system's frames.
void CALLBACK IdleTimerProc(HWND /*window*/, UINT /*message*/, UINT_PTR timerId, DWORD /*time*/) {
    IdlePump* pump = g_pump;
    if (pump == nullptr || pump->timerId != timerId) {
        return;
    }
    try {
        RunPumpPass(*pump);
    } catch (...) {
        WindowCallScope::KeepCurrentException();
    }
}

//===-- The worker ----------------------------------------------------------------===//

IdleThread::~IdleThread() {
    for (HANDLE handle : {thread, stop, passDone}) {
        if (handle != nullptr) {
            CloseHandle(handle);
        }
    }
}

bool StopRequested(HANDLE stop) {
    return WaitForSingleObject(stop, 0) != WAIT_TIMEOUT;
}

/// Waits until the process is idle for input; false when the stop flag is raised
/// first. The wait is cut into periods so that a busy process can still be stopped.
bool WaitUntilInputIdle(HANDLE stop) {
    for (;;) {
        if (StopRequested(stop)) {
            return false;
        }
        // Anything but a timeout goes on: idle, or a process for which the system keeps
        // no idle state, which is as idle as it will ever be.
        if (WaitForInputIdle(GetCurrentProcess(), kPumpPeriodMs) != WAIT_TIMEOUT) {
            return true;
        }
    }
}

DWORD WINAPI IdleWorkerMain(void* parameter) {
    const IdleThread& worker = *static_cast<const IdleThread*>(parameter);
    while (WaitUntilInputIdle(worker.stop)) {
        ResetEvent(worker.passDone);
        // A failed post (the window is going) only skips the wait.
        if (PostMessageA(worker.window, kPassRequestMessage, 0, 0)) {
            const HANDLE wakers[] = {worker.passDone, worker.stop};
            WaitForMultipleObjects(2, wakers, FALSE, INFINITE);
        }
        if (WaitForSingleObject(worker.stop, kPumpPeriodMs) != WAIT_TIMEOUT) {
            break;
        }
    }
    return kIdleWorkerStoppedExitCode;
}

bool WorkerRefused() {
#ifdef ZT_POOL_FAILURE_HOOK
    return g_workerRefused;
#else
    return false;
#endif
}

/// The worker for the window, running at below-normal priority; null when the
/// system gives no thread (or what the thread needs).
std::unique_ptr<IdleThread> StartWorker(HWND window) {
    std::unique_ptr<IdleThread> worker(new (std::nothrow) IdleThread);
    if (!worker) {
        return nullptr;
    }
    worker->passDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    worker->stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    worker->window = window;
    if (worker->passDone == nullptr || worker->stop == nullptr || WorkerRefused()) {
        return nullptr;
    }
    worker->thread = CreateThread(nullptr, kWorkerStackBytes, IdleWorkerMain, worker.get(), CREATE_SUSPENDED,
                                  &worker->threadId);
    if (worker->thread == nullptr) {
        return nullptr;
    }
    SetThreadPriority(worker->thread, THREAD_PRIORITY_BELOW_NORMAL);
    ResumeThread(worker->thread);
    return worker;
}

/// Raises the stop flag and waits until the worker has left its loop. Every wait of
/// the loop wakes on the flag, so the join is short; the worker is never killed,
/// which could leave a system lock it holds taken for good.
void JoinWorker(IdleThread& worker) noexcept {
    SetEvent(worker.stop);
    WaitForSingleObject(worker.thread, INFINITE);
}

//===-- Start and stop ----------------------------------------------------------------===//

/// The hidden window: no style, no size, no parent, class "CSSWINDOW"; null when it
/// cannot be made.
IdleWindow* CreateIdleWindow(IdlePump& pump) noexcept {
    std::unique_ptr<IdleWindow> window(new (std::nothrow) IdleWindow(pump));
    if (!window) {
        return nullptr;
    }
    // A creation that fails (on a system with no display the window is made, then
    // refused) leaves the object ours: the pointer deletes it.
    try {
        if (!window->CreateEx(0, kWindowClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr)) {
            return nullptr;
        }
    } catch (...) {
        // A window the failed creation left behind was destroyed by CreateEx.
        return nullptr;
    }
    // From here on the window owns itself (PostNcDestroy).
    return window.release();
}

void DestroyIdleWindow(IdleWindow* window) noexcept {
    window->Forget();
    // A window destroyed inside its own handler goes (with its object) once that
    // handler has returned. One that cannot be destroyed here at least loses its
    // object, which unbinds it.
    if (!window->DestroyWindow()) {
        delete window;
    }
}

/// The worker with its hidden window; false (nothing made) when either is refused.
bool StartWorkerPump(IdlePump& pump) noexcept {
    IdleWindow* window = CreateIdleWindow(pump);
    if (window == nullptr) {
        return false;
    }
    std::unique_ptr<IdleThread> worker = StartWorker(window->GetSafeHwnd());
    if (!worker) {
        DestroyIdleWindow(window);
        return false;
    }
    pump.window = window;
    pump.worker = std::move(worker);
    return true;
}

void StartPump(IdlePump& pump) noexcept {
    if (GetModuleState().platformId != kPlatformWithoutThreads && StartWorkerPump(pump)) {
        return;
    }
    // Without a worker the timer paces the pass. A timer without a window gets its id
    // from the system (the id asked for is ignored); 0 means none could be had, and
    // the pass then runs only when something else calls it.
    pump.timerId = SetTimer(nullptr, 0, kPumpPeriodMs, IdleTimerProc);
}

void StopPump(IdlePump* pump) noexcept {
    if (pump->worker) {
        JoinWorker(*pump->worker);
        pump->worker.reset();
    }
    if (pump->window != nullptr) {
        DestroyIdleWindow(pump->window);
        pump->window = nullptr;
    }
    if (pump->timerId != 0) {
        KillTimer(nullptr, pump->timerId);
        pump->timerId = 0;
    }
    g_pump = nullptr;
    delete pump;
    HeapMin();
}

} // namespace

//===-- Interface ----------------------------------------------------------------===//

IdlePassFunction SetIdlePass(IdlePassFunction pass) noexcept {
    IdlePassFunction previous = g_pass;
    g_pass = pass;
    return previous;
}

void AddRefIdlePump() {
    if (g_pump == nullptr) {
        g_pump = new IdlePump;
        StartPump(*g_pump);
    }
    ++g_pump->references;
}

void ReleaseIdlePump() noexcept {
    IdlePump* pump = g_pump;
    if (pump == nullptr || pump->references == 0) {
        assert(false && "every ReleaseIdlePump has its AddRefIdlePump");
        return;
    }
    if (--pump->references == 0 && pump->passDepth == 0) {
        StopPump(pump);
    }
}

IdlePumpState GetIdlePumpState() noexcept {
    IdlePumpState state;
    if (const IdlePump* pump = g_pump) {
        state.running = true;
        state.references = pump->references;
        state.workerThreadId = pump->worker ? pump->worker->threadId : 0;
        state.window = pump->window != nullptr ? pump->window->GetSafeHwnd() : nullptr;
        state.timerId = pump->timerId;
    }
    return state;
}

#ifdef ZT_POOL_FAILURE_HOOK
void SetIdleWorkerRefused(bool refused) noexcept {
    g_workerRefused = refused;
}
#endif
