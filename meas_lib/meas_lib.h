#pragma once
// The measurement library: plain functions over per-source tables, addressed by source
// number. It has no thread and no lock; callers hold meas_engine_mutex around a whole
// sequence of set source, analyse and read results.
//
// Unless noted, functions return 1 for success and 0 for failure, and refuse a source at
// or above the channel count given to common_resources_init.

#include "meas_lib/meas_types.h"

#include <cstdint>

// ---- Library instance ----------------------------------------------------------------
// All functions act on the selected library instance; by default the process-wide one.
// A fresh instance (for tests or a separate engine) starts uninitialised; each instance
// accepts common_resources_init once.
struct MeasContext;
MeasContext* meas_context_create();
void meas_context_destroy(MeasContext* ctx);
// Selects ctx (null: the process-wide instance) and returns the previous selection.
MeasContext* meas_context_select(MeasContext* ctx);

// ---- Data model, configuration and accessors -----------------------------------------
int common_resources_init(const meas_common_resources* res);
int meas_set_thresh_cfg(uint8_t src, const meas_thresh_cfg* cfg);
int meas_get_thresh_cfg(uint8_t src, meas_thresh_cfg* out);
void meas_set_level_methods(uint64_t methods);
uint64_t meas_get_level_methods();
void meas_set_burst_cfg(double idle_time, uint32_t polarity);
void meas_get_burst_cfg(double* idle_time, uint32_t* polarity);
void meas_set_setup_hold_edges(uint64_t edges);
uint64_t meas_get_setup_hold_edges();
int meas_set_source(uint8_t src, const meas_source_info* info);
int meas_reset_source(uint8_t src);
void meas_reset_analysis(uint8_t src);

// Parameter table: a source or index out of range reads the index's marker (FLT_MAX for
// levels 0..31, -1.0 otherwise) and refuses the write.
float meas_param_get(uint8_t src, int index);
int meas_param_set(uint8_t src, int index, float value);

uint8_t meas_channel_count();
uint16_t meas_max_adc();
uint32_t meas_adc_unit();

// Source accessors; a source out of range reads null / 0.
const float* meas_src_data(uint8_t src);
uint32_t meas_src_start(uint8_t src);
uint32_t meas_src_end(uint8_t src);
uint32_t meas_src_ref_pos(uint8_t src);
double meas_src_dt(uint8_t src);
double meas_src_scale(uint8_t src);
double meas_src_offset(uint8_t src);
float meas_src_zero(uint8_t src);
const float* meas_src_mid_data(uint8_t src);
uint32_t meas_src_mid_start(uint8_t src);
uint32_t meas_src_mid_end(uint8_t src);
double meas_src_mid_dt(uint8_t src);
uint8_t meas_src_is_digital(uint8_t src);
// The zero-volt code: zero - offset / volts-per-code.
double meas_src_zero_volt_code(uint8_t src);

// Copies the source's whole work area (the per-code arrays are shared, not copied).
int meas_copy_work_area(uint8_t src, meas_work_area* out);
// Read-only view of a source's work area; null for a source out of range.
const meas_work_area* meas_work_area_of(uint8_t src);
// Level statistics of the last analysis; 0 for a source out of range.
int meas_get_level_stats(uint8_t src, meas_level_stats* out);
// Result slot of a library type; {0, 0} out of range.
meas_result_slot meas_result_get(uint8_t src, int type);

int meas_pos_invalid(float v);
int meas_val_invalid(float v);
// Index of the largest (smallest) sample scanning from `from` towards `to`, `to` excluded;
// the later one in scan order wins a tie.
int meas_argmax(const float* data, int from, int to, int* index);
int meas_argmin(const float* data, int from, int to, int* index);

// ---- Analysis (level statistics and histograms) --------------------------------------
int meas_statistics(uint8_t src);
int calcu_statis_histogram(uint8_t src);
int wave_statistics(uint8_t src, const float* data, uint32_t first, uint32_t end);
int infinite_wave_statistics(uint8_t src, const float* sorted, uint32_t first, uint32_t count);
void meas_calc_level_params(uint8_t src);
void meas_moving_average(const int32_t* counts, float* smoothed, int lo, int hi, int w);

// ---- Top and base --------------------------------------------------------------------
void meas_calc_top_base(uint8_t src);
void meas_calc_top_base_float(uint8_t src);
float meas_hist_peak_level(uint8_t src, int a, int b, uint32_t method);
float meas_bin_peak_level(uint8_t src, int upper_region, uint32_t method);

// ---- Edges and time parameters -------------------------------------------------------
int meas_find_edges(uint8_t src, const float* data, uint32_t start, uint32_t end);
int meas_find_digital_edges(uint8_t src, const float* data, uint32_t start, uint32_t end);
void meas_calc_time_params(uint8_t src);
int calcu_digital_time_params(uint8_t src);
// Entry of that kind at the middle of the edge list, or -1; its position and the positions of
// its neighbours (the source's start and end index at the ends of the list).
int meas_middle_edge(uint8_t src, int kind, float* pos, float* prev, float* next);
float meas_edge_at_ref(uint8_t src, int kind, float ref_pos);
// Interpolated crossing of `level` searching from `from` towards `to` (excluded); -1 when none.
float meas_rise_crossing(const float* data, int from, int to, float level, float guard);
float meas_fall_crossing(const float* data, int from, int to, float level, float guard);
int meas_edge_details(uint8_t src, int kind);
void meas_pick_cycle(uint8_t src, float* start, float* middle, float* end);
void meas_count_pos_pulses(uint8_t src);
void meas_count_neg_pulses(uint8_t src);
// First burst start, its end, start of the idle gap after it, next burst start.
int meas_find_burst(uint8_t src, float out[4]);

// A peak-detect record (pairs of points holding the smallest, then the largest sample of the
// pair's span) put in the order the signal ran, so that its edges are the signal's: a pair
// that spans a fall gives its larger value first. Every value stays; 1 when the record holds
// such pairs, 0 when it is no pair record (left as it was).
int meas_order_min_max_pairs(float* data, uint32_t count);

// ---- Results by library type, indicator lines, per-cycle lists ------------------------
int meas_calc_item(uint8_t src1, uint8_t src2, int type, float* out);
int meas_calc_indicator(uint8_t src1, uint8_t src2, int type, float x[4], float y[4]);

// Edge positions used by the time and two-source types (and their indicator lines); -1
// when there is none.
struct meas_pulse_marks {
    float start;
    float end;
};
meas_pulse_marks meas_pos_pulse_marks(uint8_t src);
meas_pulse_marks meas_neg_pulse_marks(uint8_t src);
struct meas_edge_pair {
    float clock;       // tA, the clock edge of source 1
    float data_before; // tB, the data edge of source 2 at or before it
    float data_after;  // tN, the opposite data edge at or after it
};
// Setup/hold pairing for the configured edge codes; 0 when no combination pairs.
int meas_pair_edges(uint8_t clock_src, int clock_kind, uint8_t data_src, int data_kind, meas_edge_pair* out);
int meas_setup_hold_pair(uint8_t clock_src, uint8_t data_src, meas_edge_pair* out);
float meas_first_edge_in(uint8_t src, int kind);
// Edge of source 1 and of source 2 that the edge-to-edge types 46..53 measure between.
int meas_edge_to_edge_marks(uint8_t src1, uint8_t src2, int type, float* t1, float* t2);
float meas_last_edge_in(uint8_t src, int kind);
float meas_nearest_rise_delay(uint8_t src, float pos);
float meas_nearest_fall_delay(uint8_t src, float pos);

enum : int {
    MEAS_LIST_PERIOD = 0,
    MEAS_LIST_FREQUENCY = 1,
    MEAS_LIST_RISE_TIME = 2,
    MEAS_LIST_FALL_TIME = 3,
    MEAS_LIST_POS_WIDTH = 4,
    MEAS_LIST_NEG_WIDTH = 5,
    MEAS_LIST_POS_DUTY = 6,
    MEAS_LIST_NEG_DUTY = 7,
};
int meas_calc_cycle_list(uint8_t src1, uint8_t src2, int list_type);
void meas_cycle_list_clear();
int meas_cycle_list_count();
const meas_cycle_entry* meas_cycle_list_data();
void meas_cycle_list_extremes(meas_cycle_entry* largest, meas_cycle_entry* smallest, float* mean);
int meas_cycle_list_period(uint8_t src, int frequency);
int meas_cycle_list_edge_time(uint8_t src, int falling);
int meas_cycle_list_width(uint8_t src, int negative);
int meas_cycle_list_duty(uint8_t src, int negative);
// Names the trend of the measurement settings calls the same list by.
int meas_trend_calc(uint8_t src1, uint8_t src2, int trend_index);
int meas_trend_count();
const meas_cycle_entry* meas_trend_points();
void meas_trend_extremes(meas_cycle_entry* first, meas_cycle_entry* second, float* summary);

// ---- Spectral routines, shape classification, sine fit -------------------------------
constexpr int MEAS_SHAPE_FFT_LEN = 8192;
enum : int {
    MEAS_SHAPE_FEW_PERIODS = 0,
    MEAS_SHAPE_SINE = 1,
    MEAS_SHAPE_UNDETERMINED = 2,
    MEAS_SHAPE_WEAK_HARMONICS = 3,
    MEAS_SHAPE_SQUARE = 4,
    MEAS_SHAPE_TRIANGLE = 5,
    MEAS_SHAPE_SAWTOOTH = 6,
};
// The 8192-point shape window (Taylor, four nearly constant sidelobes at -30 dB).
const float* meas_shape_window();
void meas_window_blackman(double* w, int n);
void meas_spectrum(const float* samples, float* magnitudes, int n);
int meas_fft_magnitude(const float* samples, float* magnitudes, int n);
int meas_find_peaks(const float* magnitudes, int m, meas_peak* peaks, int r, float spacing);
int meas_top_peaks(const meas_peak* peaks, int n, meas_peak* out, int k);
int meas_find_harmonic(const meas_peak* peaks, int n, const meas_peak* fundamental, meas_peak* out, int h);
int meas_classify_shape(uint8_t src, float* f0);
int meas_sine_fit(const float* samples, int n, float* frequency, float* amplitude, float* phase, float* offset,
                  float* residual, float guess, float sample_rate, float lower_offset, float upper_offset);

// ---- Item table ----------------------------------------------------------------------
extern const meas_item meas_item_table[MEAS_ITEM_COUNT];
