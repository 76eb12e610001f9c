#pragma once
// In-place radix-2 transform on power-of-two lengths, with its forward and inverse
// wrappers and zero padding. The interface carries double-precision complex values;
// the transform itself runs in single precision with one sine/cosine pair per call.
#include <complex>
#include <vector>

namespace osc::jitter {

using ComplexList = std::vector<std::complex<double>>;

// Unscaled transform; s = -1 forward (e^-j...), s = +1 inverse sign. Lengths below 2 or
// not a power of two are refused with an empty result.
ComplexList Fft(const ComplexList& x, int s);

ComplexList ForwardFft(const ComplexList& x);

// Divides by floor(N/2), not N: the result is twice the textbook inverse, which the
// jitter split halves again when it keeps the real part.
ComplexList InverseFft(const ComplexList& X);

// Swaps each element with its bit-reversed partner. Arrays of different lengths are left
// untouched.
void BitReversePermute(std::vector<float>& re, std::vector<float>& im);

// Pads x with zeros up to the power of two at or above L; a longer x keeps its first
// min(length, 2 * target) values.
std::vector<double> PadToPowerOfTwo(const std::vector<double>& x, int L);

// Smallest power of two >= n, 1 for n <= 1, at most 2^30.
int NextPowerOfTwo(int n);

// 0 counts as a power of two.
bool IsPowerOfTwo(int n);

} // namespace osc::jitter
