//===- foundation/helper_jobs.h - Work handed to the system's thread pool -*- C++ -*-===//
//
// A walk over a large block of cells reads more memory than one processor core can
// fetch in the time it has: a core keeps only so many cache misses in flight. Such a
// walk hands parts of its reading to helper threads, and the calling thread goes on with
// its own part and with everything whose order matters.
//
// The helpers are the process's default Win32 thread pool, so the component owns no
// thread. A HelperJob is submitted when it is made and waited for no later than its
// destruction, so no job of this module runs after the call that made it has returned,
// and none can run while the module unloads. Where the pool cannot take the job, the
// job runs on the calling thread when it is waited for: the result is the same, only
// later.
//
// A job runs beside the calling thread, so it must not throw, must not allocate from
// the memory pools (which have no lock) and must only read what the calling thread
// leaves unchanged until it waits; what it writes the caller reads after Wait.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

/// One piece of work on a helper thread, from its construction to Wait. Neither
/// copyable nor movable: the pool holds its address.
class HelperJob {
public:
    /// The work: called once with the context given to the constructor.
    using Routine = void (*)(void* context) noexcept;

    /// Submits `routine(context)` to the process's thread pool.
    HelperJob(Routine routine, void* context) noexcept;
    /// Waits for the job when the caller did not.
    ~HelperJob() { Wait(); }
    HelperJob(const HelperJob&) = delete;
    HelperJob& operator=(const HelperJob&) = delete;

    /// Returns once the routine has run: on its helper, or here when the pool did not
    /// take it. Later calls return at once.
    void Wait() noexcept;
    /// Returns once the routine has run or can no longer run: a job the pool has not
    /// started yet is taken back and never runs, one under way is waited for. For work
    /// that the caller may have done itself meanwhile.
    void Withdraw() noexcept;

private:
    void Finish(BOOL cancelPending) noexcept;
    static void CALLBACK RunOnHelper(PTP_CALLBACK_INSTANCE, void* self, PTP_WORK) noexcept;

    Routine m_routine;
    void* m_context;
    PTP_WORK m_work = nullptr; ///< null when the pool refused the job or once it is waited for
    bool m_finished = false;
};

/// How many helpers a walk may use beside the calling thread: one less than the
/// processors this process may run on, at most `wanted`, and 0 on one processor.
int HelperThreadsAvailable(int wanted) noexcept;
