#pragma once
// Data shared between the measurement library and its callers. Levels are ADC codes held
// as floats, positions are sample indexes held as floats. A level that could not be found
// is FLT_MAX, a position or count that could not be found is -1.0; both are tested by
// equality (meas_val_invalid, meas_pos_invalid).

#include <cfloat>
#include <cstdint>

constexpr int MEAS_MAX_DATA_LEN = 25000;  // samples sorted per analysis, float-histogram bins
constexpr int MEAS_MAX_EDGES = 20480;     // entries of the edge list and of the gap list
constexpr int MEAS_PARAM_COUNT = 93;      // entries of a source's parameter table
constexpr int MEAS_LEVEL_PARAM_COUNT = 32; // entries 0..31 are levels, the rest positions/counts
constexpr int MEAS_TYPE_COUNT = 58;       // library types, slots of a result record
constexpr int MEAS_ITEM_COUNT = 84;       // 56 measurement items and 28 power-analysis items
constexpr int MEAS_MEAS_ITEM_COUNT = 56;
constexpr float MEAS_INVALID_LEVEL = FLT_MAX;
constexpr float MEAS_INVALID_POS = -1.0f;

// Level-method codes for top and base.
enum : uint32_t { MEAS_LEVEL_AUTO = 0, MEAS_LEVEL_HISTOGRAM = 1, MEAS_LEVEL_EXTREME = 2 };
// Edge kinds of the edge list; setup/hold edge codes (0 rising, 1 falling, 2 either).
enum : int32_t { MEAS_EDGE_RISING = 1, MEAS_EDGE_FALLING = 2 };
enum : uint32_t { MEAS_SH_RISING = 0, MEAS_SH_FALLING = 1, MEAS_SH_EITHER = 2 };

struct meas_thresh_cfg {
    uint8_t hysteresis;   // percent of the amplitude
    uint32_t absolute;    // 0: thresholds in percent of the amplitude, 1: in volts
    double upper;
    double middle;
    double lower;
};

struct meas_common_resources {
    uint8_t channel_count;           // number of sources
    uint16_t max_adc;                // number of ADC codes; codes 0 .. max_adc - 1 are valid
    const meas_thresh_cfg* thresh;   // channel_count entries
    uint64_t level_methods;          // top method in the low half, base method in the high half
    double burst_idle_time;          // seconds
    uint32_t burst_polarity;         // 1: idle gaps are high intervals
    uint64_t setup_hold_edges;       // clock edge code in the low half, data edge code in the high half
};

inline uint64_t meas_pack_pair(uint32_t low, uint32_t high) { return uint64_t(low) | (uint64_t(high) << 32); }

struct meas_source_info {
    const float* data;   // ADC codes (analog) or 0/1 (digital); FLT_MAX marks a missing point
    uint32_t start;      // first sample to analyse
    uint32_t end;        // one past the last
    uint32_t ref_pos;    // trigger point, picks the edges at the reference
    double dt;           // sample interval, s
    double scale;        // volts per ADC code (0 for digital)
    double offset;       // volts (0 for digital)
    float zero;          // ADC code of the vertical centre
    const float* mid_data; // display mid-line, one point per display column
    uint32_t mid_start;
    uint32_t mid_end;
    double mid_dt;       // display point interval, s
    uint8_t inverted;
    uint8_t digital;
};

struct meas_edge {
    int32_t kind;   // MEAS_EDGE_RISING or MEAS_EDGE_FALLING, alternating along the list
    uint32_t pos;   // sample index into the source's data
};

struct meas_gap {
    uint32_t length;  // samples between two neighbouring edges
    int32_t high;     // 1 when the gap follows a rising edge
};

struct meas_float_bin {
    double bin;     // bin number n covers values [5n, 5n + 5)
    int32_t count;
    double sum;
};

// Best plateau windows of one level region (see the float-path top/base search).
struct meas_plateau_region {
    float peak_count;  // record A: largest centre-bin count ...
    float peak_mean;   // ... and the mean value of its window
    float density;     // record B: largest window density ...
    float density_mean;
    uint32_t set;      // 1 once a window of the region was seen
};

struct meas_plateau_results {
    meas_plateau_region lower;
    meas_plateau_region upper;
    float n_peak;      // positions whose centre bin holds samples
    float n_density;   // positions with a positive density
};

// Per-source analysis work area. The three per-code arrays are allocated separately; a
// copy of the work area shares them with the original.
struct meas_work_area {
    float max;
    float min;
    uint32_t bin_count;
    meas_float_bin bins[MEAS_MAX_DATA_LEN];
    meas_plateau_results plateau;
    int32_t* code_count;
    double* code_sum;
    float* code_smoothed;
    meas_edge edges[MEAS_MAX_EDGES];
    int32_t edge_count;
    int32_t rise_count;
    int32_t fall_count;
    int32_t cycle_count;
    uint32_t burst_width;
    uint32_t burst_idle;
    uint32_t burst_period;
    uint32_t burst_count;
    int32_t gap_count;
    meas_gap gaps[MEAS_MAX_EDGES];
};

struct meas_level_stats {
    float max, min, pk_pk, top, base, amplitude;
    float count, sum, sum_sq;
};

struct meas_result_slot {
    uint8_t valid;
    float value;
};

struct meas_peak {
    float magnitude;
    int32_t bin;
    float frequency;
};

struct meas_cycle_entry {
    int32_t start;
    int32_t end;
    float value;
};

struct meas_item {
    uint32_t kind;       // 2 measurement item, 3 power-analysis item
    const char* name;    // keyword in the MeasureParam.txt language package
    uint32_t packed;     // bits 0-7 library type, 8-15 per-cycle list group, 16-23 two-source flag
    uint32_t unit;       // index into the value formatter's unit table
    uint32_t flags;      // MEAS_ITEM_LEVEL, MEAS_ITEM_AREA, MEAS_ITEM_COUNT_VALUE
    const char* icon;
};

enum : uint32_t { MEAS_ITEM_LEVEL = 0x1, MEAS_ITEM_AREA = 0x2, MEAS_ITEM_COUNT_VALUE = 0x100 };
constexpr uint32_t MEAS_ITEM_KIND_MEAS = 2;
constexpr uint32_t MEAS_ITEM_KIND_POWER = 3;
constexpr uint32_t MEAS_GROUP_NONE = 8;

inline uint32_t meas_item_type(const meas_item& it) { return it.packed & 0xffu; }
inline uint32_t meas_item_group(const meas_item& it) { return (it.packed >> 8) & 0xffu; }
inline bool meas_item_two_sources(const meas_item& it) { return ((it.packed >> 16) & 0xffu) != 0; }
