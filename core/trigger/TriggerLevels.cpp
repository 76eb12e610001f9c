// Trigger levels: limits, ordering of the two levels, conversions between positions and
// voltages, and the knob and drag moves. Positions are the master; voltages follow them.
#include "TriggerControl.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SRC_EXT = 20;
constexpr int SRC_EXT5 = 21;
constexpr int EXT_LIMIT = 1360;
constexpr int SCREEN_HALF = 2000;
constexpr int PROMPT_LEVEL_RANGE = 49;
constexpr int PROMPT_TEST_RUNNING = 42;
constexpr TrigPushSet PUSH_12{{12, 0}, 1};

bool is_channel(int src) { return src >= 0 && src < 4; }

} // namespace

TriggerChannelState TriggerControl::channel_state(int src) const {
    if (is_channel(src) && links_.channel)
        return links_.channel(src);
    return TriggerChannelState{};
}

void TriggerControl::prompt(int id) const {
    if (links_.prompt)
        links_.prompt(id);
}

double TriggerControl::get_level_unit(int src) const {
    if (is_channel(src)) {
        TriggerChannelState ch = channel_state(src);
        return ch.probe != 0 ? ch.volts_per_div / ch.probe : ch.volts_per_div;
    }
    return src == SRC_EXT ? 3.306 : 16.53;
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
    if (dual && model_->get_level_link()) {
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
    int p0 = static_cast<int>(static_cast<float>(model_->get_voltage0(0, row) / unit) * 500.0f);
    set_position(src, row, 0, p0, true);
    // The source's own level 1, which the dual-level types use, follows the same scale.
    int p1 = static_cast<int>(static_cast<float>(model_->get_voltage1(0, row) / unit) * 500.0f);
    set_position(src, row, 1, p1, true);
}
