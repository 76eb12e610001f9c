#include "core/acquire/AcquireControl.h"

#include "core/hardware/AcqCoreProvider.h"
#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireSystem.h"
#include "core/acquire/WaveTransform.h"
#include "core/acquire/acquire_modes.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "board/api/fpga_irq_state.h"
#include "core/hardware/hw_command_table.h"
#include "core/hardware/hw_interface.h"

#include <atomic>
#include <cfloat>
#include <mutex>

namespace {
std::atomic<AcquireControl*> g_control{nullptr};

constexpr int kPromptDisabled = 42; // "MSG_WARNING_DISABLE"

bool any_open_custom_filter() {
    AcqLinks& l = acq_links();
    for (int ch = 0; ch < 4; ++ch)
        if (l.channel_open(ch) && l.bandwidth_limit(ch) == 2)
            return true;
    return false;
}
} // namespace

AcquireControl::AcquireControl(PushFn push) : push_(std::move(push)) {
    for (int id = 0; id < kModelCount; ++id)
        models_[id].reset(new AcquireModel(static_cast<std::uint16_t>(id)));
    set_acq_changed(true);
    roll_data_.store(false);
    acq_status_ = ACQ_STATUS_ARMED;
    sample_time_ = 1.0;
    status_cell_ = newDataCellIO<eAcqStatus>(CELL_STORE_VOLATILE, "AcqStatus", &acq_status_, 1, 0, 9,
                                             clamp_to_limits<eAcqStatus>);
    depth_cell_ = newDataCellIO<eAcqDepth>(CELL_STORE_EEPROM, "AcqDepth", &acq_depth_, 0, 0, 1,
                                           clamp_to_limits<eAcqDepth>);
    mode_cell_ = newDataCellIO<eAcquireMode>(CELL_STORE_EEPROM, "AcqMode", &acq_mode_, 0, 0, 4,
                                             clamp_to_limits<eAcquireMode>);
    aver_cell_ = newDataCellIO<eAcqAverNum>(CELL_STORE_EEPROM, "AcqAverNum", &acq_aver_num_, 0, 0, 12,
                                            clamp_to_limits<eAcqAverNum>);
    interp_cell_ = newDataCellIO<eInterpolationMode>(CELL_STORE_EEPROM, "AcqInterpMode", &interp_mode_, 0, 0,
                                                     1, clamp_to_limits<eInterpolationMode>);
    memory_depth_cell_ =
        newDataCellIO<unsigned int>(CELL_STORE_EEPROM, "AcqMemory_depth", &memory_depth_, 0u, 0u, 500000000u,
                                    clamp_to_limits<unsigned int>, false, true);
    memory_pkg_depth_cell_ =
        newDataCellIO<unsigned int>(CELL_STORE_FILE, "AcqMemory_pkg_depth", &memory_pkg_depth_, 0u, 0u,
                                    500000000u, clamp_to_limits<unsigned int>, false, true);
    // Each record sets it (the top bar's depth, the points a waveform read answers).
    memory_pkg_depth_cell_->set_follows_state();
    sample_time_cell_ = newDataCellIO<double>(CELL_STORE_VOLATILE, "AcqSampleTime", &sample_time_, 1.0, 1.0,
                                              1e12, clamp_to_limits<double>);
    enhanced_cell_ = newDataCellIO<eEnhancedRes>(CELL_STORE_EEPROM, "Enhanced_res", &enhanced_res_, 0, 0, 6,
                                                 clamp_to_limits<eEnhancedRes>);
}

AcquireControl::~AcquireControl() {
    delete status_cell_;
    delete depth_cell_;
    delete mode_cell_;
    delete aver_cell_;
    delete interp_cell_;
    delete memory_depth_cell_;
    delete memory_pkg_depth_cell_;
    delete sample_time_cell_;
    delete enhanced_cell_;
}

bool AcquireControl::push(int id) {
    return push_ ? push_(id) : acq_links().push_command(id);
}
void AcquireControl::prompt_disabled() {
    acq_links().prompt(kPromptDisabled);
}

// ---- cells ----------------------------------------------------------------------------

eAcqStatus AcquireControl::get_acq_status() const {
    return status_cell_->get();
}
eAcquireMode AcquireControl::get_acq_mode() const {
    return mode_cell_->get();
}
eAcqAverNum AcquireControl::get_acq_aver_num() const {
    return aver_cell_->get();
}
eAcqDepth AcquireControl::get_acq_depth() const {
    return depth_cell_->get();
}
eInterpolationMode AcquireControl::get_acq_interp_mode() const {
    return interp_cell_->get();
}
std::uint32_t AcquireControl::get_memory_depth() const {
    return memory_depth_cell_->get();
}
std::uint32_t AcquireControl::get_memory_pkg_depth() const {
    return memory_pkg_depth_cell_->get();
}
double AcquireControl::get_sample_time() const {
    return sample_time_cell_->get();
}
eEnhancedRes AcquireControl::get_enhanced_res() const {
    return enhanced_cell_->get();
}

#define ACQ_BIND_DEF(what, cell)                                                                             \
    int AcquireControl::bind_##what(kel_obj* obj) {                                                          \
        return cell->bind(obj);                                                                              \
    }                                                                                                        \
    int AcquireControl::unbind_##what(kel_obj* obj) {                                                        \
        return cell->unbind(obj);                                                                            \
    }
ACQ_BIND_DEF(acq_status, status_cell_)
ACQ_BIND_DEF(acq_mode, mode_cell_)
ACQ_BIND_DEF(acq_aver_num, aver_cell_)
ACQ_BIND_DEF(acq_depth, depth_cell_)
ACQ_BIND_DEF(acq_interp_mode, interp_cell_)
ACQ_BIND_DEF(memory_depth, memory_depth_cell_)
ACQ_BIND_DEF(memory_pkg_depth, memory_pkg_depth_cell_)
ACQ_BIND_DEF(sample_time, sample_time_cell_)
ACQ_BIND_DEF(enhanced_res, enhanced_cell_)
#undef ACQ_BIND_DEF

// ---- setters ----------------------------------------------------------------------------

bool AcquireControl::set_acq_status(int status, bool notify) {
    acq_links().run_state_changed(status != 0);
    return status_cell_->set(static_cast<eAcqStatus>(status), notify);
}

bool AcquireControl::update_acq_status(int seen, int status, bool notify) {
    if (!status_cell_->set_if(static_cast<eAcqStatus>(seen), static_cast<eAcqStatus>(status), notify))
        return false;
    acq_links().run_state_changed(status != 0);
    return true;
}

void AcquireControl::run(int status) { start_run(status, false); }

void AcquireControl::run_one_record() { start_run(ACQ_STATUS_RESET, true); }

void AcquireControl::start_run(int status, bool one_record) {
    AcqLinks& l = acq_links();
    // A run of the user's is one that goes on. A one-record run is armed before the commands
    // below are queued: the pass that takes them is the one its record waits for (armed after,
    // a pass in between left it waiting for one that might never come).
    if (AcquireSystem* sys = get_acquire_system()) {
        sys->disarm_one_record();
        if (one_record)
            sys->arm_one_record();
    }
    set_acq_status(status, true);
    if (status == ACQ_STATUS_RESET) {
        if (hw_interface* hw = get_hw_interface()) {
            hw->set_force_arm_read_en(0);
            hw->set_system_reset(1);
            hw->set_wave_record_en(0);
            hw->set_record_free_run(0);
            hw->set_record_fast_en(0);
        }
        l.reset_record_on_run();
        if (AcquireSystem* sys = get_acquire_system()) {
            sys->clear_acquisition();
            sys->clear_image_buffers();
        }
        push(kHwCmdAcqClean);
    }
    if (is_scan_or_roll())
        set_acq_status(ACQ_STATUS_SCAN, true);
    l.pass_fail_rearm();
    l.navigation_stop_play();
    push(kHwCmdAcquire);
    push(kHwCmdAll);
}

void AcquireControl::stop() {
    if (AcquireSystem* sys = get_acquire_system())
        sys->disarm_one_record();
    const bool was_running = get_acq_status() != 0;
    set_acq_status(ACQ_STATUS_STOP, true);
    if (hw_interface* hw = get_hw_interface())
        hw->set_acq_en(get_acq_status() != 0);
    // The engine is frozen now: a capture it completed before is the record the stop keeps.
    if (AcquireSystem* sys = was_running ? get_acquire_system() : nullptr)
        sys->note_capture_at_stop();
    // Once the capture is frozen the comparator counts nothing more, but it may have judged a
    // capture whose interrupt the loop has not served yet: the counts are taken now, so the
    // stop leaves them final rather than one read later.
    AcqLinks& l = acq_links();
    if (l.pass_fail_due())
        l.pass_fail_check();
    if (AcquireSystem* sys = get_acquire_system())
        sys->stop_scan();
    push(kHwCmdIoAndLeds);
    push(35);
    push(32);
}

bool AcquireControl::set_acq_mode(int mode, bool notify) {
    AcqLinks& l = acq_links();
    const bool result = mode_cell_->set(static_cast<eAcquireMode>(mode), notify);
    if (!result)
        return false;
    if (mode == ACQ_MODE_ENHANCED) {
        // Enhanced resolution filters the stored record: not with the scan display, not
        // on top of a channel's own digital filter.
        if (is_scan_mode()) {
            mode_cell_->set(ACQ_MODE_NORMAL, notify);
            prompt_disabled();
        }
        if (any_open_custom_filter()) {
            mode_cell_->set(ACQ_MODE_NORMAL, notify);
            prompt_disabled();
        }
    } else {
        if (get_enhanced_res() != ENHANCED_RES_OFF)
            set_enhanced_res(ENHANCED_RES_OFF, true);
        if (mode == ACQ_MODE_AVERAGE) {
            if (is_scan_mode()) {
                mode_cell_->set(ACQ_MODE_NORMAL, notify);
                prompt_disabled();
            }
            l.gesture_aim_off();
            l.area_trigger_off(0);
            l.area_trigger_off(1);
        }
    }
    if (get_acq_status() != 0)
        push(kHwCmdAcquire);
    return result;
}

bool AcquireControl::set_enhanced_res(int value, bool notify) {
    if (value != 0 && get_acq_mode() == ACQ_MODE_AVERAGE) {
        enhanced_cell_->set(ENHANCED_RES_OFF, true);
        prompt_disabled();
        return false;
    }
    const bool r = enhanced_cell_->set(static_cast<eEnhancedRes>(value), notify);
    push(kHwCmdAll);
    return r;
}

bool AcquireControl::set_acq_interp_mode(int mode, bool notify) {
    const bool r = interp_cell_->set(static_cast<eInterpolationMode>(mode), notify);
    if (r)
        push(kHwCmdAcquire);
    return r;
}

bool AcquireControl::set_acq_aver_num(int n, bool notify) {
    const bool r = aver_cell_->set(static_cast<eAcqAverNum>(n < 0 ? 0 : n > 255 ? 255 : n), notify);
    if (r)
        push(kHwCmdAcquire);
    return r;
}

bool AcquireControl::set_acq_depth(int mode, bool notify) {
    const bool r = depth_cell_->set(static_cast<eAcqDepth>(mode < 0 ? 0 : mode > 255 ? 255 : mode), notify);
    push(kHwCmdAll);
    return r;
}

bool AcquireControl::set_memory_depth(std::uint32_t points, bool notify) {
    return memory_depth_cell_->set(points, notify);
}

bool AcquireControl::set_memory_pkg_depth(std::uint32_t points, bool notify) {
    return memory_pkg_depth_cell_->set(points, notify);
}

bool AcquireControl::set_sample_time(double ps, bool notify) {
    return sample_time_cell_->set(ps, notify);
}

double AcquireControl::get_eres_bandwidth(int level) const {
    static constexpr double kFactor[6] = {0.6, 0.2, 0.1, 0.032, 0.0125, 0.005};
    if (level < 1 || level > 6)
        return -1;
    const double st = get_sample_time();
    const double rate = st > 0 ? 1e12 / st : st;
    const double bw = kFactor[level - 1] * rate;
    return acq_core().bandwidth_hz() > bw ? bw : -1;
}

static_assert(std::atomic<bool>::is_always_lock_free, "the interrupt handler needs a lock-free flag");

void AcquireControl::set_acq_changed(bool flag) {
    if (flag)
        ::set_acq_changed();
    else
        clear_acq_changed();
}

bool AcquireControl::is_acq_changed() const { return get_acq_changed(); }

bool AcquireControl::need_process() {
    if (AcquireSystem::is_scan_running())
        return true;
    return acq_links().record_state() == 1 || acq_links().record_frame_due() || is_acq_changed();
}

// ---- records ----------------------------------------------------------------------------

AcquireModel* AcquireControl::get_model(int ch) const {
    return ch >= 0 && ch < kModelCount ? models_[ch].get() : nullptr;
}

bool AcquireControl::is_data_valid(int ch) const {
    const AcquireModel* m = get_model(ch);
    return m && m->data_valid;
}

void AcquireControl::set_data_valid(int ch, bool valid) {
    AcquireModel* m = get_model(ch);
    if (!m)
        return;
    m->data_valid = valid;
    if (!valid) {
        m->source_info.bValid = 0;
        for (bool zoom : {false, true}) {
            m->record(zoom).data_info.bValid = 0;
            m->record(zoom).disp_info.bValid = 0;
        }
        publish_source_info(ch);
        publish_display_info(ch);
    }
}

#define ACQ_RECORD_GETTER(name, expr)                                                                        \
    DATA_ZOOM_INFO* AcquireControl::name(int ch) {                                                           \
        AcquireModel* m = get_model(ch);                                                                     \
        return m ? &(expr) : nullptr;                                                                        \
    }
ACQ_RECORD_GETTER(get_source_info, m->source_info)

DATA_ZOOM_INFO AcquireControl::published_source_info(int ch) const {
    if (ch < 0 || ch >= kModelCount)
        return {};
    std::lock_guard<std::mutex> lk(published_mtx_);
    return published_[ch];
}

void AcquireControl::publish_source_info(int ch) {
    const AcquireModel* m = get_model(ch);
    if (!m)
        return;
    std::lock_guard<std::mutex> lk(published_mtx_);
    published_[ch] = m->source_info;
}

DATA_ZOOM_INFO AcquireControl::published_main_data_info(int ch) const {
    if (ch < 0 || ch >= kModelCount)
        return {};
    std::lock_guard<std::mutex> lk(published_mtx_);
    return published_display_[ch].main_data;
}

DATA_ZOOM_INFO AcquireControl::published_zoom_disp_info(int ch) const {
    if (ch < 0 || ch >= kModelCount)
        return {};
    std::lock_guard<std::mutex> lk(published_mtx_);
    return published_display_[ch].zoom_disp;
}

void AcquireControl::publish_display_info(int ch) {
    const AcquireModel* m = get_model(ch);
    if (!m)
        return;
    std::lock_guard<std::mutex> lk(published_mtx_);
    published_display_[ch] = {m->record(false).data_info, m->record(true).disp_info};
}
ACQ_RECORD_GETTER(get_main_data_info, m->record(false).data_info)
ACQ_RECORD_GETTER(get_main_disp_info, m->record(false).disp_info)
ACQ_RECORD_GETTER(get_zoom_data_info, m->record(true).data_info)
ACQ_RECORD_GETTER(get_zoom_disp_info, m->record(true).disp_info)
#undef ACQ_RECORD_GETTER

#define ACQ_BUFFER_GETTER(name, zoom, field)                                                                 \
    float* AcquireControl::name(int ch) {                                                                    \
        AcquireModel* m = get_model(ch);                                                                     \
        return m ? m->record(zoom).field.get() : nullptr;                                                    \
    }
ACQ_BUFFER_GETTER(get_main_wave_buffer, false, wave_buffer)
ACQ_BUFFER_GETTER(get_main_disp_buffer, false, disp_buffer)
ACQ_BUFFER_GETTER(get_zoom_wave_buffer, true, wave_buffer)
ACQ_BUFFER_GETTER(get_zoom_disp_buffer, true, disp_buffer)
#undef ACQ_BUFFER_GETTER

float AcquireControl::get_data_volt_per_div_probe(int ch) const {
    const AcquireModel* m = get_model(ch);
    return m ? m->data.probe * m->data.volt_per_div : 0;
}

void AcquireControl::scale_trace_to_screen(int ch, float* values, int count) {
    const AcquireModel* m = get_model(ch);
    if (!m || !values)
        return;
    const DisplayScale s = display_scale(*m, ch);
    for (int i = 0; i < count; ++i) {
        if (values[i] == FLT_MAX)
            continue;
        double v = (values[i] - s.base) * s.gain + s.zero;
        values[i] = static_cast<float>(v < 0 ? 0 : v > 4095 ? 4095 : v);
    }
}

// ---- instance ------------------------------------------------------------------------------

AcquireControl* create_acquire_controller() {
    static std::mutex mtx;
    std::lock_guard<std::mutex> lk(mtx);
    if (AcquireControl* c = g_control.load())
        return c;
    auto* c = new AcquireControl(); // lives for the process
    g_control.store(c);
    return c;
}

AcquireControl* get_acquire_controller() {
    return g_control.load();
}
void set_acquire_controller(AcquireControl* control) {
    g_control.store(control);
}
