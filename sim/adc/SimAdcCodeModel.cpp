#include "SimAdcCodeModel.h"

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

int SimAdcCodeModel::code(int ch, double volts, double dc_volts, std::int64_t index) const {
    FrontEndState s = fe_.channel_state(ch);
    if (s.range_index < 0 || !s.pre_offset_valid || s.volts_per_div <= 0)
        return 2048;
    int lane = static_cast<int>(((index % 8) + 8) % 8);
    if (bridge_ && !bridge_->sample_lane_ok(lane))
        return static_cast<int>((index * 2654435761u) & 0xFFF);  // a misaligned lane's bits
    double v = s.coupling == 1 ? volts : volts + dc_volts;
    double ideal = (s.pre_offset - board_zero(s.range_index, s.coupling)) / board_gain(s.range_index) +
                   v * 500.0 / s.volts_per_div;
    double gain = bridge_ ? bridge_->lane_gain(lane) : 1.0;
    double offset = bridge_ ? bridge_->lane_offset(lane) : 0.0;
    double c = std::round(2048.0 + ideal * gain + offset);
    return static_cast<int>(c < 0 ? 0 : (c > 4095 ? 4095 : c));
}

std::vector<std::uint16_t> SimAdcCodeModel::codes(int ch, const std::vector<double>& volts,
                                                 std::int64_t first_index) const {
    double mean = 0;
    for (double v : volts)
        mean += v;
    if (!volts.empty())
        mean /= static_cast<double>(volts.size());
    std::vector<std::uint16_t> out;
    out.reserve(volts.size());
    for (std::size_t i = 0; i < volts.size(); ++i)
        out.push_back(static_cast<std::uint16_t>(code(ch, volts[i] - mean, mean, first_index + static_cast<std::int64_t>(i))));
    return out;
}

} // namespace osc::sim
