// Edge list and time parameters of a source.
#include "MeasContext.h"

int meas_find_edges(uint8_t s, const float* data, uint32_t start, uint32_t end) { return 0; }

int meas_find_digital_edges(uint8_t s, const float* data, uint32_t start, uint32_t end) { return 0; }

void meas_calc_time_params(uint8_t s) {}

void meas_count_pos_pulses(uint8_t s) {}

void meas_count_neg_pulses(uint8_t s) {}

int calcu_digital_time_params(uint8_t s) { return 0; }
