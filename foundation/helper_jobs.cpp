//===- foundation/helper_jobs.cpp - Work handed to the system's thread pool -===//
#include "foundation/helper_jobs.h"

#include <algorithm>

HelperJob::HelperJob(Routine routine, void* context) noexcept : m_routine(routine), m_context(context) {
    // The pool may run the callback before this constructor returns; it reads only m_routine and
    // m_context, which are already set.
    m_work = CreateThreadpoolWork(&HelperJob::RunOnHelper, this, nullptr);
    if (m_work != nullptr)
        SubmitThreadpoolWork(m_work);
}

void HelperJob::Wait() noexcept {
    // m_work is also null after Finish, so m_finished is what keeps a second Wait from running the
    // routine again.
    if (!m_finished && m_work == nullptr)
        m_routine(m_context);
    Finish(FALSE);
}

void HelperJob::Withdraw() noexcept {
    // Finish also marks a job the pool refused as finished, so the destructor's Wait will not run
    // it.
    Finish(TRUE);
}

void HelperJob::Finish(BOOL cancelPending) noexcept {
    if (m_work != nullptr) {
        WaitForThreadpoolWorkCallbacks(m_work, cancelPending);
        CloseThreadpoolWork(m_work);
        m_work = nullptr;
    }
    m_finished = true;
}

void CALLBACK HelperJob::RunOnHelper(PTP_CALLBACK_INSTANCE, void* self, PTP_WORK) noexcept {
    auto* job = static_cast<HelperJob*>(self);
    job->m_routine(job->m_context);
}

int HelperThreadsAvailable(int wanted) noexcept {
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    int processors = 1;
    if (GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) && processMask != 0)
        processors = __builtin_popcountll(static_cast<unsigned long long>(processMask));
    // With 8 processors and 3 wanted this gives 3; with 1 processor, 0. A negative wanted becomes
    // 0, because std::clamp needs an upper bound no lower than its lower one.
    return std::clamp(processors - 1, 0, std::max(wanted, 0));
}
