#pragma once
// The ADC of the analog front end as the channel facade and the calibration procedures
// see it. Positions without behaviour on this board keep their place in the table.
#include "board/api/CHANNEL_HW_INFO.h"

#include <cstdint>

class ADC_Ctrl {
public:
    virtual ~ADC_Ctrl() = default;
    virtual int get_status() = 0;
    virtual void print_state() = 0;
    virtual void apply_channel_mode(int ch, const CHANNEL_HW_INFO* record) = 0;
    virtual void reserved_noop_a() {}
    virtual int gain_preset(int ch, const CHANNEL_HW_INFO* record) { return 0; }
    virtual unsigned calibration_gain(int ch, const CHANNEL_HW_INFO* record, const float ratios[8]) = 0;
    virtual unsigned calibration_offset(int ch, const CHANNEL_HW_INFO* record, const float levels[8]) = 0;
    virtual int phase_adjust(int ch, const CHANNEL_HW_INFO* record, float* out) { return 0; }
    virtual void clean_phase(int ch, const CHANNEL_HW_INFO* record) = 0;
    virtual void reset_fine_gain() = 0;
    virtual int step_fullscale(int ch, int unused, const float* value) = 0;
    virtual void set_gain(int ch, int gain) = 0;
    virtual void set_phase(int ch, int phase) = 0;
    virtual void reserved_noop_b() {}
    // The calibration handler, the acquisition thread and the auto-calibration command call
    // it; nothing is to be done on this board.
    virtual void refresh() {}
    virtual int reserved_zero_a() { return 0; }
    virtual int get_gain(int ch) = 0;
    virtual int reserved_zero_b() { return 0; }
    // ADC 0's readings per lane and tap (12 rows of 32); nothing for null.
    virtual void get_lane_table(std::int16_t (*out)[32]) = 0;
    virtual void adc_channels_merge(int ch, int merge) = 0;
    virtual void reserved_noop_c() {}
    virtual void reserved_noop_d() {}

    // The lanes as the factory window tunes them: the tap chosen for ADC 0's lane (-1 outside
    // 0..11), a new alignment at the next channel-mode change, and the LVDS drive current.
    virtual int lane_tap(int lane) const = 0;
    virtual void request_realign() = 0;
    virtual void set_adc_lvds_current(int code) = 0;
};

// The process's ADC controller: made with the channel set (create_channel_set), null before.
ADC_Ctrl* get_adc_ctrl();
