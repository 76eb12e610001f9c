#pragma once
// What the measurement control asks of the math channels, the cursors and the power analysis:
// one link per side, each filled whole at start-up by that side's function (the math windows'
// meas_math_program_links(), the composition's meas_cursor_program_links(), the power
// analysis windows' meas_power_program_links()). An empty entry answers as that side being
// absent: math type 0 and no expression unit, no cursor to switch, no power analysis (power
// items cannot be placed, have no value and no trend switch).
#include "runtime_utils/hook_members.h"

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

// The math channels (id 4..7).
struct MeasMathLinks {
    std::function<int(int ch)> math_type;
    std::function<std::string(int ch)> math_expression_unit;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MeasMathLinks;
        OSC_FILLS(math_type);
        OSC_FILLS(math_expression_unit);
    }
};
MeasMathLinks& meas_math_links();

// The cursors.
struct MeasCursorLinks {
    // The cursor control's type setter (type, notify).
    std::function<void(int type, bool notify)> cursor_set_type;
    // The cursors' record indices (A, B) on channel ch, and an observer of the cursor control's
    // "current_update_pos" cell (which changes whenever a cursor moves).
    std::function<bool(int ch, std::int16_t* a, std::int16_t* b)> cursor_x_indices;
    std::function<void(kel_obj* observer)> bind_cursor_update_pos;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MeasCursorLinks;
        OSC_FILLS(cursor_set_type);
        OSC_FILLS(cursor_x_indices);
        OSC_FILLS(bind_cursor_update_pos);
    }
};
MeasCursorLinks& meas_cursor_links();

// The power analysis: its source set (false: no power analysis), its ripple source (0
// voltage, 1 current), the latest value of a power item, and its trend switch.
struct MeasPowerLinks {
    std::function<bool(MeasPowerSources* out)> power_sources;
    std::function<int()> power_ripple_source;
    std::function<bool(std::uint8_t item, float* out)> power_item_value;
    std::function<void(bool on, bool notify)> power_set_trend_switch;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MeasPowerLinks;
        OSC_FILLS(power_sources);
        OSC_FILLS(power_ripple_source);
        OSC_FILLS(power_item_value);
        OSC_FILLS(power_set_trend_switch);
    }
};
MeasPowerLinks& meas_power_links();
