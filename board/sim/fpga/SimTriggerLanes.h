#pragma once
// Inside the simulated trigger block: one comparator lane per source and level, the
// crossings it produces, and the candidate triggers each type reports. Not part of the
// block's interface.
#include "board/sim/fpga/SimTrigger.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace osc::sim::trig {

// Index of a source as the registers store it in 522/524 and as results report it.
constexpr std::uint8_t kSrcExt = 20;
constexpr std::uint8_t kSrcExt5 = 21;
constexpr std::uint8_t kSrcLine = 22;
constexpr std::uint8_t kSrcCount = 23;

// One source compared with one level. Analog channels compare ADC codes (DC path) or the
// distance from the zero line (AC path); digital lines read 0 or 2 and compare with 1.
struct Lane {
    const std::uint16_t* codes = nullptr;
    const std::uint16_t* words = nullptr;  // digital words, with bit
    unsigned bit = 0;
    std::int32_t offset = 0;  // subtracted from each code
    std::int32_t level = 0;
    std::int32_t hysteresis = 0;

    bool present() const { return codes || words; }
    bool digital() const { return words != nullptr; }
    std::int32_t value(std::size_t i) const {
        if (words)
            return static_cast<std::int32_t>((words[i] >> bit) & 1u) * 2;
        return static_cast<std::int32_t>(codes[i] & 0x0FFFu) - offset;
    }
};

// A crossing of a lane's level. pos is the crossing in samples: between index - 1 and
// index, index - 1 + fraction.
struct Crossing {
    std::size_t index = 0;
    double pos = 0.0;
    bool rising = false;
};

// A place the trigger would fire, before holdoff and zones.
struct Hit {
    std::size_t index = 0;
    std::uint16_t fine = 100;
};

// Everything a type's evaluator needs: the decoded registers, the samples and the lanes.
struct Context {
    const SimTriggerSettings& s;
    const SimTriggerInput& in;

    // The lane of a source (0..22) against its level-0 (level = 0) or level-1 comparator.
    Lane lane(std::uint8_t source, int level = 0) const;
    // Logic state of a source at each sample, with the lane's hysteresis.
    std::vector<std::uint8_t> states(const Lane& l) const;
    double period() const { return in.sample_period_ps; }
};

// Crossings of a lane's level over the whole block. A crossing counts only after the signal
// has been the hysteresis beyond the level on the other side since the previous crossing,
// so noise around the level does not produce new crossings; with no hysteresis every
// crossing counts.
std::vector<Crossing> crossings(const Lane& l, std::size_t count);

Hit hit_at(const Crossing& c);
// The first sample at or after time t (in samples), or none past the block.
bool hit_at_time(double t, std::size_t count, Hit& out);

// Time conditions of register 518: 0 greater than the minimum, 1 less than the maximum,
// 2 inside both, 3 outside both (or none where the type says so).
bool time_condition(std::uint16_t cond, double t_ps, double min_ps, double max_ps);

// Per type; each returns every candidate of the block in time order.
std::vector<Hit> eval_edge(const Context& c);
std::vector<Hit> eval_pulse(const Context& c);
std::vector<Hit> eval_slope(const Context& c);
std::vector<Hit> eval_runt(const Context& c);
std::vector<Hit> eval_window(const Context& c);
std::vector<Hit> eval_delay(const Context& c);
std::vector<Hit> eval_timeout(const Context& c);
std::vector<Hit> eval_duration(const Context& c);
std::vector<Hit> eval_setup_hold(const Context& c);
std::vector<Hit> eval_nth_edge(const Context& c);
std::vector<Hit> eval_pattern(const Context& c);

} // namespace osc::sim::trig
