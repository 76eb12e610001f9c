#pragma once
// The one owner of every calibration procedure of the instrument and of the request
// machinery around them. Any thread asks for a run with a request; the request stores a
// calibration mode and asks the acquisition thread's dispatcher for its mode 1, whose
// handler (calibration_handler) runs the procedure under "mtxMainThread":
//   1 self-calibration of the offsets (calibration_self.cpp)
//   2 factory gain calibration of one channel's ADC cores (calibration_factory_gain.cpp)
//   3 factory phase calibration of one channel's sample lanes (calibration_phase.cpp)
//   4 phase-complete marker (nothing runs)
//   5 logic-analyzer threshold calibration (calibration_la.cpp)
//   6 probe gain and offset calibration of a channel
//   8, 9 accepted, nothing runs
// Progress reaches the user through five setting cells, the loading bar, the front-panel key
// lock and prompts; what lies outside the acquisition core goes through CalibrationLinks.
#include "board/api/CHANNEL_HW_INFO.h"
#include "runtime_utils/hook_members.h"

#include <atomic>
#include <cstdint>
#include <functional>

class DataCellBase;
class PhyParamCal;
class kel_obj;
template <typename T>
class DataCellIO;

enum eCaliMode : int {
    eCaliMode_None = 0,
    eCaliMode_Auto = 1,
    eCaliMode_FactoryGain = 2,
    eCaliMode_FactoryPhase = 3,
    eCaliMode_Phase_Complete = 4,
    eCaliMode_La = 5,
    eCaliMode_Probe = 6,
    eCaliMode_8 = 8,
    eCaliMode_9 = 9,
};

// Kinds of a bias task record.
enum eBiasKind : int { kBiasZero = 2, kBiasGain = 3, kBiasTrigger = 4 };

struct bias_entry {
    std::uint8_t enabled;
    std::uint8_t initialized;
    std::uint8_t spare;
    std::uint8_t pad;
    std::int16_t scale;
};

// One channel's working record of a self-calibration task.
struct bias_info {
    static constexpr int kEntries = 15;
    static constexpr int kPoints = 60;
    std::int32_t kind;
    std::int32_t reserved;
    std::int32_t cur;
    std::int32_t init_count;
    std::int32_t entry_count;
    std::int16_t low_scale, high_scale;
    bias_entry entries[kEntries];
    std::int32_t count;  // remaining budget of the current entry; below 0 the entry failed
    float start[3];
    float rate;
    float curr_val[3];
    float y_target_val;
    float cur_avg;
    std::int32_t point_count;
    float adc[kPoints];
    float dac_pts[kPoints];
    float dac, dac_step;
};

// What the procedures need beyond the acquisition core; the core initialisation fills these.
// An empty entry does nothing (no prompt shown, no session to free).
struct CalibrationLinks {
    // Draws every waveform window once with the palette of the display settings.
    std::function<void()> redraw;
    std::function<void(bool on)> key_lock;
    // Shows a prompt for 2 s with the level of its key and priority 5.
    std::function<void(int id)> prompt;
    // The remote factory session's busy flag and the two factory status flags.
    std::function<void(int busy)> session_busy;
    std::function<void(int kind, int value)> cal_status;
    // Probe calibration of a channel (mode 6); true when an entry was stored.
    std::function<bool(int ch)> probe_calibrate;
    std::function<void(bool busy)> probe_busy;
    // Asks the acquisition thread to run the calibration handler at its next turn.
    std::function<void()> run_requested;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = CalibrationLinks;
        OSC_FILLS(redraw);
        OSC_FILLS(key_lock);
        OSC_FILLS(prompt);
        OSC_FILLS(session_busy);
        OSC_FILLS(cal_status);
        OSC_FILLS(probe_calibrate);
        OSC_FILLS(probe_busy);
        OSC_FILLS(run_requested);
    }
};

// Prompt ids the procedures show.
inline constexpr int kPromptFineTuningDisable = 19;
inline constexpr int kPromptAutoCalFinish = 34;  // "MSG_NORMAL_AUTOCAL_FINISH"
inline constexpr int kPromptAutoCalExit = 35;    // "MSG_NORMAL_AUTOCAL_EXIT"
inline constexpr int kPromptLaCalFinish = 36;    // "MSG_NORMAL_LA_CAL_FINISH"
inline constexpr int kPromptLaCalExit = 37;      // "MSG_NORMAL_LA_CAL_EXIT"

class Calibration {
public:
    static constexpr int kRecords = 23;
    static constexpr float kOffsetStep = 0.029182879f;
    static constexpr float kMinStep = 1.1920929e-7f;
    static constexpr int kCaptureSamples = 5000000;

    explicit Calibration(PhyParamCal* cal = nullptr);
    virtual ~Calibration();
    Calibration(const Calibration&) = delete;
    Calibration& operator=(const Calibration&) = delete;

    // ---- self-calibration (calibration_self.cpp) --------------------------------------
    virtual int bias_cali_scale_init(bias_info* rec, const int* scales, int n);
    virtual int bias_cali_task_init(int ch, int kind, int scale, int low, int high);
    virtual int bias_data_init(int ch, CHANNEL_HW_INFO* state, int path, bias_info* rec, int coupling);
    virtual int bias_data_handle(int ch, CHANNEL_HW_INFO* state, int path, bias_info* rec, int coupling);
    virtual int bias_data_iterate(int ch, CHANNEL_HW_INFO* state, int path, bias_info* rec);
    virtual int gain_cali_step(int ch, CHANNEL_HW_INFO* state, int path, bias_info* rec);
    virtual int onlyPre_cali_zero(int ch, CHANNEL_HW_INFO* state, int path, bias_info* rec);
    virtual void refresh_channels(int first, int last, unsigned mask);
    virtual void start_acquisition(int force);
    virtual float get_wave_average(int ch);
    virtual int read_channels(int first, int last, unsigned mask, bias_info* records);
    virtual float get_wave_stddev(int ch, float* span_out, float* min_out, float* max_out);
    virtual int run_bias_task(int path, const std::atomic<bool>* running, int coupling);
    virtual int calibrate_scale_group(int base, int low, int high);
    virtual int auto_cali_zero_all();

    // Trigger-source threshold search: reachable only through these operations.
    virtual void ext_dac_apply(int ch);
    virtual void ext_dac_apply_logged(int ch);
    virtual void ext_trigger_rearm(int ch);
    virtual int ext_trigger_step(int ch, bool triggered);
    virtual int ext_trigger_cali(int ch, const std::atomic<bool>* running, int coupling, int ignored, int low, int high);
    virtual int auto_cali_ext_trigger();

    // ---- requests and state (Calibration.cpp) -----------------------------------------
    virtual int request_la_cali();
    virtual int prepare_cali_state(int x_scale, int bandwidth, int acq_mode, std::uint32_t memory_depth);
    virtual int finish_cali_state();
    virtual int request_auto_cali(int ignored = 0);
    virtual int channel_signal_check(int ch, int* scale, float amplitude);
    virtual int read_channel(int ch);
    virtual int factory_gain_setup(int ch);
    virtual int request_factory_gain_cali(int ch);
    virtual int factory_phase_setup(int ch);
    virtual int request_factory_phase_cali(int ch);
    int request_phase_complete();
    int request_probe_cali(int ch);
    int request_mode_8();
    int request_mode_9();
    int stop_calibration();
    // The stop of the program's end: stops the running procedure, and one that is about to
    // start, at its next check; it holds until the procedure it stops has ended.
    int stop_for_exit();
    int get_calibration_mode() const;
    int get_request_channel() const;

    bool is_calibrating() const;
    int auto_calibrate_handler(int flags);
    int handle(int mode, int ch);

    // Cells. Getters go through the cell's range check.
    std::int32_t get_cal_yscale() const;
    std::uint32_t get_cal_all_state() const;
    std::int16_t get_cal_ch() const;
    std::int16_t get_cal_state() const;
    void set_cal_yscale(std::int32_t v, bool notify);
    void set_cal_all_state(std::uint32_t v, bool notify);
    void set_cal_ch(std::int16_t v, bool notify);
    void set_cal_state(std::int16_t v, bool notify);
    void set_calibration_status(bool v, bool notify);
    int bind_cal_yscale(kel_obj* o);
    int unbind_cal_yscale(kel_obj* o);
    int bind_cal_all_state(kel_obj* o);
    int unbind_cal_all_state(kel_obj* o);
    int bind_cal_ch(kel_obj* o);
    int unbind_cal_ch(kel_obj* o);
    int bind_cal_state(kel_obj* o);
    int unbind_cal_state(kel_obj* o);
    int bind_calibration_status(kel_obj* o);
    int unbind_calibration_status(kel_obj* o);
    void set_finish_request(std::uint8_t v) { finish_request_.store(v); }
    std::uint8_t get_finish_request() const { return finish_request_.load(); }
    void mark_all_scales_pending();

    float get_progress() const { return progress_; }
    const bias_info& record(int ch) const { return records_[ch]; }
    PhyParamCal* param_cal() const { return cal_; }
    // The window flag pair of the factory gain calibration (the byte is cleared when a scale
    // gets no good iteration).
    std::int16_t window_flag() const { return window_flag_; }
    std::uint8_t window_flag_ok() const { return window_flag_ok_; }
    int ext_trigger_result() const { return ext_result_; }

    // ---- factory gain calibration (calibration_factory_gain.cpp) -----------------------
    int factory_calibrate_handler(int ch);
    int amp_cali_handler2(int ch, std::uint16_t* buffer, int size, std::uint8_t* mode, std::uint8_t* priority);
    std::uint8_t select_fullscale2(int ch, std::uint8_t* mode, CHANNEL_HW_INFO* state, const float* high,
                                   const float* low);
    int read_ddr_cal_data(int ch, std::uint16_t* buffer, int count);
    void set_port_mode_channels(int ch, int mode, int pairing);
    std::uint8_t next_pairing(int ch, int mode) const;
    bool fullscale_done() const { return fs_done_ != 0; }
    std::uint8_t pairing() const { return pairing_; }

    // ---- factory phase calibration (calibration_phase.cpp) -----------------------------
    int factory_calibrate_phase_handler(int ch);
    int phase_test(int ch, std::uint16_t* buffer, int size, int mode, double f_ref);
    std::uint32_t good_results() const { return good_results_; }
    std::uint32_t phase_iterations() const { return phase_iterations_; }
    // Lane time offsets (seconds against lane 0) of the last measurement.
    const double* last_lane_offsets() const { return last_lane_offsets_; }

    // ---- logic-analyzer threshold calibration (calibration_la.cpp) ---------------------
    int la_calibrate_handler();
    int la_threshold_calibration(int* out_low, int* out_high);
    int la_threshold_search(int flags, int bound, int* p, int* q);
    void read_active_channels();
    // Passes with a completed acquisition of the last search, and of the last binary search.
    int la_passes() const { return la_passes_; }
    int la_binary_passes() const { return la_binary_passes_; }

    // Whether a stop is posted (taken when it is).
    bool take_stop();
    void drain_stop();
    void show_progress(float percent);

private:
    friend class CalibrationTestAccess;

    bool wait_acquisition(int timeout_ms);
    void redraw();
    void prompt(int id);
    void key_lock(bool on);
    // The capture wait of the factory procedures: "mtxMainThread" released meanwhile.
    bool wait_unlocked(int timeout_ms);
    int request(int mode, int ch);
    // Puts the procedure's changes of the self-calibration image back from its file.
    void reload_channel_image();

    PhyParamCal* cal_;
    std::atomic<std::uint8_t> finish_request_{0};
    bias_info records_[kRecords]{};
    std::int32_t cal_yscale_ = 0;
    std::uint32_t cal_all_state_ = 0;
    std::int16_t cal_ch_ = 0;
    std::int16_t cal_state_ = 0;
    bool calibration_status_ = false;
    DataCellIO<std::int32_t>* yscale_cell_ = nullptr;
    DataCellIO<std::uint32_t>* all_state_cell_ = nullptr;
    DataCellIO<std::int16_t>* ch_cell_ = nullptr;
    DataCellIO<std::int16_t>* state_cell_ = nullptr;
    DataCellIO<bool>* status_cell_ = nullptr;

    // Factory procedures' working fields.
    std::int16_t work_ch_ = 0;
    std::uint8_t work_active_ = 0;
    float ref_mid_ = 0;
    std::int16_t window_flag_ = 0;
    std::uint8_t window_flag_ok_ = 0;
    std::uint8_t pairing_ = 0;
    std::uint8_t fs_done_ = 0;
    float fs_prev_err_ = 0;
    std::uint8_t fs_flips_ = 0;
    std::uint8_t fs_good_ = 0;
    std::uint32_t good_iterations_ = 0;
    std::uint32_t scale_iterations_ = 0;
    std::uint32_t good_results_ = 0;
    std::uint32_t phase_iterations_ = 0;
    int la_passes_ = 0;
    int la_binary_passes_ = 0;
    double last_lane_offsets_[8] = {};

    float progress_ = 0;
    int ext_result_ = 0;
    int read_failures_ = 0;
    bool run_failed_ = false;
};

// The object, null before calibration_init.
Calibration* get_calibration();
// Start-up: the object (over the process's calibration images unless given others) and the
// power-up temperature (sensor 2; below -10 or above 80 degrees,
// or no answer, gives -100.0).
void calibration_init(PhyParamCal* cal = nullptr);
// Mode 1 of the acquisition thread's dispatcher.
bool calibration_handler(void* argument);
float get_power_up_temperature();
// The power-up temperature rule of calibration_init for a sensor reading (ok false: none).
float power_up_temperature_of(bool ok, float celsius);
CalibrationLinks& calibration_links();
