#pragma once
// The closed loop of the simulated board: the ADC code of an input voltage from what the
// front end was told. With E the channel's pre-offset (converter codes), Z the board's zero
// code and g its converter codes per ADC code for the range and coupling, and V the input:
//   code = clamp(2048 + (E - Z) / g + V x 500 / Vdiv, 0, 4095)
// AC coupling removes the input's DC part. The board's Z and g lie near, not at, the
// calibration defaults, so an uncalibrated instrument is a little off as a real one is;
// tests that expect exact codes switch to the defaults. With a bridge, each sample lane
// (index mod 8) gets its gain and level errors, and a lane that lane training left outside
// its window delivers garbage.
#include "board/sim/adc/SimAdcBridge.h"
#include "board/sim/frontend/SimFrontEnd.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace osc::sim {

// One channel's path from volts to codes as the chips were set at one moment, so a long run
// of samples reads the chips once instead of at every sample.
struct SimAdcTransfer {
    bool live = false;      // range and pre-offset known; otherwise every code is mid scale
    bool ac = false;
    double zero_codes = 0;  // (E - Z) / g
    double volts_per_div = 0;
    std::array<bool, 8> lane_ok{};
    std::array<double, 8> lane_gain{};
    std::array<double, 8> lane_offset{};
    std::array<double, 8> lane_skew_s{};  // when each lane samples, against its nominal time
    bool dead = false;  // the input is broken: every code is 4095
};

class SimAdcCodeModel {
public:
    explicit SimAdcCodeModel(const SimFrontEnd& fe, const SimAdcBridge* bridge = nullptr)
        : fe_(fe), bridge_(bridge) {}

    void use_exact_defaults(bool exact) { exact_ = exact; }
    const SimFrontEnd& front_end() const { return fe_; }
    // The sampling-time errors of the eight lanes (index mod 8), seconds; the phase
    // calibration measures them.
    void set_lane_skews(const std::array<double, 8>& s) { skew_ = s; }
    // Zero code and gain of the board for a range (0..12) and coupling (0 DC, 1 AC).
    double board_zero(int range, int coupling) const;
    double board_gain(int range) const;

    // One sample: dc_volts is dropped under AC coupling. 2048 while the channel's range or
    // pre-offset was never set.
    int code(int ch, double volts, double dc_volts, std::int64_t index) const;
    // The same, from a transfer taken with transfer(ch).
    SimAdcTransfer transfer(int ch) const;
    static int code(const SimAdcTransfer& t, double volts, double dc_volts, std::int64_t index);
    // What code() rounds for a live lane that delivers (lane 0..7): its unrounded level.
    static double level(const SimAdcTransfer& t, double volts, double dc_volts, std::size_t lane) {
        const double v = t.ac ? volts : volts + dc_volts;
        const double ideal = t.zero_codes + v * 500.0 / t.volts_per_div;
        return 2048.0 + ideal * t.lane_gain[lane] + t.lane_offset[lane];
    }
    // The code of a level known to within `guard` codes of the true one (0: exact), as
    // code() rounds and clamps the true one; false when the guard leaves the code open.
    static bool round_level(double level, double guard, int* code) {
        if (!(guard >= 0.0 && guard < 0.25) || std::isnan(level))
            return false;
        // Below half a code and from 4094.5 up the clamp decides, whichever side the true level lies.
        if (level < 0.5 - guard) {
            *code = 0;
            return true;
        }
        if (level >= 4094.5 + guard) {
            *code = 4095;
            return true;
        }
        // Here 0.25 < level < 4095: the integer part is exact, and so is the fraction. Rounding
        // goes half away from zero, as std::round does.
        const double whole = static_cast<double>(static_cast<int>(level));
        const double fraction = level - whole;
        if (guard > 0.0 && std::fabs(fraction - 0.5) <= guard)
            return false;
        const int c = static_cast<int>(whole) + (fraction >= 0.5 ? 1 : 0);
        *code = c < 0 ? 0 : (c > 4095 ? 4095 : c);
        return true;
    }
    // A record; its mean is the DC part.
    std::vector<std::uint16_t> codes(int ch, const std::vector<double>& volts, std::int64_t first_index) const;

private:
    const SimFrontEnd& fe_;
    const SimAdcBridge* bridge_;
    bool exact_ = false;
    std::array<double, 8> skew_{};
};

} // namespace osc::sim
