#pragma once
// The frequency counter's readouts: five readouts, one per analog channel
// CH1..CH4 and one for the current trigger source, each measuring frequency, period or a
// running event count (totalize) with statistics; the settings cells; and the periodic task
// "update_counter_value" that the acquisition thread runs (task phase 0) to read the FPGA.
//
// Threads: setters run on the UI thread and the remote-command threads; the update task on
// the acquisition thread; the readouts copy and update under their own lock (MeterReadouts).
#include "core/counter/MeterReadouts.h"

#include <cstdint>

class kel_obj;

// value: Hz, s, or a count; valid when the last update produced a positive value.
using CounterReadout = MeterReadout;

class kel_counter_control {
public:
    static constexpr int kReadouts = 5;
    static constexpr int kTriggerReadout = 4;
    static constexpr std::uint32_t kInitialPeriodUs = 500000;
    static constexpr const char* kTaskName = "update_counter_value";
    enum Mode : std::uint8_t { kFrequency = 0, kPeriod = 1, kTotalize = 2 };

    // The program's one control (created on first use; its cells come with init()).
    static kel_counter_control& instance();
    kel_counter_control() = default;
    kel_counter_control(const kel_counter_control&) = delete;
    kel_counter_control& operator=(const kel_counter_control&) = delete;

    // Once, from the core initialisation: gate 200 ms and every counter reset, the cells,
    // the statistics cleared, the update task registered (500,000 µs, phase 0, for ever).
    void init();

    // ---- cells -----------------------------------------------------------------------------
    std::uint16_t get_disp_count();
    std::uint8_t get_src();
    std::uint8_t get_mode(int i);
    std::uint8_t get_dis_switch(int i);
    double get_refresh_time();
    std::uint8_t get_effective_digits();
    bool get_counter_trigger();
    void bind_disp_count(kel_obj* o);
    void unbind_disp_count(kel_obj* o);
    void bind_src(kel_obj* o);
    void unbind_src(kel_obj* o);
    void bind_mode(int i, kel_obj* o);
    void unbind_mode(int i, kel_obj* o);
    void bind_dis_switch(int i, kel_obj* o);
    void unbind_dis_switch(int i, kel_obj* o);
    void bind_refresh_time(kel_obj* o);
    void unbind_refresh_time(kel_obj* o);
    void bind_effective_digits(kel_obj* o);
    void unbind_effective_digits(kel_obj* o);
    void bind_counter_trigger(kel_obj* o);
    void unbind_counter_trigger(kel_obj* o);

    // ---- setters -----------------------------------------------------------------------------
    // Switching on asks the result area for a tile; refused, the readout stays off.
    void set_dis_switch(int i, bool on, bool notify);
    void set_mode(int i, std::uint8_t mode, bool notify);
    void set_effective_digits(std::uint8_t digits, bool notify);
    void set_src(std::uint8_t i, bool notify);
    // Clamped to 0.2 .. 10 s; the update task's period follows.
    void set_refresh_time(bool notify, double seconds);
    void set_counter_trigger(bool on, bool notify);
    void set_disp_count(std::uint16_t value, bool notify);

    // ---- readouts ---------------------------------------------------------------------------
    int get_counter_open_num();
    // A copy of readout i (i >= 5: readout 0).
    CounterReadout get_readout(int i);
    static bool is_trigger_readout(int i) { return i == kTriggerReadout; }
    // The source readout i measures: CH(i + 1), or the trigger source for readout 4.
    int readout_source(int i);
    void clear_readout(int i);
    void clear_all_statistics();
    void set_statistics_limit(int n);
    // In totalize mode: clears the hardware count of the readout's counter, the readout and
    // the readout that shares that counter.
    void reset_readout(int i);
    // The totalize enable mask from the readouts in totalize mode that are on.
    int add_enable_mask();
    void update_add_enable_status();
    void update_precision();

    // The periodic task: every readout that is on is read and fed to its statistics; then
    // "counter_disp_count" counts up.
    void update();

private:
    void create_cells();
    DataCellIO<std::uint8_t>* mode_cell(int i) const { return mode_[i < 0 || i >= kReadouts ? 0 : i]; }
    DataCellIO<std::uint8_t>* switch_cell(int i) const { return switch_[i < 0 || i >= kReadouts ? 0 : i]; }

    MeterReadouts<kReadouts> readouts_;

    std::uint16_t disp_count_v_ = 0;
    std::uint8_t src_v_ = 0;
    std::uint8_t mode_v_[kReadouts] = {};
    std::uint8_t switch_v_[kReadouts] = {};
    double refresh_v_ = 0.5;
    std::uint8_t digits_v_ = 5;
    bool trigger_v_ = false;

    DataCellIO<std::uint16_t>* disp_count_ = nullptr;
    DataCellIO<std::uint8_t>* src_ = nullptr;
    DataCellIO<std::uint8_t>* mode_[kReadouts] = {};
    DataCellIO<std::uint8_t>* switch_[kReadouts] = {};
    DataCellIO<double>* refresh_ = nullptr;
    DataCellIO<std::uint8_t>* digits_ = nullptr;
    DataCellIO<bool>* trigger_ = nullptr;
};
