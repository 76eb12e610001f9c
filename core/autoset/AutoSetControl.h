#pragma once
// Autoset: the options the user keeps over an autoset (four stored cells), and the steps that
// do not need the whole acquisition: the timebase chosen from a counted frequency, the
// smallest and largest sample of a channel's record, and the vertical layout of the shown
// channels.
#include "cell_enums.h"

#include <cstdint>
#include <functional>

template <typename T> class DataCellIO;

// The frequency counter as autoset uses it. Empty entries answer as no counter: nothing is
// written and no frequency is read.
struct AutoSetCounterLinks {
    std::function<void(double time)> set_gate_time;  // register 254 := time x 78125 >> 15
    std::function<void(int mask)> reset_counter;     // register 122 := mask, then 0
    std::function<double(int ch)> get_freq_value;    // <= 0: nothing counted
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

    AutoSetCounterLinks& counter() { return counter_; }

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
};

// The controller (null before create).
AutoSetControl* get_auto_set_controller();
