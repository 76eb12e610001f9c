#include "core/mso/mso_thread.h"

#include "board/api/ADC_Ctrl.h"
#include "core/hardware/DeferredActions.h"
#include "core/mso/acq_memory_loan.h"
#include "board/api/FPGA_Ctrl.h"
#include "core/wave_display/FrameRing.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/mso/ModeDispatcher.h"
#include "core/mso/MsoLoopHooks.h"
#include "core/mso/mso_acquire_hooks.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "base/TaskRegistry.h"
#include "base/ThreadNameRegistry.h"
#include "base/ThreadStartBarrier.h"
#include "core/trigger/TriggerControl.h"
#include "base/dev_time.h"
#include "board/api/fpga_irq_state.h"
#include "base/global_mutexes.h"
#include "core/hardware/hw_interface.h"
#include "base/lock_order.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"

#include <algorithm>
#include <thread>

MsoLoopHooks& mso_loop_hooks() {
    static MsoLoopHooks h;
    return h;
}

namespace {

MainIterationState g_state;
// The iteration's hold of "mtxMainThread" while main_function runs (acquisition thread only).
named_lock<timed_recursive_mutex>* g_main_lock = nullptr;

constexpr int kSweepAuto = 0;
// Longest idle sleep between two looks at what nothing signals to the loop: one refresh
// period of the screen, so what it starts still shows with the next frame.
constexpr std::int64_t kIdleLookMs = 30;
// Longest a frame waits for threads that wait for "mtxMainThread" (remote command handlers,
// input threads) to take it: one woken by the last release may need a moment before it runs
// on a busy machine, and one that does not run in that time waits for the next frame.
constexpr long kLetInMs = 50;
// A holdoff above 200 ms: counts of 3.2 ns, compared as count x 32 > 2e9 (tenths of ns).
constexpr std::uint64_t kLongHoldoffTenthsNs = 2'000'000'000ULL;

MsoLoopHooks& H() { return mso_loop_hooks(); }
// The tests' stand-ins (empty in the program): each answer below takes a stand-in when one is
// set and asks the acquisition itself otherwise.
const MsoLoopStandIns& stand_ins() { return mso_loop_hooks().stand_ins; }

bool running() {
    const int status = stand_ins().acq_status ? stand_ins().acq_status() : loop_acquisition::acq_status();
    return status != 0;
}

bool scan_running() {
    return stand_ins().scan_running ? stand_ins().scan_running() : loop_acquisition::scan_running();
}

bool scan_or_roll() {
    return stand_ins().scan_or_roll ? stand_ins().scan_or_roll() : loop_acquisition::scan_or_roll();
}

int record_state() { return H().record.record_state ? H().record.record_state() : 0; }
int stop_afterglow() {
    const DisplaySettingsLinks& d = wave_display_hooks().display;
    return d.stop_afterglow ? d.stop_afterglow() : 0;
}

void read(bool flag) {
    if (stand_ins().read)
        stand_ins().read(flag);
    else
        loop_acquisition::read(flag);
}

void set_draw_image_param(bool recorded) {
    if (stand_ins().set_draw_image_param)
        stand_ins().set_draw_image_param(recorded);
    else
        loop_acquisition::set_draw_image_param(recorded);
}

bool need_process() {
    return stand_ins().need_process ? stand_ins().need_process() : loop_acquisition::need_process();
}

void update_math_channels() {
    if (stand_ins().update_math_channels)
        stand_ins().update_math_channels();
    else
        loop_acquisition::update_math_channels();
}

void force_trigger_reset(bool reset, int value) {
    if (stand_ins().force_trigger_reset)
        stand_ins().force_trigger_reset(reset, value);
    else
        loop_acquisition::force_trigger_reset(reset, value);
}

void set_acq_en(bool on) {
    if (hw_interface* hw = get_hw_interface())
        hw->set_acq_en(on ? 1 : 0);
}

void pulse_redraw() {
    if (hw_interface* hw = get_hw_interface())
        hw->draw_tvn_en();
}

// A wait of t ms for an acquisition-complete interrupt; a link without one times out.
bool wait_acq(int timeout_ms) {
    FPGA_Ctrl* link = FPGA_Ctrl::registered();
    return link && link->wait_irq(timeout_ms, false);
}

bool hw_idle() {
    HW_TaskManager* m = get_hw_manager();
    return !m || m->is_idle();
}

void run_tasks(std::uint32_t phase) {
    if (TaskRegistry* t = TaskRegistry::instance())
        t->execute(phase);
}

void hand_over_frame() {
    // Frame drawing runs under "mtxMainThread" and the window locks; the UI thread holds
    // "mtx_lvgl" while it waits for the window-list mutex, so drawing must never take it.
    lock_order::ForbidScope no_ui(LockRank::lvgl, "frame drawing");
    const bool sweeping = H().bode.sweeping && H().bode.sweeping();
    // A running acquisition, a scan and a recording or its playback make frames one after
    // another: the display's pace is theirs. A stopped record's passes come from a change, a
    // request or the 500 ms mark, so none of them waits for the display to take a frame (the
    // pass after it, which may be the one a query waits for, would start up to a screen
    // refresh late): the newest frame takes the place of one not shown yet.
    // (record states: 1 recording, 3 playing back; a finished or paused recording makes none.)
    const int rs = record_state();
    const bool paced = running() || scan_running() || rs == 1 || rs == 3;
    if (stand_ins().compose)
        stand_ins().compose(sweeping, true);
    else
        wave_window_disp(sweeping, true, paced);
}

} // namespace

const MainIterationState& main_iteration_state() { return g_state; }
void reset_main_iteration_state() { g_state = MainIterationState{}; }

void mso_unlocked(const std::function<void()>& fn) {
    named_lock<timed_recursive_mutex>* lk = g_main_lock;
    if (lk)
        lk->unlock();
    fn();
    if (lk)
        lk->lock();
}

bool may_wait_for_trigger() {
    if (record_state() == 1)
        return false;
    if (TriggerControl* tc = get_trigger_controller()) {
        if (tc->get_area_trg_switch(0) || tc->get_area_trg_switch(1))
            return true;
        if (std::uint64_t(tc->get_trigger_hold_count(0)) * 32 > kLongHoldoffTenthsNs)
            return true;
        return !running() || tc->get_trigger_mode(0) != kSweepAuto;
    }
    return !running();
}

bool enable_and_wait(int timeout_ms) {
    if (scan_running())
        return true;
    set_acq_en(false);
    return wait_acq(timeout_ms);
}

bool main_function() {
    // An export reads the acquisition memory: no frame until it has done (looked at again
    // after the lock is taken, as the export lends the memory under it).
    if (acquisition_memory_lent()) {
        osc::sleep_ms(kIdleLookMs);
        return false;
    }
    if (H().bode.restore_depth)
        H().bode.restore_depth();

    // Gate.
    const std::uint64_t now = get_time_ms();
    if (!g_state.started) {
        g_state.started = true;
        g_state.last_iteration_ms = now;
    }
    // Hardware commands pushed while stopped (a setting changed remotely) are work as well: the
    // pass that sends them redraws the stopped record and serves what waits for it, at once
    // rather than at the 500 ms mark. While running they go with the next record's pass (a
    // pass of their own would compose a frame more for nothing new).
    const bool need = need_process() || (!hw_idle() && !running());
    if (!need && !deferred_actions().has_pending() && now - g_state.last_iteration_ms <= 499) {
        // Sleeps until the interrupt or a posted action wakes it, or the 500 ms mark; the
        // sources nothing signals (scan or recording starting) are looked at every
        // kIdleLookMs, within one frame.
        const auto to_mark = static_cast<std::int64_t>(500 - (now - g_state.last_iteration_ms));
        wait_acquisition_work(std::min<std::int64_t>(to_mark, kIdleLookMs));
        return false;
    }
    // The previous iteration gave the lock back just now; a remote command handler or an input
    // thread it woke would lose it to this take before it runs, frame after frame: waiting
    // threads go first (no wait when none waits).
    mtxMainThread.let_waiters_in(kLetInMs);
    named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", "main_function");
    // Taken in a gap an export leaves between two chunks: the work that brought the iteration
    // here stays marked for the iteration after the export.
    if (acquisition_memory_lent())
        return false;

    loop_acquisition::clear_acq_changed();
    g_state.last_iteration_ms = now;

    loop_acquisition::update_acq_status_code();

    g_main_lock = &lk;
    struct Forget {
        ~Forget() { g_main_lock = nullptr; }
    } forget;

    // Work handed over by UI handlers; commands they push belong to this iteration.
    deferred_actions().run_pending();

    const bool idle = hw_idle();
    // The interrupt that marked the acquisition changed may be one the pass before has read
    // already; a stopped acquisition then sends none until something is drawn again.
    const bool caught_up = g_state.irq_caught_up;
    g_state.irq_caught_up = false;
    run_tasks(0);
    // Stopped and caught up, no acquisition can complete: the pass goes on at once instead
    // of waiting for one (a request that waits for the pass is answered sooner), whether it
    // has hardware commands to send (a setting changed remotely) or not.
    const bool nothing_due = caught_up && !running() && record_state() != 1;

    enum class Next { read, post, phase1, end } next;
    if (idle) {
        // A
        if (scan_running()) {
            next = Next::read;
        } else if (wait_acq(nothing_due ? 0 : 20)) {
            next = Next::read;
        } else {
            if (record_state() == 1 && H().record.check_recording)
                H().record.check_recording(true);
            next = Next::post;
        }
    } else if (scan_running()) {
        // B
        hw_execute(running());
        set_acq_en(true);
        force_trigger_reset(true, 0);
        g_state.redraw_deferred = false;
        next = Next::post;
    } else if (enable_and_wait(nothing_due ? 0 : 2)) {
        // C1
        read(running());
        set_acq_en(running());
        hw_execute(running());
        g_state.rearmed = false;
        if (!running() && (stop_afterglow() == 0 || scan_or_roll()))
            pulse_redraw();
        next = Next::phase1;
    } else if (may_wait_for_trigger()) {
        // C2
        hw_execute(false);
        set_acq_en(false);
        set_draw_image_param(true);
        if (running() || stop_afterglow() == 0 || scan_or_roll() || g_state.redraw_deferred)
            pulse_redraw();
        else
            g_state.redraw_deferred = true;
        g_state.rearmed = true;
        next = (scan_running() || wait_acq(50)) ? Next::read : Next::end;
    } else {
        // C3
        hw_execute(running());
        g_state.redraw_deferred = false;
        next = (scan_running() || wait_acq(100)) ? Next::read : Next::end;
    }

    if (next == Next::read) {
        // The interrupt waited for is read here; nothing this pass pulses comes after it.
        g_state.irq_caught_up = true;
        read(g_state.rearmed ? false : !running());
        set_acq_en(running());
        if (g_state.rearmed) {
            g_state.rearmed = false;
            if (running()) {
                hw_push_command(kHwCmdAll);
                set_draw_image_param(!running());
                hw_execute(running());
            }
        }
        if (running())
            g_state.redraw_deferred = false;
        next = Next::post;
    }
    if (next == Next::post) {
        update_math_channels();
        next = Next::phase1;
    }
    if (next == Next::phase1) {
        run_tasks(1);
        hand_over_frame();
    }
    return true;
}

ModeDispatcher* mso_thread_prepare(void* start_index) {
    register_thread_name("mso_thread");
    if (FrameRing* ring = get_frame_ring())
        ring->produce();  // the display thread shows the cleared first frame
    ModeDispatcher* dispatcher = get_mode_dispatcher();
    FPGA_Ctrl::get_instance();
    wait_thread_turn(start_index, "mso_thread");
    if (ADC_Ctrl* adc = get_adc_ctrl())
        adc->refresh();
    hw_push_command(kHwCmdAll);
    wait_acq(0);  // an interrupt from before the loop is stale
    return dispatcher;
}

void* mso_thread(void* start_index) {
    ModeDispatcher* dispatcher = mso_thread_prepare(start_index);
    for (;;) {
        if (dispatcher)
            dispatcher->run(nullptr);
        else
            main_function();
    }
}
