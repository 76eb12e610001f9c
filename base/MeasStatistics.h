#pragma once
// Running statistics of one measured quantity over a sliding window of its latest readings:
// current, minimum, maximum, mean, standard deviation, a histogram of the window and a
// 20-second trend. Readings are rounded to their displayed precision first, so that the
// histogram counts the values the user sees. No lock of its own: owners add and readers copy
// under the owner's lock.
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace osc {

// What the records ask of the value formatter above them, filled whole once at start-up
// (meas_statistics_rounding() in usr_lib/meas_rounding.cpp), before any record takes a
// reading. Empty, readings are taken as they are.
struct MeasStatisticsLinks {
    // Rounds a reading to the text the formatter shows for (digits, digits2, flag) and reads
    // it back.
    std::function<float(float value, int digits, int digits2, bool flag)> round;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MeasStatisticsLinks;
        OSC_FILLS(round);
    }
};

class MeasStatistics {
  public:
    // The records' links, shared by all.
    static MeasStatisticsLinks& links();

    struct TrendPoint {
        float value;
        std::int64_t time_ms; // monotonic clock
    };

    static constexpr int kDefaultLimit = 100;
    static constexpr int kUnlimited = -1;  // every value since the last clear (all bits set)
    // The same window as the settings give it: an unsigned length with every bit set.
    static constexpr std::uint32_t kUnlimitedBits = 0xFFFFFFFFu;
    // Room kept for a limited window, so that adding a value does not allocate.
    static constexpr std::size_t kReserved = 10000;
    // Values an unlimited record stores at most; mean, deviation, minimum and maximum still
    // cover every value since the last clear.
    static constexpr std::size_t kUnlimitedStore = 100000;
    static constexpr std::int64_t kTrendSpanMs = 20'000;

    MeasStatistics(int digits, int digits2, bool flag);

    // Adds one reading; returns the new deviation, or the square of the value while the
    // window holds fewer than two distinct values. Non-finite readings are skipped (the record
    // is left as it is).
    float add(float value);
    // Empties the record and sets the window length (at least 1; a negative length: no limit).
    void reset(int limit);
    // reset() with an unsigned window length (kUnlimitedBits, or any length past the signed
    // range: no limit), and a limited window of at most kReserved values gets exactly kReserved
    // values of room (a larger store is given back first). A signed -1 converts to
    // kUnlimitedBits.
    void set_limit(std::uint32_t limit);
    // Empties the record, keeping the window length.
    void clear() { reset(limit); }

    std::int32_t count = 0;
    std::int32_t limit = kDefaultLimit;
    float current = 0;
    float max = 0;
    float min = 0;
    float mean = 0;
    float deviation = 0;
    float sum = 0;
    float sum_sq = 0;
    std::int32_t digits;
    std::int32_t digits2;
    bool flag;
    std::vector<float> window;               // oldest first
    std::map<float, std::int32_t> histogram; // value -> occurrences in the window
    std::deque<TrendPoint> trend;            // oldest first

  private:
    void recompute();
    void forget(float v);  // one occurrence of v leaves the histogram
    void publish();

    // The window's moments in double precision: single-precision running sums cancel for
    // large values with small spread.
    double sum_d_ = 0;
    double mean_d_ = 0;
    double m2_d_ = 0; // sum of squared deviations from the mean
    std::int64_t updates_since_recompute_ = 0;
    // An unlimited record that dropped stored values: window and histogram cover only the
    // newest values, the moments and the extremes below cover all.
    bool truncated_ = false;
    float run_min_ = 0;
    float run_max_ = 0;
};

} // namespace osc
