#pragma once
// The one controller of the power analysis: every setting goes through it (settings window,
// result windows, remote commands, the SOA view, the measurement UI). It owns the settings
// model, keeps a copy of the source and harmonics choices, prepares the instrument for an
// analysis (kel_power_analysis_control_setup.cpp), runs the selected computation once per
// measurement cycle, collects the harmonics result, and keeps the SOA masks and counters
// (the mask file: kel_power_analysis_control_soa.cpp).
//
// Threads: the UI and remote-command threads call the setters; the measurement thread calls
// run_analysis and run_harmonics_statistics holding meas_engine_mutex; the acquisition thread
// (SOA view) reads the masks and reports results. The info bytes, the mask lists and the SOA
// counters are kept under "pa_data_mtx" (ranked below meas_engine_mutex), never held while a
// cell is set or another controller is called; readers get copies. The harmonics record is
// guarded by meas_engine_mutex.
#include "runtime_utils/Singleton_template.h"
#include "plugins/power_analysis/kel_power_analysis_model.h"
#include "power_analysis_lib/power_analysis.h"
#include "plugins/power_analysis/power_analysis_links.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class kel_obj;

struct soa_mask_point {
    float voltage;  // V
    float current;  // A
};

// The source and harmonics choices the computations and set-ups use.
struct power_analysis_info {
    std::uint8_t input_vol_src;
    std::uint8_t input_cur_src;
    std::uint8_t output_vol_src;
    std::uint8_t output_cur_src;
    std::uint8_t harmonics_freq;  // "cur_harmonics_freq"
    std::uint8_t harmonics_std;   // "cur_harmonics_std"
};

// The last collected harmonics block and the run counts since the last reset.
struct harmonics_record {
    std::uint8_t valid;
    std::uint32_t standard;
    pa_harmonics_block block;
    std::uint32_t flagged_runs;  // runs whose verdict byte was non-zero
    std::uint32_t clear_runs;    // runs whose verdict byte was zero
    std::uint32_t runs;
};

struct soa_statistics {
    std::uint32_t tests;
    std::uint32_t passes;
    std::uint32_t failures;
};

// Cells with no rule beyond the cell's clamp: get_<id>, set_<id>(value, notify).
#define PA_PLAIN_CELLS(X)                                                                          \
    X(analysis_meas_count, std::uint16_t)                                                          \
    X(analysis_save_file_type, std::uint8_t)                                                       \
    X(analysis_load_file_type, std::uint8_t)                                                       \
    X(pwr_quality_period_num, std::uint8_t)                                                        \
    X(pwr_quality_ref_src, std::uint8_t)                                                           \
    X(cur_harmonics_period_num, std::uint8_t)                                                      \
    X(cur_harmonics_freq, std::uint8_t)                                                            \
    X(cur_harmonics_std, std::uint8_t)                                                             \
    X(inrush_max_input_vol, double)                                                                \
    X(inrush_expected_current, double)                                                             \
    X(soa_failed_op, std::uint8_t)                                                                 \
    X(soa_mask_type, std::uint8_t)                                                                 \
    X(modulation_src, std::uint8_t)                                                                \
    X(modulation_type, std::uint8_t)                                                               \
    X(ripple_duration, double)                                                                     \
    X(ripple_src, std::uint8_t)                                                                    \
    X(turn_onoff_test_type, std::uint8_t)                                                          \
    X(turn_onoff_input_type, std::uint8_t)                                                         \
    X(turn_onoff_max_vin, double)                                                                  \
    X(turn_onoff_steady_vout, double)                                                              \
    X(turn_onoff_duration, double)
// Cells whose setters carry rules (declared below): get_<id> only here.
#define PA_RULE_CELLS(X)                                                                           \
    X(analysis_set_info_update, bool)                                                              \
    X(analysis_switch, std::uint8_t)                                                               \
    X(analysis_type, std::uint8_t)                                                                 \
    X(analysis_input_vol_src, std::uint8_t)                                                        \
    X(analysis_input_cur_src, std::uint8_t)                                                        \
    X(analysis_output_vol_src, std::uint8_t)                                                       \
    X(analysis_output_cur_src, std::uint8_t)                                                       \
    X(analysis_wiring_diagram, bool)                                                               \
    X(pwr_quality_result_table, bool)                                                              \
    X(pwr_quality_power_diagram, bool)                                                             \
    X(cur_harmonics_table, bool)                                                                   \
    X(cur_harmonics_hist, bool)                                                                    \
    X(inrush_op_steps, std::int8_t)                                                                \
    X(switching_vol_ref, std::uint8_t)                                                             \
    X(switching_cur_ref, std::uint8_t)                                                             \
    X(switching_conduction, std::uint8_t)                                                          \
    X(switching_rds_on, double)                                                                    \
    X(switching_vce_sat, double)                                                                   \
    X(slew_rate_edge, std::uint8_t)                                                                \
    X(soa_x_min, double)                                                                           \
    X(soa_x_max, double)                                                                           \
    X(soa_y_min, double)                                                                           \
    X(soa_y_max, double)                                                                           \
    X(soa_vol_lim, double)                                                                         \
    X(soa_cur_lim, double)                                                                         \
    X(soa_power_lim, double)                                                                       \
    X(soa_wave, bool)                                                                              \
    X(modulation_trend, bool)                                                                      \
    X(turn_onoff_op_steps, std::int8_t)
#define PA_TEXT_CELLS(X)                                                                           \
    X(analysis_save_file_name)                                                                     \
    X(analysis_save_file_path)                                                                     \
    X(analysis_load_file_path)

class kel_power_analysis_control : public Singleton_template<kel_power_analysis_control> {
public:
    // Source value 0..4 -> channel id for a set-up.
    static constexpr std::uint8_t kSourceChannel[5] = {0, 1, 2, 3, 0};
    static constexpr int kFirstItem = 56;
    static constexpr int kLastItem = 83;
    static constexpr int kItemFreq = 24;
    static constexpr int kPromptNoTrigger = 59;
    static constexpr int kPromptFineOn = 18;
    static constexpr int kPromptFineOff = 19;
    static constexpr int kPromptFileMissing = 79;
    static constexpr int kPromptLoadFail = 72;
    static constexpr int kPromptInvalidFile = 94;
    static constexpr int kPromptLoadSuccess = 27;  // "MSG_NORMAL_LOAD_SUCCESS"
    static constexpr int kPromptInvalidMask = 95;  // "MSG_ERROR_INVALID_SOA_MASK"
    static constexpr const char* kMaskDir = "/run/media/mmcblk0p7/";
    static constexpr const char* kMaskFile = "soa_mask.csv";
    // The largest mask file read: more than the largest mask the instrument takes can make
    // (a remote command's text carries some 105,000 points, written back at most 103 bytes a
    // line).
    static constexpr std::size_t kSoaFileMax = 16u << 20;
    // A line of the file, its line feed included: the reader's line buffer.
    static constexpr std::size_t kSoaLineMax = 255;

    kel_power_analysis_control();

    // Start-up, once, before the stored settings load: the model, then the current mask from
    // its file (the default mask, written anew, when that fails).
    void init();
    // After the stored settings loaded: repeated sources repaired, the info record filled.
    void after_settings_load();
    bool has_model() const { return model_ != nullptr; }
    kel_power_analysis_model* model() const { return model_; }
    PowerAnalysisLinks& links() { return links_; }

#define PA_DECLARE_PLAIN(id, T)                                                                    \
    T get_##id();                                                                                  \
    void set_##id(T value, bool notify);
#define PA_DECLARE_RULE(id, T) T get_##id();
    PA_PLAIN_CELLS(PA_DECLARE_PLAIN)
    PA_RULE_CELLS(PA_DECLARE_RULE)
#undef PA_DECLARE_PLAIN
#undef PA_DECLARE_RULE
    // Texts: get writes at most size - 1 bytes and a terminator (0 for no buffer or size < 1);
    // set stores the first 255 bytes (0 for no text or size <= 0).
#define PA_DECLARE_TEXT(id)                                                                        \
    int get_##id(char* buffer, int size);                                                          \
    int set_##id(const char* text, int size, bool notify);
    PA_TEXT_CELLS(PA_DECLARE_TEXT)
#undef PA_DECLARE_TEXT
    // Observers of any cell, by its name; -1 for an unknown name or before init.
    int bind_cell(const char* name, kel_obj* obj);
    int unbind_cell(const char* name, kel_obj* obj);

    // ---- Setters with rules --------------------------------------------------------------
    // Sets the switch, then resets the feature. Switching on notes the user's set-up; a reset
    // while the analysis was on (switching off, another type) puts it back, and switching off
    // forgets it.
    void set_analysis_switch(bool on, bool notify);
    // Switches off without putting the user's set-up back: for a caller that has just set the
    // instrument up for its own work (the Bode sweep).
    void switch_off_keeping_setup();
    // Drops the noted set-up without putting it back (the default setup replaced it).
    void forget_user_setup();
    // Another type resets the feature first, keeping the switch.
    void set_analysis_type(std::uint8_t type, bool notify);
    // Choosing a source another role holds exchanges the two roles.
    void set_analysis_input_vol_src(std::uint8_t src, bool notify);
    void set_analysis_input_cur_src(std::uint8_t src, bool notify);
    void set_analysis_output_vol_src(std::uint8_t src, bool notify);
    void set_analysis_output_cur_src(std::uint8_t src, bool notify);
    void set_analysis_wiring_diagram(bool on, bool notify);
    // These four stay false while the analysis is off.
    void set_pwr_quality_result_table(bool on, bool notify);
    void set_cur_harmonics_table(bool on, bool notify);
    void set_cur_harmonics_hist(bool on, bool notify);
    void set_soa_wave(bool on, bool notify);
    // Nothing while the analysis is off.
    void set_pwr_quality_power_diagram(bool on, bool notify);
    void set_switching_vol_ref(std::uint8_t percent, bool notify);
    void set_switching_cur_ref(std::uint8_t percent, bool notify);
    void set_switching_conduction(std::uint8_t mode, bool notify);
    void set_switching_rds_on(double ohms, bool notify);
    void set_switching_vce_sat(double volts, bool notify);
    void set_slew_rate_edge(std::uint8_t edge, bool notify);
    void set_soa_x_min(double v, bool notify);
    void set_soa_x_max(double v, bool notify);
    void set_soa_y_min(double v, bool notify);
    void set_soa_y_max(double v, bool notify);
    void set_soa_vol_lim(double v, bool notify);
    void set_soa_cur_lim(double v, bool notify);
    void set_soa_power_lim(double v, bool notify);
    // The export folder that follows the USB disk.
    void set_export_path(const char* path);

    // ---- Info record ---------------------------------------------------------------------
    // Byte 0 input voltage source ... byte 5 standard, little-endian.
    std::uint64_t get_analysis_set_info();
    power_analysis_info get_analysis_info();
    void update_analysis_set_info();

    // ---- Set-ups and operation steps -------------------------------------------------------
    void setup_power_diagram(bool on, bool notify);
    void apply_analysis_setup(int type);
    void auto_setup(int type);
    // The settings window's auto set: on the acquisition thread (the auto set takes
    // "mtxMainThread", which the UI thread must not take under "mtx_lvgl"), followed by the
    // analysis's set-up, so the analysis goes on giving results.
    void request_auto_setup(int type);
    // A state, or -1 for the next step.
    void set_inrush_op_steps(std::int8_t step, bool notify);
    void set_turn_onoff_op_steps(std::int8_t step, bool notify);
    void set_modulation_trend(bool on, bool notify);
    void set_channel_position(int ch, int position, bool notify);
    void set_channel_fine(int ch, bool on, bool notify);

    // ---- Measurement cycle (meas_engine_mutex held by the caller) -------------------------
    int run_analysis(bool items_active);
    void run_harmonics_statistics(bool force);
    // The measurement thread's count of cycles (after it released the engine mutex).
    void count_meas_cycle();
    harmonics_record get_harmonics_result();
    void reset_harmonics_result();
    // Items 56..83: the entry's valid flag, its value in *out when valid; 0 for other ids.
    int get_pa_item_value(int id, float* out);

    // ---- SOA -----------------------------------------------------------------------------
    std::vector<soa_mask_point> get_soa_mask_points(bool default_mask);
    void record_soa_result(bool inside);
    soa_statistics get_soa_statistics();
    void reset_soa_statistics();
    int write_soa_mask(const std::vector<soa_mask_point>& points, const char* dir, const char* name);
    bool read_soa_mask(std::vector<soa_mask_point>* out, const char* dir, const char* name);
    void save_soa_mask(const std::vector<soa_mask_point>& points);
    bool check_soa_mask(const std::vector<soa_mask_point>& points);
    // Whether the SOA view should report a result without new data (never asked here).
    bool soa_report_requested() const { return false; }

private:
    void set_source(int role, std::uint8_t src, bool notify);
    void reset_switching_statistics();
    void compute_harmonics(std::uint8_t vi, std::uint8_t ii);
    void collect_harmonics(bool force);
    void prompt(int id);
    bool room_for(int n);
    void add_items(int first, int last, int src1, int src2);
    void measurements_on(bool statistics);
    void setup_power_quality();
    void setup_rds_on();
    void setup_switching_loss();
    void setup_slew_rate();
    void setup_soa();
    void setup_ripple();
    void measure_step(int item);
    void set_math1(int op);
    double clamp_volts_per_div(int ch, double volts);
    void keep_user_setup();
    // Puts the noted set-up back (and forgets it when forget is true).
    void restore_user_setup(bool forget);
    int channel_of(std::uint8_t src) const { return kSourceChannel[src <= 4 ? src : 0]; }

    kel_power_analysis_model* model_ = nullptr;  // lives for the process
    PowerAnalysisLinks links_;
    std::mutex data_mtx_;  // "pa_data_mtx": info_, the masks and soa_
    power_analysis_info info_{};
    std::vector<soa_mask_point> default_mask_;
    std::vector<soa_mask_point> current_mask_;
    soa_statistics soa_{};
    harmonics_record harmonics_{};  // under meas_engine_mutex
    // Puts back the set-up the user had before the analysis was switched on (under
    // "pa_data_mtx"; called outside it).
    std::function<void()> user_setup_;
};

// True when segment p1-q1 crosses p2-q2 (touching at a shared end point does not count).
bool segments_cross(soa_mask_point p1, soa_mask_point q1, soa_mask_point p2, soa_mask_point q2);
