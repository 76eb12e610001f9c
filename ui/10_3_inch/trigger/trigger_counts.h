#pragma once
// Conversions between times and the FPGA's whole counts of a fixed period. A quotient that
// lies within rounding noise of a whole number is that number (4 s / 1.6 ns is 2.5e9 counts,
// not 2,499,999,999); any other is truncated toward zero.
#include <cstdint>

double trigger_counts_exact(double quotient);
// ceil(10^(exponent + 9) / period_ns): the counts one step of a decimal digit of seconds
// moves, at least one.
std::int64_t trigger_digit_step(int exponent, double period_ns);
