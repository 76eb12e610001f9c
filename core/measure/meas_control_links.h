#pragma once
// What the measurement control asks of the math channels, the cursors and the power analysis.
// Each side fills its entries when it is connected; an empty entry answers as that side being
// absent: math type 0 and no expression unit, no cursor to switch, no power analysis (power
// items cannot be placed, have no value and no trend switch).
#include <cstdint>
#include <functional>
#include <string>

class kel_obj;

struct MeasPowerSources {
    std::uint8_t in_voltage;
    std::uint8_t in_current;
    std::uint8_t out_voltage;
    std::uint8_t out_current;
};

struct MeasControlLinks {
    // Math channel id 4..7.
    std::function<int(int ch)> math_type;
    std::function<std::string(int ch)> math_expression_unit;
    // The cursor control's type setter (type, notify).
    std::function<void(int type, bool notify)> cursor_set_type;
    // The cursors' record indices (A, B) on channel ch, and an observer of the cursor control's
    // "current_update_pos" cell (which changes whenever a cursor moves).
    std::function<bool(int ch, std::int16_t* a, std::int16_t* b)> cursor_x_indices;
    std::function<void(kel_obj* observer)> bind_cursor_update_pos;
    // The power analysis: its source set (false: no power analysis), its ripple source (0
    // voltage, 1 current), the latest value of a power item, and its trend switch.
    std::function<bool(MeasPowerSources* out)> power_sources;
    std::function<int()> power_ripple_source;
    std::function<bool(std::uint8_t item, float* out)> power_item_value;
    std::function<void(bool on, bool notify)> power_set_trend_switch;
};
MeasControlLinks& meas_control_links();
