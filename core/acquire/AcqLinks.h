#pragma once
// What the acquisition settings and the acquisition pipeline ask of the parts around them:
// the timebase, vertical and trigger controllers (answered from the real objects when they
// exist), the hardware command queue, prompts, and the consumers of a new acquisition
// that are built elsewhere (record control, pass/fail, navigation, timing analysis, logic
// analyzer, decoders, search, Bode, math and FFT). Until such a part connects, each answer
// is the true one for a part that is absent: nothing recording, pass/fail off, no math or
// FFT channel, digital channels off. Owners stack their answers over this class and
// connect the object with set_acq_links().
#include "core/acquire/AcquireModel.h"
#include "usr_lib/Assistant.h"
#include "core/hardware/hw_command_table.h"
#include "runtime_utils/hook_members.h"

#include <cstdint>

class AcqLinks {
  public:
    virtual ~AcqLinks() = default;

    // --- timebase ------------------------------------------------------------------
    virtual bool x_system_exists();
    virtual int scale_index(int ch, bool zoom);
    // Time per division including the fine setting, ps.
    virtual double scale_time(int ch, bool zoom);
    // Trigger time position, ps.
    virtual double trig_time(int ch, bool zoom);
    // The FPGA's decimation before storing (at least 1).
    virtual std::int64_t pre_sample(int ch, bool zoom);
    // Interval of the stored samples, ps (the timebase's record).
    virtual double real_sample_time(int ch, bool zoom);
    virtual int time_to_point(double scale, double time);
    virtual bool zoom_enabled();
    virtual bool roll_en();
    virtual float display_gain(int ch, bool zoom);
    // Time per division of the main timebase as the timebase formats it.
    virtual LogicValue x_scale_value(int ch);

    // --- vertical --------------------------------------------------------------------
    virtual bool channel_open(int id);
    virtual int bandwidth_limit(int id);
    // Custom digital bandwidth value (model units, default 50); false without a getter.
    virtual bool custom_bandwidth(int id, double* out);
    virtual int coupling(int id);
    // The channel's position; false when the channel has no position getter.
    virtual bool position(int id, int* out);
    virtual bool invert(int id);
    virtual int yscale_index(int id);
    virtual int fine(int id);
    virtual float probe(int id);
    // Current volts per division with the probe applied.
    virtual double volts_per_div(int id, LogicValue* out);
    virtual void set_wave_valid(int id, bool valid);
    // Makes recorded vertical settings current again (waveform loading, web control):
    // channel on, scale, fine, probe and position, with the commands that follow them.
    virtual void restore_vertical(int id, const AcqVerticalSettings& data);
    // ADC sample rate of the open analog channels, Sa/s (0 without a front end).
    virtual double sample_rate();

    // --- trigger ---------------------------------------------------------------------
    virtual int trigger_src();
    virtual int trigger_mode();
    virtual bool area_trigger_on(int zone);
    virtual void area_trigger_off(int zone);

    // --- queue, prompts, gestures ----------------------------------------------------
    virtual bool push_command(int id); // a slot of hw_command_table.h
    // Prompt by id for 2 s, level from its key, priority 5.
    virtual void prompt(int id);
    virtual void gesture_aim_off();

    // --- consumers built elsewhere -----------------------------------------------------
    virtual void run_state_changed(bool running) {}
    virtual int record_state() { return 0; }
    // The record control's part of a run request ("RecordState" unless it is 1, then
    // "RecordRec", "RecordCur", "RecordEnd" to 0).
    virtual void reset_record_on_run() {}
    virtual void record_handler() {}
    // A paced playback step is due: the acquisition iteration must run although nothing new
    // was acquired.
    virtual bool record_frame_due() { return false; }
    virtual void pass_fail_rearm() {}
    virtual bool pass_fail_due() { return false; }
    virtual void pass_fail_check() {}
    virtual void navigation_stop_play() {}
    virtual void analyze_check_acquire(bool new_acq) {}
    virtual bool bode_on() { return false; }
    virtual void bode_acquire() {}
    virtual bool la_on() { return false; }
    virtual bool logic_probe_plugged() { return true; }
    virtual void la_off() {}
    virtual void la_read(bool running, bool new_acq) {}
    virtual void la_transform() {}
    virtual void la_clear_data() {}
    virtual void decoder_read() {}
    virtual void search_update() {}
    // Board temperature of sensor 2, degrees; false when the reading failed.
    virtual bool board_temperature(float* out);
    // The board temperature moved: the ADC re-calibrates and the open channels' baselines
    // follow (the vertical system).
    virtual void temperature_changed();
    // Display "wave_type": 0 vectors, 1 dots.
    virtual int wave_type() { return 0; }

    // Math channels 4..7: sources and type (0 basic, 1 expression, 2 filter); false
    // without a math controller.
    virtual bool math_channel(int ch, int* s1, int* s2, int* type) { return false; }
    virtual void math_filter(int ch) {}
    virtual void math_basic(int ch) {}
    // True when the expression was evaluated into the channel's main wave buffer.
    virtual bool math_expression(int ch) { return false; }
    virtual float math_probe(int ch) { return 1.0f; }

    // FFT channels 12..15; false without an FFT controller.
    virtual bool fft_present() { return false; }
    virtual void fft_switch_off(int ch) {}
    virtual void fft_housekeeping(int ch) {}
    virtual void fft_display_update(int ch, bool running) {}
    virtual std::uint32_t fft_state_bits(int ch) { return 0; }
    virtual void fft_clear_hold(int ch) {}
    // Direct-DDR input of an FFT engine: its source channel, whether it is in direct mode
    // and idle, its point count, and one run (prepare -> input -> finish).
    virtual int fft_source(int ch) { return -1; }
    virtual bool fft_direct_idle(int ch) { return false; }
    virtual int fft_points(int ch) { return 0; }
    // Every how many samples of the record memory the engine takes one.
    virtual int fft_divisor(int ch) { return 1; }
    // The engine's steps before it takes a record of record_points points at sample_rate;
    // negative when the record cannot feed it (shorter than its points times its divisor).
    // held: the record of a stopped acquisition, whose rate only lays the window.
    virtual int fft_prepare(int ch, double sample_rate, std::int64_t record_points, bool held) { return -1; }
    virtual float* fft_input(int ch) { return nullptr; }
    virtual void fft_finish(int ch) {}

    // The answers of the link stack, for the hook report, which names the layer that
    // answers each; an answer left out here is one only this base gives.
    template <class G>
    static void answers(G& g) {
        using Stack = typename G::Stack;
        OSC_LINK(run_state_changed);
        OSC_LINK(record_state);
        OSC_LINK(reset_record_on_run);
        OSC_LINK(record_handler);
        OSC_LINK(record_frame_due);
        OSC_LINK(pass_fail_rearm);
        OSC_LINK(pass_fail_due);
        OSC_LINK(pass_fail_check);
        OSC_LINK(navigation_stop_play);
        OSC_LINK(analyze_check_acquire);
        OSC_LINK(bode_on);
        OSC_LINK(bode_acquire);
        OSC_LINK(la_on);
        OSC_LINK(logic_probe_plugged);
        OSC_LINK(la_off);
        OSC_LINK(la_read);
        OSC_LINK(la_transform);
        OSC_LINK(la_clear_data);
        OSC_LINK(decoder_read);
        OSC_LINK(search_update);
        OSC_LINK(wave_type);
        OSC_LINK(math_channel);
        OSC_LINK(math_filter);
        OSC_LINK(math_basic);
        OSC_LINK(math_expression);
        OSC_LINK(math_probe);
        OSC_LINK(fft_present);
        OSC_LINK(fft_switch_off);
        OSC_LINK(fft_housekeeping);
        OSC_LINK(fft_display_update);
        OSC_LINK(fft_state_bits);
        OSC_LINK(fft_clear_hold);
        OSC_LINK(fft_source);
        OSC_LINK(fft_direct_idle);
        OSC_LINK(fft_points);
        OSC_LINK(fft_divisor);
        OSC_LINK(fft_prepare);
        OSC_LINK(fft_input);
        OSC_LINK(fft_finish);
    }
};

// The connected links (the answers of absent parts until connected).
AcqLinks& acq_links();
// Connects links; null reconnects the defaults. The object must outlive its use.
void set_acq_links(AcqLinks* links);
