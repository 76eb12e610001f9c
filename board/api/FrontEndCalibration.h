#pragma once
// The calibration images as the front end reads them: the ADC applies the factory image's codes
// and writes its calibration steps back into them, and the channel set takes each channel's
// pre-offset code from the calibration data. The images themselves, their files and their
// procedures belong to the core (core/calibrate), which hands them to the front end when the
// composition creates it.
#include "board/api/CHANNEL_HW_INFO.h"

#include <cstdint>

// One scale's row of a channel's gain table in the factory image.
struct FactoryGainRow {
    std::int16_t vga_gain[4];
    std::int16_t adc_gain_margeX1[2];
};

// The factory image's ADC codes, per analog channel and scale index. The rows are the image's
// own: a calibration step writes into them.
class FactoryAdcCodes {
public:
    virtual ~FactoryAdcCodes() = default;
    // The board temperature when the image was saved; the ADC corrects its gains by the drift
    // since.
    virtual float get_save_temp() const = 0;
    // 0 while no factory calibration runs: only then does a channel-mode change apply the codes.
    virtual std::uint32_t get_cali_mode() const = 0;
    // Rows: null for a channel outside 0..3 or a scale outside -1..13.
    virtual FactoryGainRow* get_gain_row(int ch, int scale) = 0;
    virtual std::int16_t* get_hgain(int ch, int scale) = 0;
    virtual std::int16_t* get_qport_offset(int ch, int scale) = 0;
    virtual float* get_phase_code(int ch, int scale) = 0;
    virtual std::int16_t* get_adc_fs(int ch, int scale) = 0;
    virtual std::int16_t* get_sport_offset(int ch, int scale) = 0;
    virtual std::int16_t* get_dport_gain(int ch, int scale) = 0;
    virtual std::int16_t* get_dport_offset(int ch, int scale) = 0;
    // 1, or 0 for a bad channel or scale.
    virtual int clear_phase_codes(int ch, int scale) = 0;
};

// The pre-offset converter code that puts a channel's zero where its settings ask.
class ChannelOffsetCal {
public:
    virtual ~ChannelOffsetCal() = default;
    virtual float calculate_offset(int ch, const CHANNEL_HW_INFO* s, double offset, double bias) const = 0;
};
