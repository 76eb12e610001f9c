#include "board/sim/adc/SimAdcCodeModel.h"

#include <cmath>

namespace osc::sim {
namespace {

// The calibration defaults of the board design, per range 0..12: zero code and gain.
struct RangeDefault {
    double zero;
    double gain;
};
constexpr RangeDefault kDefaults[13] = {
    {31900, 0.007145}, {31900, 0.012234}, {31968, 0.030786}, {31968, 0.061029}, {31968, 0.120891},
    {31968, 0.304106}, {31968, 0.048299}, {31968, 0.097444}, {31968, 0.244483}, {31968, 0.26209},
    {31968, 0.098001}, {31968, 0.244251}, {31968, 0.25887},
};

} // namespace

double SimAdcCodeModel::board_zero(int range, int coupling) const {
    if (range < 0 || range > 12)
        return 0;
    double z = kDefaults[range].zero;
    if (exact_)
        return z;
    // This board's spread: a few codes off, a little more with AC coupling.
    return z + (coupling ? 23.0 : -17.0) + (range % 4) * 3.0;
}

double SimAdcCodeModel::board_gain(int range) const {
    if (range < 0 || range > 12)
        return 0;
    double g = kDefaults[range].gain;
    return exact_ ? g : g * (1.0 + 0.004 * ((range % 3) - 1) + 0.006);
}

SimAdcTransfer SimAdcCodeModel::transfer(int ch) const {
    SimAdcTransfer t;
    FrontEndState s = fe_.channel_state(ch);
    if (s.range_index < 0 || !s.pre_offset_valid || s.volts_per_div <= 0)
        return t;
    t.live = true;
    t.lane_skew_s = skew_;
    t.ac = s.coupling == 1;
    t.zero_codes = (s.pre_offset - board_zero(s.range_index, s.coupling)) / board_gain(s.range_index);
    t.volts_per_div = s.volts_per_div;
    for (int lane = 0; lane < 8; ++lane) {
        const auto l = static_cast<std::size_t>(lane);
        t.lane_ok[l] = !bridge_ || bridge_->sample_lane_ok(lane);
        t.lane_gain[l] = bridge_ ? bridge_->lane_gain(ch, lane) : 1.0;
        t.lane_offset[l] = bridge_ ? bridge_->lane_offset(ch, lane) : 0.0;
    }
    return t;
}

int SimAdcCodeModel::code(const SimAdcTransfer& t, double volts, double dc_volts, std::int64_t index) {
    if (t.dead)
        return 4095;
    if (!t.live)
        return 2048;
    const auto lane = static_cast<std::size_t>(((index % 8) + 8) % 8);
    if (!t.lane_ok[lane])
        return static_cast<int>((index * 2654435761u) & 0xFFF);  // a misaligned lane's bits
    double c = std::round(level(t, volts, dc_volts, lane));
    return static_cast<int>(c < 0 ? 0 : (c > 4095 ? 4095 : c));
}

int SimAdcCodeModel::code(int ch, double volts, double dc_volts, std::int64_t index) const {
    return code(transfer(ch), volts, dc_volts, index);
}

std::vector<std::uint16_t> SimAdcCodeModel::codes(int ch, const std::vector<double>& volts,
                                                 std::int64_t first_index) const {
    double mean = 0;
    for (double v : volts)
        mean += v;
    if (!volts.empty())
        mean /= static_cast<double>(volts.size());
    const SimAdcTransfer t = transfer(ch);
    std::vector<std::uint16_t> out;
    out.reserve(volts.size());
    for (std::size_t i = 0; i < volts.size(); ++i)
        out.push_back(static_cast<std::uint16_t>(code(t, volts[i] - mean, mean, first_index + static_cast<std::int64_t>(i))));
    return out;
}

} // namespace osc::sim
