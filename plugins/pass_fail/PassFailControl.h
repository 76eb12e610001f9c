#pragma once
// The pass/fail (mask) test: the FPGA compares each acquisition of one analog channel with a
// mask of upper and lower words per point, counts passes and fails, stops at a threshold and
// pulses the rear AUX output. This controller owns the settings, the mask built from a
// displayed waveform or a template file, and the latest results.
#include "plugins/pass_fail/PassFailModel.h"

#include <cstdint>
#include <memory>
#include <mutex>

struct PassFailResult {
    std::uint8_t stopped = 0;
    std::int32_t total = 0;  // saturates instead of wrapping
    std::int32_t pass = 0;
    std::int32_t fail = 0;
    double time = 0;
};

#pragma pack(push, 1)
struct PassFailTemplateRecord {
    std::uint16_t head;
    std::uint16_t src;
    std::uint16_t templatesrc;
    std::uint16_t v_dot;
    std::uint16_t h_dot;
    std::uint16_t src_copy;
    std::uint16_t aux_output;
    std::uint16_t reserved0;
    float pulsewidth;
    std::uint16_t pulsepolarity;
    std::uint16_t output_condition;
    std::uint16_t stop_type;
    std::uint16_t stop_condition;
    std::int32_t threshold;
    float source[2000];
    std::uint16_t tail;
    std::uint16_t reserved1;
};
#pragma pack(pop)
static_assert(sizeof(PassFailTemplateRecord) == 8036, "template file record layout");

namespace pass_fail_reg {
inline constexpr std::uint16_t reset = 0x590;
inline constexpr std::uint16_t stop_config = 0x594;
inline constexpr std::uint16_t threshold = 0x596;
inline constexpr std::uint16_t pulse_polarity = 0x598;
inline constexpr std::uint16_t pulse_width_low = 0x59A;
inline constexpr std::uint16_t pulse_width_high = 0x59C;
inline constexpr std::uint16_t output_condition = 0x59E;
inline constexpr std::uint16_t source = 0x5A2;
inline constexpr std::uint16_t compare_enable = 0x5A4;
inline constexpr std::uint16_t mask_write_enable = 0x5A6;
inline constexpr std::uint16_t enable = 0x5A8;
inline constexpr std::uint16_t length = 0x5AA;
inline constexpr std::uint16_t start = 0x5AC;
inline constexpr std::uint16_t mask_lower = 0x5B0;
inline constexpr std::uint16_t mask_upper = 0x5B2;
inline constexpr std::uint16_t stopped = 0x13A2;
inline constexpr std::uint16_t pass_low = 0x13A4;
inline constexpr std::uint16_t pass_high = 0x13A6;
inline constexpr std::uint16_t fail_low = 0x13A8;
inline constexpr std::uint16_t fail_high = 0x13AA;
inline constexpr std::uint16_t ticks_low = 0x13AC;
inline constexpr std::uint16_t ticks_high = 0x13AE;
inline constexpr std::uint16_t ticks_latch = 0x13B0;
} // namespace pass_fail_reg

class PassFailControl {
public:
    static constexpr int kColumns = 1000;
    static constexpr int kUpperBandSlot = 18;
    static constexpr int kLowerBandSlot = 19;
    static constexpr float kMinPulseCounts = 31.25f;
    static constexpr float kMaxPulseCounts = 234374992.0f;

    PassFailControl();
    ~PassFailControl();
    PassFailControl(const PassFailControl&) = delete;
    PassFailControl& operator=(const PassFailControl&) = delete;

    static void create_instance();
    static PassFailControl* instance();

    PassFailModel* model() { return model_.get(); }

    // Plain cell access.
    std::uint8_t get_onoff();
    std::uint8_t get_operation();
    std::uint8_t get_src();
    std::uint8_t get_template_src();
    std::uint8_t get_v_dot();
    std::uint8_t get_h_dot();
    std::uint8_t get_aux_output();
    std::uint8_t get_pulse_polarity();
    std::uint8_t get_output_condition();
    std::uint8_t get_stop_type();
    std::uint8_t get_stop_condition();
    std::int32_t get_threshold();
    std::uint8_t get_screenshot();
    void set_draw_count(int value, bool notify);
    void set_screenshot(int value);
    void bind(PfCell cell, kel_obj* obj);
    bool get_save_path(char* buffer);
    bool get_save_name(char* buffer);
    void set_save_path(const char* text);
    void set_save_name(const char* text);
    void set_load_name(const char* text);

    float GetPassFailPulseWidth();
    float get_output_time();

    // Setters that reprogram the FPGA.
    void set_src(int ch);
    void set_pulse_width(float counts);
    void set_output_time(float seconds);
    void set_pulse_polarity(int v);
    void set_output_condition(int v);
    void set_stop_type(int v);
    void set_stop_condition(int v);
    void set_threshold(std::int32_t v);
    // Setters that rebuild the mask.
    void set_v_dot(int v);
    void set_h_dot(int v);
    void set_template_src(int v);

    void set_operation(int op, bool notify);
    void apply_operation(int op, bool notify);
    void set_run_stop(int op, bool notify);
    bool is_running();
    void reset_counts();
    void set_aux_output(int on);

    void create_template(bool from_stored);
    bool export_template(PassFailTemplateRecord* record);
    // 0 applied; -1 refused in scan or roll mode (after prompt 72); -2 nothing to apply to.
    int import_template(const PassFailTemplateRecord* record);

    void program_registers();
    void upload_template(const float* upper, const float* lower);
    void reset_hardware();
    bool is_stop_reached();
    void poll_results();

    void get_results(PassFailResult* out);
    bool is_template_ready() const { return template_ready_; }
    std::uint8_t* get_column_flags(bool* refresh = nullptr);
    void request_screenshot(bool on) { screenshot_request_ = on; }
    void take_requested_screenshot();
    // The stop actions once the FPGA has reported its stop condition while the test runs:
    // the run stops, the acquisition stops and, with "[PassFail]screenshot" set, the next
    // frame is saved as a screenshot. True when it acted. The status refresh runs it on the
    // UI thread after each composed frame.
    bool handle_stop_reached();
    void sync_at_startup();
    void restore_defaults();

    // Read-only views for the display and tests.
    int template_length() const { return template_length_; }
    int template_start() const { return template_start_; }
    int template_valid() const { return template_valid_; }
    bool importing() const { return importing_; }
    const float* upper_envelope() const { return upper_envelope_; }
    const float* lower_envelope() const { return lower_envelope_; }
    const float* template_source() const { return template_source_; }
    float* template_source() { return template_source_; }

    // The FPGA pulse width count for a cell value (rounded half up; 0 for no data).
    static std::uint32_t pulse_count(float counts);

private:
    void write(std::uint16_t reg, std::uint16_t value);
    std::uint16_t read(std::uint16_t reg);
    void sleep(int ms);
    void beep();
    void prompt(int id);
    bool record_running();
    float* band(int slot);

    bool template_ready_ = false;
    bool importing_ = false;
    bool screenshot_request_ = false;
    std::int16_t template_valid_ = 0;
    std::int16_t refresh_countdown_ = 0;
    std::int16_t template_length_ = 0;
    std::int16_t template_start_ = 0;
    std::uint8_t column_flags_[kColumns];
    float upper_envelope_[kColumns] = {};
    float lower_envelope_[kColumns] = {};
    float template_source_[2 * kColumns] = {};
    std::unique_ptr<PassFailModel> model_;
    // The counts are read from the comparator by the acquisition loop and, at a stop, by the
    // thread that stops (the panel's stop icon runs on the UI thread): one reads at a time, so
    // the latched time and the counts of one read stay together.
    mutable std::mutex result_mtx_;
    PassFailResult result_;
};

// The template file: 0 written; 2 directory missing; -1 other failure (also a path outside the
// storage roots); -2 no free space. `suffix` (at least 32 bytes) receives the extension used.
int write_template_file(const char* path, const PassFailTemplateRecord* record, char* suffix);
// 0 loaded; -1 failed (prompt 72 when the file was read but refused).
int load_template_file(const char* path);
