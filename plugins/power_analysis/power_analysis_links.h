#pragma once
// What the power analysis asks of the rest of the instrument: the measurement list and its
// switches, the channels, timebase, trigger, acquisition, math channel MATH1, autoset, the
// frequency counter, prompts and the buzzer. connect_power_analysis fills every entry from the
// program's controllers; an empty entry answers as that part being absent (no room for an
// item, a stopped acquisition, probe ratio 1, nothing switched).
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>

struct PowerAnalysisLinks {
    // ---- Measurement list and switches --------------------------------------------------
    std::function<void(int kind)> remove_items_of_kind;  // 2 the items 0..55, 3 the items 56..83
    std::function<void(int item, int src1, int src2)> remove_item;
    std::function<void(int item, int src1, int src2)> add_item;
    std::function<bool(int n)> has_room;  // shows "MSG_WARNING_PARAM_FULL" when there is none
    std::function<void(bool on)> set_meas_on;
    std::function<void(bool on)> set_stati_on;  // switching clears every statistic first
    std::function<void(bool on)> set_snap_on;
    std::function<void(int item)> reset_item_statistics;  // of that item on every source
    // The trend slot the modulation analysis uses.
    std::function<void(int item, int src1, int src2)> set_trend_item;
    std::function<bool()> trend_is_on;
    std::function<void(bool on, bool notify)> set_trend_on;
    std::function<double(int ch)> counter_frequency;  // Hz, <= 0 nothing counted

    // ---- Channels (ids 0..15) -------------------------------------------------------------
    std::function<bool(int ch)> channel_on;
    std::function<void(int ch, bool on)> set_channel_on;
    std::function<float(int ch)> probe_ratio;  // 1 for a channel that is not analog
    std::function<void(int ch, int unit)> set_unit;  // 0 volts, 1 amperes
    // True when the coupling changed.
    std::function<bool(int ch, int coupling)> set_coupling;
    std::function<void(int ch, int limit)> set_bandwidth_limit;
    std::function<void(int ch, double volts_per_div)> set_scale_value;
    std::function<void(int ch)> move_vertical_zero;  // vertical position move 0
    // The zero position (500 per division); true when it changed.
    std::function<bool(int ch, int position, bool notify)> set_position;
    std::function<void(int ch)> clear_fft_hold;
    std::function<bool(int ch)> fine_on;
    std::function<void(int ch, bool on, bool notify)> set_fine_on;
    // The fine value back to 0; true when it changed.
    std::function<bool(int ch)> clear_fine_value;
    std::function<void(int ch)> readjust_scale;
    std::function<void(int id)> push_command;

    // ---- Timebase ---------------------------------------------------------------------------
    std::function<void(int ch, int index)> set_time_scale_index;
    std::function<void(int ch)> refresh_time_scale;
    std::function<void(int ch, std::int64_t depth)> set_time_depth;
    std::function<void(int ch)> move_time_zero;
    std::function<void(int ch, bool on)> set_time_fine;
    std::function<void(int ch, double ps_per_div)> set_time_scale;
    std::function<double(int index)> scale_table_time;  // ps per division of an index
    std::function<void(bool on)> set_roll;

    // ---- Acquisition -----------------------------------------------------------------------
    std::function<int()> acq_status;  // 0 stopped
    std::function<void(int status)> run;
    std::function<void()> stop;
    std::function<void(int mode)> set_acq_depth;
    std::function<void(int mode)> set_acq_mode;

    // ---- Trigger (the first argument is the channel the set-up works on) -----------------
    std::function<int()> sweep;  // of trigger set 0: 0 AUTO, 1 NORMAL, 2 SINGLE
    std::function<void(int first, int sweep)> set_sweep;
    std::function<void(int first, int type)> set_trigger_type;
    std::function<void(int first, int row, int src)> set_trigger_src;
    std::function<void(int first, int coupling)> set_trigger_coupling;
    std::function<void(int first, int row, int polarity)> set_polarity;
    std::function<void(int src, int row, int position)> set_level_position;

    // ---- MATH1 as a basic operation of two channels, shown and refreshed --------------------
    std::function<void(int op, int src1, int src2)> set_math1;

    // ---- Autoset -------------------------------------------------------------------------
    std::function<void()> autoset_init;
    std::function<void(int type, int v, int i, int periods, double duration)> autoset_power;

    // ---- Prompt and buzzer ---------------------------------------------------------------
    std::function<void(int id)> prompt;  // 2 s, level from the key, priority 5
    std::function<void(int hz, int ms)> beep;

    // ---- The user's set-up ------------------------------------------------------------------
    // Notes what the set-ups take over (channels, timebase, acquisition, trigger, the math
    // channels, the measurement list and its switches) as the user has it now; the answer puts
    // that back and may be called again. Empty answer: nothing to put back.
    std::function<std::function<void()>()> keep_user_setup;
    // Work that takes "mtxMainThread" (the auto set), handed from the UI thread, which holds
    // "mtx_lvgl", to the acquisition thread; false when it was refused. Empty: run at once.
    std::function<bool(std::function<void()> work)> run_on_acquisition;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = PowerAnalysisLinks;
        OSC_FILLS(remove_items_of_kind);
        OSC_FILLS(remove_item);
        OSC_FILLS(add_item);
        OSC_FILLS(has_room);
        OSC_FILLS(set_meas_on);
        OSC_FILLS(set_stati_on);
        OSC_FILLS(set_snap_on);
        OSC_FILLS(reset_item_statistics);
        OSC_FILLS(set_trend_item);
        OSC_FILLS(trend_is_on);
        OSC_FILLS(set_trend_on);
        OSC_FILLS(counter_frequency);
        OSC_FILLS(channel_on);
        OSC_FILLS(set_channel_on);
        OSC_FILLS(probe_ratio);
        OSC_FILLS(set_unit);
        OSC_FILLS(set_coupling);
        OSC_FILLS(set_bandwidth_limit);
        OSC_FILLS(set_scale_value);
        OSC_FILLS(move_vertical_zero);
        OSC_FILLS(set_position);
        OSC_FILLS(clear_fft_hold);
        OSC_FILLS(fine_on);
        OSC_FILLS(set_fine_on);
        OSC_FILLS(clear_fine_value);
        OSC_FILLS(readjust_scale);
        OSC_FILLS(push_command);
        OSC_FILLS(set_time_scale_index);
        OSC_FILLS(refresh_time_scale);
        OSC_FILLS(set_time_depth);
        OSC_FILLS(move_time_zero);
        OSC_FILLS(set_time_fine);
        OSC_FILLS(set_time_scale);
        OSC_FILLS(scale_table_time);
        OSC_FILLS(set_roll);
        OSC_FILLS(acq_status);
        OSC_FILLS(run);
        OSC_FILLS(stop);
        OSC_FILLS(set_acq_depth);
        OSC_FILLS(set_acq_mode);
        OSC_FILLS(sweep);
        OSC_FILLS(set_sweep);
        OSC_FILLS(set_trigger_type);
        OSC_FILLS(set_trigger_src);
        OSC_FILLS(set_trigger_coupling);
        OSC_FILLS(set_polarity);
        OSC_FILLS(set_level_position);
        OSC_FILLS(set_math1);
        OSC_FILLS(autoset_init);
        OSC_FILLS(autoset_power);
        OSC_FILLS(prompt);
        OSC_FILLS(beep);
        OSC_FILLS(keep_user_setup);
        OSC_FILLS(run_on_acquisition);
    }
};
