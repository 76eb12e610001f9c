#include "core/vertical/YControl.h"

#include "base/store_failures.h"
#include "core/hardware/hw_repush.h"
#include "usr_lib/Assistant.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/vertical/MathChModel.h"
#include "core/vertical/PhyChModel.h"
#include "data/language/PromptManager.h"
#include "core/vertical/RefChModel.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YLinks.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "core/vertical/y_scale_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <mutex>

namespace {

constexpr int kKnobTop = 12;
constexpr int kKnobBottom = -1;
constexpr int kKnobTop50Ohm = 9;
constexpr int kOtherTop = 20;
constexpr int kOtherBottom = -17;
constexpr int kPositionLimit = 4000;

bool is_analog(int id) { return id >= 0 && id < PHY_CH_COUNT; }
bool is_fft(int id) { return id >= 12 && id <= 15; }

double round_fixed6(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return std::strtod(buf, nullptr);
}

struct ModelSpec {
    int id;
    const char* name;
    std::uint32_t colour;
    int kind; // 0 analog, 1 math/FFT, 2 reference
};

// Creation order fixes the EEPROM layout of the persisted cells.
constexpr ModelSpec kModels[] = {
    {0, "CH1", 0xFFFF00, 0},    {1, "CH2", 0x00FFFF, 0},    {2, "CH3", 0x00FF00, 0},    {3, "CH4", 0xFF00FF, 0},
    {4, "MATH1", 0x960E4B, 1},  {5, "MATH2", 0x00468C, 1},  {6, "MATH3", 0x6A2F2F, 1},  {7, "MATH4", 0x532574, 1},
    {12, "FFT1", 0xFF0000, 1},  {13, "FFT2", 0xFF0000, 1},  {14, "FFT3", 0xFF0000, 1},  {15, "FFT4", 0xFF0000, 1},
    {8, "REFA", 0xB0B0B0, 2},   {9, "REFB", 0xB0B0B0, 2},   {10, "REFC", 0xB0B0B0, 2},  {11, "REFD", 0xB0B0B0, 2},
};

} // namespace

YControl::YControl() {
    for (const ModelSpec& s : kModels) {
        if (s.kind == 0)
            models_[s.id].reset(new PhyChModel(s.name, s.id, s.colour));
        else if (s.kind == 1)
            models_[s.id].reset(new MathChModel(s.name, s.id, s.colour));
        else
            models_[s.id].reset(new RefChModel(s.name, s.id, s.colour));
    }
    select_cell_ = newDataCellIO<short>(CELL_STORE_VOLATILE, "ChannelSelectVal", &select_val_, 0, 0, 22,
                                        clamp_to_limits<short>);
    for (auto& r : remainder_)
        r.store(0.0);
}

YControl::~YControl() { delete select_cell_; }

YModel* YControl::get_model(int id) const {
    return id >= 0 && id < kYModelCount ? models_[id].get() : nullptr;
}

XControl* YControl::xc() const { return x_ ? x_ : get_x_controller(); }

void YControl::prompt(int id) { show_prompt_default(id); }

void YControl::push_physical(int id) {
    YModel* m = get_model(id);
    if (m && m->is_physical())
        hw_push_command(kHwCmdChannel);
}

void YControl::clear_fft(int id) {
    if (is_fft(id))
        y_links().clear_fft_hold(id);
}

float YControl::get_yscale_volt_fine(int index, int fine) {
    float v = get_yscale_volt(index) / 1000.0f;
    const float d = get_yscale_divisor(index);
    if (fine == 0 || d == 0)
        return v;
    if (fine < 0)
        return v - (v - get_yscale_volt(index - 1) / 1000.0f) * static_cast<float>(fine) / d;
    return v + (get_yscale_volt(index + 1) / 1000.0f - v) * static_cast<float>(fine) / d;
}

float YControl::get_scale_div_volt(int id) {
    YModel* m = get_model(id);
    if (!m)
        return 0;
    const int index = m->get_scale();
    if (m->get_coarse_en() == 1)
        return get_yscale_volt_fine(index, m->get_fine());
    return get_yscale_volt(index) / 1000.0f;
}

double YControl::get_scale_value(int id, LogicValue* out) {
    if (id < 0 || id > 15 || !get_model(id))
        return 0;
    double v = get_scale_div_volt(id);
    int unit = get_unit(id, false);
    if (is_analog(id)) {
        v *= get_model(id)->get_probe();
    } else if (id >= 4 && id <= 7) {
        v *= y_links().math_probe_factor(id);
    } else if (is_fft(id)) {
        // dB per division, or the source's volts per division (no FFT feature: dB).
        int fft_unit = 0;
        if (y_links().fft_unit(id, &fft_unit) && fft_unit == 1) {
            v *= y_links().math_probe_factor(id);
            unit = 3;
        } else {
            unit = 4;
        }
    }
    if (out) {
        out->Value = v;
        out->oUnit.unit = static_cast<std::int16_t>(unit);
        out->oUnit.Multiple = MULTIPLE_UNITY;
    }
    return v;
}

int YControl::get_unit(int id, bool integral) {
    YModel* m = get_model(id);
    if (id > 15 || !m)
        return 3;
    if (id >= 4 && id <= 7) {
        int u = 0; // no math controller: its unit code is 0
        y_links().math_unit(id, integral, &u);
        if (!integral)
            return u;
        switch (u) {
        case 0: return 21;
        case 3: return 7;
        case 12: return 14;
        case 16: return 20;
        default: return u;
        }
    }
    switch (m->get_unit()) {
    case 0: return integral ? 7 : 3;
    case 1: return integral ? 14 : 12;
    case 2: return integral ? 20 : 16;
    case 3: return integral ? 21 : 0;
    default: return 23;
    }
}

const char* YControl::get_unit_text(int id) {
    YModel* m = get_model(id);
    if (id > 15 || !m)
        return "V";
    switch (m->get_unit()) {
    case 0: return "V";
    case 1: return "A";
    case 2: return "W";
    case 3: return "u";
    default: return " ";
    }
}

float YControl::get_offset(int id, LogicValue* out) {
    YModel* m = get_model(id);
    if (!m || id > 15)
        return 0;
    LogicValue scale;
    const double v = m->get_position() * get_scale_value(id, &scale) / 500.0;
    if (out) {
        *out = scale;
        out->Value = v;
    }
    return static_cast<float>(v);
}

bool YControl::set_offset(int id, bool notify, double volts) {
    YModel* m = get_model(id);
    if (!m || y_links().check_record_running())
        return false;
    const double s = get_scale_value(id);
    if (s == 0)
        return false;
    const double p = std::clamp(std::round(volts * 500.0 / s), -32768.0, 32767.0);
    const bool changed = m->set_position(static_cast<std::int16_t>(p), notify);
    clear_fft(id);
    if (changed)
        push_physical(id);
    return true;
}

namespace {

bool format_value(double value, int unit, char* buf, int size, int decimals, int sig, bool trim) {
    if (!buf || size < 1)
        return false;
    Assistant a;
    a.set_value(value, static_cast<short>(unit), 4);
    return a.LogicValueToStr(buf, size, decimals, sig, trim);
}

} // namespace

// The texts carry the unit of the value itself: for an FFT channel that is dB or V by its FFT
// unit, which the channel's unit code does not tell.
bool YControl::get_scale_str(int id, char* buf, int size) {
    LogicValue v;
    v.oUnit.unit = static_cast<std::int16_t>(get_unit(id, false));
    const double s = get_scale_value(id, &v);
    return format_value(s, v.oUnit.unit, buf, size, 2, 3, false);
}

bool YControl::get_offset_str(int id, char* buf, int size) {
    LogicValue v;
    v.oUnit.unit = static_cast<std::int16_t>(get_unit(id, false));
    const float o = get_offset(id, &v);
    return format_value(o, v.oUnit.unit, buf, size, 2, 5, false);
}

bool YControl::get_bias_str(int id, char* buf, int size) {
    const double bias = is_analog(id) ? static_cast<double>(models_[id]->get_offset()) * models_[id]->get_probe() : 0;
    return format_value(bias, get_unit(id, false), buf, size, 2, 5, false);
}

double YControl::get_scale_text(int id) {
    char text[20] = {};
    if (!get_scale_str(id, text, sizeof text))
        return 0;
    // Read back under the unit the text was written with.
    LogicValue v;
    v.oUnit.unit = static_cast<std::int16_t>(get_unit(id, false));
    get_scale_value(id, &v);
    Assistant a;
    a.set_value(0, v.oUnit.unit, 4);
    return a.parse_value(text, static_cast<int>(std::strlen(text)));
}

void YControl::show_scale_tip() {
    char text[128] = {};
    get_scale_str(ChannelOrder::instance().get_current_channel(), text, sizeof text);
    PromptManager::instance().push_text(std::string(text) + "/Div", 3, PROMPT_LEVEL_TIP, 5);
}

void YControl::show_offset_tip() {
    char text[128] = {};
    get_offset_str(ChannelOrder::instance().get_current_channel(), text, sizeof text);
    PromptManager::instance().push_text(text, 3, PROMPT_LEVEL_TIP, 5);
}

bool YControl::adjust_scale(int id, int steps) {
    // Its cells (the trigger levels that follow it among them) are stored together or not at all.
    hw_repush_if_refused repush{kHwCmdChannel, kHwCmdIoAndLeds, kHwCmdTriggerLevel, kHwCmdDecode};
    osc::store_batch batch;
    YModel* m = get_model(id);
    if (!m)
        return false;
    YLinks& l = y_links();
    const std::int16_t old_pos = id <= 15 ? m->get_position() : 0;
    const double old_value = get_scale_value(id);
    if (steps != 0 && l.pass_fail_running()) {
        prompt(42);
        return false;
    }
    if (steps != 0 && l.check_record_running())
        return false;
    l.update_acquire_status();
    bool limit = false;
    if (m->is_physical()) {
        const bool ohm50 = m->get_impedance() == 1;
        if (m->get_coarse_en() == 0) {
            int index = m->get_scale() + steps;
            if (index > kKnobTop) {
                index = kKnobTop;
                limit = true;
            } else if (index < kKnobBottom) {
                index = kKnobBottom;
                limit = true;
            }
            if (ohm50 && index > kKnobTop50Ohm) {
                index = kKnobTop50Ohm;
                limit = true;
            }
            m->set_scale(static_cast<std::int8_t>(index), true);
        } else {
            int fine = steps + m->get_fine();
            int index = m->get_scale();
            if (ohm50 && index == kKnobTop50Ohm && fine > 0) {
                prompt(49);
                fine = 0;
            } else {
                const int target = fine > 0 ? index + 1 : index;
                if (target > kKnobTop) {
                    index = kKnobTop;
                    fine = 0;
                    limit = true;
                } else if (target < kKnobBottom) {
                    index = kKnobBottom;
                    fine = 0;
                    limit = true;
                } else if (ohm50 && target > kKnobTop50Ohm) {
                    index = kKnobTop50Ohm;
                    fine = 0;
                    limit = true;
                } else {
                    const int d = static_cast<int>(get_yscale_divisor(target));
                    index = target;
                    if (fine <= d) {
                        index = std::max(target - 1, kKnobBottom);
                        fine = 0;
                    } else if (fine > 0) {
                        fine += d;
                    }
                    std::printf("yscale_fine = %d fine = %d\r\n", index, fine);
                }
            }
            m->set_fine(static_cast<std::int16_t>(fine), true);
            m->set_scale(static_cast<std::int8_t>(index), true);
        }
        hw_push_command(kHwCmdChannel);
        clear_fft(id);
        hw_push_command(kHwCmdIoAndLeds);
        std::fprintf(stderr, "adjust_scale\r\n");
        l.update_trigger_position(id);
        l.update_trigger_area(id);
        l.update_bus_positions(id);
        set_bias_voltage(id, 0, true);
        if (steps != 0) {
            hw_push_command(kHwCmdDecode);
            hw_push_command(kHwCmdTriggerLevel);
            hw_push_command(kHwCmdAdcCalibration);
        }
    } else {
        int index = m->get_scale() + steps;
        if (index > kOtherTop) {
            index = kOtherTop;
            limit = true;
        } else if (index < kOtherBottom) {
            index = kOtherBottom;
            limit = true;
        }
        m->set_scale(static_cast<std::int8_t>(index), true);
        clear_fft(id);
        hw_push_command(kHwCmdIoAndLeds);
    }
    if (limit)
        prompt(49);
    if (XControl* x = xc(); x && x->is_zoom_enabled())
        l.move_area_zoom(true);
    if (l.expand_status() && id <= 15) {
        const double new_value = get_scale_value(id);
        if (new_value != 0) {
            const double d = old_value / new_value * old_pos - old_pos + remainder_[id].load();
            const double whole = std::trunc(d);
            remainder_[id].store(d - whole);
            const int pos = std::clamp(old_pos + static_cast<int>(whole), -kPositionLimit, kPositionLimit);
            const bool changed = m->set_position(static_cast<std::int16_t>(pos), true);
            clear_fft(id);
            if (changed)
                push_physical(id);
        }
    }
    return !limit;
}

int YControl::set_scale_value(int id, bool notify, double volts) {
    // Its cells (the trigger levels that follow it among them) are stored together or not at all.
    hw_repush_if_refused repush{kHwCmdChannel, kHwCmdIoAndLeds, kHwCmdTriggerLevel, kHwCmdDecode};
    osc::store_batch batch;
    YModel* m = get_model(id);
    if (!m || y_links().check_record_running())
        return 0;
    double x = volts * 1000.0;
    if (is_analog(id))
        x /= m->get_probe();
    else if (id >= 4 && id <= 7)
        x /= y_links().math_probe_factor(id);
    const int index = find_yscale_index(x);
    const double e = get_yscale_volt(index);
    const bool phy = m->is_physical();
    auto apply_index = [&](bool with_12) {
        m->set_scale(static_cast<std::int8_t>(index), notify);
        push_physical(id);
        clear_fft(id);
        hw_push_command(kHwCmdIoAndLeds);
        if (with_12 && phy)
            hw_push_command(kHwCmdTriggerLevel);
        if (phy) {
            // The knob keeps the trigger levels' voltages across a scale change; a scale
            // set by value must too, or the stored level voltages no longer match them.
            y_links().update_trigger_position(id);
            y_links().update_trigger_area(id);
        }
    };
    if (e < x) {
        apply_index(true);
        return 0;
    }
    if (phy && m->get_coarse_en() == 1) {
        const double d = get_yscale_divisor(index);
        if (d == 0) {
            apply_index(true);
            return 0;
        }
        apply_index(false);
        const double fine = std::floor(-(x - e) / ((e - get_yscale_volt(index - 1)) / d));
        if (m->set_fine(static_cast<std::int16_t>(std::clamp(fine, -200.0, 0.0)), notify))
            hw_push_command(kHwCmdChannel);
        adjust_scale(id, 0);
        hw_push_command(kHwCmdTriggerLevel);
        return 1;
    }
    apply_index(true);
    return 1;
}

int YControl::move_position(int id, int delta) {
    // Its cells (the trigger levels that follow it among them) are stored together or not at all.
    hw_repush_if_refused repush{kHwCmdChannel, kHwCmdIoAndLeds, kHwCmdTriggerLevel, kHwCmdDecode};
    osc::store_batch batch;
    YLinks& l = y_links();
    if (delta != 0 && l.check_record_running())
        return 0;
    if (id == ChannelOrder::instance().get_current_channel()) {
        YModel* cur = id >= 0 && id <= 15 ? get_model(id) : nullptr;
        if (!cur || !cur->get_active())
            return 1;
    }
    if (delta != 0 && l.pass_fail_running()) {
        prompt(42);
        return 0;
    }
    l.update_acquire_status();
    YModel* m = get_model(id);
    // Ids without a model (the logic analyzer and further sources) have no position.
    if (!m)
        return 1;
    int pos = m->get_position() + delta;
    if (pos > kPositionLimit) {
        pos = kPositionLimit;
        prompt(49);
    } else if (pos < -kPositionLimit) {
        pos = -kPositionLimit;
        prompt(49);
    }
    std::printf("TEST_ACQ set_pos>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>\r");
    const bool changed = m->set_position(static_cast<std::int16_t>(pos), true);
    if (is_fft(id)) {
        l.clear_fft_hold(id);
        if (!changed) {
            set_bias_voltage(id, 0, true);
            hw_push_command(kHwCmdDecode);
            return 1;
        }
    }
    if (changed)
        push_physical(id);
    if (is_analog(id)) {
        l.update_trigger_position(id);
        if (changed)
            l.update_trigger_area(id);
    }
    set_bias_voltage(id, 0, true);
    hw_push_command(kHwCmdDecode);
    return 1;
}

int YControl::move_position_pixels(int id, int pixels) { return move_position(id, pixels * 500 / 53); }

bool YControl::apply_channel_active(int id, bool on, bool notify) {
    YModel* m = get_model(id);
    if (!m)
        return false;
    YLinks& l = y_links();
    if (on && (id == 2 || id == 3) && l.la_active()) {
        prompt(42);
        return false;
    }
    const bool changed = m->set_active(on, notify);
    if (changed && m->is_physical())
        hw_push_command(kHwCmdAll);
    const int status = l.get_acq_status();
    bool any = false;
    for (int ch = 0; ch < PHY_CH_COUNT; ++ch)
        any = any || models_[ch]->get_active();
    if (!any && status != 0)
        hw_push_command(kHwCmdAcqClean);
    XControl* x = xc();
    if (status != 0 && x && id <= 15) {
        const int min = x->calculate_stop_min_scale(id);
        if (x->get_scale_index(id, false) < min) {
            x->set_scale_index(id, min, false, notify);
            x->refresh_master_scale(id, 0, notify);
        }
    }
    return changed;
}

bool YControl::set_channel_active_checked(int id, bool on, bool notify) {
    if (y_links().check_record_running())
        return false;
    return apply_channel_active(id, on, notify);
}

void YControl::set_channel_active(int id, bool on) {
    YModel* m = get_model(id);
    if (!m || y_links().check_record_running())
        return;
    const bool was_on = m->get_active();
    if (on) {
        apply_channel_active(id, true, false);
        // Opening succeeded when the channel is on now (already open counts too).
        if (m->get_active()) {
            ChannelOrder::instance().select_channel(static_cast<std::int16_t>(id));
            set_channel_select_val(id, true);
            apply_channel_active(id, true, true);
        } else {
            apply_channel_active(id, false, true);
        }
    } else {
        XControl* x = xc();
        if (x && x->get_timebase_mode() == 1 && (id == x->get_xy_source_x() || id == x->get_xy_source_y())) {
            apply_channel_active(id, true, true);
            prompt(44);
            return;
        }
        apply_channel_active(id, false, false);
        ChannelOrder::instance().on_channel_closed(static_cast<std::int16_t>(id));
        apply_channel_active(id, false, true);
    }
    hw_push_command(kHwCmdAll);
    hw_push_command(kHwCmdIoAndLeds);
    if (was_on != m->get_active())
        hw_push_command(kHwCmdAdcCalibration);
}

void YControl::reapply_channel_active() {
    for (int id = 0; id <= 15; ++id)
        if (YModel* m = get_model(id))
            set_channel_active(id, m->get_active());
}

bool YControl::set_channel_select_val(int v, bool notify) {
    return select_cell_->set(static_cast<short>(std::clamp(v, -32768, 32767)), notify);
}

void YControl::get_channel_states(std::uint8_t out[7], bool wave_valid) {
    out[0] = 6;
    for (int ch = 0; ch < PHY_CH_COUNT; ++ch)
        out[1 + ch] = wave_valid ? models_[ch]->get_wave_valid() : models_[ch]->get_active();
    const std::uint8_t la = y_links().la_active() ? 1 : 0;
    out[5] = la;
    out[6] = la;
}

bool YControl::set_hide(int id, bool hidden, bool notify) {
    YModel* m = get_model(id);
    if (!m)
        return false;
    const bool r = m->set_hidden(hidden, notify);
    hw_push_command(kHwCmdChannelShown);
    return r;
}

bool YControl::has_custom_bandwidth_channel() {
    for (int ch = 0; ch < PHY_CH_COUNT; ++ch)
        if (models_[ch]->get_active() && models_[ch]->get_bandwidth() == 2)
            return true;
    return false;
}

bool YControl::set_bandwidth_limit(int id, int mode, bool notify) {
    YModel* m = get_model(id);
    if (!m)
        return false;
    YLinks& l = y_links();
    const bool had_custom = has_custom_bandwidth_channel();
    const bool ok = m->set_bandwidth(static_cast<std::uint8_t>(std::clamp(mode, 0, 255)), notify);
    if (!ok || !m->is_physical())
        return ok;
    if (mode == 2) {
        for (int ch = 0; ch < PHY_CH_COUNT; ++ch)
            models_[ch]->set_bandwidth(2, notify);
        if (l.get_acq_mode() == 4)
            l.set_acq_mode(0, false);
        if (XControl* x = xc())
            x->refresh_master_scale(id, 0, notify);
    } else {
        bool moved = false;
        for (int ch = 0; ch < PHY_CH_COUNT; ++ch)
            if (ch != id && models_[ch]->get_bandwidth() == 2) {
                models_[ch]->set_bandwidth(static_cast<std::uint8_t>(mode), notify);
                moved = true;
            }
        if ((had_custom || moved) && l.get_acq_depth() != 0)
            l.set_acq_depth(0, notify);
    }
    hw_push_command(kHwCmdChannel);
    return true;
}

bool YControl::set_custom_bandwidth(int id, std::uint32_t hz, bool notify) {
    YModel* m = get_model(id);
    if (!m)
        return false;
    const double b = y_links().bandwidth_hz();
    if (b < hz) {
        hz = static_cast<std::uint32_t>(b);
        prompt(49);
    }
    if (hz < 50) {
        hz = 50;
        prompt(49);
    }
    bool ok = false;
    for (int ch = 0; ch < PHY_CH_COUNT; ++ch)
        ok = models_[ch]->set_custom_bw(hz, notify);
    if (ok && m->is_physical()) {
        if (XControl* x = xc()) {
            const int min = x->get_bandwidth_min_scale(hz);
            if (x->get_scale_index(id, false) < min) {
                x->set_scale_index(id, min, false, notify);
                x->refresh_master_scale(id, 0, notify);
            }
        }
        hw_push_command(kHwCmdAll);
    }
    return ok;
}

double YControl::get_bias_range(int id) {
    if (!is_analog(id))
        return 0;
    YModel* m = models_[id].get();
    const int s = m->get_scale();
    double base;
    if (m->get_impedance() == 1)
        base = s < 6 ? 2 : 5;
    else
        base = s < 6 ? 2 : (s < 10 ? 25 : 250);
    const double used = std::fabs(get_scale_div_volt(id) * m->get_position() / 500.0);
    return (base - used) * round_fixed6(m->get_probe());
}

void YControl::set_bias_voltage(int id, int steps, bool notify) {
    YLinks& l = y_links();
    if (steps != 0 && l.check_record_running())
        return;
    l.update_acquire_status();
    if (!is_analog(id))
        return;
    YModel* m = models_[id].get();
    const double probe = m->get_probe();
    const double step = get_scale_value(id) / 500.0;
    double bias = m->get_offset() * probe + step * steps;
    const double range = get_bias_range(id);
    bias = std::clamp(bias, -std::fabs(range), std::fabs(range));
    if (std::fabs(bias) < step / 10)
        bias = 0;
    if (m->set_offset(static_cast<float>(bias / probe), notify))
        hw_push_command(kHwCmdChannel);
}

void YControl::get_channel_hw_info(CHANNEL_HW_INFO* out, int id) {
    if (!out)
        return;
    *out = CHANNEL_HW_INFO{};
    const bool la = y_links().la_active();
    int on = 0;
    std::uint16_t mask = 0;
    for (int ch = 0; ch < PHY_CH_COUNT; ++ch)
        if (models_[ch]->get_active()) {
            mask |= static_cast<std::uint16_t>(1u << ch);
            ++on;
        }
    if (la)
        mask |= 0x0C;
    out->open_mask = mask;
    out->adc_mode = la ? 3 : (on <= 1 ? 1 : (on == 2 ? 2 : 3));
    YModel* m = id <= 15 ? get_model(id) : nullptr;
    if (!m)
        return;
    out->active = m->get_active();
    out->v_range = m->get_scale();
    out->invert = m->get_invert();
    const std::uint8_t bw = m->get_bandwidth();
    out->bandwidth_limit = bw == 2 ? 0 : bw;
    out->impedance = m->get_impedance();
    out->coupling = m->get_coupling();
    out->probe_ratio = is_analog(id) ? m->get_probe() : 1.0f;
}

namespace {
std::once_flag g_once;
YControl* g_controller = nullptr;
} // namespace

int create_y_controller() {
    std::call_once(g_once, [] { g_controller = new YControl(); });
    return 1;
}

YControl* get_y_controller() { return g_controller; }

YModel* analog_channel_model(int c) {
    YControl* y = get_y_controller();
    return y && c >= 0 && c <= 3 ? y->get_model(c) : nullptr;
}
