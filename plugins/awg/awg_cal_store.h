#pragma once
// The generator's output ranges and the calibration store behind them: per channel and
// range, the offset correction (DC pair), the 1000 Hz reference point and the amplitude
// flatness table (up to 5 calibration voltages of up to 50 points each). Filled from the
// calibration file; all zero means uncalibrated.
#include <array>
#include <cstdint>
#include <string>

struct awg_range {
    double full_scale;       // V peak to peak
    std::uint8_t code;       // attenuator relays (register 932): bit 0 /5, bit 1 /25
    std::uint8_t ref_code;   // range whose flatness table this one uses; 255 = its own
    double max_frequency;    // Hz
    double ref_scale;        // V
    double offset_limit;     // V
};

// Search order of every range lookup.
constexpr int kAwgRanges = 4;
constexpr awg_range kAwgRangeTable[kAwgRanges] = {
    {0.048, 3, 2, 250000000.0, 0.048, 0.6},
    {0.24, 2, 255, 250000000.0, 0.24, 3.0},
    {1.2, 1, 255, 250000000.0, 1.2, 0.6},
    {6.0, 0, 255, 250000000.0, 6.0, 3.0},
};
constexpr double kAwgAmplitudeCeiling = 6.0;

// Index of the range with this code, or -1.
int awg_range_index(int code);

struct awg_cal_point {
    float frequency;  // Hz; 0 ends the block's list
    float ratio;      // 0..1
};

struct awg_cal_block {
    static constexpr int kPoints = 50;
    double voltage;  // V peak; <= 0 is an empty block
    std::array<awg_cal_point, kPoints> points;
};

struct awg_cal_range {
    static constexpr int kBlocks = 5;
    float dc_a, dc_b;        // offset' = A x offset + 2 x B when A > 0.3
    awg_cal_point ref;       // the 1000 Hz point
    std::array<awg_cal_block, kBlocks> ac;
};

struct awg_cal_store {
    static constexpr int kChannels = 2;
    awg_cal_range range[kChannels][kAwgRanges];

    void clear();
};

// Valid blocks in ascending voltage, each holding the reference point; the leading points
// of every block in ascending frequency.
void awg_cal_normalise(awg_cal_range& r);
// Calibration of the older procedure: the 6.0 V range's ratios were measured 1.25 times low.
void awg_cal_legacy_scale(awg_cal_store& s);
// The calibration file's text for this store and serial.
std::string awg_cal_format(const awg_cal_store& s, const char* serial);
