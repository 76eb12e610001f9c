#pragma once
// Numeric helpers of the front-end code, without state: the FIR tables of the
// enhanced-resolution acquisition mode, the windowed-sinc generator of the fractional-delay
// filters (the ADC driver builds its channel-alignment filter with it), the modified Bessel
// function I0 of the Kaiser window, and the line fit and widest-gap search the channel
// calibration places its DAC test codes with.

// Enhanced-resolution filter of level 1..6: 117 Q15 coefficients held as whole numbers in
// f64, symmetric, summing to 32768. Null for other levels. The display engine's 16-bit taps
// (enhanced_res_fir.h) are taken from these: one table for both.
inline constexpr int kEresTaps = 117;
const double* get_eres_filter(int level);

// Window types of make_windowed_sinc; any type above 4 is Hann.
enum WindowedSincType { kSincRect = 0, kSincHann = 1, kSincHamming = 2, kSincBlackman = 3, kSincKaiser = 4 };

// Writes the N + 1 taps w(i) * sinc(i - N/2 - x) into out (nothing for N < 0) and returns
// out. N = 0 gives the single tap sinc(-x).
double* make_windowed_sinc(int N, double* out, int type, double x);

// I0(x) by the polynomial approximations of Abramowitz and Stegun 9.8.1 and 9.8.2.
double bessel_i0(double x);

// Least-squares y = k x + b; a slope steeper than 1 is refitted with the axes swapped.
// 1 on success; 0 when count <= 1 (nothing written) or all x are equal (k = 1, b untouched).
int fit_line(const float* x, const float* y, int count, float* k, float* b);

// Sorts the pairs by y (in place, x moving with y) and returns the x in the middle of the
// widest gap among the readings and the two edges a (below) and b (above), the gap to *gap
// when given; -1 when count < 2.
float find_max_gap_xMid(float* x, float* y, int count, float* gap, float a, float b);
