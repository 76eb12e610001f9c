#pragma once
// ADC error statistics of the two ADCs and the values of the ADC tap scan, kept with the FFT
// controller, which creates the cells. The factory and self-test pages, the ADC tap scan, the
// calibration core and the remote commands use them; nothing in the FFT path reads them.
#include <cstdint>

class kel_obj;

constexpr int kAdcTapRows = 2;
constexpr int kAdcTapColumns = 12;

// Creates the cells "adc_err", "adc0_err_cnt", "adc1_err_cnt", "adc0_scan_win_cnt" and
// "adc1_scan_win_cnt" once.
void adc_error_cells_init();
// Validated reads of the counters into the given pointers (a window and error pair is written
// only when both pointers are given); the flag adc_err_seen rises when an error count is not
// 0. Returns adc_err.
int adc_err_read(int* win0, int* err0, int* win1, int* err1);
void adc_err_clear();
std::int16_t adc_err_seen();
void adc_scan_win_bind(kel_obj* observer);
std::uint8_t adc_test_stop_set(std::uint8_t v);
std::uint8_t adc_test_stop();
// Stores one tap value; false (nothing stored) outside the 2 x 12 table.
bool adc_tap_set(int row, int column, std::int16_t value);
const std::int16_t (*adc_tap_table_get())[kAdcTapColumns];
void adc_scan_pair_get(std::int16_t* a, std::int16_t* b);
