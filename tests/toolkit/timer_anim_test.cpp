// Timers and animations with a driven tick.
#include "tests/toolkit/toolkit_fixture.h"

namespace osc::test {
namespace {

using TimerAnimTest = ToolkitTest;

std::vector<uint32_t> g_exec_ticks;
std::vector<int32_t> g_exec_values;

void record_exec(void*, int32_t v) {
    g_exec_ticks.push_back(lv_tick_get());
    g_exec_values.push_back(v);
}

TEST_F(TimerAnimTest, BusyArcAnimationRunsEvery30MsUntilItsObjectIsDeleted) {
    g_exec_ticks.clear();
    g_exec_values.clear();
    lv_obj_t* arc = lv_obj_create(scr_);
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, arc);
    lv_anim_set_values(&a, 0, 100);
    lv_anim_set_time(&a, 1000);
    lv_anim_set_repeat_delay(&a, 10);
    lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
    lv_anim_set_exec_cb(&a, record_exec);
    lv_anim_set_path_cb(&a, lv_anim_path_linear);
    lv_anim_start(&a);
    run_for(2500, 1);
    ASSERT_GT(g_exec_ticks.size(), 60u);
    for (size_t i = 2; i < g_exec_ticks.size(); i++) {
        uint32_t d = g_exec_ticks[i] - g_exec_ticks[i - 1];
        EXPECT_GE(d, 30u);
        EXPECT_LE(d, 60u); // the repeat delay may skip one step
    }
    bool wrapped = false;
    for (size_t i = 1; i < g_exec_values.size(); i++)
        wrapped |= g_exec_values[i] < g_exec_values[i - 1];
    EXPECT_TRUE(wrapped);
    size_t before = g_exec_ticks.size();
    lv_obj_del(arc);
    run_for(500, 1);
    EXPECT_EQ(g_exec_ticks.size(), before);
    EXPECT_EQ(lv_anim_count_running(), 0u);
}

TEST_F(TimerAnimTest, XAnimationEndsExactlyOnTarget) {
    lv_obj_t* o = lv_obj_create(scr_);
    static bool ready = false;
    ready = false;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, o);
    lv_anim_set_values(&a, 0, 137);
    lv_anim_set_time(&a, 200);
    lv_anim_set_exec_cb(&a, [](void* obj, int32_t v) { lv_obj_set_x((lv_obj_t*)obj, (lv_coord_t)v); });
    lv_anim_set_ready_cb(&a, [](lv_anim_t*) { ready = true; });
    lv_anim_start(&a);
    run_for(100, 10);
    EXPECT_FALSE(ready);
    run_for(200, 10);
    EXPECT_TRUE(ready);
    EXPECT_EQ(lv_obj_get_style_x(o, LV_PART_MAIN), 137);
    lv_obj_update_layout(o);
    EXPECT_EQ(lv_obj_get_x(o), 137);
}

TEST_F(TimerAnimTest, StartReplacesAnimationOfSameVarAndCallback) {
    g_exec_values.clear();
    int var = 0;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, &var);
    lv_anim_set_exec_cb(&a, record_exec);
    lv_anim_set_values(&a, 0, 100);
    lv_anim_start(&a);
    lv_anim_set_values(&a, 500, 600);
    lv_anim_start(&a);
    EXPECT_EQ(lv_anim_count_running(), 1u);
    EXPECT_TRUE(lv_anim_del(&var, record_exec));
    EXPECT_FALSE(lv_anim_del(&var, record_exec));
}

TEST_F(TimerAnimTest, TimersRunByPeriodRepeatCountPauseAndReady) {
    static int runs = 0;
    runs = 0;
    lv_timer_t* t = lv_timer_create([](lv_timer_t*) { runs++; }, 100, nullptr);
    run_for(250, 10);
    EXPECT_EQ(runs, 2);
    lv_timer_pause(t);
    run_for(300, 10);
    EXPECT_EQ(runs, 2);
    lv_timer_resume(t);
    lv_timer_ready(t);
    lv_timer_handler();
    EXPECT_EQ(runs, 3);
    lv_timer_set_repeat_count(t, 1);
    run_for(200, 10);
    EXPECT_EQ(runs, 4); // deleted after its last run
    EXPECT_EQ(lv_timer_get_next(nullptr) != nullptr, true);
}

TEST_F(TimerAnimTest, TimerDeletingItselfAndUnlinkedTimers) {
    static int runs = 0;
    runs = 0;
    lv_timer_create(
        [](lv_timer_t* t) {
            runs++;
            lv_timer_del(t);
        },
        10, nullptr);
    // A record filled by hand and never linked: the handler never runs it.
    auto* loose = (lv_timer_t*)lv_mem_alloc(sizeof(lv_timer_t));
    lv_memset_00(loose, sizeof(lv_timer_t));
    loose->period = 1;
    loose->repeat_count = -1;
    loose->timer_cb = [](lv_timer_t*) { runs += 100; };
    run_for(100, 10);
    EXPECT_EQ(runs, 1);
    lv_timer_del(loose); // only freed
}

TEST_F(TimerAnimTest, AsyncCallRunsOnceOnTheNextTimerRun) {
    static int calls = 0;
    static void* seen = nullptr;
    calls = 0;
    int token = 7;
    EXPECT_EQ(lv_async_call(
                  [](void* p) {
                      calls++;
                      seen = p;
                  },
                  &token),
              LV_RES_OK);
    EXPECT_EQ(calls, 0);
    run_for(50, 10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, &token);
    EXPECT_EQ(lv_async_call(nullptr, nullptr), LV_RES_INV);
}

} // namespace
} // namespace osc::test
