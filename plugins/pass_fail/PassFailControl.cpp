#include "plugins/pass_fail/PassFailControl.h"

#include "plugins/pass_fail/PassFailEnv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

PassFailControl* g_instance = nullptr;

constexpr double kCountSeconds = 6.4e-9;
constexpr int kPromptSourceDisabled = 53;

} // namespace

PassFailEnv& pass_fail_env() {
    static PassFailEnv env;
    return env;
}

PassFailDvmLinks& pass_fail_dvm_links() {
    static PassFailDvmLinks links;
    return links;
}

PassFailControl::PassFailControl() : model_(std::make_unique<PassFailModel>("PassFail")) {
    std::fill(std::begin(column_flags_), std::end(column_flags_), 1);
}

PassFailControl::~PassFailControl() = default;

void PassFailControl::create_instance() {
    if (!g_instance)
        g_instance = new PassFailControl();  // lives for the process
}

PassFailControl* PassFailControl::instance() { return g_instance; }

// ---- outside calls ---------------------------------------------------------------------

void PassFailControl::write(std::uint16_t reg, std::uint16_t value) {
    if (pass_fail_env().write_reg)
        pass_fail_env().write_reg(reg, value);
}
std::uint16_t PassFailControl::read(std::uint16_t reg) {
    return pass_fail_env().read_reg ? pass_fail_env().read_reg(reg) : 0;
}
void PassFailControl::sleep(int ms) {
    if (pass_fail_env().sleep_ms)
        pass_fail_env().sleep_ms(ms);
}
void PassFailControl::beep() {
    if (pass_fail_env().beep)
        pass_fail_env().beep(6000, 100);
}
void PassFailControl::prompt(int id) {
    if (pass_fail_env().prompt)
        pass_fail_env().prompt(id);
}
bool PassFailControl::record_running() {
    return pass_fail_env().record_running && pass_fail_env().record_running();
}
float* PassFailControl::band(int slot) {
    return pass_fail_env().display_buffer ? pass_fail_env().display_buffer(slot) : nullptr;
}

// ---- cells -----------------------------------------------------------------------------

#define PF_GET(fn, cell)                                                                                     \
    std::uint8_t PassFailControl::fn() { return model_ ? model_->get_u8(PfCell::cell) : 0; }
PF_GET(get_onoff, onoff)
PF_GET(get_operation, operation)
PF_GET(get_src, src)
PF_GET(get_template_src, templatesrc)
PF_GET(get_v_dot, v_dot)
PF_GET(get_h_dot, h_dot)
PF_GET(get_aux_output, aux_output)
PF_GET(get_pulse_polarity, pulsepolarity)
PF_GET(get_output_condition, output_condition)
PF_GET(get_stop_type, stop_type)
PF_GET(get_stop_condition, stop_condition)
PF_GET(get_screenshot, screenshot)
#undef PF_GET

std::int32_t PassFailControl::get_threshold() { return model_ ? model_->get_threshold() : 0; }

void PassFailControl::set_draw_count(int value, bool notify) {
    if (model_)
        model_->set_u8(PfCell::draw_count, value, notify);
}
void PassFailControl::set_screenshot(int value) {
    if (model_)
        model_->set_u8(PfCell::screenshot, value, true);
}
void PassFailControl::bind(PfCell cell, kel_obj* obj) {
    if (model_ && obj)
        model_->bind(cell, obj);
}

namespace {
bool copy_text(const PassFailModel* m, PfCell c, char* buffer) {
    if (!m || !buffer)
        return false;
    std::memcpy(buffer, m->get_text(c), PassFailModel::kTextSize);
    buffer[PassFailModel::kTextSize - 1] = 0;
    return true;
}
} // namespace

bool PassFailControl::get_save_path(char* buffer) { return copy_text(model_.get(), PfCell::save_path, buffer); }
bool PassFailControl::get_save_name(char* buffer) { return copy_text(model_.get(), PfCell::save_name, buffer); }
void PassFailControl::set_save_path(const char* t) {
    if (model_)
        model_->set_text(PfCell::save_path, t, true);
}
void PassFailControl::set_save_name(const char* t) {
    if (model_)
        model_->set_text(PfCell::save_name, t, true);
}
void PassFailControl::set_load_name(const char* t) {
    if (model_)
        model_->set_text(PfCell::load_name, t, true);
}

float PassFailControl::GetPassFailPulseWidth() { return model_ ? model_->get_pulse_width() : 0.0f; }
float PassFailControl::get_output_time() {
    return static_cast<float>(GetPassFailPulseWidth() * static_cast<float>(kCountSeconds));
}

// ---- setters ---------------------------------------------------------------------------

void PassFailControl::set_src(int ch) {
    if (!model_)
        return;
    model_->set_u8(PfCell::src, ch, true);
    program_registers();
}

void PassFailControl::set_pulse_width(float counts) {
    if (!model_)
        return;
    // A non-finite width (a damaged file or remote value) is no data: the cell keeps its value.
    if (!std::isfinite(counts))
        return;
    model_->set_pulse_width(std::clamp(counts, kMinPulseCounts, kMaxPulseCounts), true);
    program_registers();
}

void PassFailControl::set_output_time(float seconds) {
    if (!model_ || !std::isfinite(seconds))
        return;
    float counts;
    if (seconds < 2e-7f)
        counts = kMinPulseCounts;
    else if (seconds > 1.5f)
        counts = kMaxPulseCounts;
    else
        counts = static_cast<float>(seconds / static_cast<float>(kCountSeconds));
    model_->set_pulse_width(counts, true);
    program_registers();
}

#define PF_SET_PROGRAM(fn, cell)                                                                             \
    void PassFailControl::fn(int v) {                                                                        \
        if (!model_)                                                                                         \
            return;                                                                                          \
        model_->set_u8(PfCell::cell, v, true);                                                               \
        program_registers();                                                                                 \
    }
PF_SET_PROGRAM(set_pulse_polarity, pulsepolarity)
PF_SET_PROGRAM(set_output_condition, output_condition)
PF_SET_PROGRAM(set_stop_type, stop_type)
PF_SET_PROGRAM(set_stop_condition, stop_condition)
#undef PF_SET_PROGRAM

void PassFailControl::set_threshold(std::int32_t v) {
    if (!model_)
        return;
    model_->set_threshold(v, true);
    program_registers();
}

void PassFailControl::set_v_dot(int v) {
    if (!model_)
        return;
    model_->set_u8(PfCell::v_dot, v, true);
    if (get_onoff() == 1 && !importing_)
        create_template(false);
}

void PassFailControl::set_h_dot(int v) {
    if (!model_)
        return;
    model_->set_u8(PfCell::h_dot, v, true);
    if (get_onoff() == 1 && !importing_)
        create_template(false);
}

void PassFailControl::set_template_src(int v) {
    if (!model_)
        return;
    const int before = get_template_src();
    model_->set_u8(PfCell::templatesrc, v, true);
    if (get_template_src() != before && !importing_)
        create_template(false);
}

// ---- operation -------------------------------------------------------------------------

void PassFailControl::set_operation(int op, bool notify) {
    if (!model_ || record_running())
        return;
    apply_operation(op, notify);
}

void PassFailControl::apply_operation(int op, bool notify) {
    if (!model_)
        return;
    if (op == 1 || op == 2) {
        if (op == 1 && !importing_)
            create_template(false);
        write(pass_fail_reg::enable, 1);
        model_->set_u8(PfCell::onoff, 1, notify);
    } else {
        set_run_stop(0, notify);
        write(pass_fail_reg::enable, 0);
        model_->set_u8(PfCell::onoff, 0, notify);
    }
    refresh_countdown_ = 10;
}

void PassFailControl::set_run_stop(int op, bool notify) {
    if (!model_)
        return;
    model_->set_u8(PfCell::operation, op, notify);
    if (get_onoff() && template_ready_) {
        if (get_operation() != 0) {
            {
                std::lock_guard<std::mutex> g(result_mtx_);
                result_ = PassFailResult{};
            }
            PassFailEnv& e = pass_fail_env();
            if (e.acquire_present && e.acquire_present() && e.acq_status && e.acq_status() == 0 && e.acq_run)
                e.acq_run(6);
        } else {
            model_->set_u8(PfCell::operation, 0, true);
            write(pass_fail_reg::compare_enable, 0);
        }
    }
    write(pass_fail_reg::compare_enable, op == 1 ? 1 : 0);
}

bool PassFailControl::is_running() { return get_operation() != 0; }

void PassFailControl::reset_counts() {
    PassFailEnv& e = pass_fail_env();
    if (!model_ || !(e.acquire_present && e.acquire_present()) || !band(kUpperBandSlot) || !band(kLowerBandSlot))
        return;
    {
        std::lock_guard<std::mutex> g(result_mtx_);
        result_ = PassFailResult{};
    }
    set_draw_count(1, true);
    write(pass_fail_reg::compare_enable, 0);
    sleep(10);
    reset_hardware();
    program_registers();
    set_run_stop(get_operation(), true);
}

void PassFailControl::set_aux_output(int on) {
    if (!model_)
        return;
    model_->set_u8(PfCell::aux_output, on, true);
    program_registers();
    PassFailEnv& e = pass_fail_env();
    if (!e.set_aux_out_mode)
        return;
    const auto& dvm_aux = pass_fail_dvm_links().dvm_aux_switch;
    if (get_aux_output())
        e.set_aux_out_mode(1);
    else
        e.set_aux_out_mode(dvm_aux && dvm_aux() ? 2 : 0);
}

void PassFailControl::get_results(PassFailResult* out) {
    std::lock_guard<std::mutex> g(result_mtx_);
    if (out)
        *out = result_;
}

std::uint8_t* PassFailControl::get_column_flags(bool* refresh) {
    if (refresh) {
        if (refresh_countdown_ > 0) {
            --refresh_countdown_;
            *refresh = true;
        } else {
            *refresh = false;
        }
    }
    return column_flags_;
}

void PassFailControl::take_requested_screenshot() {
    if (!screenshot_request_)
        return;
    if (pass_fail_env().save_screenshot)
        pass_fail_env().save_screenshot();
    screenshot_request_ = false;
}

bool PassFailControl::handle_stop_reached() {
    if (!model_ || !result_.stopped || !is_running())
        return false;
    set_run_stop(0, true);
    PassFailEnv& e = pass_fail_env();
    if (e.acq_stop)
        e.acq_stop();
    // The last frames reach the screen before it is saved.
    sleep(200);
    if (get_screenshot())
        request_screenshot(true);
    return true;
}

void PassFailControl::sync_at_startup() {
    if (!model_)
        return;
    if (!record_running())
        apply_operation(0, false);
    write(pass_fail_reg::compare_enable, get_onoff() == 1 ? 1 : 0);
    set_v_dot(get_v_dot());
    set_h_dot(get_h_dot());
}

void PassFailControl::restore_defaults() {
    if (!model_)
        return;
    if (!record_running())
        apply_operation(0, false);
    set_run_stop(0, false);
    model_->set_u8(PfCell::src, 0, true);
    program_registers();
    set_template_src(0);
    set_v_dot(5);
    set_h_dot(5);
    set_aux_output(0);
    model_->set_pulse_width(312.5f, true);
    program_registers();
    set_pulse_polarity(0);
    set_output_condition(0);
    set_stop_type(0);
    set_stop_condition(0);
    set_threshold(100);
    model_->set_u8(PfCell::screenshot, 0, true);
    write(pass_fail_reg::compare_enable, get_onoff() == 1 ? 1 : 0);
}

// ---- registers -------------------------------------------------------------------------

std::uint32_t PassFailControl::pulse_count(float counts) {
    if (!std::isfinite(counts) || counts <= 0)
        return 0;
    const float t = counts * static_cast<float>(kCountSeconds);
    const float w = t / static_cast<float>(kCountSeconds) + 0.5f;
    if (!(w < 4294967296.0f))
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(w);
}

void PassFailControl::program_registers() {
    write(pass_fail_reg::source, get_src());
    int start = template_start_;
    int length = template_length_;
    if (length > 8) {
        start += 4;
        length -= 8;
    }
    write(pass_fail_reg::start, static_cast<std::uint16_t>(start));
    write(pass_fail_reg::length, static_cast<std::uint16_t>(length));
    write(pass_fail_reg::pulse_polarity,
          static_cast<std::uint16_t>((get_aux_output() == 1 ? 1 : 0) | (get_pulse_polarity() != 0 ? 2 : 0)));
    write(pass_fail_reg::output_condition, get_output_condition() == 1 ? 1 : 0);
    const std::uint32_t w = pulse_count(GetPassFailPulseWidth());
    write(pass_fail_reg::pulse_width_low, static_cast<std::uint16_t>(w & 0xFFFF));
    write(pass_fail_reg::pulse_width_high, static_cast<std::uint16_t>(w >> 16));
    write(pass_fail_reg::stop_config,
          static_cast<std::uint16_t>((get_stop_type() != 0 ? 1 : 0) | (get_stop_condition() != 0 ? 2 : 0)));
    write(pass_fail_reg::threshold, static_cast<std::uint16_t>(get_threshold()));
}

namespace {
// Mask words are display-derived codes within 0..4090; anything else (not a number, negative)
// is written as 0 rather than reaching an undefined conversion.
std::uint16_t mask_word(float v) {
    if (!std::isfinite(v) || v <= 0)
        return 0;
    if (v >= 65535.0f)
        return 0xFFFF;
    return static_cast<std::uint16_t>(static_cast<unsigned>(v));
}
} // namespace

void PassFailControl::reset_hardware() {
    write(pass_fail_reg::reset, 0);
    sleep(1);
    write(pass_fail_reg::reset, 1);
}

void PassFailControl::upload_template(const float* upper, const float* lower) {
    if (!upper || !lower)
        return;
    reset_hardware();
    sleep(1);
    write(pass_fail_reg::mask_write_enable, 1);
    for (int i = 0; i < template_length_; ++i) {
        write(pass_fail_reg::mask_upper, mask_word(upper[i]));
        write(pass_fail_reg::mask_lower, mask_word(lower[i]));
    }
    write(pass_fail_reg::mask_write_enable, 0);
}

bool PassFailControl::is_stop_reached() { return (read(pass_fail_reg::stopped) & 1) != 0; }

void PassFailControl::poll_results() {
    // The output condition is a setting (it takes the settings' lock) and the beep goes out
    // through another subsystem: both stay outside the counts' lock, which is only ever taken
    // last.
    const int condition = model_ ? get_output_condition() : -1;
    bool beep_pass = false, beep_fail = false;
    {
        std::lock_guard<std::mutex> g(result_mtx_);
        const std::uint32_t pass =
            read(pass_fail_reg::pass_low) | (std::uint32_t(read(pass_fail_reg::pass_high)) << 16);
        beep_pass = static_cast<std::int32_t>(pass) != result_.pass && condition == 1;
        result_.pass = static_cast<std::int32_t>(pass);
        const std::uint32_t fail =
            read(pass_fail_reg::fail_low) | (std::uint32_t(read(pass_fail_reg::fail_high)) << 16);
        beep_fail = static_cast<std::int32_t>(fail) != result_.fail && (condition == -1 || condition == 0);
        // The sum of two 32-bit counters does not fit: it saturates at the all-ones count.
        const std::uint64_t total = std::uint64_t(pass) + fail;
        result_.total =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0xFFFFFFFFu)));
        result_.fail = static_cast<std::int32_t>(fail);
        const std::uint32_t ticks =
            read(pass_fail_reg::ticks_low) | (std::uint32_t(read(pass_fail_reg::ticks_high)) << 16);
        read(pass_fail_reg::ticks_latch);
        result_.time = static_cast<float>(ticks * 3.2e-9f);
        result_.stopped = read(pass_fail_reg::stopped) & 1;
    }
    if (beep_pass)
        beep();
    if (beep_fail)
        beep();
}
