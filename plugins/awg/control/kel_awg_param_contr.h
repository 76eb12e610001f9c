#pragma once
// The limit controllers of the generator's settings. Each knows a setting's fixed maximum,
// minimum and default, works out the limits that the channel's other settings leave
// (frequency per wave, duty and symmetry per frequency, edges per period, levels per load),
// clamps a request into them, writes the cell(s) and keeps the dependent settings
// consistent. A clamp shows "MSG_WARNING_LIMIT" where the setting's rule says so. Editors
// read the limits for their spin boxes.
//
// They read and write the cells of the generator model (awg_model) at each call and keep no
// state beyond their three fixed values; the generator controller owns one of each.
#include "plugins/awg/awg_types.h"

namespace awg_limits {

// Prompt ids of the limit rules.
constexpr int kPromptLimit = 49;         // "MSG_WARNING_LIMIT"
constexpr int kPromptWaveInvalid = 57;   // "MSG_WARNING_BASE_WAVE_INVALID"
constexpr int kPromptWaveRefused = 71;   // "MSG_ERROR_BASE_WAVE"
// Queues a generator prompt: 2 s, level from its key, priority 5.
bool prompt(int id);

// The factor by which the open output exceeds the level at the load, as the limits see it:
// 1 into high impedance, else 2 in dBm, else (R + 50) / R; single precision.
float load_factor(int ch);
// The highest frequency the channel's base wave allows.
double max_frequency(int ch);
// Whether the work mode allows the base wave (every wave in the continuous mode).
bool wave_allowed(int mode, int wave);
// The longest rise or fall time at the channel's frequency and duty, in whole nanoseconds.
double edge_maximum(int ch);

} // namespace awg_limits

// The fixed bounds and default of one setting. `def` is the default shown by editors.
template <typename T>
class kel_awg_param_contr {
public:
    kel_awg_param_contr(T max_value, T min_value, T default_value) : max(max_value), min(min_value), def(default_value) {}
    T max;
    T min;
    T def;
};

// The plain members: clamp into [current min, current max], store, prompt on a clamp.
class kel_awg_param_contr_clamped : public kel_awg_param_contr<double> {
public:
    using kel_awg_param_contr<double>::kel_awg_param_contr;

protected:
    // v = lo when x < lo, else min(hi, x): a maximum below the minimum wins for requests at
    // or above the minimum. True when x was taken as given; after a clamp, the prompt's
    // result (false without prompt).
    static bool clamp_store(int ch, double x, double lo, double hi, bool notify, bool with_prompt,
                            bool (*store)(int ch, double v, bool notify));
};

class kel_awg_param_contr_base_wave : public kel_awg_param_contr<unsigned char> {
public:
    using kel_awg_param_contr<unsigned char>::kel_awg_param_contr;
    bool set_value(int ch, unsigned char value, bool notify);
    unsigned char get_current_max_value(int) const { return max; }
    unsigned char get_current_min_value(int) const { return min; }
};

class kel_awg_param_contr_work_mode : public kel_awg_param_contr<unsigned char> {
public:
    using kel_awg_param_contr<unsigned char>::kel_awg_param_contr;
    void set_value(int ch, unsigned char value, bool notify);
    unsigned char get_current_max_value(int) const { return max; }
    unsigned char get_current_min_value(int) const { return min; }
};

class kel_awg_param_contr_freq : public kel_awg_param_contr_clamped {
public:
    using kel_awg_param_contr_clamped::kel_awg_param_contr_clamped;
    bool set_value(int ch, bool notify, double value);
    double get_current_max_value(int ch) const;
    double get_current_min_value(int) const { return min; }
};

class kel_awg_param_contr_freq_offset : public kel_awg_param_contr_clamped {
public:
    using kel_awg_param_contr_clamped::kel_awg_param_contr_clamped;
    bool set_value(int ch, bool notify, bool show_prompt, double value);
    double get_current_max_value(int ch) const;
    double get_current_min_value(int) const { return min; }
};

class kel_awg_param_contr_freq_jump : public kel_awg_param_contr_clamped {
public:
    using kel_awg_param_contr_clamped::kel_awg_param_contr_clamped;
    bool set_value(int ch, bool notify, double value);
    double get_current_max_value(int ch) const;
    double get_current_min_value(int) const { return min; }
};

class kel_awg_param_contr_duty : public kel_awg_param_contr_clamped {
public:
    using kel_awg_param_contr_clamped::kel_awg_param_contr_clamped;
    bool set_value(int ch, bool notify, double value);
    double get_current_max_value(int ch) const;
    double get_current_min_value(int ch) const;
};

class kel_awg_param_contr_rise : public kel_awg_param_contr_clamped {
public:
    using kel_awg_param_contr_clamped::kel_awg_param_contr_clamped;
    bool set_value(int ch, bool notify, double value);
    double get_current_max_value(int ch) const;
    double get_current_min_value(int) const { return min; }
};

class kel_awg_param_contr_fall : public kel_awg_param_contr_clamped {
public:
    using kel_awg_param_contr_clamped::kel_awg_param_contr_clamped;
    bool set_value(int ch, bool notify, double value);
    double get_current_max_value(int ch) const;
    double get_current_min_value(int) const { return min; }
};

class kel_awg_param_contr_amp : public kel_awg_param_contr<double> {
public:
    using kel_awg_param_contr<double>::kel_awg_param_contr;
    void set_value(int ch, bool notify, double value);
    double get_current_max_value(int ch) const;
    double get_current_min_value(int ch) const;
};

class kel_awg_param_contr_offset : public kel_awg_param_contr<double> {
public:
    using kel_awg_param_contr<double>::kel_awg_param_contr;
    void set_value(int ch, bool notify, double value);
    double get_current_max_value(int ch) const;
    double get_current_min_value(int ch) const { return -get_current_max_value(ch); }
};

class kel_awg_param_contr_impend : public kel_awg_param_contr<double> {
public:
    using kel_awg_param_contr<double>::kel_awg_param_contr;
    void set_value(int ch, bool notify, double value);
    double get_current_max_value(int) const { return max; }
    double get_current_min_value(int) const { return min; }
};

class kel_awg_param_contr_low : public kel_awg_param_contr<double> {
public:
    using kel_awg_param_contr<double>::kel_awg_param_contr;
    bool set_value(int ch, bool notify, double value);
    double get_current_max_value(int ch) const;
    double get_current_min_value(int ch) const;
};

class kel_awg_param_contr_high : public kel_awg_param_contr<double> {
public:
    using kel_awg_param_contr<double>::kel_awg_param_contr;
    bool set_value(int ch, bool notify, double value);
    double get_current_max_value(int ch) const;
    double get_current_min_value(int ch) const;
};

class kel_awg_param_contr_symmetry : public kel_awg_param_contr_clamped {
public:
    using kel_awg_param_contr_clamped::kel_awg_param_contr_clamped;
    bool set_value(int ch, bool notify, double value);
    double get_current_max_value(int ch) const;
    double get_current_min_value(int ch) const;
};

class kel_awg_param_contr_sweep_time : public kel_awg_param_contr_clamped {
public:
    using kel_awg_param_contr_clamped::kel_awg_param_contr_clamped;
    bool set_value(int ch, bool notify, double value);
    double get_current_max_value(int) const { return max; }
    double get_current_min_value(int) const { return min; }
};

// Sweep start (is_stop false) or stop frequency: the start stays at or below the stop.
class kel_awg_param_contr_start_stop_freq : public kel_awg_param_contr_clamped {
public:
    using kel_awg_param_contr_clamped::kel_awg_param_contr_clamped;
    bool set_value(int ch, bool is_stop, bool notify, double value);
    double get_current_max_value(int ch, bool is_stop) const;
    double get_current_min_value(int ch, bool is_stop) const;
};
