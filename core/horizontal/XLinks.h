#pragma once
// What the timebase asks of the parts built around it: the acquisition system and its
// settings, the vertical controller and channel models, and the features that may refuse
// or follow a timebase change (recording, pass/fail, logic analyzer, counter, FFT, math).
// Their owners connect one object with set_x_links(); until they do, each answer is what
// is true of a part that does not exist yet (nothing recorded or running, no math or FFT
// channel, digital channels off), and the acquisition state comes from the core provider.
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "runtime_utils/hook_members.h"

#include <cstdint>

class XLinks {
public:
    virtual ~XLinks() = default;

    // Acquisition system: whether it is built, and the current channel's main scale
    // index the x-scale table keeps its current entry for.
    virtual bool pipeline_exists();
    virtual int current_main_scale_index();
    virtual int get_points_per_div() { return 125; }
    virtual std::int64_t get_acquire_depth(int scale_index);
    // ADC sample interval of the open channels, ps (0 without a rate).
    virtual double get_sample_interval();
    virtual std::int64_t get_delay_remainder(int ch) { return 0; }
    virtual std::int64_t get_point_sample_ratio(int ch) { return 1; }
    virtual std::int64_t get_draw_extract_ratio(int ch, int scale_index) { return 1; }
    virtual bool calculate_ddr_data_info(int ch, DATA_ZOOM_INFO* out) { return false; }
    virtual bool calculate_scan_ddr_data_info(int ch, DATA_ZOOM_INFO* out, int points) { return false; }
    virtual bool is_scan_blocked() { return false; }
    virtual bool is_scan_running();
    virtual void reset_scan() {}
    virtual bool is_scan_mode();
    virtual void set_tvn_x_system_sample(int flag) {}
    // The stored depth that follows the record takes the depth a channel's record has at the
    // scale now set, as a part of the scale change itself (without an acquisition: nothing).
    virtual void follow_record_depth(int ch) {}

    // Acquisition settings and records.
    virtual int get_acq_status();
    virtual int get_acq_mode();
    virtual void set_acq_mode(int mode, bool notify) {}
    virtual bool is_roll_data();
    virtual bool get_source_info(int ch, DATA_ZOOM_INFO* out);
    virtual bool get_main_data_info(int ch, DATA_ZOOM_INFO* out) { return false; }
    virtual bool get_zoom_disp_info(int ch, DATA_ZOOM_INFO* out) { return false; }
    virtual int get_data_xscale_index(int ch, bool zoom) { return 45; }
    virtual std::int64_t get_record_offset(int ch, bool zoom) { return 500; }
    virtual std::int64_t get_record_count(int ch, bool zoom) { return 0; }
    virtual int get_current_channel();

    // Vertical side: "[%d]Active" of a channel, vertical positions, channel opening.
    virtual bool channel_active(int ch);
    // Sets a channel's vertical position; true when it changed.
    virtual bool set_vertical_position(int ch, int position, bool notify) { return false; }
    virtual void move_vertical_position(int ch, int delta, bool notify) {}
    virtual void set_channel_active(int ch, bool on) {}
    virtual bool has_custom_bandwidth_channel() { return false; }
    virtual double get_custom_bw(int ch) { return 50; }
    // Open analog channels as a bit set (bit n = CH(n+1)).
    virtual unsigned get_channel_states();
    // Sample rate in Sa/s of a channel-state set.
    virtual double get_sample_rate(unsigned states);

    // Other features.
    virtual bool check_record_running() { return false; }
    virtual bool pass_fail_on() { return false; }
    virtual bool pass_fail_running() { return false; }
    virtual void pass_fail_set_operation(int op, bool notify) {}
    virtual bool la_active() { return false; }
    virtual void counter_set_gate_time(int value) {}
    virtual bool fft_on(int ch) { return false; }
    virtual void fft_reload_param(int ch, int flag) {}
    virtual bool math_controller_exists() { return false; }
    virtual int math_src1(int ch) { return 0; }
    virtual void gesture_aim_off();
    // The trigger zones keep the sample positions of the old timebase.
    virtual void update_trigger_area() {}

    // The answers of the link stack, for the hook report, which names the layer that
    // answers each; an answer left out here is one only this base gives.
    template <class G>
    static void answers(G& g) {
        using Stack = typename G::Stack;
        OSC_LINK(get_points_per_div);
        OSC_LINK(get_delay_remainder);
        OSC_LINK(get_point_sample_ratio);
        OSC_LINK(get_draw_extract_ratio);
        OSC_LINK(calculate_ddr_data_info);
        OSC_LINK(calculate_scan_ddr_data_info);
        OSC_LINK(is_scan_blocked);
        OSC_LINK(reset_scan);
        OSC_LINK(set_tvn_x_system_sample);
        OSC_LINK(follow_record_depth);
        OSC_LINK(set_acq_mode);
        OSC_LINK(get_main_data_info);
        OSC_LINK(get_zoom_disp_info);
        OSC_LINK(get_data_xscale_index);
        OSC_LINK(get_record_offset);
        OSC_LINK(get_record_count);
        OSC_LINK(set_vertical_position);
        OSC_LINK(move_vertical_position);
        OSC_LINK(set_channel_active);
        OSC_LINK(has_custom_bandwidth_channel);
        OSC_LINK(get_custom_bw);
        OSC_LINK(check_record_running);
        OSC_LINK(pass_fail_on);
        OSC_LINK(pass_fail_running);
        OSC_LINK(pass_fail_set_operation);
        OSC_LINK(la_active);
        OSC_LINK(counter_set_gate_time);
        OSC_LINK(fft_on);
        OSC_LINK(fft_reload_param);
        OSC_LINK(math_controller_exists);
        OSC_LINK(math_src1);
        OSC_LINK(update_trigger_area);
    }
};

// The connected links (the answers of absent parts until connected).
XLinks& x_links();
// Connects links; null reconnects the defaults. The object must outlive its use.
void set_x_links(XLinks* links);
