// Copying a search condition into the trigger of the same type and back. The time counts of
// both sides use the same units and pass unchanged; the sources travel through the bus-4
// lines (the per-type source cells of the search are not written). Into the trigger, a row
// takes its source before its levels, so the levels are the new source's; into the search,
// EXT, EXT/5 and the AC line are never taken, as they have no search line.
#include "plugins/decode/DecodeControl.h"
#include "core/trigger/TriggerControl.h"
#include "plugins/search/kel_search_control.h"

namespace {

constexpr int ROW0 = 0, ROW1 = 1;
constexpr int FIRST_EXTERNAL_SOURCE = 20;

struct ToTrigger {
    TriggerControl& tc;
    DecodeControl& dc;

    int src(int line) const { return dc.get_decode_src(SEARCH_BUS, line); }
    int lev(int source, int i) const { return dc.get_decode_level(source, i); }

    void single(bool notify_a, bool notify_b) {
        const int s = src(0);
        tc.set_trigger_src(0, ROW0, static_cast<std::uint8_t>(s), notify_b);
        tc.set_position0(s, ROW0, lev(s, 0), notify_a);
        tc.adjust_position(s, ROW0, 0);
    }
    void two_levels() {
        const int s = src(0);
        tc.set_trigger_src(0, ROW0, static_cast<std::uint8_t>(s), true);
        tc.set_position0(s, ROW0, lev(s, 0), true);
        tc.set_position1(s, ROW0, lev(s, 1), true);
        tc.adjust_position(s, ROW0, 0);
        tc.adjust_position1(s, ROW0, 0);
    }
    // Line a to row 0, line b to row 1.
    void two_sources(int a, int b) {
        const int sa = src(a), sb = src(b);
        tc.set_trigger_src(0, ROW0, static_cast<std::uint8_t>(sa), true);
        tc.set_trigger_src(0, ROW1, static_cast<std::uint8_t>(sb), true);
        tc.set_position0(sa, ROW0, lev(sa, 0), true);
        tc.set_position0(sb, ROW1, lev(sb, 0), true);
        tc.adjust_position(sa, ROW0, 0);
        tc.adjust_position(sb, ROW1, 0);
    }
};

} // namespace

void kel_search_control::copy_to_trigger() {
    TriggerControl* tcp = trigger();
    DecodeControl* dcp = decode();
    const int type = get_search_type();
    if (!tcp || !dcp || type > SEARCH_TYPE_LAST)
        return;
    TriggerControl& tc = *tcp;
    ToTrigger to{tc, *dcp};
    std::uint8_t code[SEARCH_CODE_BYTES] = {};
    switch (type) {
    case SEARCH_EDGE:
        to.single(true, true);
        tc.set_polarity(0, ROW0, get_search_edge_type(), true);
        break;
    case SEARCH_PULSE_WIDTH:
        to.single(true, true);
        tc.set_polarity(0, ROW0, get_search_pulse_width_polarity(), true);
        tc.set_trigger_conditions(0, get_search_pulse_width_condition(), true);
        tc.set_time_width(0, 0, get_search_pulse_time_width(0), false);
        tc.set_time_width(0, 1, get_search_pulse_time_width(1), false);
        break;
    case SEARCH_SLOPE:
        to.two_levels();
        tc.set_slope_polarity(get_search_slope_edge_type(), true);
        tc.set_slope_condition(get_search_slope_condition(), true);
        tc.set_slope_time_width(0, get_search_slope_time_width(0), true);
        tc.set_slope_time_width(1, get_search_slope_time_width(1), true);
        break;
    case SEARCH_RUNT:
        to.two_levels();
        tc.set_runt_polarity(get_search_runt_polarity(), true);
        tc.set_runt_condition(get_search_runt_condition(), true);
        tc.set_runt_time_width(0, get_search_runt_time_width(0), true);
        tc.set_runt_time_width(1, get_search_runt_time_width(1), true);
        break;
    case SEARCH_WINDOW:
        to.two_levels();
        tc.set_window_polarity(get_search_window_edge_type(), true);
        tc.set_window_position(get_search_window_condition(), true);
        tc.set_window_time(get_search_window_time(), true);
        break;
    case SEARCH_DELAY:
        to.two_sources(1, 0);
        tc.set_delay_polarity(get_search_delay_edge_1(), true);
        tc.set_delay_polarity_1(get_search_delay_edge_2(), true);
        tc.set_delay_time_width(0, get_search_delay_time_width(0), false);
        tc.set_delay_time_width(1, get_search_delay_time_width(1), false);
        tc.set_delay_condition(get_search_delay_condition(), true);
        break;
    case SEARCH_TIMEOUT:
        to.single(true, true);
        tc.set_timeout_polarity(get_search_timeout_edge_type(), true);
        tc.set_timeout_time(get_search_timeout_time(), true);
        break;
    case SEARCH_DURATION:
        to.single(true, true);
        tc.set_duration_condition(get_search_duration_condition(), true);
        tc.set_duration_time_width(0, get_search_duration_time_width(0), false);
        tc.set_duration_time_width(1, get_search_duration_time_width(1), false);
        get_search_duration_digital_code(code, sizeof code);
        tc.set_duration_digital_code(code, sizeof code, true);
        break;
    case SEARCH_SETUPHOLD:
        to.two_sources(0, 1);
        tc.set_setuphold_polarity(get_search_setuphold_edge_type(), true);
        tc.set_setuphold_polarity_1(get_search_setuphold_data_type(), true);
        tc.set_setuphold_time(get_search_setuphold_time(), true);
        tc.set_setuphold_condition(get_search_setuphold_condition(), true);
        break;
    case SEARCH_NTH_EDGE:
        tc.set_nth_polarity(get_search_nth_edge_slope(), true);
        to.single(true, true);
        tc.set_nth_time(get_search_nth_edge_idle_time(), true);
        tc.set_nth_edge_num(get_search_nth_edge_num(), true);
        break;
    case SEARCH_PATTERN:
        to.single(true, true);
        get_search_digital_code(code, sizeof code);
        tc.set_digital_code(code, sizeof code, true);
        break;
    default: break;
    }
}

void kel_search_control::copy_from_trigger() {
    TriggerControl* tcp = trigger();
    DecodeControl* dcp = decode();
    const int type = get_search_type();
    if (!tcp || !dcp || type > SEARCH_TYPE_LAST)
        return;
    TriggerControl& tc = *tcp;
    DecodeControl& dc = *dcp;
    const auto src = [&tc](int row) { return static_cast<int>(tc.get_trigger_src(0, row)); };
    const auto push35 = [this] { push(SEARCH_CMD); };
    const auto take_source = [&] {
        if (src(0) >= FIRST_EXTERNAL_SOURCE)
            return;
        dc.set_bus_pos(src(0), 0, tc.get_position0(0, ROW0), true);
        dc.set_decode_src(SEARCH_BUS, 0, static_cast<std::uint8_t>(src(0)), true);
    };
    const auto take_two_levels = [&] {
        push35();
        if (src(0) >= FIRST_EXTERNAL_SOURCE)
            return;
        dc.set_bus_pos(src(0), 0, tc.get_position0(0, ROW0), true);
        dc.set_bus_pos(src(0), 1, tc.get_position1(0, ROW0), true);
        dc.set_decode_src(SEARCH_BUS, 0, static_cast<std::uint8_t>(src(0)), true);
    };
    // Row a to line 0, row b to line 1.
    const auto take_two_sources = [&](int a, int b) {
        push35();
        for (int row : {ROW0, ROW1})
            if (src(row) < FIRST_EXTERNAL_SOURCE)
                dc.set_bus_pos(src(row), 0, tc.get_position0(0, row), true);
        if (src(a) < FIRST_EXTERNAL_SOURCE)
            dc.set_decode_src(SEARCH_BUS, 0, static_cast<std::uint8_t>(src(a)), true);
        if (src(b) < FIRST_EXTERNAL_SOURCE)
            dc.set_decode_src(SEARCH_BUS, 1, static_cast<std::uint8_t>(src(b)), true);
    };
    // Slope and runt: edge or polarity, the two levels, the condition and the time widths.
    using SetByte = bool (kel_search_control::*)(std::uint8_t, bool);
    using GetByte = std::uint8_t (TriggerControl::*)() const;
    using SetWidth = bool (kel_search_control::*)(int, std::uint64_t, bool);
    using GetWidth = std::uint64_t (TriggerControl::*)(int) const;
    const auto take_two_level_type = [&](SetByte set_edge, GetByte get_edge, SetByte set_condition,
                                         GetByte get_condition, SetWidth set_width, GetWidth get_width) {
        (this->*set_edge)((tc.*get_edge)(), true);
        take_two_levels();
        (this->*set_condition)((tc.*get_condition)(), true);
        push35();
        (this->*set_width)(0, (tc.*get_width)(0), true);
        (this->*set_width)(1, (tc.*get_width)(1), true);
    };
    std::uint8_t code[SEARCH_CODE_BYTES] = {};
    switch (type) {
    case SEARCH_EDGE:
        take_source();
        set_search_edge_type(tc.get_polarity(0, ROW0), true);
        push35();
        break;
    case SEARCH_PULSE_WIDTH:
        take_source();
        set_search_pulse_width_polarity(tc.get_polarity(0, ROW0), true);
        push35();
        set_search_pulse_width_condition(tc.get_trigger_conditions(0), true);
        push35();
        set_search_pulse_time_width(0, tc.get_time_width(0, 0), true);
        set_search_pulse_time_width(1, tc.get_time_width(0, 1), true);
        break;
    case SEARCH_SLOPE:
        take_two_level_type(&kel_search_control::set_search_slope_edge_type, &TriggerControl::get_slope_polarity,
                            &kel_search_control::set_search_slope_condition, &TriggerControl::get_slope_condition,
                            &kel_search_control::set_search_slope_time_width, &TriggerControl::get_slope_time_width);
        break;
    case SEARCH_RUNT:
        take_two_level_type(&kel_search_control::set_search_runt_polarity, &TriggerControl::get_runt_polarity,
                            &kel_search_control::set_search_runt_condition, &TriggerControl::get_runt_condition,
                            &kel_search_control::set_search_runt_time_width, &TriggerControl::get_runt_time_width);
        break;
    case SEARCH_WINDOW:
        set_search_window_edge_type(tc.get_window_polarity(), true);
        take_two_levels();
        set_search_window_condition(tc.get_window_position(), true);
        push35();
        set_search_window_time(tc.get_window_time(), true);
        push35();
        break;
    case SEARCH_DELAY:
        set_search_delay_edge_1(tc.get_delay_polarity(), true);
        push35();
        set_search_delay_edge_2(tc.get_delay_polarity_1(), true);
        take_two_sources(1, 0);
        set_search_delay_time_width(0, tc.get_delay_time_width(0), true);
        set_search_delay_time_width(1, tc.get_delay_time_width(1), true);
        set_search_delay_condition(tc.get_delay_condition(), true);
        push35();
        break;
    case SEARCH_TIMEOUT:
        take_source();
        set_search_timeout_edge_type(tc.get_timeout_polarity(), true);
        push35();
        set_search_timeout_time(tc.get_timeout_time(), true);
        push35();
        break;
    case SEARCH_DURATION:
        take_source();
        set_search_duration_condition(tc.get_duration_condition(), true);
        push35();
        set_search_duration_time_width(0, tc.get_duration_time_width(0), true);
        set_search_duration_time_width(1, tc.get_duration_time_width(1), true);
        tc.get_duration_digital_code(code, sizeof code);
        set_search_duration_digital_code(code, sizeof code, true);
        push35();
        break;
    case SEARCH_SETUPHOLD:
        set_search_setuphold_edge_type(tc.get_setuphold_polarity(), true);
        push35();
        set_search_setuphold_data_type(tc.get_setuphold_polarity_1(), true);
        take_two_sources(0, 1);
        set_search_setuphold_time(tc.get_setuphold_time(), true);
        push35();
        set_search_setuphold_condition(tc.get_setuphold_condition(), true);
        push35();
        break;
    case SEARCH_NTH_EDGE:
        set_search_nth_edge_slope(tc.get_nth_polarity(), true);
        push35();
        take_source();
        set_search_nth_edge_idle_time(tc.get_nth_time(), true);
        push35();
        set_search_nth_edge_num(tc.get_nth_edge_num(), true);
        push35();
        break;
    case SEARCH_PATTERN:
        take_source();
        tc.get_digital_code(code, sizeof code);
        set_search_digital_code(code, sizeof code, true);
        push35();
        break;
    default: break;
    }
}
