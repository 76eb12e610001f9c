#pragma once
// The 46 horizontal scales, 1 ps (index 0) to 1000 s (index 45) per division in 1-2-5
// steps, and per scale the pre-sample entry: how many ADC samples the hardware merges into
// one stored sample at the sample interval last used for it. Entries are filled on demand;
// reads and writes of an entry and of the cached index go through one leaf lock of the
// table, never held while the table asks the acquisition for depths or intervals.
#include <cstdint>
#include <utility>

inline constexpr int kXScaleCount = 46;

enum XScaleIndex : std::int8_t {
    XSCALE_1PS = 0, XSCALE_2PS, XSCALE_5PS, XSCALE_10PS, XSCALE_20PS, XSCALE_50PS,
    XSCALE_100PS, XSCALE_200PS, XSCALE_500PS, XSCALE_1NS, XSCALE_2NS, XSCALE_5NS,
    XSCALE_10NS, XSCALE_20NS, XSCALE_50NS, XSCALE_100NS, XSCALE_200NS, XSCALE_500NS,
    XSCALE_1US, XSCALE_2US, XSCALE_5US, XSCALE_10US, XSCALE_20US, XSCALE_50US,
    XSCALE_100US, XSCALE_200US, XSCALE_500US, XSCALE_1MS, XSCALE_2MS, XSCALE_5MS,
    XSCALE_10MS, XSCALE_20MS, XSCALE_50MS, XSCALE_100MS, XSCALE_200MS, XSCALE_500MS,
    XSCALE_1S, XSCALE_2S, XSCALE_5S, XSCALE_10S, XSCALE_20S, XSCALE_50S, XSCALE_100S,
    XSCALE_200S, XSCALE_500S, XSCALE_1000S,
};

// Fastest scale of the scan display's neighbour: above it the display scans or rolls.
inline constexpr int kXScaleScanCeiling = XSCALE_50MS;

constexpr double x_scale_time_ps(int index) {
    if (index < 0 || index >= kXScaleCount)
        return 0;
    constexpr double kMantissa[3] = {1, 2, 5};
    double t = kMantissa[index % 3];
    for (int d = 0; d < index / 3; ++d)
        t *= 10;
    return t;
}

static_assert(x_scale_time_ps(18) == 1e6 && x_scale_time_ps(26) == 5e8 && x_scale_time_ps(45) == 1e15);

// One table entry as last calculated.
struct XScaleEntry {
    const char* label = "";
    double time = 0;              // ps per division
    double time_copy = 0;         // time at the last calculation
    std::int64_t sample_time = 0; // ADC sample interval of the last calculation, ps
    std::int64_t merge = 0;       // ADC samples per stored sample (0: never calculated)
    double real_sample_time = 0;  // interval of the stored samples, ps
};

const char* get_scale_label(int index);
double get_scale_table_time(int index);
// {time per point, time} for a number of points per division.
std::pair<double, double> get_scale_table_time_per_point(int index, double points_per_div);
// First index whose time is at least t - 1 ps; 45 above the table.
std::int8_t find_scale_index(double t);
// Highest index >= 1 whose time is at most t + 1 ps; 0 when there is none.
std::int8_t find_scale_index_below(double t);

// Entry columns. An entry that has never been calculated is calculated first when the
// acquisition is linked; a merge is never 0 (1 when nothing can be calculated yet).
std::int64_t get_scale_merge(int index);
double get_scale_real_sample_time(int index);
double get_scale_sample_time(int index);
XScaleEntry get_scale_entry(int index);
std::int8_t get_cached_scale_index();

// Recalculates the entry of the current channel's main scale when the acquisition is linked.
void refresh_pre_sample();
// Recalculates the current entry; pushes the full re-synchronisation when it changed.
void update_current_pre_sample();
// Calculates one entry for a depth, screen points, points per division and ADC sample
// interval (ps); true when the entry changed.
bool calculate_pre_sample_new(int index, std::int64_t depth, std::int64_t points,
                              std::int64_t points_per_div, double sample_interval);
// Merge that the hardware supports for `b` ADC samples per point when `a` stored samples
// per point are available, `real_sample` the sample rate in units of 156.25 MSa/s.
std::int64_t calulate_real_pre_sample(std::int64_t a, std::int64_t b, std::int64_t real_sample);

// Entries back to never calculated and the cached index to 27 (tests).
void reset_scale_table();
