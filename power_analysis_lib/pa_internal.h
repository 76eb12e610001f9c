#pragma once
// What the computations share: a result table under construction, published whole at the
// end of a computation, and the conversions of the measurement library's sources.
#include "power_analysis_lib/power_analysis.h"

#include <cfloat>
#include <cstdint>
#include <initializer_list>

struct pa_table {
    pa_result_entry e[PA_RESULT_COUNT] = {};

    void clear();
    void set(int i, double v) { e[i] = {1, static_cast<float>(v)}; }
    bool valid(int i) const { return e[i].valid == 1; }
    float value(int i) const { return e[i].value; }
};

// The published table, copied out and in whole under its lock.
pa_table pa_snapshot();
void pa_publish(const pa_table& t);

// A source's samples and conversion.
struct pa_source {
    const float* data = nullptr;
    uint32_t start = 0, end = 0;
    double scale = 0, dt = 0, offset = 0;
    float centre = 0;

    explicit pa_source(uint8_t ch);
    bool has_data() const { return data != nullptr && start < end; }
    double value(uint32_t k) const { return (static_cast<double>(data[k]) - centre) * scale; }
};

inline bool pa_ok(float x) { return x != FLT_MAX; }
// Every index below the source count.
bool pa_channels_ok(std::initializer_list<uint8_t> chs);

// Statistics parameters read by the computations.
enum : int { PA_P_MAX = 0, PA_P_MIN = 1, PA_P_PK_PK = 2, PA_P_TOP = 3, PA_P_BASE = 4, PA_P_RMS = 9,
             PA_P_UPPER = 21, PA_P_LOWER = 23 };

// Level steps on a table under construction.
void pa_step_peak(pa_table& t, uint8_t ch, bool voltage);
void pa_step_rms(pa_table& t, uint8_t ch, bool voltage);
void pa_step_crest(pa_table& t, bool voltage);
void pa_step_real_power(pa_table& t, uint8_t v, uint8_t i);
void pa_step_apparent(pa_table& t);
void pa_step_reactive(pa_table& t);
void pa_step_power_factor(pa_table& t);
void pa_step_phase_angle(pa_table& t);
void pa_step_pair_mean(pa_table& t, uint8_t a, uint8_t b, int entry);
void pa_step_ratio(pa_table& t);
