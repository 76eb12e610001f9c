#pragma once
// Private state of one measurement-library instance. Only the library's sources include
// this header; callers see the functions of meas_lib.h.

#include "meas_lib/meas_lib.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

struct MeasFreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Double-precision sums behind the float level statistics: large sums of codes around
// mid-scale cancel badly in single precision.
struct MeasSums {
    double count = 0.0;
    double sum = 0.0;
    double sum_sq = 0.0;
    double area_pos = 0.0; // sum of (x - zero-volt code) over samples above it
    double area_neg = 0.0; // ... below it
};

struct MeasContext {
    bool initialised = false;
    uint8_t channel_count = 0;
    uint16_t max_adc = 0;
    uint32_t top_method = 0;
    uint32_t base_method = 0;
    double burst_idle_time = 0.0;
    uint32_t burst_polarity = 0;
    uint32_t clock_edge = 0;
    uint32_t data_edge = 0;

    // channel_count + 1 entries each.
    std::vector<meas_thresh_cfg> thresh;
    std::vector<meas_source_info> src;
    std::unique_ptr<meas_work_area, MeasFreeDeleter> work;
    std::vector<std::unique_ptr<int32_t, MeasFreeDeleter>> code_count;
    std::vector<std::unique_ptr<double, MeasFreeDeleter>> code_sum;
    std::vector<std::unique_ptr<float, MeasFreeDeleter>> code_smoothed;
    std::vector<meas_level_stats> stats;
    std::vector<MeasSums> sums;
    std::vector<std::array<float, MEAS_PARAM_COUNT>> params;
    std::vector<std::array<meas_result_slot, MEAS_TYPE_COUNT>> results;

    // Scratch of one analysis call, sized once.
    std::vector<float> sorted;
    // Interleaved partial histograms of the code pass (kHistLanes x codes), so that
    // neighbouring samples of one code do not wait on each other's update.
    static constexpr int kHistLanes = 4;
    std::vector<int32_t> lane_count;
    std::vector<double> lane_sum;
    // Fraction sums of the codes from 1 up in units of 2^-23 (exact integers: the fractions of
    // such a code are multiples of its ulp, at least 2^-23): lane by lane like lane_count, each
    // entry with its count of samples packed above the sum, and per code once emptied.
    std::vector<int64_t> lane_frac;
    std::vector<int64_t> code_frac;
    // Occupied bins of the float path's plateau grid (at most one per sorted sample).
    std::vector<long> grid_bin;
    std::vector<double> grid_count_prefix;
    std::vector<double> grid_sum_prefix;

    // The per-cycle value list, shared by all sources.
    std::vector<meas_cycle_entry> cycle_list;
    meas_cycle_entry cycle_largest{};
    meas_cycle_entry cycle_smallest{};
    float cycle_mean = 0.0f;

    bool source_ok(uint8_t s) const { return initialised && s < channel_count; }
    meas_work_area& wa(uint8_t s) { return work.get()[s]; }
    float* p(uint8_t s) { return params[s].data(); }
};

MeasContext& meas_ctx();

// Error lines: bold red prefix with the function and line, then the details.
#define MEAS_ERROR(fmt, ...)                                                                    \
    std::printf("\033[1;31m[%s(%d)] Error:\033[1;31m" fmt "\n", __func__, __LINE__, ##__VA_ARGS__)

// A sample that carries no value: the FLT_MAX marker of a missing point, or anything that
// is not a finite number.
inline bool meas_sample_missing(float x) { return x == FLT_MAX || !std::isfinite(x); }

// The code of an absolute level in volts: the inverse of the volts of a code,
// (code - zero) * scale + offset, so that the channel's position counts as it does there.
// The caller makes sure the scale is not 0.
inline double meas_volts_to_code(const meas_source_info& in, double volts) {
    return double(in.zero) + (volts - in.offset) / in.scale;
}

// Library-internal steps shared between the source files.
void meas_clear_work_area(uint8_t src);
void meas_plateau_search(uint8_t src, const float* sorted, uint32_t count);
