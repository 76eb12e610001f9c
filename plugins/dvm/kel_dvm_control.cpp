#include "plugins/dvm/kel_dvm_control.h"

#include "data/sys_param/DataCellIO.h"
#include "base/TaskRegistry.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "base/console_log.h"
#include "plugins/dvm/dvm_links.h"
#include "plugins/dvm/kel_dvm_system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kMinRefresh = 0.2;
constexpr double kMaxRefresh = 10.0;
constexpr double kLimitMax = 500.0;
constexpr double kDcLimitMin = -500.0;
constexpr double kLimitGap = 0.1;

int clamp_index(int i) { return i < 0 || i >= kel_dvm_control::kReadouts ? 0 : i; }

} // namespace

kel_dvm_control& kel_dvm_control::instance() {
    static kel_dvm_control c;
    return c;
}

void kel_dvm_control::create_cells() {
    if (disp_count_)
        return;
    disp_count_ = newDataCellIO<std::uint16_t>(CELL_STORE_VOLATILE, "dvm_disp_count", &disp_count_v_, 0, 0, 0xFFFF,
                                               clamp_to_limits<std::uint16_t>);
    src_ = newDataCellIO<std::uint8_t>(CELL_STORE_EEPROM, "dvm_src", &src_v_, 0, 0, 3, clamp_to_limits<std::uint8_t>);
    char name[32];
    for (int i = 0; i < kReadouts; ++i) {
        std::snprintf(name, sizeof name, "dvm_mode[%d]", i);
        mode_[i] = newDataCellIO<std::uint8_t>(CELL_STORE_EEPROM, name, &mode_v_[i], 0, 0, 2,
                                               clamp_to_limits<std::uint8_t>);
    }
    for (int i = 0; i < kReadouts; ++i) {
        std::snprintf(name, sizeof name, "dvm_dis_switch[%d]", i);
        switch_[i] = newDataCellIO<bool>(CELL_STORE_EEPROM, name, &switch_v_[i], false, false, true, clamp_to_limits<bool>);
    }
    refresh_ = newDataCellIO<double>(CELL_STORE_EEPROM, "dvm_refresh_time", &refresh_v_, 0.5, kMinRefresh, kMaxRefresh,
                                     clamp_to_limits<double>);
    beep_ = newDataCellIO<bool>(CELL_STORE_EEPROM, "dvm_beep_switch", &beep_v_, false, false, true, clamp_to_limits<bool>);
    condition_ = newDataCellIO<std::uint8_t>(CELL_STORE_EEPROM, "dvm_limit_condition", &condition_v_, 0, 0, 3,
                                             clamp_to_limits<std::uint8_t>);
    lower_ = newDataCellIO<double>(CELL_STORE_EEPROM, "dvm_lower_limit", &lower_v_, -1.0, -kLimitMax, kLimitMax,
                                   clamp_to_limits<double>);
    upper_ = newDataCellIO<double>(CELL_STORE_EEPROM, "dvm_upper_limit", &upper_v_, 1.0, -kLimitMax, kLimitMax,
                                   clamp_to_limits<double>);
    aux_ = newDataCellIO<bool>(CELL_STORE_EEPROM, "dvm_aux_switch", &aux_v_, false, false, true, clamp_to_limits<bool>);
    width_ = newDataCellIO<double>(CELL_STORE_EEPROM, "dvm_aux_pulsewidth", &width_v_, 1e-6, 2e-7, 1.5,
                                   clamp_to_limits<double>);
    polarity_ = newDataCellIO<std::uint8_t>(CELL_STORE_EEPROM, "dvm_aux_polarity", &polarity_v_, 0, 0, 1,
                                            clamp_to_limits<std::uint8_t>);
}

void kel_dvm_control::init() {
    if (disp_count_)
        return;
    kel_dvm_system::instance().init();
    create_cells();
    clear_all_statistics();
    if (TaskRegistry* t = TaskRegistry::instance())
        t->task_register(this, &kel_dvm_control::update, kInitialPeriodUs, 0, -1, kTaskName);
}

// ---- cells ---------------------------------------------------------------------------------

std::uint16_t kel_dvm_control::get_disp_count() { return cell_value_or<std::uint16_t>(disp_count_, 0); }
std::uint8_t kel_dvm_control::get_src() { return cell_value_or<std::uint8_t>(src_, 0); }
std::uint8_t kel_dvm_control::get_mode(int i) { return cell_value_or<std::uint8_t>(mode_[clamp_index(i)], 0); }
bool kel_dvm_control::get_dis_switch(int i) { return cell_value_or<bool>(switch_[clamp_index(i)], false); }
double kel_dvm_control::get_refresh_time() { return cell_value_or<double>(refresh_, 0.5); }
bool kel_dvm_control::get_beep_switch() { return cell_value_or<bool>(beep_, false); }
std::uint8_t kel_dvm_control::get_limit_condition() { return cell_value_or<std::uint8_t>(condition_, 0); }
double kel_dvm_control::get_lower_limit() { return cell_value_or<double>(lower_, -1.0); }
double kel_dvm_control::get_upper_limit() { return cell_value_or<double>(upper_, 1.0); }
bool kel_dvm_control::get_aux_switch() { return cell_value_or<bool>(aux_, false); }
double kel_dvm_control::get_aux_pulsewidth() { return cell_value_or<double>(width_, 1e-6); }
std::uint8_t kel_dvm_control::get_aux_polarity() { return cell_value_or<std::uint8_t>(polarity_, 0); }

namespace {
template <typename T>
bool bind_named(DataCellIO<T>* c, const char* name, kel_obj* o, bool on) {
    if (!c || !name || std::strcmp(c->name(), name) != 0)
        return false;
    if (o)
        on ? c->bind(o) : c->unbind(o);
    return true;
}
} // namespace

bool kel_dvm_control::bind(const char* cell, kel_obj* o) {
    bool found = bind_named(disp_count_, cell, o, true) || bind_named(src_, cell, o, true) ||
                 bind_named(refresh_, cell, o, true) || bind_named(beep_, cell, o, true) ||
                 bind_named(condition_, cell, o, true) || bind_named(lower_, cell, o, true) ||
                 bind_named(upper_, cell, o, true) || bind_named(aux_, cell, o, true) ||
                 bind_named(width_, cell, o, true) || bind_named(polarity_, cell, o, true);
    for (int i = 0; i < kReadouts && !found; ++i)
        found = bind_named(mode_[i], cell, o, true) || bind_named(switch_[i], cell, o, true);
    return found;
}

bool kel_dvm_control::unbind(const char* cell, kel_obj* o) {
    bool found = bind_named(disp_count_, cell, o, false) || bind_named(src_, cell, o, false) ||
                 bind_named(refresh_, cell, o, false) || bind_named(beep_, cell, o, false) ||
                 bind_named(condition_, cell, o, false) || bind_named(lower_, cell, o, false) ||
                 bind_named(upper_, cell, o, false) || bind_named(aux_, cell, o, false) ||
                 bind_named(width_, cell, o, false) || bind_named(polarity_, cell, o, false);
    for (int i = 0; i < kReadouts && !found; ++i)
        found = bind_named(mode_[i], cell, o, false) || bind_named(switch_[i], cell, o, false);
    return found;
}

// ---- setters -------------------------------------------------------------------------------

void kel_dvm_control::set_dis_switch(int i, bool on, bool notify) {
    if (i < 0 || i >= kReadouts)
        return;
    clear_readout(i);
    if (on) {
        const DvmLinks& l = dvm_links();
        if (l.meas_on && !l.meas_on() && l.switch_meas_on)
            l.switch_meas_on();
        DEBUG_PRINT("11 src = %d, dis_swicth = %d\n", i, 1);
        if (l.reserve_tiles && !l.reserve_tiles(1, notify))
            on = false;
        DEBUG_PRINT("22 src = %d, dis_swicth = %d\n", i, on ? 1 : 0);
    }
    cell_store(switch_[i], on, notify);
}

void kel_dvm_control::set_mode(int i, std::uint8_t mode, bool notify) {
    if (i < 0 || i >= kReadouts)
        return;
    clear_readout(i);
    cell_store(mode_[i], mode, notify);
    // The limits follow the new minimum.
    set_lower_limit(notify, get_lower_limit());
}

void kel_dvm_control::set_src(std::uint8_t i, bool notify) {
    cell_store(src_, i, notify);
    set_lower_limit(notify, get_lower_limit());
}

double kel_dvm_control::limit_minimum() {
    const std::uint8_t mode = get_mode(get_src());
    return mode == kel_dvm_system::kAcRms || mode == kel_dvm_system::kDcAcRms ? 0.0 : kDcLimitMin;
}

void kel_dvm_control::set_lower_limit(bool notify, double volts) {
    const double m = limit_minimum();
    const double lower = std::clamp(volts, m, kLimitMax);
    cell_store(lower_, lower, notify);
    if (lower >= get_upper_limit())
        cell_store(upper_, std::clamp(lower + kLimitGap, m, kLimitMax), notify);
}

void kel_dvm_control::set_upper_limit(bool notify, double volts) {
    const double m = limit_minimum();
    const double upper = std::clamp(volts, m, kLimitMax);
    cell_store(upper_, upper, notify);
    if (upper <= get_lower_limit())
        cell_store(lower_, std::clamp(upper - kLimitGap, m, kLimitMax), notify);
}

void kel_dvm_control::set_limit_condition(std::uint8_t c, bool notify) { cell_store(condition_, c, notify); }
void kel_dvm_control::set_beep_switch(bool on, bool notify) { cell_store(beep_, on, notify); }

void kel_dvm_control::sync_aux() {
    kel_dvm_system::instance().sync_aux_output(get_aux_switch(), get_aux_pulsewidth(), get_aux_polarity());
}

void kel_dvm_control::set_aux_switch(bool on, bool notify) {
    cell_store(aux_, on, notify);
    sync_aux();
    const DvmLinks& l = dvm_links();
    if (l.set_aux_out_mode) {
        const bool pass_fail = l.pass_fail_aux_output && l.pass_fail_aux_output();
        l.set_aux_out_mode(on ? 2 : (pass_fail ? 1 : 0), notify);
    }
}

void kel_dvm_control::set_aux_pulsewidth(bool notify, double seconds) {
    cell_store(width_, seconds, notify);
    sync_aux();
}

void kel_dvm_control::set_aux_polarity(std::uint8_t p, bool notify) {
    cell_store(polarity_, p, notify);
    sync_aux();
}

void kel_dvm_control::set_refresh_time(bool notify, double seconds) {
    cell_store(refresh_, std::clamp(seconds, kMinRefresh, kMaxRefresh), notify);
    const double v = get_refresh_time();
    if (TaskRegistry* t = TaskRegistry::instance())
        t->set_task_interval(this, &kel_dvm_control::update, kTaskName, static_cast<std::uint32_t>(v * 1000000.0 + 0.5));
}

void kel_dvm_control::set_disp_count(std::uint16_t value, bool notify) { cell_store(disp_count_, value, notify); }

// ---- readouts ------------------------------------------------------------------------------

int kel_dvm_control::get_dvm_open_num() {
    int n = 0;
    for (int i = 0; i < kReadouts; ++i)
        n += get_dis_switch(i) ? 1 : 0;
    return n;
}

DvmReadout kel_dvm_control::get_readout(int i) { return readouts_.copy(i); }

void kel_dvm_control::clear_readout(int i) { readouts_.clear(i); }

void kel_dvm_control::clear_all_statistics() {
    for (int i = 0; i < kReadouts; ++i)
        clear_readout(i);
    set_disp_count(0, true);
}

void kel_dvm_control::set_statistics_limit(int n) {
    clear_all_statistics();
    readouts_.set_limit(n);
}

bool kel_dvm_control::limit_hit(double v) {
    const double lower = get_lower_limit();
    const double upper = get_upper_limit();
    switch (get_limit_condition()) {
    case kInRange:
        return lower < v && v < upper;
    case kOutOfRange:
        return v > upper || v < lower;
    case kLessThan:
        return v < upper;
    case kGreaterThan:
        return v > lower;
    default:
        return false;
    }
}

void kel_dvm_control::update() {
    kel_dvm_system& sys = kel_dvm_system::instance();
    for (int i = 0; i < kReadouts; ++i) {
        double v = 0;
        const bool valid = get_dis_switch(i) && sys.measure(i, get_mode(i), &v);
        readouts_.store(i, valid, static_cast<float>(v));
        if (!valid || !limit_hit(v))
            continue;
        const DvmLinks& l = dvm_links();
        if (get_beep_switch() && l.beep)
            l.beep(kBeepHz, kBeepMs);
        if (get_aux_switch())
            sys.pulse_aux();
    }
    set_disp_count(static_cast<std::uint16_t>(get_disp_count() + 1), true);
}
