#pragma once
// The digital voltmeter's readouts: four readouts (CH1..CH4) of the DC, AC RMS or
// DC+AC RMS value with statistics, the limit test with its beep and AUX pulse, the settings
// cells, and the periodic task "update_dvm_param" that the acquisition thread runs (phase 0).
//
// Threads: setters run on the UI thread and the remote-command threads; the update task on
// the acquisition thread; the readouts copy and update under their own lock (MeterReadouts).
#include "core/counter/MeterReadouts.h"

#include <cstdint>

class kel_obj;

// value: volts.
using DvmReadout = MeterReadout;

class kel_dvm_control {
public:
    static constexpr int kReadouts = 4;
    static constexpr std::uint32_t kInitialPeriodUs = 500000;
    static constexpr const char* kTaskName = "update_dvm_param";
    static constexpr std::uint32_t kBeepHz = 6000;
    static constexpr int kBeepMs = 100;
    enum Condition : std::uint8_t { kInRange = 0, kOutOfRange = 1, kLessThan = 2, kGreaterThan = 3 };

    static kel_dvm_control& instance();
    kel_dvm_control() = default;
    kel_dvm_control(const kel_dvm_control&) = delete;
    kel_dvm_control& operator=(const kel_dvm_control&) = delete;

    // Once, from the core initialisation: the voltmeter period, the cells, the statistics
    // cleared, the update task registered (500,000 µs, phase 0, for ever).
    void init();

    // ---- cells -------------------------------------------------------------------------------
    std::uint16_t get_disp_count();
    std::uint8_t get_src();
    std::uint8_t get_mode(int i);
    bool get_dis_switch(int i);
    double get_refresh_time();
    bool get_beep_switch();
    std::uint8_t get_limit_condition();
    double get_lower_limit();
    double get_upper_limit();
    bool get_aux_switch();
    double get_aux_pulsewidth();
    std::uint8_t get_aux_polarity();
    // Observers of a cell by its name ("dvm_mode[2]", "dvm_lower_limit", ...); false when no
    // cell has that name.
    bool bind(const char* cell, kel_obj* o);
    bool unbind(const char* cell, kel_obj* o);

    // ---- setters -----------------------------------------------------------------------------
    void set_dis_switch(int i, bool on, bool notify);
    void set_mode(int i, std::uint8_t mode, bool notify);
    void set_src(std::uint8_t i, bool notify);
    void set_lower_limit(bool notify, double volts);
    void set_upper_limit(bool notify, double volts);
    void set_limit_condition(std::uint8_t c, bool notify);
    void set_beep_switch(bool on, bool notify);
    void set_aux_switch(bool on, bool notify);
    void set_aux_pulsewidth(bool notify, double seconds);
    void set_aux_polarity(std::uint8_t p, bool notify);
    void set_refresh_time(bool notify, double seconds);
    void set_disp_count(std::uint16_t value, bool notify);

    // ---- readouts ----------------------------------------------------------------------------
    int get_dvm_open_num();
    DvmReadout get_readout(int i);  // i >= 4: readout 0
    void clear_readout(int i);
    void clear_all_statistics();
    void set_statistics_limit(int n);
    // The lowest limit the readout selected by dvm_src allows: 0 V for the RMS modes, -500 V
    // for DC.
    double limit_minimum();
    // Whether a reading hits the limit condition (strict comparisons).
    bool limit_hit(double v);

    // The periodic task.
    void update();

private:
    void create_cells();
    void sync_aux();

    MeterReadouts<kReadouts> readouts_;

    std::uint16_t disp_count_v_ = 0;
    std::uint8_t src_v_ = 0;
    std::uint8_t mode_v_[kReadouts] = {};
    bool switch_v_[kReadouts] = {};
    double refresh_v_ = 0.5;
    bool beep_v_ = false;
    std::uint8_t condition_v_ = 0;
    double lower_v_ = -1;
    double upper_v_ = 1;
    bool aux_v_ = false;
    double width_v_ = 1e-6;
    std::uint8_t polarity_v_ = 0;

    DataCellIO<std::uint16_t>* disp_count_ = nullptr;
    DataCellIO<std::uint8_t>* src_ = nullptr;
    DataCellIO<std::uint8_t>* mode_[kReadouts] = {};
    DataCellIO<bool>* switch_[kReadouts] = {};
    DataCellIO<double>* refresh_ = nullptr;
    DataCellIO<bool>* beep_ = nullptr;
    DataCellIO<std::uint8_t>* condition_ = nullptr;
    DataCellIO<double>* lower_ = nullptr;
    DataCellIO<double>* upper_ = nullptr;
    DataCellIO<bool>* aux_ = nullptr;
    DataCellIO<double>* width_ = nullptr;
    DataCellIO<std::uint8_t>* polarity_ = nullptr;
};
