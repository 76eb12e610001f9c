#pragma once
// Autoset: the options the user keeps over an autoset (four stored cells), and the steps that
// do not need the whole acquisition: the timebase chosen from a counted frequency, the
// smallest and largest sample of a channel's record, and the vertical layout of the shown
// channels.
#include "data/sys_param/cell_enums.h"
#include "runtime_utils/hook_members.h"

class kel_obj;

#include <cstdint>
#include <functional>

template <typename T> class DataCellIO;

// The frequency counter as autoset uses it. Empty entries answer as no counter: nothing is
// written and no frequency is read.
struct AutoSetCounterLinks {
    std::function<void(double time)> set_gate_time;  // register 254 := time x 78125 >> 15
    std::function<void(int mask)> reset_counter;     // register 122 := mask, then 0
    std::function<double(int ch)> get_freq_value;    // <= 0: nothing counted

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = AutoSetCounterLinks;
        OSC_FILLS(set_gate_time);
        OSC_FILLS(reset_counter);
        OSC_FILLS(get_freq_value);
    }
};

// What autoset asks of the features beyond the acquisition core: each is switched off (or
// re-placed) at its step. An empty entry means the feature is not part of this build.
struct AutoSetFeatureLinks {
    std::function<void()> record_off;           // the waveform recorder's record switch := 0
    std::function<void(bool on)> la_switch;     // the logic analyzer on or off
    std::function<void()> area_histogram_off;   // cleared and switched off
    std::function<void()> pass_fail_off;        // pass/fail operation := 0
    std::function<void(int ch)> replace_cursors;  // cursors re-placed for the current channel

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = AutoSetFeatureLinks;
        OSC_FILLS(record_off);
        OSC_FILLS(la_switch);
        OSC_FILLS(area_histogram_off);
        OSC_FILLS(pass_fail_off);
        OSC_FILLS(replace_cursors);
    }
};

// What the search measured on one channel, in ADC codes (2048 = screen centre).
struct AutoSetRecord {
    int ch = 0;
    int min = 0, middle = 0, max = 0, vpp = 0, mean = 0;
};

// Where one shown channel goes: its zero position and the amplitude limit in codes.
struct AutoSetPlacement {
    int position;
    int limit;
};

class AutoSetControl {
public:
    static constexpr int kCentreCode = 2048;
    static constexpr int kLocateTimeoutUs = 1000000;
    static constexpr int kCounterPollMs = 10;
    static constexpr int kMaxSearchPasses = 14;
    static constexpr int kPromptCompleted = 16;
    static constexpr int kPromptLowFreq = 17;
    static constexpr int kPromptFineTuningDisable = 19;
    static constexpr int kPromptNoSignal = 63;

    // Creates the options in their stored order (before the settings load), once.
    static AutoSetControl& create();
    AutoSetControl(const AutoSetControl&) = delete;
    AutoSetControl& operator=(const AutoSetControl&) = delete;

    // The options, limited to 0..1.
    int get_auto_channel() const;
    int get_auto_trigger() const;
    int get_auto_acquire() const;
    int get_auto_signal() const;
    void set_auto_channel(int v, bool notify);
    void set_auto_trigger(int v, bool notify);
    void set_auto_acquire(int v, bool notify);
    void set_auto_signal(int v, bool notify);
    // Observers of the options: 0 channel, 1 trigger, 2 acquire, 3 signal.
    int bind_option(int option, kel_obj* o);
    int unbind_option(int option, kel_obj* o);

    AutoSetCounterLinks& counter() { return counter_; }
    AutoSetFeatureLinks& features() { return features_; }

    // The full autoset (takes "mtxMainThread" itself): channels with a signal found, scaled
    // and spread, the trigger at mid-signal, the timebase from the counted frequency.
    void auto_set_operate();
    // Vertical scales only, at the given timebase index (the Bode analysis).
    void auto_set_amp_operate(int scale_index);
    // The base reset of display, trigger and acquisition settings.
    void auto_set_init();
    // The power analysis: voltage and current channels shown over period_num periods of the
    // voltage signal (or over duration seconds when period_num is 0). False without a signal
    // on the voltage channel or without a timebase. The four options are used cleared and
    // come back afterwards.
    bool auto_set_pwr_analy_operate(int analysis_type, int voltage_ch, int current_ch, int period_num,
                                    double duration);

    // Steps of the above (callers hold "mtxMainThread").
    void locate_the_yscale(bool amp_flag);
    void spread_channels(int trg_ch);
    void separate_channel_adjust_amplitude(int trg_ch, const AutoSetRecord& rec, int position, int limit);
    void auto_set_restore();
    // Trigger level and source on ch, then the x-scale index from the counted frequency, or
    // -1 with "locate timebase timeout" (the x-scale left as it was).
    int locate_timebase(int ch, int level);
    bool pwr_analy_locate_timebase(int ch, int level, int period_num, double duration);

    // What the last run found: channels with a signal and channels shown (bit n = channel n),
    // and how many search passes it took.
    unsigned signal_mask() const { return signal_mask_; }
    unsigned show_mask() const { return show_mask_; }
    int search_passes() const { return passes_; }

    // The x-scale index that shows a signal of freq Hz (1 kHz: 26, 500 us/div), raised to
    // min_index; -1 with "read freq fail" for freq <= 0.
    static int get_auto_xscale_base_freq(double freq, int min_index = 0);
    // The counted frequency of ch turned into an x-scale index (-1 without a frequency).
    int get_xscale_base_freq(int ch, int min_index = 0);
    // Opens the counter (gate 60, reset 63) and reads it every 10 ms of the time seam for up
    // to 1 s: the x-scale index, or -1 with "locate timebase timeout".
    int locate_frequency_index(int ch, int min_index = 0);

    // The smallest positive and the largest (at most 4096) sample of ch's record between
    // start + 10 and end - 10, skipping points without data; their mean. False (nothing set)
    // without a record, with a range too short, or with no valid sample in it.
    static bool find_max_and_min(int ch, int* min, int* max, int* mean);
    // The same under the name the math auto-scale uses.
    static bool get_min_max(int ch, int* min, int* max, int* mean) { return find_max_and_min(ch, min, max, mean); }
    // The same scan over a plain array of n samples with the record's start and end.
    static bool scan_max_and_min(const float* samples, long n, long start, long end, int* min, int* max, int* mean);

    // Layout of `count` shown channels (1..4): entry k is for the k-th listed channel (channel
    // order); false for other counts.
    static bool placement(int count, int k, AutoSetPlacement* out);

private:
    AutoSetControl();

    eAutoSetOpt channel_{}, trigger_{}, acquire_{}, signal_{};
    DataCellIO<eAutoSetOpt>* cells_[4] = {};
    AutoSetCounterLinks counter_;
    AutoSetFeatureLinks features_;

    void clear_run();
    bool acquire_pass();
    // Channels without a signal go to the no-signal scale.
    void park_channels_without_signal();
    // After a run: the interrupt that came meanwhile consumed, the channels' data refreshed.
    void settle_after_run();
    // The records of the shown channels moved to the front, in channel order; their count.
    int list_shown_records();
    int trigger_level_of(int j, int ch);
    bool has_signal(int ch) const { return (signal_mask_ >> ch) & 1u; }

    AutoSetRecord records_[4];
    int count_ = 0;
    unsigned search_mask_ = 0, signal_mask_ = 0, show_mask_ = 0;
    int saved_src_ = -1, saved_coupling_ = 0;
    int saved_mode_ = 0, saved_eres_ = 0, saved_depth_mode_ = 1, bw_flag_ = 0;
    unsigned saved_memory_ = 25000;
    int last_scale_[4] = {};
    int passes_ = 0;
};

// The controller (null before create).
AutoSetControl* get_auto_set_controller();
