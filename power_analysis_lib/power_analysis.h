#pragma once
// Power-analysis computations on the measurement library's sources: power quality, inrush,
// ripple, two-pair power ratio and excursion time; Rds(on), switching loss, slew rate and
// turn-on/turn-off times edge by edge; current harmonics against IEC 61000-3-2.
//
// Callers hold the measurement engine lock (meas_engine) around a computation, as every user
// of the measurement library does. Results go to one table of 32 entries and four harmonics
// blocks; readers on other threads take whole entries and whole blocks (each computation
// publishes its results at once, so a reader never sees a table or a block half refilled).
//
// A channel is a measurement-source index; a sample is an ADC code as float, FLT_MAX marking
// an invalid one; the value of code x is (x - centre) x scale of its source.
#include <cstdint>

constexpr int PA_RESULT_COUNT = 32;

// Entries of the result table (the power-analysis items of the measurement item table use
// 0..27).
enum : int {
    PA_VCREST = 0, PA_VRMS = 1, PA_VCREST_FACTOR = 2, PA_ICREST = 3, PA_IRMS = 4, PA_ICREST_FACTOR = 5,
    PA_ACTIVE_POWER = 6, PA_REACTIVE_POWER = 7, PA_APPARENT_POWER = 8, PA_POWER_FACTOR = 9, PA_PHASE_ANGLE = 10,
    PA_INRUSH = 11, PA_RDS = 12, PA_SWITCHING_CNT = 13, PA_POWER_TON = 14, PA_POWER_TCOND = 15, PA_POWER_TOFF = 16,
    PA_POWER_TOTAL = 17, PA_ENERGY_TON = 18, PA_ENERGY_TCOND = 19, PA_ENERGY_TOFF = 20, PA_ENERGY_TOTAL = 21,
    PA_SLEW_RATE_V = 22, PA_SLEW_RATE_I = 23, PA_RIPPLE_PKPK = 24, PA_RIPPLE_RMS = 25, PA_TURN_ON = 26,
    PA_TURN_OFF = 27, PA_EXCURSION_TIME = 28, PA_PAIR1_POWER = 29, PA_PAIR2_POWER = 30, PA_POWER_RATIO = 31,
};

struct pa_result_entry {
    uint8_t valid;
    float value;
};

// ---- Result table ------------------------------------------------------------------------
// 0 when out is null or index > 31; else the entry's valid flag, and its value in *out when valid.
int pa_get_result(int index, float* out);
// The whole table as one computation left it.
void pa_copy_results(pa_result_entry out[PA_RESULT_COUNT]);
void pa_set_result(int index, float value);
void pa_set_result_valid(int index, uint8_t flag);
uint8_t pa_result_valid(int index);
float pa_result_value(int index);
void pa_clear_results();

// ---- Levels and averages (nonzero = success) ----------------------------------------------
int pa_power_quality(uint8_t voltage, uint8_t current);  // entries 0..10
int pa_inrush(uint8_t current);                          // entry 11
int pa_ripple(uint8_t channel);                          // entries 24, 25
int pa_efficiency(uint8_t a, uint8_t b, uint8_t c, uint8_t d);  // entries 29..31
int pa_excursion_time(uint8_t channel, float half_width);       // entry 28
// The steps of the above on the table as it stands (no clearing, no channel check; the
// statistics of the channels must have been run in the same cycle).
int pa_peak(uint8_t channel, int is_voltage);
int pa_rms(uint8_t channel, int is_voltage);
int pa_crest_factor(int is_voltage);
int pa_real_power(uint8_t voltage, uint8_t current);
int pa_apparent_power();
int pa_reactive_power();
int pa_power_factor();
int pa_phase_angle();
int pa_pair_power_mean(uint8_t a, uint8_t b);
int pa_pair_power(uint8_t c, uint8_t d);
int pa_power_ratio();

// ---- Edge-based computations ----------------------------------------------------------------
int pa_rds_on(uint8_t voltage, uint8_t current);  // entry 12
// Entries 13..21. absolute 0: v_ref and i_ref are percent of each channel's MIN..MAX span,
// else levels in codes. conduction: 0 V x I, 1 I^2 x rds_on, 2 I x vce_sat, other: none.
int pa_switching_loss(uint8_t voltage, uint8_t current, int absolute, int conduction, float v_ref, float i_ref,
                      float rds_on, float vce_sat);
// Entries 22 (voltage) and 23 (current); edge 0 rising, 1 falling (falling slopes negative).
int pa_slew_rate(uint8_t voltage, uint8_t current, int edge);
int pa_edge_slew_rate(uint8_t channel, int edge, int is_voltage);
// Entries 26 and 27; input_type 0 lets the input count in either polarity, else positive only.
int pa_turn_on_off(uint8_t input, uint8_t output, int input_type);
int pa_turn_on_time(uint8_t input, uint8_t output, int input_type);
int pa_turn_off_time(uint8_t input, uint8_t output, int input_type);

// ---- Current harmonics ----------------------------------------------------------------------
constexpr int PA_HARMONICS = 40;
constexpr int PA_HARMONICS_FFT_LEN = 32768;
constexpr int PA_HARMONICS_SPECTRUM = 16384;

enum : int32_t { PA_NON_SPEC = 0, PA_FAIL = 1, PA_PASS = 2, PA_MARGIN = 3, PA_ERROR = 4 };

struct pa_harmonics_config_rec {
    uint8_t compute_spectrum;   // 1: from the current channel's samples
    uint8_t fixed_fundamental;  // 1: the fundamental below; 0: found in the spectrum
    float fundamental;          // Hz
    int32_t format;             // spectrum given: 0 dB, 1 linear
    const float* spectrum;      // spectrum given (compute_spectrum 0)
    int32_t points;
    float first_frequency;
    float highest_frequency;
    double spacing;
    uint64_t reserved;          // set to 0
    float power_factor;         // FLT_MAX: none
    float active_power;         // W; FLT_MAX: none
};

struct pa_harmonics_block {
    float amplitude[PA_HARMONICS];       // A rms; FLT_MAX: none
    float limit[PA_HARMONICS];           // A; FLT_MAX: no limit
    float margin[PA_HARMONICS];          // % of the limit
    float relative[PA_HARMONICS];        // class D: mA/W
    float relative_limit[PA_HARMONICS];  // class D: mA/W
    float relative_margin[PA_HARMONICS];
    int32_t status[PA_HARMONICS];
    uint8_t pass;
    float thd;          // %
    float fundamental;  // Hz; 0: no result
};

int pa_harmonics_config(const pa_harmonics_config_rec* rec);
// Class 0..3 = IEC 61000-3-2 A..D; 0 for a class above 3.
int pa_current_harmonics(uint8_t channel, int cls);
// Copies block [cls]; 0 when dst is null, cls > 3 or the block holds no result.
int pa_get_harmonics(int cls, pa_harmonics_block* dst);
// The steps of pa_current_harmonics on block [cls] alone (0 for a class above 3): the
// amplitudes and fundamental, the class limits, the margins, the grades, the thd, and the
// empty state.
int calc_harmonic_curr_val(uint8_t channel, int cls);
int pa_limits_class_a();
int pa_limits_class_b();
int pa_limits_class_c();
int pa_limits_class_d();
int pa_harmonics_margins(int cls);
int pa_harmonics_status(int cls);
int pa_harmonics_thd(int cls);
int pa_harmonics_reset(int cls);
