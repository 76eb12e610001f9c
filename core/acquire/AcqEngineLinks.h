#pragma once
// What the status, scan and display-engine steps of the acquisition pipeline ask beyond
// AcqLinks: the hardware command pass, the x-scale cache and the timebase's display gain
// and roll switch, the front end's rate for a set of channels, the vertical system's
// channel bits, and the consumers built by later modules (math FIR design, area zoom,
// pass/fail mask, frame playback, logic-analyzer scan read). Until such a module connects,
// each answer is the one of an absent part: no FIR design, no area zoom (gain 1, no move),
// no pass/fail mask, nothing playing.
#include "runtime_utils/hook_members.h"

#include <cstdint>

struct RecordPlayback {
    int state = 0;     // "RecordState" (3 playing)
    int play_mode = 0; // "PlayMode"
    int cur = 0;       // "RecordCur"
    int end = 0;       // "RecordEnd"
    int start = 0;     // "RecordStart"
    int order = 0;     // "PlayOrder"
    double interval = 0;  // "PlayInterval", ns
};

class AcqEngineLinks {
  public:
    virtual ~AcqEngineLinks() = default;

    // --- hardware commands -------------------------------------------------------------
    // Runs a slot's callbacks now (the manager's exe_this_command).
    virtual bool execute_command(int id);
    // No command pending (true without a manager).
    virtual bool commands_idle();

    // --- timebase ----------------------------------------------------------------------
    // ADC sample interval the x-scale table cached for a scale, ps.
    virtual double adc_sample_time(int xscale_index);
    virtual void set_display_gain(int ch, bool zoom, float gain);
    virtual void set_roll_en(bool on);
    virtual bool xy_mode();

    // --- vertical and front end ------------------------------------------------------------
    virtual void set_opened_channel_bits(bool stopped);
    // The channel model's valid-waveform flag.
    virtual bool wave_valid(int ch);
    // Front-end sample rate for the analog channels in `mask` (bit n = channel n).
    virtual double sample_rate_for(unsigned mask);
    virtual void set_sample_mode(bool high_rate);

    // --- later modules ---------------------------------------------------------------------
    // The math module's FIR design (type 0, `order` + 1 taps, band edges as fractions of
    // half the sample rate); false while no math module designs filters.
    virtual bool design_fir(int order, double low, double high, float* out) { return false; }
    // The area zoom's fine gain and zoom position of a channel; false without area zoom.
    virtual bool area_zoom(int ch, int position, float* gain, double* zoom_pos) { return false; }
    // The pass/fail test's source channel and its 1000-byte column mask; false when off.
    virtual bool pass_fail_mask(int* channel, const std::uint8_t** mask) { return false; }
    virtual RecordPlayback record_playback() { return {}; }
    virtual void set_record_cur(int frame) {}
    virtual void set_record_state(int state) {}
    // The next playback step after `interval_ns`: without a recorder's pacing, at once.
    virtual void arm_next_frame(double interval_ns);
    virtual void la_scan_read(std::int64_t e, std::int64_t end, std::int64_t cnt, std::int64_t g, bool scan,
                              bool complete) {}
    // The logic-analyzer record's second scan counter back to 0 at a new sweep.
    virtual void la_scan_restart() {}

    // The answers of the link stack, for the hook report, which names the layer that
    // answers each; an answer left out here is one only this base gives.
    template <class G>
    static void answers(G& g) {
        using Stack = typename G::Stack;
        OSC_LINK(design_fir);
        OSC_LINK(area_zoom);
        OSC_LINK(pass_fail_mask);
        OSC_LINK(record_playback);
        OSC_LINK(set_record_cur);
        OSC_LINK(set_record_state);
        OSC_LINK(la_scan_read);
        OSC_LINK(la_scan_restart);
    }
};

AcqEngineLinks& acq_engine_links();
// Connects links; null reconnects the defaults. The object must outlive its use.
void set_acq_engine_links(AcqEngineLinks* links);
