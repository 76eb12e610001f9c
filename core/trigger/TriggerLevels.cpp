// Trigger levels: limits, ordering of the two levels, conversions between positions and
// voltages, and the knob and drag moves. Positions are the master; voltages follow them.
#include "core/trigger/TriggerControl.h"

#include "usr_lib/Assistant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int SRC_EXT = 20;
constexpr int SRC_EXT5 = 21;
constexpr int EXT_LIMIT = 1360;
constexpr int SCREEN_HALF = 2000;
constexpr int PROMPT_LEVEL_RANGE = 49;
constexpr int PROMPT_TEST_RUNNING = 42;
constexpr int PROMPT_SOURCE_OFF = 53;
constexpr TrigPushSet PUSH_12{{12, 0}, 1};
constexpr int SRC_D0 = 4;
constexpr int SRC_D8 = 12;
constexpr int SRC_D15 = 19;
constexpr short UNIT_VOLT = 3;
constexpr int ADC_CENTRE = 2048;
constexpr int ADC_FULL = 4096;
// Codes within this distance of the reference count as the reference itself.
constexpr int HALF_LEVEL_DEADBAND = 4;
constexpr int FORCE_ARM = 3;
constexpr int FORCE_FIRE = 2;

bool is_channel(int src) { return src >= 0 && src < 4; }
bool is_digital(int src) { return src >= SRC_D0 && src <= SRC_D15; }

} // namespace

TriggerChannelState TriggerControl::channel_state(int src) const {
    if (is_channel(src) && links_.channel)
        return links_.channel(src);
    return TriggerChannelState{};
}

TriggerChannelState TriggerControl::area_channel(int ch) const {
    if (ch >= 0 && ch <= 15 && links_.channel)
        return links_.channel(ch);
    return TriggerChannelState{};
}

void TriggerControl::prompt(int id) const {
    if (links_.prompt)
        links_.prompt(id);
}

double TriggerControl::get_level_unit(int src, LogicValue* out) const {
    double unit = src == SRC_EXT ? 3.306 : 16.53;
    if (is_channel(src)) {
        TriggerChannelState ch = channel_state(src);
        unit = ch.probe != 0 ? ch.volts_per_div / ch.probe : ch.volts_per_div;
    }
    if (out) {
        out->Value = unit;
        out->oUnit.unit = UNIT_VOLT;
        out->oUnit.Multiple = MULTIPLE_UNITY;
    }
    return unit;
}

int TriggerControl::get_level_pos_max(int src) const {
    if (is_channel(src))
        return SCREEN_HALF - channel_state(src).zero;
    return src == SRC_EXT || src == SRC_EXT5 ? EXT_LIMIT : 0;
}

int TriggerControl::get_level_pos_min(int src) const {
    if (is_channel(src))
        return -SCREEN_HALF - channel_state(src).zero;
    return src == SRC_EXT || src == SRC_EXT5 ? -EXT_LIMIT : 0;
}

void TriggerControl::get_level_range(int src, double* min_volts, double* max_volts) const {
    double lo = 0, hi = 0;
    if (src == SRC_EXT) {
        lo = -9, hi = 9;
    } else if (src == SRC_EXT5) {
        lo = -35, hi = 35;
    } else if (is_channel(src)) {
        TriggerChannelState ch = channel_state(src);
        lo = (-2500.0 - ch.zero) / 500.0 * ch.volts_per_div;
        hi = (2500.0 - ch.zero) / 500.0 * ch.volts_per_div;
    }
    if (min_volts)
        *min_volts = lo;
    if (max_volts)
        *max_volts = hi;
}

int TriggerControl::clamp_level_position(int src, int position) const {
    if (!is_channel(src) && src != SRC_EXT && src != SRC_EXT5)
        return 0;
    int hi = get_level_pos_max(src), lo = get_level_pos_min(src);
    if (position > hi || position < lo) {
        prompt(PROMPT_LEVEL_RANGE);
        return position > hi ? hi : lo;
    }
    return position;
}

bool TriggerControl::set_position(int src, int row, int level, int position, bool) {
    return place_level(src, row, level, position, true);
}

bool TriggerControl::place_level(int src, int row, int level, int position, bool linked) {
    int zero = is_channel(src) ? channel_state(src).zero : 0;
    int hi = src <= 15 ? SCREEN_HALF - zero : SCREEN_HALF;
    int lo = src <= 15 ? -SCREEN_HALF - zero : -SCREEN_HALF;
    int p0 = model_->get_position0(0, row), p1 = model_->get_position1(0, row);
    // Only a dual-level type keeps its levels apart; for the others level 1 is unused and
    // clamping it must not drag the live level 0 along.
    bool dual = is_dual_level_type();
    bool ok = true;
    if (level == 0) {
        if (position == p1 && p1 == lo && dual) {
            ok = model_->set_level_position(0, row, 0, p1 + 9, true);
        } else {
            if (dual && position <= p1)
                ok = model_->set_level_position(0, row, 1, position - 9, true) && ok;
            ok = model_->set_level_position(0, row, 0, position, true) && ok;
        }
    } else {
        if (position == p0 && p0 == hi && dual) {
            ok = model_->set_level_position(0, row, 1, p0 - 9, true);
        } else {
            if (dual && position >= p0)
                ok = model_->set_level_position(0, row, 0, position + 9, true) && ok;
            ok = model_->set_level_position(0, row, 1, position, true) && ok;
        }
    }
    if (linked && dual && model_->get_level_link()) {
        int distance = p0 - p1;
        if (level == 0)
            ok = model_->set_level_position(0, row, 1, position - distance, true) && ok;
        else
            ok = model_->set_level_position(0, row, 0, position + distance, true) && ok;
    }
    push(PUSH_11);
    return ok;
}

void TriggerControl::update_trigger_voltage_by_position(int row) {
    int src = model_->get_trigger_src(0, row);
    for (int level = 0; level < 2; ++level) {
        int pos = level == 0 ? model_->get_position0(0, row) : model_->get_position1(0, row);
        int clamped = clamp_level_position(src, pos);
        if (clamped != pos)
            set_position(src, row, level, clamped, true);
    }
    double unit = get_level_unit(src);
    for (int level = 0; level < 2; ++level) {
        int pos = level == 0 ? model_->get_position0(0, row) : model_->get_position1(0, row);
        float volts = static_cast<float>(pos * unit) / 500.0f;
        if ((src == SRC_EXT || src == SRC_EXT5) && std::abs(pos) >= EXT_LIMIT) {
            float limit = src == SRC_EXT ? 9.0f : 35.0f;
            volts = pos > 0 ? limit : -limit;
        }
        if (level == 0)
            set_voltage0(0, row, volts, true);
        else
            set_voltage1(0, row, volts, true);
    }
}

void TriggerControl::adjust_position(int src, int row, int delta) {
    if (links_.update_acquire_status)
        links_.update_acquire_status();
    if (delta != 0 && links_.pass_fail_running && links_.pass_fail_running()) {
        prompt(PROMPT_TEST_RUNNING);
        return;
    }
    if (is_channel(src) && channel_state(src).inverted)
        delta = -delta;
    int s = model_->get_trigger_src(0, row);
    int p = clamp_level_position(s, model_->get_position0(0, row) + delta);
    set_position(src, row, 0, p, true);
    update_trigger_voltage_by_position(row);
    push(PUSH_12);
}

void TriggerControl::adjust_position1(int src, int row, int delta) {
    if (links_.update_acquire_status)
        links_.update_acquire_status();
    int p = clamp_level_position(src, model_->get_position1(0, row) + delta);
    if (is_dual_level_type())
        p = std::min(p, static_cast<int>(model_->get_position0(0, row)) - 5);
    set_position(src, row, 1, p, true);
    update_trigger_voltage_by_position(row);
    push(PUSH_12);
}

void TriggerControl::update_trigger_position(int, int row) {
    int src = model_->get_trigger_src(0, row);
    double unit = get_level_unit(src);
    if (unit == 0)
        return;
    // Rounded, not truncated: the voltage was derived from a position through a float, and
    // truncating the way back moves an untouched level by one unit whenever any channel's
    // scale or position changes.
    auto position_of = [unit](float volts) {
        return static_cast<int>(std::lround(static_cast<float>(volts / unit) * 500.0f));
    };
    int p0 = position_of(model_->get_voltage0(0, row));
    int p1 = position_of(model_->get_voltage1(0, row));
    // Both levels are rescaled here, so the link (which keeps their old distance) must not
    // drag one along with the other.
    place_level(src, row, 0, p0, false);
    // The source's own level 1, which the dual-level types use, follows the same scale.
    place_level(src, row, 1, p1, false);
}

// ---------------------------------------------------------------- voltages and texts

float TriggerControl::get_voltage0(int src, int row) const {
    double mv = 0;
    if (is_digital(src) && feature_links_.digital_threshold &&
        feature_links_.digital_threshold(src < SRC_D8 ? 0 : 1, &mv))
        return static_cast<float>(mv / 1000.0);
    return model_->get_voltage0(0, row);
}

bool TriggerControl::get_trigger_voltage(int, int row, LogicValue* out) const {
    if (!out)
        return false;
    out->Value = get_voltage0(model_->get_trigger_src(0, row), row);
    out->oUnit.unit = UNIT_VOLT;
    out->oUnit.Multiple = MULTIPLE_UNITY;
    return true;
}

bool TriggerControl::get_trigger_voltage1(int, int row, LogicValue* out) const {
    if (!out)
        return false;
    out->Value = model_->get_voltage1(0, row);
    out->oUnit.unit = UNIT_VOLT;
    out->oUnit.Multiple = MULTIPLE_UNITY;
    return true;
}

bool TriggerControl::format_level(int src, int row, int level, char* buffer, int length) const {
    if (!buffer)
        return false;
    double volts = level == 0 ? get_voltage0(src, row) : model_->get_voltage1(0, row);
    short unit = UNIT_VOLT;
    if (is_channel(src)) {
        TriggerChannelState ch = channel_state(src);
        volts *= ch.probe;
        if (ch.inverted)
            volts = -volts;
        unit = static_cast<short>(ch.unit);
    }
    Assistant a;
    a.set_value(volts, unit, MULTIPLE_UNITY);
    a.LogicValueToStr(buffer, length, 3, 5, true);
    return true;
}

bool TriggerControl::get_voltage0_str(int src, int row, char* buffer, int length) const {
    return format_level(src, row, 0, buffer, length);
}

bool TriggerControl::get_voltage1_str(int src, int row, char* buffer, int length) const {
    return format_level(src, row, 1, buffer, length);
}

int TriggerControl::format_voltage0(int src, int row, char* buffer, int length) const {
    return buffer ? get_voltage0_str(src, row, buffer, length) : 0;
}

int TriggerControl::format_voltage1(int src, int row, char* buffer, int length) const {
    return buffer ? get_voltage1_str(src, row, buffer, length) : 0;
}

void TriggerControl::show_level_tip(int src, int row, int level) const {
    char text[128] = {};
    format_level(src, row, level == 0 ? 0 : 1, text, sizeof text);
    if (links_.tip)
        links_.tip(text);
}

// ---------------------------------------------------------------- 50 % level, forced trigger

void TriggerControl::read_channel_average_min_max() {
    if (links_.update_acquire_status)
        links_.update_acquire_status();
    int src = model_->get_trigger_src(0, 0);
    int position = 0;
    if (is_channel(src)) {
        int average = 0, lo = 0, hi = 0;
        // Without a reading there is no middle to go to: the level stays where it is.
        if (!links_.channel_levels || !links_.channel_levels(src, &average, &lo, &hi))
            return;
        TriggerChannelState ch = channel_state(src);
        int mid = (lo + hi) / 2;
        std::uint8_t coupling = model_->get_trigger_coupling(0);
        bool dc_path = coupling == 0 || coupling == 3 || model_->get_noise_restrain(0) != 0;
        int ref = dc_path ? ADC_CENTRE + ch.zero : average;
        if (ch.inverted)
            ref = ADC_FULL - ref;
        if (std::abs(mid - ref) > HALF_LEVEL_DEADBAND && ch.fine_ratio != 0)
            position = static_cast<int>((mid - ref) / ch.fine_ratio);
    }
    set_position(src, 0, 0, position, true);
    adjust_position(src, 0, 0);
}

void TriggerControl::force_trigger() {
    if (!channel_state(0).exists)
        return;
    int src = model_->get_trigger_src(0, 0);
    if (is_channel(src) && !channel_state(src).on) {
        prompt(PROMPT_SOURCE_OFF);
        return;
    }
    if (links_.force_trigger) {
        links_.force_trigger(FORCE_ARM);
        links_.force_trigger(FORCE_FIRE);
    }
}
