#include "base/TaskRegistry.h"

#include "base/lock_order.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_ran;

void task_a(void*) { g_ran.push_back("a"); }
void task_b(void*) { g_ran.push_back("b"); }
void task_c(void*) { g_ran.push_back("c"); }

class TaskRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { g_ran.clear(); }
    osc::ScopedFakeClock clock;
    TaskRegistry reg;
};

TEST_F(TaskRegistryTest, EmptyListReturnsFalseWithoutTakingTheLock) {
    EXPECT_FALSE(reg.execute(0));
    // With a later lock held, taking "mutex_lock" would abort this test program.
    std::recursive_mutex cell;
    {
        named_lock<std::recursive_mutex> hold(cell, "DataCellBase::mtx", "test");
        EXPECT_FALSE(reg.execute(1));
    }
    ASSERT_TRUE(reg.task_register(&task_a, 1000, 0, -1, "a"));
    ASSERT_TRUE(reg.remove_task(&task_a));
    EXPECT_FALSE(reg.execute(0));
    EXPECT_FALSE(reg.task_register(nullptr, 1000, 0, -1, "null"));
    EXPECT_FALSE(reg.remove_task(&task_a));
}

TEST_F(TaskRegistryTest, FirstRunOnePeriodAfterRegistrationThenAPeriodAfterTheRunEnds) {
    ASSERT_TRUE(reg.task_register(&task_a, 100000, 0, -1, "a"));
    clock->advance_ms(99);
    reg.execute(0);
    EXPECT_TRUE(g_ran.empty());
    clock->advance_ms(1);
    reg.execute(1);  // other phase
    EXPECT_TRUE(g_ran.empty());
    reg.execute(0);
    EXPECT_EQ(g_ran.size(), 1u);
    reg.execute(0);  // never twice in a row without a period
    clock->advance_ms(99);
    reg.execute(0);
    EXPECT_EQ(g_ran.size(), 1u);
    clock->advance_ms(1);
    reg.execute(0);
    EXPECT_EQ(g_ran.size(), 2u);
}

TEST_F(TaskRegistryTest, FiniteTaskRunsItsCountPostsOnceAndStaysListed) {
    ASSERT_TRUE(reg.task_register(&task_a, 0, 1, 3, "a"));
    sem_t* done = reg.done_semaphore(&task_a);
    ASSERT_NE(done, nullptr);
    int v = -1;
    for (int i = 0; i < 5; ++i) {
        clock->advance_ms(1);
        reg.execute(1);
        sem_getvalue(done, &v);
        EXPECT_EQ(v, i >= 2 ? 1 : 0) << i;
    }
    EXPECT_EQ(g_ran.size(), 3u);
    EXPECT_EQ(reg.size(), 1u);
}

struct Owner {
    int runs = 0;
    virtual ~Owner() = default;
    virtual void tick() { ++runs; }
};
struct Derived : Owner {
    void tick() override { runs += 10; }
};

TEST_F(TaskRegistryTest, MemberTasksDispatchVirtuallyAndRemoveOnlyByTheirObject) {
    Derived d;
    Owner other;
    reg.task_register<Owner>(&d, &Owner::tick, 0, 0, -1, "tick");
    reg.task_register<Owner>(nullptr, &Owner::tick, 0, 0, -1, "ignored");
    EXPECT_EQ(reg.size(), 1u);
    clock->advance_ms(1);
    reg.execute(0);
    EXPECT_EQ(d.runs, 10);
    reg.remove_task<Owner>(&other, &Owner::tick);
    EXPECT_EQ(reg.size(), 1u);
    reg.remove_task<Owner>(&d, &Owner::tick);
    EXPECT_EQ(reg.size(), 0u);
}

// A callback that removes itself and another task and adds a third.
TaskRegistry* g_reg = nullptr;
void rearranging(void*) {
    g_ran.push_back("r");
    g_reg->remove_task(&rearranging);
    g_reg->remove_task(&task_b);
    g_reg->task_register(&task_c, 0, 0, -1, "c");
}

TEST_F(TaskRegistryTest, CallbackChangingTheListDuringAPass) {
    g_reg = &reg;
    reg.task_register(&task_a, 0, 0, -1, "a");
    reg.task_register(&rearranging, 0, 0, -1, "r");
    reg.task_register(&task_b, 0, 0, -1, "b");
    clock->advance_ms(1);
    EXPECT_TRUE(reg.execute(0));
    EXPECT_EQ(g_ran, (std::vector<std::string>{"a", "r"}));  // b removed before its turn, c waits
    EXPECT_EQ(reg.size(), 2u);
    g_ran.clear();
    clock->advance_ms(1);
    reg.execute(0);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"a", "c"}));
    reg.clear();
    EXPECT_FALSE(reg.execute(0));
}

} // namespace
