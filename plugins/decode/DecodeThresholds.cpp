// The threshold rules of the decode controller: screen limits, the order of the two levels
// of a channel, the voltages that follow the positions and the knob and scale changes.
#include "usr_lib/Assistant.h"
#include "plugins/decode/DecodeControl.h"
#include "core/hardware/hw_command_table.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {
constexpr int SCREEN_HALF = 2000;  // four divisions of 500 units
constexpr int UNITS_PER_DIV = 500;
constexpr int ROWS_PER_DIV = 53;
constexpr int LAST_MODEL_ID = 15;

bool level_ok(int level) { return level == 0 || level == 1; }

std::int16_t saturate16(long v) {
    return static_cast<std::int16_t>(std::clamp<long>(v, std::numeric_limits<std::int16_t>::min(),
                                                      std::numeric_limits<std::int16_t>::max()));
}
} // namespace

std::int16_t DecodeControl::get_decode_level(int ch, int level) const {
    if (ch < 0 || ch > DECODE_CHANNEL_COUNT || !level_ok(level))
        return 0;
    return model_->get_decode_level_code(ch, level);
}

int DecodeControl::bind_decode_level(int ch, kel_obj* obj) {
    return model_->bind_decode_level(ch, obj);
}
int DecodeControl::unbind_decode_level(int ch, kel_obj* obj) {
    return model_->unbind_decode_level(ch, obj);
}

int DecodeControl::clamp_decode_level_position(int ch, int position) const {
    const auto z = static_cast<std::int16_t>(channel(ch).zero);
    const auto high = static_cast<std::int16_t>(SCREEN_HALF - z);
    const auto low = static_cast<std::int16_t>(-SCREEN_HALF - z);
    if (position > high || position < low)
        prompt(DECODE_PROMPT_LIMIT);
    position = std::min<int>(position, high);
    return std::max<int>(position, low);
}

bool DecodeControl::set_bus_position(int ch, int level, int position, bool notify) {
    if (!DecodeModel::channel_ok(ch) || !level_ok(level))
        return false;
    const std::int16_t p = saturate16(position);
    const std::int16_t high = model_->get_decode_level_code(ch, 0);
    const std::int16_t low = model_->get_decode_level_code(ch, 1);
    if (level == 1 && high < p)
        model_->set_decode_level_code(ch, 0, p, true);
    else if (level == 0 && low > p)
        model_->set_decode_level_code(ch, 1, p, true);
    const bool ok = model_->set_decode_level_code(ch, level, p, notify);
    model_->set_decode_level_volts(ch, 0, static_cast<float>(get_dcd_voltage(ch, 0, nullptr)), true);
    model_->set_decode_level_volts(ch, 1, static_cast<float>(get_dcd_voltage(ch, 1, nullptr)), true);
    model_->set_decode_level_probe(ch, channel(ch).probe, false);
    push(kHwCmdDecode);
    return ok;
}

bool DecodeControl::set_bus_pos(int ch, int level, int position, bool notify) {
    if (!DecodeModel::channel_ok(ch))
        return false;
    return set_bus_position(ch, level, position, notify);
}

void DecodeControl::adjust_position(int ch, int level, int delta) {
    if (!DecodeModel::channel_ok(ch))
        return;
    const int p = get_decode_level(ch, level);
    const int sign = ch <= LAST_MODEL_ID && channel(ch).inverted ? -1 : 1;
    set_bus_position(ch, level, clamp_decode_level_position(ch, p + sign * delta), true);
}

void DecodeControl::adjust_position_steps(int ch, int level, int steps) {
    adjust_position(ch, level, steps * UNITS_PER_DIV / ROWS_PER_DIV);
}

void DecodeControl::update_level_by_scale(int ch) {
    if (!DecodeModel::channel_ok(ch))
        return;
    const double s = channel(ch).volts_per_div;
    if (!(s > 0))
        return;
    // Both voltages are read before either position moves: moving level 0 rewrites the
    // level-1 voltage from its old position at the new scale. Voltages stored before a probe
    // change are taken at the probe tip of the probe now fitted, as the threshold shows them;
    // the factor they were stored at is kept with them, through a restart too.
    const double probe = channel(ch).probe;
    const double taken_at = model_->get_decode_level_probe(ch);
    const double k = taken_at > 0 && probe > 0 ? probe / taken_at : 1.0;
    const double volts[2] = {model_->get_decode_level_volts(ch, 0) * k,
                             model_->get_decode_level_volts(ch, 1) * k};
    for (int level = 0; level < 2; ++level) {
        const float ratio = static_cast<float>(volts[level] / s);
        set_bus_position(ch, level, static_cast<int>(ratio * 500.0f), false);
    }
}

double DecodeControl::get_dcd_voltage(int ch, int level, LogicValue* out) const {
    const int p = ch >= 0 && ch <= DECODE_CHANNEL_COUNT ? get_decode_level(ch, level) : 0;
    const int c = DecodeModel::channel_ok(ch) ? clamp_decode_level_position(ch, p) : 0;
    const DecodeChannelState st = channel(ch);
    const double volts = c * st.volts_per_div / UNITS_PER_DIV;
    if (out) {
        out->Value = volts;
        out->oUnit.unit = static_cast<std::int16_t>(st.unit);
        out->oUnit.Multiple = MULTIPLE_UNITY;
    }
    return volts;
}

void DecodeControl::bus_calc_voltage(int ch, int level, double* volts) const {
    const double v = get_dcd_voltage(ch, level, nullptr);
    if (volts)
        *volts = v;
}

int DecodeControl::get_voltage_str(int ch, int level, char* text, int size) const {
    if (!text)
        return 0;
    double volts = 0;
    bus_calc_voltage(ch, level, &volts);
    Assistant a;
    a.set_value(volts, static_cast<short>(channel(ch).unit), MULTIPLE_UNITY);
    a.LogicValueToStr(text, size, 3, 5, true);
    return 1;
}
