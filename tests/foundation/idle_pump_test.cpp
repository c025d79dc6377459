// tests/foundation/idle_pump_test.cpp - The idle pump on real threads, windows and timers:
// start with the first reference and a joined stop with the last, the pass run on this
// thread as its messages are pumped, the last reference dropped inside the pass, a pass
// that throws, and the timer that serves when no worker can run.
//
// Nothing here sleeps: the tests pump this thread's messages for a bounded number of
// rounds, each waiting at most a short while for the next message.
#include "foundation/idle_pump.h"
#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"
#include "foundation/module_state.h"
#include "foundation/system_controls.h"

#include "foundation/window_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

/// Longest wait for one message; with the round bound it caps every pumping loop at
/// 0.8 s, several pump periods of 55 ms.
constexpr DWORD kRoundMs = 20;
constexpr int kMaxRounds = 40;

/// What the installed pass saw.
struct PassLog {
    int runs = 0;
    DWORD thread = 0;
    /// Runs inside the pass, after it has been counted.
    std::function<void()> action;
};
PassLog g_log;

void RecordingPass() {
    ++g_log.runs;
    g_log.thread = GetCurrentThreadId();
    if (g_log.action) {
        g_log.action();
    }
}

/// What a pumping loop saw of windowless timers: the timer whose message ran the pass,
/// and how many messages came from the procedure it is told to watch.
struct TimerWatch {
    UINT_PTR passTimerId = 0;
    LPARAM passProcedure = 0;
    LPARAM watchedProcedure = 0;
    int watchedMessages = 0;
};

/// One round: waits for a message (at most kRoundMs), then dispatches every message
/// the thread has.
void PumpOneRound(TimerWatch* watch) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kRoundMs, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        const int runsBefore = g_log.runs;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        // A windowless timer's message carries the timer's id and its procedure.
        if (watch == nullptr || message.message != WM_TIMER || message.hwnd != nullptr) {
            continue;
        }
        if (g_log.runs != runsBefore) {
            watch->passTimerId = message.wParam;
            watch->passProcedure = message.lParam;
        }
        if (watch->watchedProcedure != 0 && message.lParam == watch->watchedProcedure) {
            ++watch->watchedMessages;
        }
    }
}

/// Pumps until done() holds, at most kMaxRounds rounds; whether it came to hold.
bool PumpUntil(const std::function<bool()>& done, TimerWatch* watch = nullptr) {
    for (int round = 0; round < kMaxRounds && !done(); ++round) {
        PumpOneRound(watch);
    }
    return done();
}

/// Pumps `rounds` rounds.
void PumpRounds(int rounds, TimerWatch* watch = nullptr) {
    for (int round = 0; round < rounds; ++round) {
        PumpOneRound(watch);
    }
}

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

/// The worker thread of the running pump, opened to watch it end.
UniqueHandle OpenWorker(DWORD threadId) {
    return UniqueHandle(OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, threadId));
}

bool HasEnded(HANDLE thread) {
    return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
}

DWORD ExitCodeOf(HANDLE thread) {
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(thread, &code);
    return code;
}

class IdlePumpTest : public WindowClassesTest {
protected:
    void SetUp() override {
        g_log = PassLog{};
        m_previousPass = SetIdlePass(RecordingPass);
        m_platformId = GetModuleState().platformId;
        ASSERT_FALSE(GetIdlePumpState().running) << "no pump is left from an earlier test";
    }
    void TearDown() override {
        // A failed test may leave references behind; the next test starts without a pump.
        g_log.action = nullptr;
        while (GetIdlePumpState().references > 0) {
            ReleaseIdlePump();
        }
        SetIdleWorkerRefused(false);
        GetModuleState().platformId = m_platformId;
        SetIdlePass(m_previousPass);
    }

private:
    IdlePassFunction m_previousPass = nullptr;
    DWORD m_platformId = 0;
};

TEST_F(IdlePumpTest, FirstReferenceStartsTheWorkerAndTheLastStopsAndJoinsIt) {
    // A wholly free chunk for the last release to hand back to the heap.
    PoolTrim(GeneralPool);
    const size_t chunksBefore = PoolChunkCount(GeneralPool);
    PoolFree(GeneralPool, PoolAlloc(GeneralPool, GeneralPool.chunkSize - 1024));
    ASSERT_EQ(chunksBefore + 1, PoolChunkCount(GeneralPool));

    AddRefIdlePump();
    const IdlePumpState first = GetIdlePumpState();
    ASSERT_TRUE(first.running);
    EXPECT_EQ(1, first.references);
    ASSERT_NE(0u, first.workerThreadId);
    ASSERT_TRUE(IsWindow(first.window));
    EXPECT_EQ(0u, first.timerId) << "the worker paces the pass; no timer runs beside it";
    EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(first.window, nullptr));
    EXPECT_FALSE(IsWindowVisible(first.window));
    UniqueHandle worker = OpenWorker(first.workerThreadId);
    ASSERT_TRUE(worker);
    EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, GetThreadPriority(worker.get()));

    AddRefIdlePump();
    const IdlePumpState second = GetIdlePumpState();
    EXPECT_EQ(2, second.references);
    EXPECT_EQ(first.workerThreadId, second.workerThreadId) << "a further reference only counts";
    EXPECT_EQ(first.window, second.window);

    ReleaseIdlePump();
    EXPECT_TRUE(GetIdlePumpState().running);
    EXPECT_FALSE(HasEnded(worker.get()));

    ReleaseIdlePump();
    EXPECT_FALSE(GetIdlePumpState().running);
    ASSERT_TRUE(HasEnded(worker.get())) << "the worker is joined before the last release returns";
    EXPECT_EQ(kIdleWorkerStoppedExitCode, ExitCodeOf(worker.get())) << "the worker left its loop itself";
    EXPECT_FALSE(IsWindow(first.window));
    EXPECT_EQ(chunksBefore, PoolChunkCount(GeneralPool)) << "the last release trims the pools";

    // A later reference starts a new pump.
    AddRefIdlePump();
    EXPECT_NE(0u, GetIdlePumpState().workerThreadId);
    ReleaseIdlePump();
}

TEST_F(IdlePumpTest, RecordThatCannotBeAllocatedStartsNothing) {
    for (long allowed = 0;; ++allowed) {
        bool started = false;
        {
            ScopedPoolFailure failure(allowed);
            try {
                AddRefIdlePump();
                started = true;
            } catch (const CSSMemoryException&) {
            }
        }
        if (started) {
            break;
        }
        ASSERT_FALSE(GetIdlePumpState().running) << allowed << " allocations allowed";
        ASSERT_LT(allowed, 10);
    }
    EXPECT_NE(0u, GetIdlePumpState().workerThreadId);
    ReleaseIdlePump();
    EXPECT_FALSE(GetIdlePumpState().running);
}

TEST_F(IdlePumpTest, PassRunsOnThisThreadAsItsMessagesArePumped) {
    AddRefIdlePump();
    ASSERT_TRUE(PumpUntil([] { return g_log.runs >= 2; })) << g_log.runs << " passes ran";
    EXPECT_EQ(GetCurrentThreadId(), g_log.thread);
    ReleaseIdlePump();
}

TEST_F(IdlePumpTest, NoSecondPassIsAskedForWhileOneRuns) {
    int nestedRuns = -1;
    g_log.action = [&nestedRuns] {
        if (g_log.runs == 1) {
            // Several pump periods of messages dispatched inside the pass: a second
            // request would run the pass again in here.
            PumpRounds(8);
            nestedRuns = g_log.runs - 1;
        }
    };
    AddRefIdlePump();
    ASSERT_TRUE(PumpUntil([] { return g_log.runs >= 2; })) << "the worker asks again once the pass is over";
    EXPECT_EQ(0, nestedRuns);
    ReleaseIdlePump();
}

TEST_F(IdlePumpTest, PassThatThrowsStillLetsTheWorkerAskAgain) {
    g_log.action = [] { throw std::runtime_error("the pass failed"); };
    AddRefIdlePump();
    EXPECT_TRUE(PumpUntil([] { return g_log.runs >= 2; })) << g_log.runs << " passes ran";
    ReleaseIdlePump();
    EXPECT_FALSE(GetIdlePumpState().running);
}

TEST_F(IdlePumpTest, LastReferenceDroppedInsideThePassStopsThePumpOnceThePassHasReturned) {
    for (bool takenAgain : {false, true}) {
        SCOPED_TRACE(takenAgain ? "a reference taken again inside the pass" : "the last reference dropped");
        g_log = PassLog{};
        AddRefIdlePump();
        const IdlePumpState before = GetIdlePumpState();
        UniqueHandle worker = OpenWorker(before.workerThreadId);
        ASSERT_TRUE(worker);

        IdlePumpState during;
        bool windowAlive = false;
        bool workerAlive = false;
        g_log.action = [&] {
            if (g_log.runs != 1) {
                return;
            }
            ReleaseIdlePump();
            if (takenAgain) {
                AddRefIdlePump();
            }
            during = GetIdlePumpState();
            windowAlive = IsWindow(before.window);
            workerAlive = !HasEnded(worker.get());
        };
        ASSERT_TRUE(PumpUntil([] { return g_log.runs >= 1; }));
        EXPECT_TRUE(during.running) << "nothing is stopped under the running pass";
        EXPECT_TRUE(windowAlive);
        EXPECT_TRUE(workerAlive);

        const IdlePumpState after = GetIdlePumpState();
        if (!takenAgain) {
            EXPECT_FALSE(after.running);
            EXPECT_TRUE(HasEnded(worker.get()));
            EXPECT_EQ(kIdleWorkerStoppedExitCode, ExitCodeOf(worker.get()));
            EXPECT_FALSE(IsWindow(before.window));
            continue;
        }
        ASSERT_TRUE(after.running);
        EXPECT_EQ(1, after.references);
        EXPECT_EQ(before.workerThreadId, after.workerThreadId);
        EXPECT_TRUE(PumpUntil([] { return g_log.runs >= 2; })) << "the pump goes on";
        ReleaseIdlePump();
        EXPECT_FALSE(GetIdlePumpState().running);
    }
}

TEST_F(IdlePumpTest, TimerDrivesThePassWhenNoWorkerCanRun) {
    struct Case {
        const char* name;
        bool refuseWorker;
        DWORD platformId;
    };
    const DWORD platformId = GetModuleState().platformId;
    for (const Case& c :
         {Case{"the worker thread refused", true, platformId}, Case{"a system without threads", false, 0}}) {
        SCOPED_TRACE(c.name);
        g_log = PassLog{};
        SetIdleWorkerRefused(c.refuseWorker);
        GetModuleState().platformId = c.platformId;

        AddRefIdlePump();
        const IdlePumpState state = GetIdlePumpState();
        ASSERT_TRUE(state.running);
        EXPECT_EQ(0u, state.workerThreadId);
        EXPECT_EQ(nullptr, state.window) << "without a worker the hidden window is not kept";
        ASSERT_NE(0u, state.timerId);

        // A pass that throws does not stop the timer, nor reach the system's frames.
        g_log.action = [] {
            if (g_log.runs == 1) {
                throw std::runtime_error("the pass failed");
            }
        };
        TimerWatch running;
        EXPECT_TRUE(PumpUntil([] { return g_log.runs >= 2; }, &running)) << g_log.runs << " passes ran";
        EXPECT_EQ(GetCurrentThreadId(), g_log.thread);
        EXPECT_EQ(state.timerId, running.passTimerId) << "the pump knows its timer by the id it was given";
        ASSERT_NE(0, running.passProcedure);

        ReleaseIdlePump();
        EXPECT_FALSE(GetIdlePumpState().running);
        TimerWatch stopped;
        stopped.watchedProcedure = running.passProcedure;
        PumpRounds(8, &stopped);
        EXPECT_EQ(0, stopped.watchedMessages) << "the timer was killed";
    }
}

/// Every heap of the process is sound.
bool HeapsAreSound() {
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    for (DWORD i = 0; i < count && i < 64; ++i) {
        if (!HeapValidate(heaps[i], 0, nullptr)) {
            return false;
        }
    }
    return true;
}

/// The library's window class replaced by one whose windows cannot be finished, as on a
/// system with no display: the window is made and told WM_NCCREATE, then its creation
/// fails. The library's classes come back at the end.
class UnfinishableWindowClass {
public:
    UnfinishableWindowClass() {
        UnregisterWindowClasses(GetModuleHandleA(nullptr));
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kWindowClassName;
        m_registered = RegisterClassA(&windowClass) != 0;
    }
    UnfinishableWindowClass(const UnfinishableWindowClass&) = delete;
    UnfinishableWindowClass& operator=(const UnfinishableWindowClass&) = delete;
    ~UnfinishableWindowClass() {
        UnregisterClassA(kWindowClassName, GetModuleHandleA(nullptr));
        RegisterWindowClasses(GetModuleHandleA(nullptr));
    }
    bool IsRegistered() const noexcept { return m_registered; }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CREATE) {
            return -1;
        }
        return CommonWindowProc(hwnd, message, wParam, lParam);
    }
    bool m_registered = false;
};

TEST_F(IdlePumpTest, AHiddenWindowThatCannotBeFinishedLeavesTheTimerAndASoundHeap) {
    UnfinishableWindowClass noDisplay;
    ASSERT_TRUE(noDisplay.IsRegistered());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        g_log = PassLog{};
        AddRefIdlePump();
        const IdlePumpState state = GetIdlePumpState();
        EXPECT_EQ(0u, state.workerThreadId);
        EXPECT_EQ(nullptr, state.window);
        EXPECT_NE(0u, state.timerId) << "the timer drives the pass instead";
        EXPECT_TRUE(HeapsAreSound());
        // What the views allocate next must find the heap whole.
        std::unique_ptr<char[]> next(new char[64]);
        EXPECT_TRUE(PumpUntil([] { return g_log.runs >= 1; }));
        ReleaseIdlePump();
        EXPECT_FALSE(GetIdlePumpState().running);
        EXPECT_TRUE(HeapsAreSound());
    }
}

} // namespace
