#pragma once
// The frequency-response analysis: a stepped-sine sweep in which G1 drives the device under
// test, two analog channels capture its input and output, and after every completed
// acquisition gain and phase at the stimulus frequency are taken and the next frequency is
// set up. One controller, created by the core start-up after the generator; it owns the
// settings model and the point table.
//
// Threads: start_stop and the accessors come from the UI (under "mtx_lvgl"); restore_auto_depth,
// acquire_hook and the per-point steps run on the acquisition thread under "mtxMainThread".
// No lock of its own.
#include "plugins/bode/bode_model.h"
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class usr_pdf;

// A step that puts back what the start of a sweep switched off (see bode_close_links).
using bode_give_back = std::function<void()>;

struct bode_point {
    float freq_hz = 0;
    float amplitude_v = 0;  // generator amplitude used
    float gain_db = 0;
    float phase_deg = 0;
};

class bode_control {
public:
    static constexpr int kMaxPoints = 1002;
    static constexpr int kFftSize = 65536;
    static constexpr int kReadCount = 70000;

    static bode_control* instance();

    bode_model& model() { return model_; }

    // Switching on and off (the only way "bode_apply" changes).
    void start_stop(bool on, bool notify);
    bool get_bode_apply() const { return model_.get_bode_apply_raw(); }
    bool get_bode_display() const { return display_ != 0; }
    // Each acquisition iteration: the automatic depth back once the analysis is off.
    void restore_auto_depth();
    // After each acquisition read while the analysis is on: store the point, set up the next.
    void acquire_hook();
    void build_freq_table();

    // The DUT channels; a channel already taken by the other side swaps with it.
    void set_dut_in(unsigned ch, bool notify);
    void set_dut_out(unsigned ch, bool notify);

    // Point i (null for i outside the table).
    bode_point* point(int i);
    int step_count() const { return step_count_; }

    // ---- computation -------------------------------------------------------------------
    // Gain (dB) and phase (degrees, -180..180) of the output channel against the input one
    // at the stimulus frequency of the current point; false (logged) when a record cannot be
    // read, the stimulus lies outside the spectrum or the spectrum cannot be computed.
    bool calc_bode_value(int in, int out, float* gain_db, float* phase_deg);
    // Amplitude and phase (degrees) of one record of kReadCount samples at the stimulus bin.
    bool calc_phase(const float* x, int count, double dt_s, double f_hz, float* amplitude, float* phase);
    // Any sample of the FFT window of a record of count samples at either end of the ADC's
    // code range.
    static bool clipped(const float* x, int count);
    // The stimulus bin of f for samples dt_s apart, or -1 outside the spectrum.
    static int stimulus_bin(double dt_s, double f_hz);
    // A point's phase next to the previous point's: near +-180 degrees kept on its side.
    static float continue_phase(float previous, float phase);
    // Phase difference out - in folded into -180..180.
    static float phase_difference(float phase_in, float phase_out);
    float calc_gain(int in, int out, float a_in, float a_out);
    void auto_scale();
    void apply_auto_scale();
    void calc_margins();
    std::string row_text(int row, int column);

    // ---- files -----------------------------------------------------------------------
    void save_text(std::FILE* f);
    int save_csv();
    int save_pdf();
    void draw_pdf_report(usr_pdf* pdf);
    // Loads a settings file (the cell "bode_load_file" unless use_path); 0 once the file was
    // read, -1 when it could not be.
    int load_text(const char* path, bool use_path);
    // The export folder (a USB disk's folder in the user's path form).
    void set_export_path(const char* dir);

    bode_control();

private:
    void start();
    void stop();
    void close_other_functions();
    void get_data();
    void wave_gen();
    // The settings the sweep takes over, as the user had them at the start; put back when
    // the analysis is switched off.
    void save_user_setup();
    void restore_user_setup();

    struct channel_setup {
        bool active = false;
        std::int8_t scale = 0;
        std::uint8_t bandwidth = 0;
        std::uint8_t coupling = 0;
        std::int16_t position = 0;
    };
    // A generator channel's wave as the user had it: the sweep runs G1 at its own frequencies
    // and amplitudes and sets both channels to a continuous sine.
    struct generator_setup {
        std::uint8_t mode = 0, wave = 0;
        unsigned int load = 0;
        double frequency = 0, amplitude = 0, offset = 0;
    };
    struct user_setup {
        bool valid = false;
        bool generator_valid = false;
        generator_setup generator[2];
        channel_setup channels[4];
        int acq_mode = 0;
        bool zoom = false;
        // A stopped instrument stays stopped: the start runs the acquisition for the sweep.
        bool stopped = false;
        std::int8_t xscale[4] = {};
    };
    user_setup saved_;
    // What close_other_functions switched off, as the steps that switch it on again (the
    // math and FFT channels included), run by restore_user_setup.
    std::vector<bode_give_back> give_back_;

    bode_model model_;
    bode_point points_[kMaxPoints];
    int built_ = 0;  // points the frequency table of this pass holds
    std::uint8_t display_ = 0;
    int step_count_ = 0;
    static constexpr int kClipRetries = 3;
    int clip_retries_ = 0;  // clipped records of the current point taken again
};

// Creates the controller (once), switches it off and empties the table; 1.
int bode_controller_init();
// What the start switches off besides the controllers of the core: each feature that exists
// adds its own entry (empty: the feature is not part of this build). An entry switches its
// feature off and hands back the step that puts it as it was (empty when it found nothing
// on, or when nothing is to come back): the end of the analysis runs those steps, the last
// one switched off first, so that a sweep leaves the user's screen as it found it.
struct bode_close_links {
    std::function<bode_give_back()> decode_off;  // the decode buses and the search (bus 4)
    std::function<bode_give_back()> pass_fail_off;
    std::function<bode_give_back()> record_off;
    std::function<bode_give_back()> playback_off;  // a playback stopped stays stopped
    std::function<bode_give_back()> power_analysis_off;
    std::function<bode_give_back()> measure_off;  // the result area and the snapshot
    std::function<bode_give_back()> logic_analyzer_off;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = bode_close_links;
        OSC_FILLS(decode_off);
        OSC_FILLS(pass_fail_off);
        OSC_FILLS(record_off);
        OSC_FILLS(playback_off);
        OSC_FILLS(power_analysis_off);
        OSC_FILLS(measure_off);
        OSC_FILLS(logic_analyzer_off);
    }
};
bode_close_links& get_bode_close_links();

// The front-panel key lock a running sweep holds (the utility settings' lock state: 1 locked,
// 0 free). Filled whole by bode_panel_program_links() at start-up; empty, the keys stay as they
// are. It stays a link, though filled beside the sweep: the sweep's tests note the lock
// without the utility settings.
struct bode_panel_links {
    std::function<void(int state, bool notify)> set_key_lock_state;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = bode_panel_links;
        OSC_FILLS(set_key_lock_state);
    }
};
bode_panel_links& get_bode_panel_links();
// The utility settings' key lock.
bode_panel_links bode_panel_program_links();
