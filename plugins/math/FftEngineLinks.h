#pragma once
// What the FFT engines and their controller ask of the acquisition core: whether the
// acquisition runs, a channel's zero position, coupling, scale and state, the channel-0 record,
// the acquisition depth, prompts and the periodic task list's neighbours. The base class
// answers from the process's vertical and acquisition controllers (stopped, position 0, scale
// 0, channels closed, no record without them); tests connect their own answers.
#include "runtime_utils/hook_members.h"

#include <cstdint>

class FftEngineLinks {
public:
    virtual ~FftEngineLinks() = default;

    virtual bool acquisition_running();
    // Zero position of the channel in display codes (500 per division).
    virtual int position(int id);
    // 2 = ground.
    virtual int coupling(int id);
    // Scale per division in the channel's unit (volts with the probe applied; dB or volts for
    // an FFT channel).
    virtual double scale_per_div(int id);
    // The channel's scale index; false when its model has none.
    virtual bool scale_index(int id, int* out);
    // Stores the scale index with notification.
    virtual void set_scale_index(int id, int index);
    virtual void push_command(int id);

    // ---- the controller's questions ----
    // The vertical and acquisition controllers exist.
    virtual bool controllers_exist();
    virtual bool channel_open(int id);
    virtual void set_channel_active(int id, bool on);
    virtual void set_position(int id, int position);
    // Re-applies the scale (0 steps) and the position (move by 0).
    virtual void reapply_scale_and_position(int id);
    // Sample rate of the channel-0 record, Sa/s; 0 when there is no record information.
    virtual double record_sample_rate();
    // Sample rate, Sa/s, of a record of the present settings (time base, depth, open channels),
    // whatever record is held; 0 without the acquisition.
    virtual double settings_sample_rate();
    // Current record length of channel 0 (points).
    virtual std::int64_t record_length();
    virtual void set_manual_depth(std::uint32_t points);
    // Whether the depth set for the acquisition (fixed, not following the timebase) holds
    // points: a shorter record is then one taken before that depth reached the acquisition.
    virtual bool depth_setting_holds(std::int64_t points);
    virtual void prompt(int id);
    virtual bool scan_or_roll();
    // A running pass/fail test stops when the FFT length moves the acquisition depth.
    virtual void stop_pass_fail() {}
    // The mark-list window of an FFT channel closes (the analysis windows').
    virtual void close_mark_list(int id) {}
    // A stopped acquisition's record is handed to the open FFTs by the acquisition loop's next
    // iteration (nothing while acquiring: every new record is).
    virtual void read_held_record();
    // The channel's display buffer (8256 floats for an FFT channel); null without one.
    virtual float* display_buffer(int id);

    // The answers of the link stack, for the hook report, which names the layer that
    // answers each; an answer left out here is one only this base gives.
    template <class G>
    static void answers(G& g) {
        using Stack = typename G::Stack;
        OSC_LINK(stop_pass_fail);
        OSC_LINK(close_mark_list);
    }
};

FftEngineLinks& fft_engine_links();
// Connects links; null reconnects the controllers' answers. The object must outlive its use.
void set_fft_engine_links(FftEngineLinks* links);
