#pragma once
// One sampled record (a DDR record, a channel's sample buffer or a 1000-column display
// record) and, once mapped from another record, which source points feed which of its
// points at which decimation ("sample") or interpolation ("insert") ratio. Positions are
// point indices from the start of each record, times are picoseconds; the trigger is the
// point both records share. Plain data, copied by value.
//
// Mapping is three calls on the destination record: init_zoom_info (describe it from the
// timebase: the acquisition's, core/acquire/zoom_info_init.h), calculate_sample_and_insert_ratio
// (choose the ratio against the source) and calculate_sample_and_insert_range (choose the
// overlapping windows), which need nothing but the two records.
#include <cstdint>

struct DATA_ZOOM_INFO {
    std::int32_t bValid = 0;         // 0 invalid, 1 valid, 2 valid and taken in scan mode
    std::int64_t DataDepth = 0;      // points in the record
    double SampleTime = 0;           // ps between two points
    double ScaleTime = 0;            // ps per horizontal division
    double TrigTime = 0;             // trigger time position, ps
    std::int64_t Start = 0;          // first usable index
    std::int64_t Trigger = 0;        // index of the trigger point
    std::int64_t End = 0;            // one past the last usable index
    std::int64_t Left = 0;           // first index that receives source data
    std::int64_t Right = 0;          // one past the last index that receives source data
    std::int64_t insert_remove = 0;  // points dropped at the left after aligned interpolation
    std::int64_t FromLeft = 0;       // source index feeding Left
    std::int64_t FromTrigger = 0;    // source index of the trigger point
    std::int64_t FromRight = 0;      // one past the last source index used
    double sample = 0;               // source points per destination point (1 when interpolating)
    double insert = 0;               // destination points per source point (1 when decimating)

    void clear() { *this = DATA_ZOOM_INFO{}; }
    // Chooses decimation or interpolation against `src` for `points` screen points;
    // returns the new Trigger.
    std::int64_t calculate_sample_and_insert_ratio(const DATA_ZOOM_INFO& src, std::int64_t points,
                                                   bool allow_insert);
    // Chooses the overlapping windows; false (and invalid) when they do not overlap or an
    // input is unusable.
    bool calculate_sample_and_insert_range(const DATA_ZOOM_INFO* src, bool align, double align_step,
                                           int margin, bool filter_border, bool force_align);
    bool is_valid() const { return bValid != 0; }
    bool is_scan() const { return bValid == 2; }
    void set_valid(int v) { bValid = v; }
    void copy_from(const DATA_ZOOM_INFO& other) { *this = other; }
    // Samples per second; 0 without a sample time.
    double get_sample_rate() const { return SampleTime != 0 ? 1e12 / SampleTime : 0; }
    std::int64_t src_to_dst_index(std::int64_t j, bool always_scale) const;
    void center_decimation_window(const DATA_ZOOM_INFO& src);
};
