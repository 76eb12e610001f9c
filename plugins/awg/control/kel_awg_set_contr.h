#pragma once
// The one object through which everything changes the built-in generator: the generator
// windows, the Bode sweep, the calibration and remote commands. An operation passes its
// value through the setting's limit controller (or the cell's own limits), stores it in the
// generator model and reprograms the generator through the register layer and the amplitude
// and offset configuration. It keeps no setting of its own.
//
// Threads: the UI thread, the remote-command threads and the acquisition thread (Bode sweep)
// call it at once. One controller lock, taken by every operation, keeps the shared wave
// buffer and the register sequence of one operation whole; it ranks just above the cell
// lock, so nothing but cells, the LED frame and the register queue is taken under it. UI
// code that also needs "mtxMainThread" posts the call as a deferred action instead of
// holding "mtx_lvgl" across it.
#include "plugins/awg/awg_types.h"
#include "plugins/awg/control/kel_awg_param_contr.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

class awg_model;
class kel_awg_config;
class ka_awg_reg;

class kel_awg_set_contr {
public:
    static constexpr int kBaseSamples = 4096;
    static constexpr int kModSamples = 1024;
    static constexpr int kModFullScale = 16383;
    static constexpr int kArbFullScale = 65534;
    static constexpr double kNoiseHz = 61035.15625;  // 250 MHz / 4096
    static constexpr const char* kArbDir = "/run/media/mmcblk0p7/oscillograph/arbdir";
    static constexpr const char* kUserArbDir = "/run/media/mmcblk0p7/oscillograph/arbdir/user/";
    static constexpr std::size_t kUserPathMax = 127;  // path of a received file, without its end

    // The controller, or null before create.
    static kel_awg_set_contr* instance();
    // Once at start-up, after cells can be created and before the Bode controller, the
    // generator windows and remote commands: the sending thread, the model, the register
    // link with its calibration, the limit controllers, then the start-up state.
    static kel_awg_set_contr* create();

    // Both outputs off, continuous, sine, not inverted, every other setting programmed.
    void awg_hw_sync();

    // Channel-wide settings.
    void set_output_switch(awg_ch_id_t ch, awg_output_sw_t on, bool notify);
    void set_reverse(awg_ch_id_t ch, bool reverse, bool notify);
    void set_current_ch(awg_ch_id_t ch, bool notify);
    void copy_channel(awg_ch_id_t src, awg_ch_id_t dst);
    void copy_g1_to_g2();
    void copy_g2_to_g1();
    void set_work_mode(awg_ch_id_t ch, awg_output_type_t mode, bool notify);
    void set_base_wave(awg_ch_id_t ch, awg_base_wave_t wave, bool notify);
    void set_frequency(awg_ch_id_t ch, bool notify, double hz);
    void set_period(awg_ch_id_t ch, bool notify, double s);
    void set_load(awg_ch_id_t ch, double ohms, bool notify);
    // Amplitude, offset and frequency of the channel programmed again from its cells.
    void apply_channel(awg_ch_id_t ch);

    // Carrier and modulation programming.
    void execute_base_wave(awg_ch_id_t ch, int wave);
    void execute_current_mod(awg_ch_id_t ch);
    void set_phase(awg_ch_id_t ch, bool notify, double degrees);
    void set_duty(awg_ch_id_t ch, bool notify, double percent);
    void set_pulse_width(awg_ch_id_t ch, bool notify, double s);
    double get_pulse_width(awg_ch_id_t ch) const;
    void set_rise_time(awg_ch_id_t ch, bool notify, double s);
    void set_fall_time(awg_ch_id_t ch, bool notify, double s);
    void set_symmetry(awg_ch_id_t ch, bool notify, double percent);
    void set_mod_wave(awg_ch_id_t ch, awg_mod_wave_t wave, bool notify);
    // count unsigned samples between 0 and full_scale: by work mode, then by wave.
    void build_mod_table(awg_ch_id_t ch, int wave, int full_scale, int count, std::uint16_t* table);
    void set_mod_freq(awg_ch_id_t ch, bool notify, double hz);
    void set_mod_depth(awg_ch_id_t ch, bool notify, double percent);
    void set_freq_offset(awg_ch_id_t ch, bool notify, bool show_prompt, double hz);
    void set_freq_jump(awg_ch_id_t ch, bool notify, double hz);
    // which: 0 start, 1 stop.
    void set_sweep_start_stop_freq(awg_ch_id_t ch, int which, bool notify, double hz);
    void set_sweep_start_stop_freq1(awg_ch_id_t ch, bool notify, double start, double stop);
    void set_sweep_time(awg_ch_id_t ch, bool notify, double s);
    void set_sweep_type(awg_ch_id_t ch, unsigned char type, bool notify);

    // Arbitrary waves. The set operations store the resolved path and load the file at once;
    // true when it loaded.
    bool set_arb_path(awg_ch_id_t ch, const char* path, bool notify);
    bool set_mod_arb_path(awg_ch_id_t ch, const char* path, bool notify);
    void set_arb_path_type(awg_ch_id_t ch, char type, bool notify);
    void set_mod_arb_path_type(awg_ch_id_t ch, char type, bool notify);
    // Received file bytes, saved under name in the user directory, then loaded; false (and
    // nothing loaded) when the name or the save was refused.
    bool upload_arb(awg_ch_id_t ch, const void* data, std::size_t length, const char* name);
    bool upload_mod_arb(awg_ch_id_t ch, const void* data, std::size_t length, const char* name);
    void execute_arb(awg_ch_id_t ch);
    // Writes a received file into the user directory; the path written goes to path_out.
    // Refuses names that are empty, hold '/' or "..", or make the path longer than 127.
    static bool save_user_arb(const void* data, std::size_t length, const char* name, std::string* path_out = nullptr);

    // Levels and units.
    void apply_amp_offset(awg_ch_id_t ch, double amplitude, double offset);
    void set_amplitude(awg_ch_id_t ch, bool notify, double vpp);
    void set_offset(awg_ch_id_t ch, bool notify, double v);
    void set_amp_unit(awg_ch_id_t ch, awg_amp_unit_t unit, bool notify);
    // False, with nothing changed, for a Vrms or dBm value on a wave without a ratio.
    bool set_amplitude_in_unit(awg_ch_id_t ch, awg_amp_unit_t unit, bool notify, double value);
    bool set_amplitude_dbm(awg_ch_id_t ch, bool notify, double dbm);
    double get_unit_value(awg_ch_id_t ch);
    // Vrms / Vpp of the carrier; 0 for an arbitrary wave whose file does not load.
    float get_rms_ratio(awg_ch_id_t ch);
    static double precision_valid_limit(double value);
    void set_high_level(awg_ch_id_t ch, bool notify, double v);
    void set_low_level(awg_ch_id_t ch, bool notify, double v);

    // Reads over the model.
    double get_high_level(awg_ch_id_t ch) const;
    double get_low_level(awg_ch_id_t ch) const;
    void get_arb_path(awg_ch_id_t ch, char* buffer, std::size_t size) const;
    bool get_arb_name(awg_ch_id_t ch, char* buffer, std::size_t size) const;
    bool get_mod_arb_name(awg_ch_id_t ch, char* buffer, std::size_t size) const;
    static bool resolve_arb_path(const char* path, char* out, std::size_t size);

    awg_model* model() const { return model_; }
    kel_awg_config* config() const { return config_; }

    // The limit controllers, for the editors' ranges.
    const kel_awg_param_contr_freq& freq_contr() const { return freq_; }
    const kel_awg_param_contr_freq_offset& freq_offset_contr() const { return freq_offset_; }
    const kel_awg_param_contr_freq_jump& freq_jump_contr() const { return freq_jump_; }
    const kel_awg_param_contr_duty& duty_contr() const { return duty_; }
    const kel_awg_param_contr_rise& rise_contr() const { return rise_; }
    const kel_awg_param_contr_fall& fall_contr() const { return fall_; }
    const kel_awg_param_contr_amp& amp_contr() const { return amp_; }
    const kel_awg_param_contr_offset& offset_contr() const { return offset_; }
    const kel_awg_param_contr_impend& impend_contr() const { return impend_; }
    const kel_awg_param_contr_base_wave& base_wave_contr() const { return base_wave_; }
    const kel_awg_param_contr_work_mode& work_mode_contr() const { return work_mode_; }
    const kel_awg_param_contr_low& low_contr() const { return low_; }
    const kel_awg_param_contr_high& high_contr() const { return high_; }
    const kel_awg_param_contr_symmetry& symmetry_contr() const { return symmetry_; }
    const kel_awg_param_contr_sweep_time& sweep_time_contr() const { return sweep_time_; }
    const kel_awg_param_contr_start_stop_freq& start_stop_contr() const { return start_stop_; }

private:
    kel_awg_set_contr();

    ka_awg_reg& reg() const;
    void execute_sine(awg_ch_id_t ch);
    void execute_square(awg_ch_id_t ch);
    void execute_ramp(awg_ch_id_t ch);
    void execute_pulse(awg_ch_id_t ch);
    void execute_noise(awg_ch_id_t ch);
    void execute_dc(awg_ch_id_t ch);
    void execute_am(awg_ch_id_t ch);
    void execute_fm(awg_ch_id_t ch);
    void execute_ask(awg_ch_id_t ch);
    void execute_fsk(awg_ch_id_t ch);
    void execute_sweep(awg_ch_id_t ch);
    void write_frequency(awg_ch_id_t ch);
    void write_phase(awg_ch_id_t ch);
    bool load_carrier(awg_ch_id_t ch);

    awg_model* model_;
    kel_awg_config* config_;
    kel_awg_param_contr_freq freq_;
    kel_awg_param_contr_freq_offset freq_offset_;
    kel_awg_param_contr_freq_jump freq_jump_;
    kel_awg_param_contr_duty duty_;
    kel_awg_param_contr_rise rise_;
    kel_awg_param_contr_fall fall_;
    kel_awg_param_contr_amp amp_;
    kel_awg_param_contr_offset offset_;
    kel_awg_param_contr_impend impend_;
    kel_awg_param_contr_base_wave base_wave_;
    kel_awg_param_contr_work_mode work_mode_;
    kel_awg_param_contr_low low_;
    kel_awg_param_contr_high high_;
    kel_awg_param_contr_symmetry symmetry_;
    kel_awg_param_contr_sweep_time sweep_time_;
    kel_awg_param_contr_start_stop_freq start_stop_;

    // One carrier buffer for both channels, filled under the controller lock.
    std::int16_t wave_[kBaseSamples] = {};
    mutable std::recursive_mutex mtx_;
};

// The generator calibration commands' channel operations through the process's controller,
// looked up at each call: a channel reprogrammed from its settings, its output switched
// through its cell.
struct scpi_awg_channel_services;
scpi_awg_channel_services awg_channel_scpi_services();
