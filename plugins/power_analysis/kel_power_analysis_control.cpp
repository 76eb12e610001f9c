#include "plugins/power_analysis/kel_power_analysis_control.h"

#include "data/sys_param/DataCellIO.h"
#include "base/console_log.h"
#include "core/measure/meas_engine.h"
#include "base/named_lock.h"
#include "plugins/power_analysis/pa_link_call.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace {

constexpr const char* kDataMutexName = "pa_data_mtx";
// The single-precision limits of the SOA axes.
constexpr double kAxisEdge = static_cast<double>(9999.99f);
constexpr double kAxisGap = static_cast<double>(0.01f);
// Fundamental frequency by "cur_harmonics_freq" (0: measured by the counter).
constexpr float kHarmonicsFundamental[4] = {0.0f, 50.0f, 60.0f, 400.0f};
constexpr int kSwitchingFirstItem = 69, kSwitchingLastItem = 77;
constexpr int kSlewItemV = 78, kSlewItemI = 79;

#define PA_DATA_LOCK(site) named_lock<std::mutex> data_lock(data_mtx_, kDataMutexName, site)
#define PA_ENGINE_LOCK(site) named_lock<std::mutex> engine_lock(meas_engine_mutex(), kMeasEngineMutexName, site)

} // namespace

kel_power_analysis_control::kel_power_analysis_control()
    : default_mask_{{0, 10}, {10, 10}, {10, 0}, {5, 0}, {5, 5}, {0, 5}} {}

void kel_power_analysis_control::init() {
    if (model_)
        return;
    model_ = new kel_power_analysis_model();  // its cells are registered for the process
    std::vector<soa_mask_point> mask;
    const std::string dir = osc::sys_path(kMaskDir);
    if (read_soa_mask(&mask, dir.c_str(), kMaskFile)) {
        PA_DATA_LOCK("init");
        current_mask_ = std::move(mask);
    } else {
        save_soa_mask(default_mask_);
    }
}

void kel_power_analysis_control::after_settings_load() {
    if (!model_)
        return;
    // Stored sources that repeat one another would leave two roles on one channel: the first
    // role keeps its source, each later duplicate takes the lowest source no role holds.
    DataCellIO<std::uint8_t>* cells[4] = {model_->analysis_input_vol_src_cell(), model_->analysis_input_cur_src_cell(),
                                          model_->analysis_output_vol_src_cell(),
                                          model_->analysis_output_cur_src_cell()};
    for (int r = 1; r < 4; ++r) {
        const std::uint8_t v = cells[r]->get();
        bool repeated = false;
        for (int k = 0; k < r; ++k)
            repeated = repeated || cells[k]->get() == v;
        if (!repeated)
            continue;
        for (std::uint8_t s = 0; s <= 4; ++s) {
            bool used = false;
            for (int k = 0; k < 4; ++k)
                used = used || (k != r && cells[k]->get() == s);
            if (!used) {
                cells[r]->set(s, false);
                break;
            }
        }
    }
    update_analysis_set_info();
}

// ---- Plain accessors --------------------------------------------------------------------

#define PA_DEFINE_PLAIN(id, T)                                                                     \
    T kel_power_analysis_control::get_##id() { return model_ ? model_->id##_cell()->get() : T{}; } \
    void kel_power_analysis_control::set_##id(T value, bool notify) {                              \
        if (model_)                                                                                \
            model_->id##_cell()->set(value, notify);                                               \
    }
#define PA_DEFINE_GET(id, T)                                                                       \
    T kel_power_analysis_control::get_##id() { return model_ ? model_->id##_cell()->get() : T{}; }
PA_PLAIN_CELLS(PA_DEFINE_PLAIN)
PA_RULE_CELLS(PA_DEFINE_GET)
#undef PA_DEFINE_PLAIN
#undef PA_DEFINE_GET

#define PA_DEFINE_TEXT(id)                                                                         \
    int kel_power_analysis_control::get_##id(char* buffer, int size) {                             \
        if (!buffer || size < 1 || !model_)                                                        \
            return 0;                                                                              \
        char whole[kel_power_analysis_model::kTextSize + 1] = {};                                  \
        model_->id##_cell()->get_buffer(whole, sizeof whole);              \
        const std::size_t n = std::min<std::size_t>(std::strlen(whole), static_cast<std::size_t>(size - 1)); \
        std::memcpy(buffer, whole, n);                                                             \
        std::memset(buffer + n, 0, static_cast<std::size_t>(size) - n);                            \
        return 1;                                                                                  \
    }                                                                                              \
    int kel_power_analysis_control::set_##id(const char* text, int size, bool notify) {            \
        if (!text || size <= 0 || !model_)                                                         \
            return 0;                                                                              \
        char padded[kel_power_analysis_model::kTextSize] = {};                                     \
        std::memcpy(padded, text,                                                                  \
                    strnlen(text, std::min<std::size_t>(static_cast<std::size_t>(size), sizeof padded))); \
        model_->id##_cell()->set(padded, kel_power_analysis_model::kTextSize, notify);             \
        return 1;                                                                                  \
    }
PA_TEXT_CELLS(PA_DEFINE_TEXT)
#undef PA_DEFINE_TEXT

int kel_power_analysis_control::bind_cell(const char* name, kel_obj* obj) {
    if (!model_ || !name)
        return -1;
#define PA_BIND_N(id, cname, T, storage, def, lo, hi)                                              \
    if (!std::strcmp(name, cname))                                                                 \
        return model_->id##_cell()->bind(obj);
#define PA_BIND_T(id, cname)                                                                       \
    if (!std::strcmp(name, cname))                                                                 \
        return model_->id##_cell()->bind(obj);
    PA_MODEL_CELLS(PA_BIND_N, PA_BIND_T)
#undef PA_BIND_N
#undef PA_BIND_T
    return -1;
}

int kel_power_analysis_control::unbind_cell(const char* name, kel_obj* obj) {
    if (!model_ || !name)
        return -1;
#define PA_UNBIND_N(id, cname, T, storage, def, lo, hi)                                            \
    if (!std::strcmp(name, cname))                                                                 \
        return model_->id##_cell()->unbind(obj);
#define PA_UNBIND_T(id, cname)                                                                     \
    if (!std::strcmp(name, cname))                                                                 \
        return model_->id##_cell()->unbind(obj);
    PA_MODEL_CELLS(PA_UNBIND_N, PA_UNBIND_T)
#undef PA_UNBIND_N
#undef PA_UNBIND_T
    return -1;
}

// ---- Switch, type, sources ----------------------------------------------------------------

void kel_power_analysis_control::set_analysis_switch(bool on, bool notify) {
    if (!model_)
        return;
    const bool was_on = model_->analysis_switch_cell()->get() != 0;
    if (on && !was_on)
        keep_user_setup();
    model_->analysis_switch_cell()->set(on ? 1 : 0, notify);
    pa_call(links_.remove_items_of_kind, 3);
    update_analysis_set_info();
    set_pwr_quality_power_diagram(false, true);
    set_pwr_quality_result_table(false, true);
    set_cur_harmonics_hist(false, true);
    set_cur_harmonics_table(false, true);
    reset_harmonics_result();
    set_inrush_op_steps(-2, true);
    set_soa_wave(false, true);
    {
        PA_DATA_LOCK("set_analysis_switch");
        soa_ = {};
    }
    set_analysis_meas_count(0, true);
    set_modulation_trend(false, true);
    set_turn_onoff_op_steps(-2, true);
    // After the reset took the analysis's items and windows away.
    if (was_on)
        restore_user_setup(!on);
}

void kel_power_analysis_control::switch_off_keeping_setup() {
    forget_user_setup();
    set_analysis_switch(false, true);
}

void kel_power_analysis_control::forget_user_setup() {
    PA_DATA_LOCK("forget_user_setup");
    user_setup_ = nullptr;
}

void kel_power_analysis_control::keep_user_setup() {
    std::function<void()> restore = pa_ask(links_.keep_user_setup, std::function<void()>{});
    PA_DATA_LOCK("keep_user_setup");
    user_setup_ = std::move(restore);
}

void kel_power_analysis_control::restore_user_setup(bool forget) {
    std::function<void()> restore;
    {
        PA_DATA_LOCK("restore_user_setup");
        restore = forget ? std::move(user_setup_) : user_setup_;
        if (forget)
            user_setup_ = nullptr;
    }
    if (restore)
        restore();
}

void kel_power_analysis_control::set_analysis_type(std::uint8_t type, bool notify) {
    if (!model_)
        return;
    DataCellIO<std::uint8_t>* cell = model_->analysis_type_cell();
    if (std::min<std::uint8_t>(type, 9) != cell->get())
        set_analysis_switch(get_analysis_switch() != 0, true);
    cell->set(type, notify);
}

void kel_power_analysis_control::set_source(int role, std::uint8_t src, bool notify) {
    if (!model_)
        return;
    DataCellIO<std::uint8_t>* cells[4] = {model_->analysis_input_vol_src_cell(), model_->analysis_input_cur_src_cell(),
                                          model_->analysis_output_vol_src_cell(),
                                          model_->analysis_output_cur_src_cell()};
    const std::uint8_t old = cells[role]->get();
    cells[role]->set(src, notify);
    const std::uint8_t now = cells[role]->get();
    for (int k = 0; k < 4; ++k)
        if (k != role && cells[k]->get() == now) {
            // The other role takes the old source directly: following the rule again could
            // chase a repeated source round the roles for ever.
            cells[k]->set(old, notify);
            break;
        }
}

void kel_power_analysis_control::set_analysis_input_vol_src(std::uint8_t src, bool notify) { set_source(0, src, notify); }
void kel_power_analysis_control::set_analysis_input_cur_src(std::uint8_t src, bool notify) { set_source(1, src, notify); }
void kel_power_analysis_control::set_analysis_output_vol_src(std::uint8_t src, bool notify) { set_source(2, src, notify); }
void kel_power_analysis_control::set_analysis_output_cur_src(std::uint8_t src, bool notify) { set_source(3, src, notify); }

void kel_power_analysis_control::set_analysis_wiring_diagram(bool on, bool notify) {
    if (!model_ || (on && model_->analysis_wiring_diagram_cell()->get()))
        return;
    model_->analysis_wiring_diagram_cell()->set(on, notify);
}

// ---- Window flags ---------------------------------------------------------------------------

void kel_power_analysis_control::set_pwr_quality_result_table(bool on, bool notify) {
    if (model_)
        model_->pwr_quality_result_table_cell()->set(on && get_analysis_switch() != 0, notify);
}

void kel_power_analysis_control::set_cur_harmonics_table(bool on, bool notify) {
    if (!model_)
        return;
    const bool value = on && get_analysis_switch() != 0;
    if (get_analysis_switch() != 0) {
        // Wait until a running measurement cycle has left the engine.
        PA_ENGINE_LOCK("set_cur_harmonics_table");
    }
    model_->cur_harmonics_table_cell()->set(value, notify);
}

void kel_power_analysis_control::set_cur_harmonics_hist(bool on, bool notify) {
    if (!model_)
        return;
    const bool value = on && get_analysis_switch() != 0;
    if (get_analysis_switch() != 0) {
        PA_ENGINE_LOCK("set_cur_harmonics_hist");
    }
    model_->cur_harmonics_hist_cell()->set(value, notify);
}

void kel_power_analysis_control::set_soa_wave(bool on, bool notify) {
    if (model_)
        model_->soa_wave_cell()->set(on && get_analysis_switch() != 0, notify);
}

void kel_power_analysis_control::set_pwr_quality_power_diagram(bool on, bool notify) {
    if (model_ && get_analysis_switch() != 0)
        setup_power_diagram(on, notify);
}

// ---- Switching loss and slew rate -------------------------------------------------------------

void kel_power_analysis_control::reset_switching_statistics() {
    for (int item = kSwitchingFirstItem; item <= kSwitchingLastItem; ++item)
        pa_call(links_.reset_item_statistics, item);
}

void kel_power_analysis_control::set_switching_vol_ref(std::uint8_t percent, bool notify) {
    if (!model_)
        return;
    const std::uint8_t v = percent == 0 ? 1 : std::min<std::uint8_t>(percent, 100);
    if (v != get_switching_vol_ref())
        reset_switching_statistics();
    model_->switching_vol_ref_cell()->set(v, notify);
}

void kel_power_analysis_control::set_switching_cur_ref(std::uint8_t percent, bool notify) {
    if (!model_)
        return;
    const std::uint8_t v = std::min<std::uint8_t>(percent, 100);
    if (v != get_switching_cur_ref())
        reset_switching_statistics();
    model_->switching_cur_ref_cell()->set(v, notify);
}

void kel_power_analysis_control::set_switching_conduction(std::uint8_t mode, bool notify) {
    if (!model_)
        return;
    if (mode != get_switching_conduction())
        reset_switching_statistics();
    model_->switching_conduction_cell()->set(mode, notify);
}

void kel_power_analysis_control::set_switching_rds_on(double ohms, bool notify) {
    if (!model_)
        return;
    const double v = std::clamp(ohms, 0.001, 200.0);
    if (v != get_switching_rds_on())
        reset_switching_statistics();
    model_->switching_rds_on_cell()->set(v, notify);
}

void kel_power_analysis_control::set_switching_vce_sat(double volts, bool notify) {
    if (!model_)
        return;
    const double v = std::clamp(volts, 0.05, 2.5);
    if (v != get_switching_vce_sat())
        reset_switching_statistics();
    model_->switching_vce_sat_cell()->set(v, notify);
}

void kel_power_analysis_control::set_slew_rate_edge(std::uint8_t edge, bool notify) {
    if (!model_)
        return;
    if (edge != get_slew_rate_edge()) {
        pa_call(links_.reset_item_statistics, kSlewItemV);
        pa_call(links_.reset_item_statistics, kSlewItemI);
    }
    model_->slew_rate_edge_cell()->set(edge, notify);
}

// ---- SOA axes and limits ------------------------------------------------------------------

void kel_power_analysis_control::set_soa_x_min(double v, bool notify) {
    if (!model_)
        return;
    auto* lo = model_->soa_x_min_cell();
    auto* hi = model_->soa_x_max_cell();
    if (v < -10000) {
        lo->set(-10000, notify);
        if (hi->get() <= -kAxisEdge)
            hi->set(-10000 + kAxisGap, notify);
    } else if (v > kAxisEdge) {
        lo->set(kAxisEdge, notify);
        if (hi->get() <= kAxisEdge)
            hi->set(10000, notify);
    } else {
        lo->set(v, notify);
        if (hi->get() <= v)
            hi->set(std::clamp(v + kAxisGap, -kAxisEdge, 10000.0), notify);
    }
    WARNING_PRINT("x_min value = %f\n", v);
}

void kel_power_analysis_control::set_soa_x_max(double v, bool notify) {
    if (!model_)
        return;
    auto* lo = model_->soa_x_min_cell();
    auto* hi = model_->soa_x_max_cell();
    if (v < -kAxisEdge) {
        hi->set(-kAxisEdge, notify);
        if (lo->get() >= -kAxisEdge)
            lo->set(-10000, notify);
    } else if (v > 10000) {
        hi->set(10000, notify);
        if (lo->get() >= 10000)
            lo->set(kAxisEdge, notify);
    } else {
        hi->set(v, notify);
        if (lo->get() >= v)
            lo->set(std::clamp(v - kAxisGap, -10000.0, kAxisEdge), notify);
    }
    WARNING_PRINT("x_max value = %f\n", v);
}

void kel_power_analysis_control::set_soa_y_min(double v, bool notify) {
    if (!model_)
        return;
    v = std::clamp(v, -10000.0, kAxisEdge);
    model_->soa_y_min_cell()->set(v, notify);
    if (model_->soa_y_max_cell()->get() <= v)
        model_->soa_y_max_cell()->set(std::clamp(v + kAxisGap, -kAxisEdge, 10000.0), notify);
}

void kel_power_analysis_control::set_soa_y_max(double v, bool notify) {
    if (!model_)
        return;
    v = std::clamp(v, -kAxisEdge, 10000.0);
    model_->soa_y_max_cell()->set(v, notify);
    if (model_->soa_y_min_cell()->get() >= v)
        model_->soa_y_min_cell()->set(std::clamp(v - kAxisGap, -10000.0, kAxisEdge), notify);
}

namespace {

double soa_product_limit(double volts, double amps) { return std::clamp(volts * amps, 1.0, 1000000.0); }

} // namespace

void kel_power_analysis_control::set_soa_vol_lim(double v, bool notify) {
    if (!model_)
        return;
    model_->soa_vol_lim_cell()->set(v, notify);
    set_soa_power_lim(get_soa_power_lim(), notify);
}

void kel_power_analysis_control::set_soa_cur_lim(double v, bool notify) {
    if (!model_)
        return;
    model_->soa_cur_lim_cell()->set(v, notify);
    set_soa_power_lim(get_soa_power_lim(), notify);
}

void kel_power_analysis_control::set_soa_power_lim(double v, bool notify) {
    if (!model_)
        return;
    const double top = soa_product_limit(get_soa_vol_lim(), get_soa_cur_lim());
    model_->soa_power_lim_cell()->set(std::clamp(v, kPaTenthF, top), notify);
}

void kel_power_analysis_control::set_export_path(const char* path) {
    if (path)
        set_analysis_save_file_path(path, static_cast<int>(std::strlen(path) + 1), true);
}

// ---- Info record ----------------------------------------------------------------------------

std::uint64_t kel_power_analysis_control::get_analysis_set_info() {
    const power_analysis_info i = get_analysis_info();
    const std::uint8_t b[6] = {i.input_vol_src, i.input_cur_src, i.output_vol_src,
                               i.output_cur_src, i.harmonics_freq, i.harmonics_std};
    std::uint64_t v = 0;
    for (int k = 5; k >= 0; --k)
        v = (v << 8) | b[k];
    return v;
}

power_analysis_info kel_power_analysis_control::get_analysis_info() {
    PA_DATA_LOCK("get_analysis_info");
    return info_;
}

void kel_power_analysis_control::update_analysis_set_info() {
    if (!model_)
        return;
    const power_analysis_info i{get_analysis_input_vol_src(), get_analysis_input_cur_src(),
                                get_analysis_output_vol_src(), get_analysis_output_cur_src(),
                                get_cur_harmonics_freq(), get_cur_harmonics_std()};
    {
        PA_DATA_LOCK("update_analysis_set_info");
        info_ = i;
    }
    model_->analysis_set_info_update_cell()->set(true, true);
}

// ---- Measurement cycle ----------------------------------------------------------------------

int kel_power_analysis_control::run_analysis(bool items_active) {
    if (!model_ || get_analysis_switch() == 0)
        return 0;
    const power_analysis_info info = get_analysis_info();
    const std::uint8_t vi = info.input_vol_src, ii = info.input_cur_src, vo = info.output_vol_src;
    const int type = get_analysis_type();
    auto load = [](std::uint8_t s) { meas_load_source(s, 2); };
    if (items_active) {
        switch (type) {
        case 0:
            load(vi), load(ii);
            pa_power_quality(vi, ii);
            return 1;
        case 2:
            load(ii);
            pa_inrush(ii);
            return 1;
        case 3:
            load(vi), load(ii);
            pa_rds_on(vi, ii);
            return 1;
        case 4:
            load(vi), load(ii);
            pa_switching_loss(vi, ii, 0, get_switching_conduction(), get_switching_vol_ref(), get_switching_cur_ref(),
                              static_cast<float>(get_switching_rds_on()), static_cast<float>(get_switching_vce_sat()));
            return 1;
        case 5:
            load(vi), load(ii);
            pa_slew_rate(vi, ii, get_slew_rate_edge());
            return 1;
        case 8: {
            const std::uint8_t s = get_ripple_src() != 0 ? ii : vi;
            load(s);
            pa_ripple(s);
            return 1;
        }
        case 9:
            load(vi), load(vo);
            pa_turn_on_off(vi, vo, get_turn_onoff_input_type());
            return 1;
        case 6:
        case 7:
            return 1;
        default:
            break;
        }
    }
    if (type == 1 && (get_cur_harmonics_table() || get_cur_harmonics_hist()))
        compute_harmonics(vi, ii);
    return 1;
}

void kel_power_analysis_control::compute_harmonics(std::uint8_t vi, std::uint8_t ii) {
    if (vi > 3 || ii > 3)
        return;
    meas_load_source(vi, 2);
    meas_load_source(ii, 2);
    pa_power_quality(vi, ii);
    float pf = FLT_MAX, p = FLT_MAX;
    pa_get_result(PA_POWER_FACTOR, &pf);
    pa_get_result(PA_ACTIVE_POWER, &p);
    const power_analysis_info info = get_analysis_info();
    pa_harmonics_config_rec rec{};
    rec.compute_spectrum = 1;
    rec.fixed_fundamental = info.harmonics_freq != 0 ? 1 : 0;
    rec.fundamental = info.harmonics_freq != 0
                          ? kHarmonicsFundamental[std::min<int>(info.harmonics_freq, 3)]
                          : static_cast<float>(pa_ask(links_.counter_frequency, 0.0, channel_of(ii)));
    rec.format = 2;
    rec.power_factor = pf;
    rec.active_power = p;
    if (pa_harmonics_config(&rec))
        pa_current_harmonics(ii, info.harmonics_std);
}

void kel_power_analysis_control::run_harmonics_statistics(bool force) {
    if (model_ && get_analysis_switch() != 0 && get_analysis_type() == 1)
        collect_harmonics(force);
}

void kel_power_analysis_control::collect_harmonics(bool force) {
    if (!force && harmonics_.runs != 0)
        return;
    const std::uint8_t standard = get_analysis_info().harmonics_std;
    harmonics_.standard = standard;
    harmonics_.valid = static_cast<std::uint8_t>(pa_get_harmonics(standard, &harmonics_.block) ? 1 : 0);
    if (!harmonics_.valid)
        return;
    ++harmonics_.runs;
    if (harmonics_.block.pass != 0)
        ++harmonics_.flagged_runs;
    else
        ++harmonics_.clear_runs;
}

void kel_power_analysis_control::count_meas_cycle() {
    if (model_)
        set_analysis_meas_count(static_cast<std::uint16_t>(std::min<int>(get_analysis_meas_count() + 1, 10000)), true);
}

harmonics_record kel_power_analysis_control::get_harmonics_result() {
    PA_ENGINE_LOCK("get_harmonics_result");
    return harmonics_;
}

void kel_power_analysis_control::reset_harmonics_result() {
    {
        PA_ENGINE_LOCK("reset_harmonics_result");
        harmonics_ = {};
        harmonics_.standard = get_analysis_info().harmonics_std;
    }
    set_analysis_meas_count(0, true);
}

int kel_power_analysis_control::get_pa_item_value(int id, float* out) {
    if (id < kFirstItem || id > kLastItem)
        return 0;
    return pa_get_result(id - kFirstItem, out);
}

// ---- SOA counters ---------------------------------------------------------------------------

void kel_power_analysis_control::record_soa_result(bool inside) {
    {
        PA_DATA_LOCK("record_soa_result");
        ++soa_.tests;
        if (inside)
            ++soa_.passes;
        else
            ++soa_.failures;
    }
    if (inside)
        return;
    switch (get_soa_failed_op()) {
    case 1:
        if (pa_ask(links_.acq_status, 0) != 0)
            pa_call(links_.stop);
        break;
    case 2:
        pa_call(links_.beep, 6000, 100);
        break;
    default:
        break;
    }
}

soa_statistics kel_power_analysis_control::get_soa_statistics() {
    PA_DATA_LOCK("get_soa_statistics");
    return soa_;
}

void kel_power_analysis_control::reset_soa_statistics() {
    {
        PA_DATA_LOCK("reset_soa_statistics");
        soa_ = {};
    }
    set_analysis_meas_count(0, true);
}

std::vector<soa_mask_point> kel_power_analysis_control::get_soa_mask_points(bool default_mask) {
    PA_DATA_LOCK("get_soa_mask_points");
    return default_mask ? default_mask_ : current_mask_;
}

void kel_power_analysis_control::prompt(int id) { pa_call(links_.prompt, id); }
