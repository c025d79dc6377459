// tests/foundation/helper_jobs_test.cpp - Jobs on the process's real thread pool: each
// runs once and is done when Wait returns, most on another thread; a withdrawn job has
// run once or not at all; the helpers offered follow the processors and the request.
#include "foundation/helper_jobs.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>

namespace {

struct JobRecord {
    std::atomic<int> runs{0};
    DWORD thread = 0;
};

void RecordRun(void* context) noexcept {
    auto& record = *static_cast<JobRecord*>(context);
    record.thread = GetCurrentThreadId();
    record.runs.fetch_add(1);
}

constexpr int kJobs = 8;

TEST(HelperJobTest, EachJobRunsOnceAndIsDoneWhenWaitReturns) {
    JobRecord records[kJobs];
    {
        std::optional<HelperJob> jobs[kJobs];
        for (int i = 0; i < kJobs; ++i)
            jobs[i].emplace(&RecordRun, &records[i]);
        for (int i = 0; i < kJobs; ++i) {
            jobs[i]->Wait();
            EXPECT_EQ(1, records[i].runs.load()) << "job " << i;
            jobs[i]->Wait(); // a second wait neither waits nor runs it again
        }
    } // destroying waited jobs runs nothing more
    int onHelpers = 0;
    for (const JobRecord& record : records) {
        EXPECT_EQ(1, record.runs.load());
        onHelpers += record.thread != GetCurrentThreadId() ? 1 : 0;
    }
    EXPECT_EQ(kJobs, onHelpers) << "the pool took every job";
}

TEST(HelperJobTest, AJobNeverWaitedForIsWaitedForAtItsEnd) {
    JobRecord record;
    { HelperJob job(&RecordRun, &record); }
    EXPECT_EQ(1, record.runs.load());
}

TEST(HelperJobTest, AWithdrawnJobRanOnceOrNotAtAllAndNeverAfter) {
    JobRecord records[kJobs];
    std::optional<HelperJob> jobs[kJobs];
    for (int i = 0; i < kJobs; ++i)
        jobs[i].emplace(&RecordRun, &records[i]);
    int runs[kJobs];
    for (int i = 0; i < kJobs; ++i) {
        jobs[i]->Withdraw();
        runs[i] = records[i].runs.load();
        EXPECT_LE(runs[i], 1) << "job " << i;
    }
    for (int i = 0; i < kJobs; ++i) {
        jobs[i].reset();
        EXPECT_EQ(runs[i], records[i].runs.load()) << "job " << i << " ran after it was withdrawn";
    }
}

TEST(HelperJobTest, HelpersOfferedAreOneLessThanTheProcessorsAndNoMoreThanAsked) {
    DWORD_PTR processMask = 0, systemMask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
    const int processors = __builtin_popcountll(processMask);
    const struct {
        int wanted;
        int expected;
    } cases[] = {
        {-1, 0},
        {0, 0},
        {1, processors > 1 ? 1 : 0},
        {1000, processors - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, HelperThreadsAvailable(c.wanted)) << "wanted " << c.wanted;
}

} // namespace
