#pragma once
// Value texts of the math and FFT windows: a value with its unit at unity multiplier, three
// decimals, through the instrument's value formatter.
#include <cstdint>

// sig: significant-digit limit (0 none); trim: drop trailing zeros.
void format_value_text(char* buf, int size, double value, std::int16_t unit, int sig, bool trim);
