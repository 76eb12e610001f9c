#include "core/calibrate/Calibration.h"
#include "core/calibrate/calibration_steps.h"

#include "core/acquire/AcquireControl.h"
#include "core/hardware/HW_TaskManager.h"
#include "runtime_utils/LoadingBar.h"
#include "core/calibrate/PhyParamCal.h"
#include "board/api/TEMPRATURE_Read.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/acquire/acquire_run_control.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "board/api/FPGA_Ctrl.h"
#include "base/global_mutexes.h"
#include "core/hardware/hw_interface.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

using namespace cali_steps;

constexpr int kImpedance1M = 0;

std::unique_ptr<Calibration> g_calibration;
CalibrationLinks g_links;
float g_power_up_temp = -100.0f;

// The request state beside the object.
std::mutex g_request_mtx;
std::atomic<int> g_mode{0};
std::atomic<int> g_arg{0};
int g_request_sem = 0;          // guarded by g_request_mtx
std::atomic<int> g_stop_sem{0};
// Set by the program's end; unlike a posted stop it is not drained when a procedure starts.
std::atomic<bool> g_exit_stop{false};

// The handler's hold of "mtxMainThread": the factory procedures give it back while they wait
// for an acquisition, so that setting changes get in between.
thread_local named_lock<timed_recursive_mutex>* g_handler_lock = nullptr;

struct HandlerLockScope {
    explicit HandlerLockScope(named_lock<timed_recursive_mutex>* lk) { g_handler_lock = lk; }
    ~HandlerLockScope() { g_handler_lock = nullptr; }
};

// Takes a semaphore without waiting: true when it was posted.
bool try_take(std::atomic<int>& sem) {
    int v = sem.load();
    while (v > 0)
        if (sem.compare_exchange_weak(v, v - 1))
            return true;
    return false;
}

template <typename T>
T cell_value(DataCellIO<T>* cell, T fallback) {
    return cell ? cell->get() : fallback;
}

// A channel at position 0 (and offset 0 when asked), the scale given, DC, no fine tuning (the
// prompt when it had been on), the scale re-applied, the bandwidth limit given.
void reset_channel(YControl* y, int ch, bool clear_offset, int scale, int bandwidth) {
    YModel* m = y->get_model(ch);
    const bool active = m->get_active();
    bool changed = m->set_position(0, true);
    if (clear_offset)
        changed |= m->set_offset(0, true);
    changed |= m->set_scale(static_cast<std::int8_t>(scale), true);
    if (changed && active)
        hw_push_command(kHwCmdChannel);
    hw_push_command(kHwCmdIoAndLeds);
    if (m->set_coupling(0, true) && active)
        hw_push_command(kHwCmdChannel);
    const bool was_fine = m->get_coarse_en() != 0;
    m->set_coarse_en(0, true);
    m->set_fine(0, true);
    y->adjust_scale(ch, 0);
    if (was_fine && g_links.prompt)
        g_links.prompt(kPromptFineTuningDisable);
    y->set_bandwidth_limit(ch, bandwidth, true);
}

} // namespace

namespace cali_steps {

void disable_trigger_average(int value) {
    if (hw_interface* hw = get_hw_interface())
        hw->write_register(1000, static_cast<std::uint16_t>(value));
}

void set_acq_en(int flag) {
    if (hw_interface* hw = get_hw_interface())
        hw->set_acq_en(flag);
}

} // namespace cali_steps

CalibrationLinks& calibration_links() { return g_links; }
Calibration* get_calibration() { return g_calibration.get(); }
float get_power_up_temperature() { return g_power_up_temp; }

float power_up_temperature_of(bool ok, float celsius) {
    if (!ok || celsius < -10.0f || celsius > 80.0f)
        return -100.0f;
    return celsius;
}

void calibration_init(PhyParamCal* cal) {
    if (!g_calibration)
        g_calibration = std::make_unique<Calibration>(cal);
    float t = 0;
    // The reader answers 1 for a reading, 0 when the sensor gave none.
    const bool ok = get_tmp464()->get_temperature(2, &t) == 1;
    g_power_up_temp = power_up_temperature_of(ok, t);
}

bool calibration_handler(void*) {
    Calibration* c = get_calibration();
    named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", "calibration_handler");
    HandlerLockScope scope(&lk);
    {
        std::lock_guard<std::mutex> g(g_request_mtx);
        if (g_request_sem > 0)
            --g_request_sem;
    }
    if (c)
        c->handle(g_mode.load(), g_arg.load());
    return true;
}

Calibration::Calibration(PhyParamCal* cal) : cal_(cal ? cal : &PhyParamCal::instance()) {
    // Not persisted: a run's state never outlives the process.
    yscale_cell_ = newDataCellIO<std::int32_t>(CELL_STORE_VOLATILE, "cal_yscale", &cal_yscale_, 0, 0, 100,
                                               clamp_to_limits<std::int32_t>);
    all_state_cell_ = newDataCellIO<std::uint32_t>(CELL_STORE_VOLATILE, "cal_all_state", &cal_all_state_, 0u, 0u,
                                                   0xFFFFFFFFu, clamp_to_limits<std::uint32_t>);
    ch_cell_ = newDataCellIO<std::int16_t>(CELL_STORE_VOLATILE, "cal_ch", &cal_ch_, 0, 0, 3,
                                           clamp_to_limits<std::int16_t>);
    state_cell_ = newDataCellIO<std::int16_t>(CELL_STORE_VOLATILE, "cal_state", &cal_state_, 0, 0, 5,
                                              clamp_to_limits<std::int16_t>);
    status_cell_ = newDataCellIO<bool>(CELL_STORE_VOLATILE, "calibration_status", &calibration_status_, false,
                                       false, true, clamp_to_limits<bool>);
}

Calibration::~Calibration() = default;

// ---------------------------------------------------------------- cells

std::int32_t Calibration::get_cal_yscale() const { return cell_value(yscale_cell_, cal_yscale_); }
std::uint32_t Calibration::get_cal_all_state() const { return cell_value(all_state_cell_, cal_all_state_); }
std::int16_t Calibration::get_cal_ch() const { return cell_value(ch_cell_, cal_ch_); }
std::int16_t Calibration::get_cal_state() const { return cell_value(state_cell_, cal_state_); }
bool Calibration::is_calibrating() const { return cell_value(status_cell_, calibration_status_); }
void Calibration::set_cal_yscale(std::int32_t v, bool notify) { yscale_cell_->set(v, notify); }
void Calibration::set_cal_all_state(std::uint32_t v, bool notify) { all_state_cell_->set(v, notify); }
void Calibration::set_cal_ch(std::int16_t v, bool notify) { ch_cell_->set(v, notify); }
void Calibration::set_cal_state(std::int16_t v, bool notify) { state_cell_->set(v, notify); }
void Calibration::set_calibration_status(bool v, bool notify) { status_cell_->set(v, notify); }
int Calibration::bind_cal_yscale(kel_obj* o) { return yscale_cell_->bind(o); }
int Calibration::unbind_cal_yscale(kel_obj* o) { return yscale_cell_->unbind(o); }
int Calibration::bind_cal_all_state(kel_obj* o) { return all_state_cell_->bind(o); }
int Calibration::unbind_cal_all_state(kel_obj* o) { return all_state_cell_->unbind(o); }
int Calibration::bind_cal_ch(kel_obj* o) { return ch_cell_->bind(o); }
int Calibration::unbind_cal_ch(kel_obj* o) { return ch_cell_->unbind(o); }
int Calibration::bind_cal_state(kel_obj* o) { return state_cell_->bind(o); }
int Calibration::unbind_cal_state(kel_obj* o) { return state_cell_->unbind(o); }
int Calibration::bind_calibration_status(kel_obj* o) { return status_cell_->bind(o); }
int Calibration::unbind_calibration_status(kel_obj* o) { return status_cell_->unbind(o); }

void Calibration::mark_all_scales_pending() { cal_all_state_ = 0x3FFE; }

// ---------------------------------------------------------------- requests

int Calibration::request(int mode, int ch) {
    std::lock_guard<std::mutex> g(g_request_mtx);
    if (is_calibrating()) {
        std::printf("CALI_TEST: return\r");
        return 0;
    }
    if (g_request_sem != 0)
        return 0;
    std::printf("CALI_TEST: post\r");
    ++g_request_sem;
    g_mode.store(mode);
    g_arg.store(ch);
    if (g_links.run_requested)
        g_links.run_requested();
    return 1;
}

int Calibration::request_auto_cali(int) { return request(eCaliMode_Auto, 0); }
int Calibration::request_factory_gain_cali(int ch) { return ch < 0 || ch > 3 ? 0 : request(eCaliMode_FactoryGain, ch); }
int Calibration::request_factory_phase_cali(int ch) { return ch < 0 || ch > 3 ? 0 : request(eCaliMode_FactoryPhase, ch); }
int Calibration::request_phase_complete() { return request(eCaliMode_Phase_Complete, 0); }
int Calibration::request_la_cali() { return request(eCaliMode_La, 0); }
int Calibration::request_probe_cali(int ch) { return request(eCaliMode_Probe, ch); }
int Calibration::request_mode_8() { return request(eCaliMode_8, 0); }
int Calibration::request_mode_9() { return request(eCaliMode_9, 0); }

int Calibration::stop_calibration() {
    std::lock_guard<std::mutex> g(g_request_mtx);
    g_stop_sem.fetch_add(1);
    g_mode.store(0);
    return 1;
}

int Calibration::stop_for_exit() {
    g_exit_stop.store(true);
    return stop_calibration();
}

int Calibration::get_calibration_mode() const { return g_mode.load(); }
int Calibration::get_request_channel() const { return g_arg.load(); }

bool Calibration::take_stop() { return g_exit_stop.load() || try_take(g_stop_sem); }
void Calibration::drain_stop() {
    while (try_take(g_stop_sem)) {
    }
}

void Calibration::show_progress(float percent) {
    progress_ = percent;
    LoadingBar::instance().set_loading_percent(percent);
}

// ---------------------------------------------------------------- links

bool Calibration::wait_acquisition(int timeout_ms) {
    // Looked at on the time seam, so that a test's clock paces the board.
    hw_interface* hw = get_hw_interface();
    if (!hw)
        return false;
    const std::int64_t deadline = osc::mono_ms() + timeout_ms;
    while (hw->get_new_acq(0) == 0) {
        if (osc::mono_ms() >= deadline) {
            std::printf("new_acq<top level>:Timeover %d ms!\n", timeout_ms);
            return false;
        }
        osc::sleep_ms(1);
    }
    return true;
}

bool Calibration::wait_unlocked(int timeout_ms) {
    named_lock<timed_recursive_mutex>* lk = g_handler_lock;
    if (lk)
        lk->unlock();
    const bool ok = wait_acquisition(timeout_ms);
    if (lk)
        lk->lock();
    return ok;
}

void Calibration::redraw() {
    if (g_links.redraw)
        g_links.redraw();
}
void Calibration::prompt(int id) {
    if (g_links.prompt)
        g_links.prompt(id);
}
void Calibration::key_lock(bool on) {
    if (g_links.key_lock)
        g_links.key_lock(on);
}

void Calibration::reload_channel_image() {
    cChannelCaliData* d = cal_->channel_data();
    if (d->load_auto_calibration() != 1)
        d->set_auto_calibration_defaults();
}

// ---------------------------------------------------------------- handler

int Calibration::handle(int mode, int ch) {
    switch (mode) {
    case eCaliMode_Auto: {
        auto_calibrate_handler(5);
        LoadingBar::instance().finish();
        key_lock(false);
        prompt(run_failed_ ? kPromptAutoCalExit : kPromptAutoCalFinish);
        set_calibration_status(false, true);
        break;
    }
    case eCaliMode_FactoryGain:
        factory_calibrate_handler(ch);
        std::printf("factory gain calibration of channel %d ended\r\n", ch);
        break;
    case eCaliMode_FactoryPhase:
        std::printf("phase calibrate\r");
        factory_calibrate_phase_handler(ch);
        break;
    case eCaliMode_Phase_Complete:
        std::printf("phase eCaliMode_Phase_Complete\r");
        break;
    case eCaliMode_La:
        std::printf("phase calibrate\r");
        la_calibrate_handler();
        break;
    case eCaliMode_Probe:
        if (g_links.probe_busy)
            g_links.probe_busy(true);
        if (g_links.probe_calibrate)
            g_links.probe_calibrate(ch);
        if (g_links.probe_busy)
            g_links.probe_busy(false);
        break;
    default:
        break;
    }
    // The program's end stopped what ran (or found nothing running): it holds no longer.
    g_exit_stop.store(false);
    return 1;
}

int Calibration::auto_calibrate_handler(int flags) {
    const std::int64_t t0 = osc::mono_us();
    LoadingBar::instance().start(1, 0);
    progress_ = 0;
    drain_stop();
    run_failed_ = false;
    set_calibration_status(true, false);
    key_lock(true);
    prepare_cali_state(28, 1, 0, 25000);
    show_progress(5);
    if (YControl* y = get_y_controller()) {
        for (int ch = 0; ch < 4; ++ch) {
            YModel* m = y->get_model(ch);
            if (m->set_impedance(kImpedance1M, true) && m->get_active()) {
                y->adjust_scale(ch, 0);
                y->move_position(ch, 0);
                hw_push_command(kHwCmdChannel);
            }
        }
    }
    int ok = 1;
    if (flags & 1)
        ok = auto_cali_zero_all();
    if (ok != 1) {
        // A stopped or failed run leaves nothing half-written behind: the stored image is
        // what the channels work with again.
        run_failed_ = true;
        reload_channel_image();
    }
    finish_cali_state();
    // The session that asked for the run may send commands again, also after a stop.
    if (g_links.session_busy)
        g_links.session_busy(0);
    if (g_links.cal_status)
        g_links.cal_status(0, 0);
    std::printf("%s:%s(%d) Elapse: %.4fms\r\n", __FILE__, "auto_calibrate_handler", __LINE__,
                static_cast<double>(osc::mono_us() - t0) / 1000.0);
    return 1;
}

int Calibration::prepare_cali_state(int x_scale, int bandwidth, int acq_mode, std::uint32_t memory_depth) {
    YControl* y = get_y_controller();
    TriggerControl* tc = get_trigger_controller();
    XControl* x = get_x_controller();
    AcquireControl* a = get_acquire_controller();
    if (!y || !tc || !x || !a)
        return 0;
    for (int ch = 0; ch < 4; ++ch) {
        reset_channel(y, ch, true, 5, bandwidth);
        tc->set_position0(ch, 0, 0, true);
        tc->adjust_position(ch, 0, 0);
        tc->set_trigger_type(ch, 0, true);
    }
    tc->close_area_trigger();
    tc->set_trigger_coupling(0, 1, true);
    tc->set_polarity(0, 0, 0, true);
    tc->set_trigger_mode(0, 0, true);
    tc->set_trigger_hold_count(0, 0, true);
    // The procedures ask for the fastest time base (the phase run for 1 ns/div, below what
    // the instrument offers); the time base refuses an index outside its limits and would
    // keep the one left by the last procedure, whose decimated record no lane fit can read.
    int index = x_scale, fine = 0;
    x->check_scale(0, &index, &fine, false);
    x->set_scale_index(0, index, false, true);
    x->set_time(0, false, true, 0.0);
    a->set_acq_mode(acq_mode, true);
    a->set_acq_depth(1, true);
    a->set_memory_depth(memory_depth, true);
    return 1;
}

int Calibration::finish_cali_state() {
    YControl* y = get_y_controller();
    TriggerControl* tc = get_trigger_controller();
    AcquireControl* a = get_acquire_controller();
    if (!y || !tc || !a)
        return 0;
    for (int ch = 0; ch < 4; ++ch)
        reset_channel(y, ch, false, 8, 0);
    tc->set_trigger_src(0, 0, 0, true);
    tc->set_trigger_mode(0, 0, true);
    a->set_acq_mode(0, true);
    a->set_acq_depth(0, true);
    hw_push_command(kHwCmdAll);
    hw_execute(true);
    if (FPGA_Ctrl* link = FPGA_Ctrl::get_instance())
        link->wait_irq(0, false);
    if (hw_interface* hw = get_hw_interface())
        hw->set_force_trig_timeover(0);
    progress_ = 0;
    return 1;
}
