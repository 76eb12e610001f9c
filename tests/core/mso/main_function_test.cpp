// The main iteration on the simulated FPGA and its program link, with a stepped clock; the
// acquisition's answers and the frame step come from the loop's stand-ins (MsoLoopStandIns),
// the persistence from the display settings' link.
#include "board/api/fpga_irq_state.h"
#include "board/channel/BRISKA_FPGA.h"
#include "core/hardware/DeferredActions.h"
#include "core/wave_display/FrameRing.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/mso/MsoLoopHooks.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/wave_draw.h"
#include "board/sim/fpga/SimFpga.h"
#include "base/TaskRegistry.h"
#include "core/trigger/TriggerControl.h"
#include "base/global_mutexes.h"
#include "core/hardware/hw_interface.h"
#include "platform/mono_clock.h"
#include "core/mso/mso_acquire_hooks.h"
#include "core/mso/mso_thread.h"
#include "base/named_lock.h"
#include "tests/support/stand_ins.h"
#include "data/sys_param/sys_param.h"
#include "platform/sys_path.h"
#include "tests/support/temp_root.h"
#include "tests/support/test_hooks.h"
#include "tests/support/eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> g_events;

struct Rig {
    osc::test::TempRoot root;
    osc::sim::SimFpga fpga;
    bool stand_ins = osc::test::install_stand_ins(root);
    bool attached = fpga.attach();
    BRISKA_FPGA link;
    hw_interface* hw = create_hw_interface();
    HW_TaskManager* manager = create_hw_manager();
    TriggerControl* trigger = [] {
        sys_param_reset_for_restart();
        std::filesystem::create_directories(osc::sys_path("/run/media/mmcblk0p7"));
        create_trigger_control();
        return get_trigger_controller();
    }();
    TaskRegistry* tasks = create_task_registry();
};

// The acquisition-enable writes and redraw pulses of the FPGA log, as events.
void flush_fpga(Rig& r) {
    for (const auto& w : r.fpga.write_log()) {
        if (w.addr == 142)
            g_events.push_back(w.value == 0 ? "en1" : "en0");  // the register is inverted
        else if (w.addr == 778 && w.value == 1)
            g_events.push_back("pulse");
    }
    r.fpga.clear_logs();
}

Rig& rig() {
    static Rig r;
    static bool once = [] {
        r.manager->add_function(6, 0, [] { flush_fpga(rig()); g_events.push_back("exec"); }, "record_exec");
        r.tasks->task_register(
            [](void*) {
                flush_fpga(rig());
                g_events.push_back("phase1");
            },
            0, 1, -1, "record_phase1");
        return true;
    }();
    (void)once;
    return r;
}

struct Case {
    const char* name;
    int status;          // "AcqStatus": 0 stopped
    int sweep;           // 0 AUTO, 1 NORMAL
    std::uint32_t holdoff;
    int afterglow;
    bool scan;
    bool acquired;       // an acquisition completes before the 2 ms wait ends
    std::vector<std::string> events;
    std::int64_t elapsed_ms;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MainIteration : public ::testing::Test {
protected:
    osc::test::TestHooks fakes;
    void SetUp() override {
        ASSERT_TRUE(r.attached);
        reset_main_iteration_state();
        mso_loop_hooks() = MsoLoopHooks{};
        MsoLoopStandIns& h = mso_loop_hooks().stand_ins;
        fakes.install(h.need_process, [] { return true; });  // ungated, unless a test looks at the gate
        fakes.install(h.acq_status, [this] { return status; });
        fakes.install(h.scan_running, [this] { return scan && status != 0; });
        fakes.install(h.scan_or_roll, [this] { return scan; });
        fakes.install(wave_display_hooks().display.stop_afterglow, [this] { return afterglow; });
        auto ev = [this](std::string e) {
            flush_fpga(r);
            g_events.push_back(std::move(e));
        };
        fakes.install(h.read, [ev](bool f) { ev(f ? "read1" : "read0"); });
        fakes.install(h.set_draw_image_param, [ev](bool f) { ev(f ? "image1" : "image0"); });
        fakes.install(h.update_math_channels, [ev] { ev("math"); });
        fakes.install(h.force_trigger_reset, [ev](bool, int) { ev("force_trigger_reset"); });
        fakes.install(h.compose, [ev](bool, bool) { ev("frame"); });
        r.manager->execute(false);  // nothing left over from an earlier case
        wait_acquisition_work(0);   // nor a wake-up of the loop (each push makes one)
        r.fpga.clear_logs();
        g_events.clear();
    }
    void TearDown() override {
        fakes.restore();
        mso_loop_hooks() = MsoLoopHooks{};
    }

    // One ungated iteration; the events it produced.
    std::vector<std::string> iterate() {
        g_events.clear();
        r.fpga.clear_logs();
        const std::int64_t t0 = osc::mono_ms();
        EXPECT_TRUE(main_function());
        flush_fpga(r);
        elapsed = osc::mono_ms() - t0;
        return g_events;
    }
    void change_a_setting(int sweep) { r.trigger->set_trigger_mode(0, std::uint8_t(sweep), false); }
    // An acquisition-complete interrupt. Each test's fake clock starts at the same time: the
    // clock moves past every interrupt the link has already consumed before a new one is
    // recorded, as the interrupt handler does.
    void fresh_interrupt() {
        static std::int64_t n = 0;
        clock->advance_ms(start_ms + 60000 * ++n - osc::mono_ms());
        r.link.mark_irq();
    }

    Rig& r = rig();
    osc::ScopedFakeClock clock;
    const std::int64_t start_ms = osc::mono_ms();
    int status = 0, afterglow = 0;
    bool scan = false;
    std::int64_t elapsed = 0;
};

class MainIterationPaths : public MainIteration, public ::testing::WithParamInterface<Case> {};

TEST_P(MainIterationPaths, CommandsPendingFollowTheirPath) {
    const Case& c = GetParam();
    status = c.status;
    afterglow = c.afterglow;
    scan = c.scan;
    r.trigger->set_trigger_hold_count(0, c.holdoff, false);
    change_a_setting(c.sweep);
    if (c.acquired)
        fresh_interrupt();
    EXPECT_EQ(iterate(), c.events);
    EXPECT_EQ(elapsed, c.elapsed_ms);
    EXPECT_TRUE(r.manager->is_idle());
}

const std::vector<std::string> kC2Pulse = {"en0", "exec", "en0", "en0", "image1", "pulse"};
const std::vector<std::string> kC3 = {"en0", "exec", "en1"};

INSTANTIATE_TEST_SUITE_P(
    OnTheSim, MainIterationPaths,
    ::testing::Values(
        // No trigger comes: commands after the 2 ms wait, then 50 ms, no phase 1, no frame.
        Case{"normal_sweep_no_trigger", 1, 1, 25, 0, false, false, kC2Pulse, 52},
        Case{"auto_long_holdoff_like_normal", 1, 0, 93750000, 0, false, false, kC2Pulse, 52},
        Case{"auto_holdoff_200ms_keeps_running", 1, 0, 62500000, 0, false, false, kC3, 102},
        Case{"stopped_persistence_off_pulses", 0, 0, 25, 0, false, false, kC2Pulse, 52},
        Case{"scan_running", 1, 0, 25, 0, true, false,
             {"exec", "en1", "en1", "force_trigger_reset", "math", "phase1", "frame"}, 0},
        // Read first, then the commands; no math channels on this path.
        Case{"acquired_within_2ms_stopped", 0, 0, 25, 0, false, true,
             {"en0", "read0", "en0", "exec", "en0", "pulse", "phase1", "frame"}, 0},
        Case{"acquired_within_2ms_running", 1, 1, 25, 0, false, true,
             {"en0", "read1", "en1", "exec", "en1", "phase1", "frame"}, 0}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST_F(MainIteration, StoppedWithPersistenceTheFirstChangeSkipsThePulseTheSecondPulses) {
    afterglow = 1;
    change_a_setting(1);
    EXPECT_EQ(iterate(), (std::vector<std::string>{"en0", "exec", "en0", "en0", "image1"}));
    EXPECT_TRUE(main_iteration_state().redraw_deferred);
    change_a_setting(0);
    EXPECT_EQ(iterate(), kC2Pulse);
}

TEST_F(MainIteration, IdleIterationsAreGatedTo500ms) {
    fakes.install(mso_loop_hooks().stand_ins.need_process, nullptr);  // no acquisition changed, no scan
    const std::int64_t t0 = osc::mono_ms();
    EXPECT_FALSE(main_function());  // the first call starts the 500 ms, then sleeps until woken
    const std::int64_t slept = osc::mono_ms() - t0;
    EXPECT_GT(slept, 0);
    EXPECT_LE(slept, 30);  // what nothing signals is still looked at within one refresh (30 ms)
    clock->advance_ms(499 - slept);
    EXPECT_FALSE(main_function());  // 499 ms: still gated (sleeps to the mark)
    EXPECT_EQ(osc::mono_ms() - t0, 500);
    EXPECT_TRUE(main_function());   // 500 ms: a full iteration (A: 20 ms wait, no acquisition)
    EXPECT_EQ(g_events, (std::vector<std::string>{"math", "phase1", "frame"}));
}

// A setting changed while stopped (a remote command) pushes hardware commands and nothing
// else: the pass that sends them, redraws the record and serves a waiting query must run at
// once, not at the 500 ms mark. While running, the commands wait for the next record's pass
// (no pass of their own, which would compose a frame more).
TEST_F(MainIteration, CommandsPushedWhileStoppedLiftTheGate) {
    fakes.install(mso_loop_hooks().stand_ins.need_process, nullptr);  // no acquisition changed
    EXPECT_FALSE(main_function());  // the first call starts the 500 ms
    const std::int64_t t0 = osc::mono_ms();
    change_a_setting(1);
    EXPECT_TRUE(main_function());
    EXPECT_LT(osc::mono_ms() - t0, 100) << "a full pass: 2 ms and 50 ms waits, no more";
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "exec"), g_events.end());
    EXPECT_TRUE(r.manager->is_idle());

    status = 1;
    change_a_setting(0);
    EXPECT_FALSE(main_function()) << "running: gated until the next record or the mark";
    EXPECT_FALSE(r.manager->is_idle());
    r.manager->execute(true);
}

// The pass after one that read its interrupt: the interrupt marked the acquisition changed, so
// it runs, but a stopped acquisition sends nothing more, and a query waiting for the pass must
// not wait for an acquisition that cannot come. A redraw pulsed after the read (C1) or a
// running acquisition still gets its wait.
TEST_F(MainIteration, TheIdlePassAfterAReadWaitsOnlyForWhatCanStillCome) {
    struct Row {
        const char* name;
        int status;
        bool redraw_after_read;  // the read pass was C1, which pulses after reading
        std::int64_t waited_ms;
    };
    const Row rows[] = {
        {"stopped_after_its_read_goes_on_at_once", 0, false, 0},
        {"running_waits_for_the_next_record", 1, false, 20},
        {"stopped_after_a_redraw_pulse_waits_for_it", 0, true, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reset_main_iteration_state();
        status = row.status;
        if (row.redraw_after_read)
            change_a_setting(0);
        fresh_interrupt();
        std::vector<std::string> first = iterate();
        ASSERT_TRUE(std::any_of(first.begin(), first.end(), [](const std::string& e) { return e.rfind("read", 0) == 0; }));
        ASSERT_EQ(std::find(first.begin(), first.end(), "pulse") != first.end(), row.redraw_after_read);
        EXPECT_EQ(iterate(), (std::vector<std::string>{"math", "phase1", "frame"}));
        EXPECT_EQ(elapsed, row.waited_ms);
    }
}

// A setting changed on a stopped record after the pass that read its interrupt (a remote
// command between two queries): no acquisition can complete, so the pass sends its commands
// without first waiting 2 ms for one; it still waits for the interrupt of the redraw it pulses.
TEST_F(MainIteration, CommandsOnAStoppedRecordAlreadyReadDoNotWaitForAnAcquisition) {
    reset_main_iteration_state();
    fresh_interrupt();
    const std::vector<std::string> read = iterate();
    ASSERT_TRUE(std::any_of(read.begin(), read.end(), [](const std::string& e) { return e.rfind("read", 0) == 0; }));
    change_a_setting(0);
    EXPECT_EQ(iterate(), kC2Pulse);
    EXPECT_EQ(elapsed, 50) << "the redraw's 50 ms wait alone";
}

TEST_F(MainIteration, ADeferredActionRunsUnderTheMainLockWithinOneIteration) {
    fakes.install(mso_loop_hooks().stand_ins.need_process, nullptr);
    EXPECT_FALSE(main_function());
    std::vector<std::string> ran;
    {
        named_lock<timed_recursive_mutex> ui(mtx_lvgl, "mtx_lvgl", "ui_handler");
        ASSERT_TRUE(post_deferred_action(
            [&] {
                // Under "mtxMainThread": another thread cannot take it now.
                bool other = std::async(std::launch::async, [] { return mtxMainThread.try_lock(); }).get();
                ran.push_back(other ? "unlocked" : "locked");
                hw_push_command(kHwCmdTriggerMode);  // executed in this same iteration
                named_lock<timed_recursive_mutex> ui(mtx_lvgl, "mtx_lvgl", "report");  // allowed here
                post_deferred_action([&] { ran.push_back("second"); }, "second");
            },
            "first"));
    }
    const std::int64_t t0 = osc::mono_ms();
    g_events.clear();
    EXPECT_TRUE(main_function());  // the pending action lifts the gate
    EXPECT_LT(osc::mono_ms() - t0, 100);
    EXPECT_EQ(ran, (std::vector<std::string>{"locked"}));
    flush_fpga(r);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "exec"), g_events.end());
    EXPECT_TRUE(main_function());  // the action's own post runs one iteration later
    EXPECT_EQ(ran, (std::vector<std::string>{"locked", "second"}));
    EXPECT_FALSE(deferred_actions().has_pending());
}

TEST_F(MainIteration, WithoutStandInsTheIterationAsksTheAcquisitionCoreBeforeItExistsAndRunsAsStopped) {
    fakes.restore();
    mso_loop_hooks() = MsoLoopHooks{};
    EXPECT_EQ(loop_acquisition::acq_status(), 0);
    EXPECT_FALSE(loop_acquisition::scan_running());
    EXPECT_FALSE(loop_acquisition::scan_or_roll());
    EXPECT_FALSE(main_function());  // nothing acquired, not scanning, nothing to send: gated
    change_a_setting(1);
    EXPECT_TRUE(main_function());   // the commands are sent at once
    EXPECT_TRUE(r.manager->is_idle());
}

TEST_F(MainIteration, ThreadStartShowsAClearedFrameAndResynchronisesEverything) {
    FrameRing* ring = create_frame_ring();
    const int filled = ring->filled_count();
    mso_thread_prepare(nullptr);  // no start turn to wait for
    EXPECT_EQ(ring->filled_count(), filled + 1);
    EXPECT_TRUE(r.manager->is_pending(kHwCmdAll));
    ring->consume();
}

TEST_F(MainIteration, WithoutAStandInTheFrameStepComposesTheWindowsIntoTheRing) {
    FrameRing* ring = create_frame_ring();
    fakes.install(mso_loop_hooks().stand_ins.compose, nullptr);
    EXPECT_TRUE(main_function());
    EXPECT_EQ(ring->filled_count(), 1);
    ring->consume();
}

// The display takes one frame per screen refresh and the writer may run two ahead. A stopped
// record's pass (a change or a query being served) must not wait for the display when two
// frames already wait: the next pass would start a refresh late. Passes that make frames one
// after another keep the display's pace, so that the loop does not compose frames nobody sees.
TEST_F(MainIteration, WithTwoFramesWaitingOnlyPassesThatMakeFramesInARowWaitForTheDisplay) {
    FrameRing* ring = create_frame_ring();
    fakes.install(mso_loop_hooks().stand_ins.compose, nullptr);
    struct Row {
        const char* name;
        int status;
        int record_state;
        bool waits;
    };
    const Row rows[] = {{"stopped", 0, 0, false},
                        {"stopped with a finished recording", 0, 2, false},
                        {"running", 1, 0, true},
                        {"recording", 0, 1, true},
                        {"playing back a recording", 0, 3, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        status = row.status;
        fakes.install(mso_loop_hooks().record.record_state, [&row] { return row.record_state; });
        while (ring->free_count() > 0)
            ring->produce();
        // The frame this pass makes: the write frame, or the composed picture put in its place.
        std::uint32_t* const made[] = {ring->write_buffer(), get_screen_buffer()};
        auto pass = std::async(std::launch::async, [] { return main_function(); });
        if (row.waits) {
            EXPECT_EQ(pass.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
            ring->consume();
        }
        const bool done = pass.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        EXPECT_TRUE(done) << "the pass waits for the display";
        if (!done)
            ring->consume();  // let it finish
        EXPECT_TRUE(pass.get());
        EXPECT_EQ(ring->filled_count(), 2);
        // The pass's own frame is the last of those waiting.
        ring->consume();
        ring->consume();
        EXPECT_TRUE(ring->read_buffer() == made[0] || ring->read_buffer() == made[1]);
    }
}

// The loop gives the lock back at the end of each iteration and takes it again at the start of
// the next, at once. On a busy machine a remote command handler woken by the release is not
// running yet when the loop comes back for the lock. The loop must let it in between two
// iterations (the lock counts the threads waiting in it), not keep the lock frame
// after frame until the handler's bounded wait runs out. Handlers come one after another, and
// most must get in at the end of the iteration they came in (a busy machine may keep one from
// looking in time).
TEST_F(MainIteration, RemoteHandlersWaitingForTheLockGetItBetweenTwoIterations) {
    // Each iteration holds the lock a while, as composing a frame does (no acquisition comes:
    // each also waits 20 ms of the instrument's clock for one).
    fakes.install(mso_loop_hooks().stand_ins.compose,
                  [](bool, bool) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
    struct Loop {
        std::atomic<bool> stop{false};
        std::atomic<int> iterations{0};
        std::thread::id id;
        std::thread thread;
        Loop() {
            std::promise<std::thread::id> started;
            thread = std::thread([this, &started] {
                started.set_value(std::this_thread::get_id());
                while (!stop.load()) {
                    main_function();
                    ++iterations;
                }
            });
            id = started.get_future().get();
        }
        ~Loop() {
            stop = true;
            thread.join();
        }
    } loop;

    // A handler's wait, in the instrument's clock (which the iterations move on).
    const std::int64_t bound_ms = osc::test::ceiling(std::chrono::seconds(1)).count();
    constexpr int kHandlers = 20;
    std::vector<int> waited;  // iterations ended while each handler waited; -1: gave up
    for (int h = 0; h < kHandlers; ++h) {
        // Each comes while an iteration holds the lock.
        ASSERT_TRUE(osc::test::eventually([&] { return mtxMainThread.owner() == loop.id; }));
        const int from = loop.iterations.load();
        const bool got = mtxMainThread.timed_lock(bound_ms);
        waited.push_back(got ? loop.iterations.load() - from : -1);
        if (got)
            mtxMainThread.unlock();
    }
    std::string seen;
    for (int n : waited)
        seen += " " + std::to_string(n);
    EXPECT_EQ(std::count(waited.begin(), waited.end(), -1), 0) << "gave up (-1):" << seen;
    EXPECT_GE(std::count_if(waited.begin(), waited.end(), [](int n) { return n == 0 || n == 1; }), kHandlers / 2)
        << "iterations waited:" << seen;
}

} // namespace
