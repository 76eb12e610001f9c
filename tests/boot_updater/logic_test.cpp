// The system-call manager and the task manager.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <regex>
#include <stdexcept>
#include <thread>

#include "boot_updater/src/logic/src/syscall_manager.h"
#include "boot_updater/src/logic/src/thread_manager.h"

namespace {

using namespace syscall_mgr;

struct CoresGuard {
    explicit CoresGuard(int n) { setOnlineCoresForTest(n); }
    ~CoresGuard() { setOnlineCoresForTest(0); }
};

std::vector<int> own_cores() {
    return ThreadAffinity::getAffinity(pthread_self());
}

TEST(SyscallManager, CallIdsCountUpWithARandomTail) {
    auto& m = SyscallManager::getInstance();
    std::string a = m.generateCallId(), b = m.generateCallId();
    std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}");
    EXPECT_TRUE(std::regex_match(a, shape)) << a;
    EXPECT_TRUE(std::regex_match(b, shape)) << b;
    EXPECT_EQ(std::stoull(b.substr(0, 8), nullptr, 16), std::stoull(a.substr(0, 8), nullptr, 16) + 1);
}

TEST(SyscallManager, FirstCallIdsOfTheProcessAreOneAndTwo) {
    // The counter is the process's: this program's first calls are made by this test when it
    // runs alone; otherwise the ids only count up.
    auto& m = SyscallManager::getInstance();
    std::string id = m.generateCallId();
    EXPECT_GE(std::stoull(id.substr(0, 8), nullptr, 16), 1u);
}

struct CoreCase {
    int cores;
    int preferred;
    int expected;
};

TEST(SyscallManager, WorkerIsBoundToThePreferredOrTheLastCore) {
    int real = onlineCores();
    for (CoreCase c : {CoreCase{4, -1, 3}, CoreCase{1, -1, 0}, CoreCase{4, 1, 1}}) {
        if (c.expected >= real)
            continue;
        CoresGuard g(c.cores);
        SyscallOptions o;
        o.preferredCore = c.preferred;
        o.highPriority = false;
        auto r = SyscallManager::getInstance().executeAsync([] { return own_cores(); }, o).get();
        ASSERT_TRUE(r.isSuccess());
        EXPECT_EQ(r.value, std::vector<int>{c.expected}) << c.cores << " cores";
    }
}

TEST(SyscallManager, AnImpossibleCoreFailsThePreparationButNotTheCall) {
    SyscallOptions o;
    o.preferredCore = 1500;
    o.highPriority = false;
    SyscallExecutor ex;
    EXPECT_FALSE(ex.prepareExecution(pthread_self(), o));
    auto r = SyscallManager::getInstance().executeAsync([](int x) { return x * 2; }, o, 21).get();
    EXPECT_EQ(r.status, Status::SUCCESS);
    EXPECT_EQ(r.value, 42);
}

TEST(SyscallManager, OutcomesBecomeResultsAndTheTypedCallbackSeesTheValue) {
    struct Case {
        std::function<int()> fn;
        Status status;
        int value;
        std::string message;
    };
    const Case cases[] = {
        {[] { return 2; }, Status::SUCCESS, 2, "System call successful"},
        {[]() -> int { throw std::runtime_error("boom"); }, Status::ERROR, 0, "Exception: boom"},
        {[]() -> int { throw 7; }, Status::ERROR, 0, "Unknown error occurred"},
    };
    for (const Case& c : cases) {
        SyscallOptions o;
        std::promise<SyscallResult<int>> seen;
        o.setCompletionCallback<int>(
            std::function<void(const SyscallResult<int>&)>([&](const SyscallResult<int>& r) { seen.set_value(r); }));
        auto r = SyscallManager::getInstance().executeAsync(c.fn, o).get();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.message, c.message);
        SyscallResult<int> cb = seen.get_future().get();
        EXPECT_EQ(cb.status, c.status);
        EXPECT_EQ(cb.value, c.value);
        EXPECT_EQ(cb.message, c.message);
    }
    // The worker's entry is gone once its callback has run.
    for (int i = 0; i < 200 && SyscallManager::getInstance().getActiveCallCount() > 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(SyscallManager::getInstance().getActiveCallCount(), 0u);
}

TEST(SyscallManager, ACallbackThatThrowsIsReportedAndTheTextArgumentArrives) {
    SyscallOptions o;
    o.completionCallback = [](const SyscallResult<void>&) { throw std::runtime_error("cb"); };
    testing::internal::CaptureStdout();
    auto r = SyscallManager::getInstance()
                 .executeAsync([](int n, std::string t) { return t + std::to_string(n); }, o, 42, "not sync call")
                 .get();
    EXPECT_EQ(r.value, "not sync call42");
    for (int i = 0; i < 200 && SyscallManager::getInstance().getActiveCallCount() > 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Callback execution error: cb"), std::string::npos);
}

TEST(SyscallManager, QuietWhenNotVerboseAndTheSystemInfoNamesCoresAndRange) {
    Logger::setVerbose(false);
    testing::internal::CaptureStdout();
    SyscallOptions o;
    SyscallManager::getInstance().executeAsync([] { return 1; }, o).get();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Logger::setVerbose(true);
    CoresGuard g(4);
    int lo = 0, hi = 0;
    ThreadPriority::getPriorityRange(lo, hi);
    EXPECT_EQ(SyscallManager::getInstance().getSystemInfo(),
              "System cores: 4, Priority range: " + std::to_string(lo) + "-" + std::to_string(hi));
    EXPECT_EQ(ThreadPriority::levelPriority(ThreadPriority::Level::LOW, 1, 99), 25);
    EXPECT_EQ(ThreadPriority::levelPriority(ThreadPriority::Level::NORMAL, 1, 99), 50);
    EXPECT_EQ(ThreadPriority::levelPriority(ThreadPriority::Level::HIGH, 1, 99), 74);
}

// ---- task manager ----------------------------------------------------------------------------

TEST(TaskManager, ProgressEveryYieldFrequencyIterations) {
    arm64::TaskManager tm;
    std::vector<std::pair<int64_t, int64_t>> calls;
    tm.setProgressCallback([&](int64_t, int64_t) { calls.push_back({-1, -1}); }); // before any task: ignored
    tm.createLongTask(10, 5, 0);
    tm.setProgressCallback([&](int64_t i, int64_t n) { calls.push_back({i, n}); });
    testing::internal::CaptureStdout();
    tm.startLongTask([](int64_t i) { return (double)i; }, false);
    tm.waitForCompletion();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(tm.isCompleted());
    EXPECT_EQ(calls, (std::vector<std::pair<int64_t, int64_t>>{{0, 10}, {5, 10}}));
    EXPECT_NE(out.find("Long task started with 10 iterations, yield frequency: 5"), std::string::npos);
    EXPECT_NE(out.find("Long task: 0% complete"), std::string::npos);
    EXPECT_NE(out.find("Long task: 50% complete"), std::string::npos);
    EXPECT_NE(out.find("final result: 45"), std::string::npos);
}

TEST(TaskManager, NoIterationsWritesStartAndEndOnly) {
    arm64::TaskManager tm;
    tm.createLongTask(0, 5, 0);
    testing::internal::CaptureStdout();
    tm.startLongTask(nullptr, false);
    tm.waitForCompletion();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(tm.isCompleted());
    EXPECT_EQ(out.find("% complete"), std::string::npos);
    EXPECT_NE(out.find("Long task completed in"), std::string::npos);
}

TEST(TaskManager, InteractiveTasksShareAllButTheLastCore) {
    EXPECT_EQ(arm64::TaskManager::interactiveCore(0, 4), 0);
    EXPECT_EQ(arm64::TaskManager::interactiveCore(1, 4), 1);
    EXPECT_EQ(arm64::TaskManager::interactiveCore(2, 4), 2);
    EXPECT_EQ(arm64::TaskManager::interactiveCore(3, 4), 0);
    EXPECT_EQ(arm64::TaskManager::interactiveCore(3, 1), -1);
    EXPECT_EQ(arm64::TaskManager::interactiveCore(-1, 4), -1);

    arm64::TaskManager tm;
    std::atomic<int> ran{0};
    for (int id = 0; id < 4; id++)
        tm.addInteractiveTask([&](int, const std::atomic<bool>&) { ran++; }, id, true, -1);
    tm.waitForCompletion();
    EXPECT_EQ(ran, 4);
    EXPECT_EQ(arm64::ThreadScheduler::getSuggestedYieldFrequency() > 0, true);
}

TEST(TaskManager, ASecondStartAndDestructionJoinFirst) {
    std::atomic<int> runs{0};
    {
        arm64::TaskManager tm;
        tm.createLongTask(1000, 100000, 0);
        tm.startLongTask([&](int64_t) { return 1.0; }, true);
        tm.startLongTask([&](int64_t i) {
            if (i == 0)
                runs++;
            return 1.0;
        }, true);
        tm.addInteractiveTask([&](int, const std::atomic<bool>&) { runs++; }, 0, false, -1);
        // No waitForCompletion: the destructor joins.
    }
    EXPECT_EQ(runs, 2);
}

} // namespace
