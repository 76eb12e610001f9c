#include "core/counter/kel_counter_control.h"

#include "data/sys_param/DataCellIO.h"
#include "base/TaskRegistry.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "base/console_log.h"
#include "core/counter/counter_links.h"
#include "core/counter/kel_counter_system.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kInitialGateMs = 200;
constexpr double kMinRefresh = 0.2;
constexpr double kMaxRefresh = 10.0;

template <typename T>
void bind_to(DataCellIO<T>* c, kel_obj* o) {
    if (c && o)
        c->bind(o);
}

template <typename T>
void unbind_from(DataCellIO<T>* c, kel_obj* o) {
    if (c && o)
        c->unbind(o);
}

} // namespace

kel_counter_control& kel_counter_control::instance() {
    static kel_counter_control c;
    return c;
}

void kel_counter_control::create_cells() {
    if (disp_count_)
        return;
    disp_count_ = newDataCellIO<std::uint16_t>(CELL_STORE_VOLATILE, "counter_disp_count", &disp_count_v_, 0, 0,
                                               0xFFFF, clamp_to_limits<std::uint16_t>);
    src_ = newDataCellIO<std::uint8_t>(CELL_STORE_VOLATILE, "counter_src", &src_v_, 0, 0, 4,
                                       clamp_to_limits<std::uint8_t>);
    char name[32];
    for (int i = 0; i < kReadouts; ++i) {
        std::snprintf(name, sizeof name, "counter_mode[%d]", i);
        mode_[i] = newDataCellIO<std::uint8_t>(CELL_STORE_EEPROM, name, &mode_v_[i], 0, 0, 2,
                                               clamp_to_limits<std::uint8_t>);
    }
    for (int i = 0; i < kReadouts; ++i) {
        std::snprintf(name, sizeof name, "counter_dis_switch[%d]", i);
        switch_[i] = newDataCellIO<std::uint8_t>(CELL_STORE_EEPROM, name, &switch_v_[i], 0, 0, 1,
                                                 clamp_to_limits<std::uint8_t>);
    }
    refresh_ = newDataCellIO<double>(CELL_STORE_EEPROM, "counter_refresh_time", &refresh_v_, 0.5, kMinRefresh,
                                     kMaxRefresh, clamp_to_limits<double>);
    digits_ = newDataCellIO<std::uint8_t>(CELL_STORE_EEPROM, "counter_effective_digits", &digits_v_, 5, 3, 6,
                                          clamp_to_limits<std::uint8_t>);
    trigger_ = newDataCellIO<bool>(CELL_STORE_FILE, "counter_trigger", &trigger_v_, false, false, true,
                                   clamp_to_limits<bool>);
}

void kel_counter_control::init() {
    if (disp_count_)
        return;
    kel_counter_system::instance().init_gate(kInitialGateMs);
    create_cells();
    clear_all_statistics();
    if (TaskRegistry* t = TaskRegistry::instance())
        t->task_register(this, &kel_counter_control::update, kInitialPeriodUs, 0, -1, kTaskName);
}

// ---- cells ---------------------------------------------------------------------------------

std::uint16_t kel_counter_control::get_disp_count() { return cell_value_or<std::uint16_t>(disp_count_, 0); }
std::uint8_t kel_counter_control::get_src() { return cell_value_or<std::uint8_t>(src_, 0); }
std::uint8_t kel_counter_control::get_mode(int i) { return cell_value_or<std::uint8_t>(mode_cell(i), 0); }
std::uint8_t kel_counter_control::get_dis_switch(int i) { return cell_value_or<std::uint8_t>(switch_cell(i), 0); }
double kel_counter_control::get_refresh_time() { return cell_value_or<double>(refresh_, 0.5); }
std::uint8_t kel_counter_control::get_effective_digits() { return cell_value_or<std::uint8_t>(digits_, 5); }
bool kel_counter_control::get_counter_trigger() { return cell_value_or<bool>(trigger_, false); }

void kel_counter_control::bind_disp_count(kel_obj* o) { bind_to(disp_count_, o); }
void kel_counter_control::unbind_disp_count(kel_obj* o) { unbind_from(disp_count_, o); }
void kel_counter_control::bind_src(kel_obj* o) { bind_to(src_, o); }
void kel_counter_control::unbind_src(kel_obj* o) { unbind_from(src_, o); }
void kel_counter_control::bind_mode(int i, kel_obj* o) { bind_to(mode_cell(i), o); }
void kel_counter_control::unbind_mode(int i, kel_obj* o) { unbind_from(mode_cell(i), o); }
void kel_counter_control::bind_dis_switch(int i, kel_obj* o) { bind_to(switch_cell(i), o); }
void kel_counter_control::unbind_dis_switch(int i, kel_obj* o) { unbind_from(switch_cell(i), o); }
void kel_counter_control::bind_refresh_time(kel_obj* o) { bind_to(refresh_, o); }
void kel_counter_control::unbind_refresh_time(kel_obj* o) { unbind_from(refresh_, o); }
void kel_counter_control::bind_effective_digits(kel_obj* o) { bind_to(digits_, o); }
void kel_counter_control::unbind_effective_digits(kel_obj* o) { unbind_from(digits_, o); }
void kel_counter_control::bind_counter_trigger(kel_obj* o) { bind_to(trigger_, o); }
void kel_counter_control::unbind_counter_trigger(kel_obj* o) { unbind_from(trigger_, o); }

// ---- setters -------------------------------------------------------------------------------

void kel_counter_control::set_dis_switch(int i, bool on, bool notify) {
    if (i < 0 || i >= kReadouts)
        return;
    clear_readout(i);
    if (on) {
        const CounterLinks& l = counter_links();
        if (l.meas_on && !l.meas_on() && l.switch_meas_on)
            l.switch_meas_on();
        DEBUG_PRINT("11 src = %d, dis_swicth = %d\n", i, on ? 1 : 0);
        if (l.reserve_tiles && !l.reserve_tiles(1, notify))
            on = false;
        DEBUG_PRINT("22 src = %d, dis_swicth = %d\n", i, on ? 1 : 0);
    }
    cell_store<std::uint8_t>(switch_cell(i), on ? 1 : 0, notify);
    update_add_enable_status();
    reset_readout(i);
}

void kel_counter_control::set_mode(int i, std::uint8_t mode, bool notify) {
    if (i < 0 || i >= kReadouts)
        return;
    cell_store(mode_cell(i), mode, notify);
    if (mode == kTotalize)
        reset_readout(i);
    clear_readout(i);
    update_precision();
    update_add_enable_status();
}

void kel_counter_control::set_effective_digits(std::uint8_t digits, bool notify) {
    cell_store(digits_, digits, notify);
    clear_all_statistics();
    update_precision();
}

void kel_counter_control::set_src(std::uint8_t i, bool notify) { cell_store(src_, i, notify); }

void kel_counter_control::set_refresh_time(bool notify, double seconds) {
    cell_store(refresh_, std::clamp(seconds, kMinRefresh, kMaxRefresh), notify);
    const double v = get_refresh_time();
    if (TaskRegistry* t = TaskRegistry::instance())
        t->set_task_interval(this, &kel_counter_control::update, kTaskName, static_cast<std::uint32_t>(v * 1000000.0 + 0.5));
}

void kel_counter_control::set_counter_trigger(bool on, bool notify) { cell_store(trigger_, on, notify); }

void kel_counter_control::set_disp_count(std::uint16_t value, bool notify) { cell_store(disp_count_, value, notify); }

// ---- readouts ------------------------------------------------------------------------------

int kel_counter_control::get_counter_open_num() {
    int num = 0;
    for (int i = 0; i < kReadouts; ++i)
        num += get_dis_switch(i) ? 1 : 0;
    DEBUG_PRINT("num = %d\n", num);
    return num;
}

CounterReadout kel_counter_control::get_readout(int i) { return readouts_.copy(i); }

int kel_counter_control::readout_source(int i) {
    if (i >= 0 && i < kTriggerReadout)
        return i;
    const CounterLinks& l = counter_links();
    return l.trigger_source ? l.trigger_source() : 0;
}

void kel_counter_control::clear_readout(int i) { readouts_.clear(i); }

void kel_counter_control::clear_all_statistics() {
    for (int i = 0; i < kReadouts; ++i)
        clear_readout(i);
    set_disp_count(0, true);
}

void kel_counter_control::set_statistics_limit(int n) {
    clear_all_statistics();
    readouts_.set_limit(n);
}

void kel_counter_control::reset_readout(int i) {
    if (i < 0 || i >= kReadouts || get_mode(i) != kTotalize)
        return;
    int e;
    if (i == kTriggerReadout) {
        e = readout_source(i);
        // CH1..CH4 as the trigger source share the channel readout's counter.
        if (e >= 0 && e <= 3)
            clear_readout(e);
    } else {
        if (readout_source(kTriggerReadout) == i)
            clear_readout(kTriggerReadout);
        e = i;
    }
    kel_counter_system::instance().clear_totalize(e);
    clear_readout(i);
}

int kel_counter_control::add_enable_mask() {
    int mask = 0;
    for (int i = 0; i < kReadouts; ++i) {
        if (get_mode(i) != kTotalize || !get_dis_switch(i))
            continue;
        const int bit = kel_counter_system::counter_bit(readout_source(i));
        if (bit >= 0)
            mask |= 1 << bit;
    }
    return mask;
}

void kel_counter_control::update_add_enable_status() {
    for (int i = 0; i < kReadouts; ++i) {
        const int bit = get_mode(i) == kTotalize && get_dis_switch(i) ? kel_counter_system::counter_bit(readout_source(i)) : -1;
        WARNING_PRINT("src = %d, switch = %d, mode = %d, bit = %d\n", readout_source(i), get_dis_switch(i), get_mode(i), bit);
    }
    const int mask = add_enable_mask();
    WARNING_PRINT("flag = %d\n", mask);
    kel_counter_system::instance().set_totalize_enable(mask);
}

void kel_counter_control::update_precision() {
    const int d = get_effective_digits();
    for (int i = 0; i < kReadouts; ++i) {
        const bool total = get_mode(i) == kTotalize;
        readouts_.set_precision(i, total ? 6 : d - 1, total ? 7 : d, false);
    }
}

void kel_counter_control::update() {
    kel_counter_system& sys = kel_counter_system::instance();
    for (int i = 0; i < kReadouts; ++i) {
        double value = 0;
        bool on = get_dis_switch(i) != 0;
        if (on) {
            const int source = readout_source(i);
            switch (get_mode(i)) {
            case kFrequency:
                value = sys.get_freq_value(source);
                break;
            case kPeriod:
                value = sys.get_period_value(source);
                break;
            case kTotalize:
                value = static_cast<double>(sys.get_totalize_value(source));
                break;
            default:
                break;
            }
        }
        readouts_.store(i, on && value > 0, static_cast<float>(value));
    }
    set_disp_count(static_cast<std::uint16_t>(get_disp_count() + 1), true);
}
