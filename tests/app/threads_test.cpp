#include "base/RingQueue.h"
#include "base/ThreadNameRegistry.h"
#include "base/ThreadStartBarrier.h"
#include "base/thread_list.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kNames[] = {"t0", "t1", "t2", "t3", "t4", "t5", "t6",
                              "t7", "t8", "t9", "t10", "t11", "t12", "t13"};

TEST(ThreadStartBarrier, ThreadsStartedInReverseInitialiseInIndexOrder) {
    ThreadStartBarrier barrier;
    std::vector<int*> handles;
    for (int i = 0; i < 14; ++i)
        handles.push_back(barrier.new_index_handle());
    std::atomic<int> waiting{0};
    std::vector<int> seen_turn(14, -1);
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int i = 13; i >= 1; --i)
        threads.emplace_back([&, i] {
            ++waiting;
            barrier.wait(handles[i], kNames[i]);
            seen_turn[i] = barrier.turn();
        });
    while (waiting.load() < 13)
        std::this_thread::yield();
    EXPECT_EQ(barrier.turn(), 0);  // nobody passes before index 0
    threads.emplace_back([&] {
        barrier.wait(handles[0], kNames[0]);
        seen_turn[0] = barrier.turn();
    });
    for (auto& t : threads)
        t.join();
    std::string out = testing::internal::GetCapturedStdout();
    std::string expected;
    for (const char* n : kNames)
        expected += std::string("Thread [ ") + n + " ] initialized\n";
    EXPECT_EQ(out, expected);
    for (int i = 0; i < 14; ++i)
        EXPECT_GT(seen_turn[i], i);  // every lower index had passed when it went on
    EXPECT_EQ(barrier.turn(), 14);
    barrier.wait(nullptr, "free");  // no handle: no wait, no line
}

TEST(ThreadNameRegistry, FirstNameStaysUnregisteredIsUnknow) {
    ThreadNameRegistry reg;
    testing::internal::CaptureStdout();
    std::async(std::launch::async, [&] {
        reg.register_name("touchpanel_read_thread");
        reg.register_name("second");
        EXPECT_STREQ(reg.name(), "touchpanel_read_thread");
        // The system's name of the thread is the first one's first 15 bytes.
        char os_name[32] = {};
        pthread_getname_np(pthread_self(), os_name, sizeof os_name);
        EXPECT_STREQ(os_name, "touchpanel_read");
    }).get();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("<touchpanel_read_thread> thread_id>>"), std::string::npos);
    EXPECT_NE(out.find("<second> thread_id>>"), std::string::npos);
    // (A new thread could reuse the ended thread's id and with it its name: ask from this one.)
    EXPECT_STREQ(reg.name(), "unknow");
}

TEST(ThreadNameRegistry, LookupsWhileOtherThreadsRegister) {
    ThreadNameRegistry reg;
    testing::internal::CaptureStdout();
    reg.register_name("main");
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop)
            ASSERT_STREQ(reg.name(), "unknow");
    });
    std::vector<std::thread> writers;
    for (int i = 0; i < 8; ++i)
        writers.emplace_back([&] {
            for (int k = 0; k < 50; ++k)
                std::thread([&] { reg.register_name("w"); }).join();
        });
    for (auto& w : writers)
        w.join();
    stop = true;
    reader.join();
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(reg.name(), "main");
}

// Threads that are never joined (the workers of objects that live for the process) may start
// or log while the process exits. The exit handler below is registered before the process's
// registry is first used, so it runs after every static destructor of the registry's time.
void register_while_exiting() {
    bool named = false;
    std::thread late([&] {
        register_thread_name("late");
        named = std::strcmp(get_thread_name(), "late") == 0;
    });
    late.join();
    std::_Exit(named && std::strcmp(get_thread_name(), "main") == 0 ? 0 : 3);
}

TEST(ThreadNameRegistryDeathTest, NamesAnswerWhileTheProcessExits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(register_while_exiting);
            register_thread_name("main");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(RingQueue, FullQueueDropsAPushAndSelftestPopsInOrder) {
    RingQueue q(5);
    for (int v = 1; v <= 5; ++v)
        EXPECT_TRUE(q.push(v));
    EXPECT_FALSE(q.push(6));
    for (int v = 1; v <= 5; ++v)
        EXPECT_EQ(q.pop(), v);
    EXPECT_EQ(q.free_slots(), 5);

    // A pop on an empty queue waits for the next push.
    auto popped = std::async(std::launch::async, [&] { return q.pop(); });
    EXPECT_EQ(popped.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    q.push(42);
    EXPECT_EQ(popped.get(), 42);

    testing::internal::CaptureStdout();
    EXPECT_EQ(ring_queue_selftest(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "free 1, value 1\nfree 2, value 2\nfree 3, value 3\nfree 4, value 4\n"
              "free 2, value 5\nfree 3, value 5\nfree 4, value 5\n");
}

void* give(void* v) { return v; }

TEST(ThreadList, JoinsEveryThreadIntoItsSlotAndCursorStopsAtTheEnd) {
    ThreadRecord recs[2] = {};
    int values[2] = {1, 2};
    ThreadListNode second{nullptr, &recs[1]};
    ThreadListNode first{&second, &recs[0]};
    for (int i = 0; i < 2; ++i)
        pthread_create(&recs[i].thread, nullptr, give, &values[i]);
    join_thread_list(&first);
    EXPECT_EQ(recs[0].exit_value, &values[0]);
    EXPECT_EQ(recs[1].exit_value, &values[1]);
    ThreadListNode* cur = &first;
    EXPECT_EQ(thread_list_next(&cur), &second);
    EXPECT_EQ(thread_list_next(&cur), &second);
}

} // namespace
