// The frame pool: every task runs once, callers on several threads share it, the thread cap of
// the environment holds, and a process that cannot start threads runs every task on the
// calling thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "common/address_space.h"
#include "pool/frame_pool.h"

namespace {

struct Counts {
    std::vector<std::atomic<int32_t>> runs;
    explicit Counts(int32_t count) : runs(static_cast<size_t>(count)) {}
};

void CountRun(void* context, int32_t index) {
    static_cast<Counts*>(context)->runs[static_cast<size_t>(index)].fetch_add(1);
}

bool EachRanOnce(const Counts& counts) {
    for (const std::atomic<int32_t>& run : counts.runs) {
        if (run.load() != 1) return false;
    }
    return true;
}

TEST(FramePool, EveryTaskRunsOnceForAnyCount) {
    for (int32_t count : {0, 1, 2, 3, 7, 64, 1000}) {
        Counts counts(count);
        RunOnFramePool(count, CountRun, &counts);
        EXPECT_TRUE(EachRanOnce(counts)) << count << " tasks";
    }
}

TEST(FramePool, CallersOnSeveralThreadsAtOnce) {
    constexpr int32_t kCallers = 6, kRuns = 50, kTasks = 9;
    std::vector<int32_t> failures(kCallers, 0);
    std::vector<std::thread> callers;
    for (int32_t c = 0; c < kCallers; ++c) {
        callers.emplace_back([c, &failures] {
            for (int32_t r = 0; r < kRuns; ++r) {
                Counts counts(kTasks);
                RunOnFramePool(kTasks, CountRun, &counts);
                if (!EachRanOnce(counts)) ++failures[c];
            }
        });
    }
    for (std::thread& caller : callers) caller.join();
    for (int32_t c = 0; c < kCallers; ++c) EXPECT_EQ(failures[c], 0) << "caller " << c;
}

TEST(FramePool, StoppedPoolStartsAgain) {
    Counts before(5);
    RunOnFramePool(5, CountRun, &before);
    StopFramePool();
    Counts after(5);
    RunOnFramePool(5, CountRun, &after);
    EXPECT_TRUE(EachRanOnce(before));
    EXPECT_TRUE(EachRanOnce(after));
}

TEST(FramePool, ThreadsBoundedByTheVariable) {
    const int32_t cores = FramePoolThreads();
    EXPECT_GE(cores, 1);
    struct Case {
        const char* value;
        int32_t expected;
    };
    for (const Case& c : {Case{"1", 1}, Case{"100000", cores}, Case{"0", cores},
                          Case{"-3", cores}, Case{"2x", cores}, Case{"", cores}}) {
        setenv(kThreadsVariable, c.value, 1);
        EXPECT_EQ(FramePoolThreads(), c.expected) << "'" << c.value << "'";
    }
    unsetenv(kThreadsVariable);
    EXPECT_EQ(FramePoolBands().count, cores);
}

// With address space for no thread stack the workers cannot start, and every task still runs,
// on the calling thread. Exits 0 when each ran once.
[[noreturn]] void RunWithoutRoomForThreads() {
    setenv(kThreadsVariable, "8", 1);
    LimitAddressSpace(1 << 20);
    Counts counts(16);
    RunOnFramePool(16, CountRun, &counts);
    std::_Exit(EachRanOnce(counts) ? 0 : 1);
}

TEST(FramePool, ThreadsThatCannotStartLeaveTheCallingThread) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer needs address space of its own";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunWithoutRoomForThreads(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
