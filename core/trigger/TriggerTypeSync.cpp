// Type parameters of the edge-family, timing, video and extremum triggers, written from
// trigger set 0 on the acquisition thread by set_trigger_parameter. Pulse, video, runt and
// timeout are called for every type and act only for their own; the others are called
// only for theirs.
#include "core/trigger/TriggerSystem.h"

#include "core/trigger/TriggerControl.h"
#include "core/hardware/hw_interface.h"

namespace {

constexpr int LAST_PATTERN_SOURCE = 19; // D15: sources above have no pattern state
constexpr unsigned char STATE_HIGH = 0;

} // namespace

// ---------------------------------------------------------------- edge family

void TriggerSystem::trigger_pulse_hw_sync() {
    if (trigger_type() != TRIG_TYPE_PULSE)
        return;
    // The conditions cell admits 3, which the hardware receives unchanged.
    write_time_window(control_->get_trigger_conditions(0), control_->get_polarity(0, 0),
                      control_->get_time_width(0, 0),
                      control_->get_time_width(0, 1));
}

void TriggerSystem::trigger_slew_hw_sync() {
    write_time_window(control_->get_slope_condition(), control_->get_slope_polarity(),
                      control_->get_slope_time_width(0),
                      control_->get_slope_time_width(1));
}

void TriggerSystem::trigger_runt_hw_sync() {
    if (trigger_type() != TRIG_TYPE_RUNT)
        return;
    write_time_window(control_->get_runt_condition(), control_->get_runt_polarity(),
                      control_->get_runt_time_width(0),
                      control_->get_runt_time_width(1));
}

void TriggerSystem::trigger_window_hw_sync() {
    const int position = control_->get_window_position();
    const int polarity = control_->get_window_polarity();
    // Leaving the window crosses the band the other way: rising and falling swap, "either"
    // stays. Register 534 keeps the polarity as the user chose it.
    int slope = polarity;
    if (position == 1 && polarity <= 1)
        slope = 1 - polarity;
    write_condition(position);
    write_slope(slope);
    write_time_min(control_->get_window_time());
    write_window_polarity(polarity);
}

// ---------------------------------------------------------------- timing types

void TriggerSystem::trigger_delay_hw_sync() {
    // Row 1 is source A (the first edge), row 0 source B (the edge that triggers).
    const int a = row_source(1);
    const int b = row_source(0);
    const int polarity_b = control_->get_delay_polarity_1();
    write_condition(control_->get_delay_condition());
    write_a_select(control_->get_delay_polarity(), a);
    write_b_select(polarity_b, b);
    write_slope(polarity_b);
    write_channel(b);
    write_time_min(control_->get_delay_time_width(0));
    write_time_max(control_->get_delay_time_width(1));
}

void TriggerSystem::trigger_timeout_hw_sync() {
    if (trigger_type() != TRIG_TYPE_TIMEOUT)
        return;
    write_slope(control_->get_timeout_polarity());
    write_time_min(control_->get_timeout_time());
}

void TriggerSystem::trigger_duration_hw_sync() {
    write_condition(control_->get_duration_condition());
    write_pattern(get_duration_pattern_word());
    // The slope follows the state of the row-0 source: 1 for high; 0 for low, don't care,
    // and for EXT, EXT/5 and the AC line, which have no state.
    const int s = row_source(0);
    const auto states = control_->get_duration_digital_code();
    write_slope(s <= LAST_PATTERN_SOURCE && states[s] == STATE_HIGH ? 1 : 0);
    write_time_min(control_->get_duration_time_width(0));
    write_time_max(control_->get_duration_time_width(1));
}

void TriggerSystem::trigger_setup_hold_hw_sync() {
    // Row 0 is the clock, row 1 the data line.
    const int clock = row_source(0);
    const int data = row_source(1);
    const int condition = control_->get_setuphold_condition();
    const int clock_edge = control_->get_setuphold_polarity();
    const int data_level = control_->get_setuphold_polarity_1();
    write_condition(condition);
    write_a_select(clock_edge, clock);
    write_b_select(data_level, data);
    if (condition == 0) {
        // Setup: measured up to the clock edge, so the clock triggers.
        write_slope(clock_edge);
        write_channel(clock);
    } else {
        // Hold, and setup and hold: the data line triggers, with slope 1 for data high
        // and 0 for data low.
        write_slope(data_level == 0 ? 1 : 0);
        write_channel(data);
    }
    write_time_min(control_->get_setuphold_time());
}

void TriggerSystem::trigger_nth_edge_hw_sync() {
    write_slope(control_->get_nth_polarity());
    write_time_min(control_->get_nth_time());
    write_edge_count(control_->get_nth_edge_num());
}

// ---------------------------------------------------------------- video and extremum

void TriggerSystem::trigger_video_hw_sync() {
    if (trigger_type() != TRIG_TYPE_VIDEO)
        return;
    hw_->set_trigger_video(control_->get_video_std(), control_->get_video_sync(), control_->get_video_line());
}

// The extremum settings have no register: the type code and the common source and level
// registers are all the FPGA receives for this type.
void TriggerSystem::trigger_extremum_hw_sync() {}
