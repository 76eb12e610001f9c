#include "base/long_task.h"

#include "platform/mono_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// A run that records its name and returns.
long_task_item recording(std::vector<std::string>& log, const std::string& name, std::atomic<int>* stops = nullptr) {
    long_task_item t;
    t.run = [&log, name](std::atomic<bool>*) { log.push_back(name); };
    t.stop = [stops] {
        if (stops)
            ++*stops;
    };
    return t;
}

// A run that blocks until released; `honour` makes it return once its flag turns false.
struct Gate {
    std::promise<void> started;
    std::atomic<bool> release{false};
    long_task_item item(bool honour, std::atomic<int>* stops) {
        long_task_item t;
        t.run = [this, honour](std::atomic<bool>* running) {
            started.set_value();
            while (!release && !(honour && !*running))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        t.stop = [stops] { ++*stops; };
        return t;
    }
};

TEST(LongTask, RunsInNameOrderAndRefusesADuplicateName) {
    long_task w;
    std::vector<std::string> log;
    ASSERT_TRUE(w.add_task("b", recording(log, "b")));
    ASSERT_TRUE(w.add_task("a", recording(log, "a")));
    EXPECT_FALSE(w.add_task("a", recording(log, "a2")));
    EXPECT_TRUE(w.run_once());
    EXPECT_TRUE(w.run_once());
    EXPECT_FALSE(w.run_once());
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(w.contains("a"));  // finished tasks are forgotten
}

TEST(LongTask, AddingAndRemovingAQueuedTaskDoNotWaitForTheRunningOne) {
    long_task w;
    std::atomic<int> stops{0};
    Gate gate;
    ASSERT_TRUE(w.add_task("a_running", gate.item(false, &stops)));
    auto worker = std::async(std::launch::async, [&] { return w.run_once(); });
    gate.started.get_future().wait();
    std::vector<std::string> log;
    EXPECT_TRUE(w.add_task("z_queued", recording(log, "z", &stops)));  // returns at once
    w.remove_task("z_queued");                                        // erased at once, stop called
    EXPECT_EQ(stops.load(), 1);
    EXPECT_FALSE(w.contains("z_queued"));
    w.remove_task("absent");  // returns at once
    gate.release = true;
    EXPECT_TRUE(worker.get());
    EXPECT_EQ(stops.load(), 1);  // the running task was left alone: it finished normally
    EXPECT_FALSE(w.contains("a_running"));
    EXPECT_TRUE(log.empty());
}

TEST(LongTask, RemovalOfACooperativeRunStopsAndErasesIt) {
    long_task w;
    std::atomic<int> stops{0};
    Gate gate;
    ASSERT_TRUE(w.add_task("t", gate.item(true, &stops)));
    auto worker = std::async(std::launch::async, [&] { return w.run_once(); });
    gate.started.get_future().wait();
    w.remove_task("t");
    EXPECT_EQ(stops.load(), 1);
    EXPECT_FALSE(w.contains("t"));
    worker.get();
}

TEST(LongTask, RunIgnoringItsFlagOutlastsTheRemovalAndWaitsForTheNextOne) {
    osc::ScopedFakeClock clock;
    long_task w;
    std::atomic<int> stops{0};
    Gate gate;
    std::vector<std::string> log;
    ASSERT_TRUE(w.add_task("a", gate.item(false, &stops)));
    ASSERT_TRUE(w.add_task("b", recording(log, "b")));
    auto worker = std::async(std::launch::async, [&] { return w.run_once(); });
    gate.started.get_future().wait();
    const std::int64_t t0 = osc::mono_ms();
    w.remove_task("a");
    EXPECT_EQ(osc::mono_ms() - t0, 2100);  // 21 waits of 100 ms
    EXPECT_EQ(stops.load(), 0);
    gate.release = true;
    worker.get();
    EXPECT_TRUE(w.contains("a"));  // kept, without its run
    EXPECT_TRUE(w.run_once());     // the next runnable task is not blocked by it
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(w.run_once());
    w.remove_task("a");
    EXPECT_EQ(stops.load(), 1);
    EXPECT_FALSE(w.contains("a"));
}

} // namespace
