#pragma once
// Spectrum of one windowed, zero-padded segment of a real sequence in one of six output
// forms, with the small list operations of the same family.
#include "plugins/jitter/FitPrimitives.h"
#include "plugins/jitter/RadixFft.h"
#include "plugins/jitter/WindowFunctions.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace osc::jitter {

struct WindowedBins {
    ComplexList bins;        // transform of the windowed, padded segment
    double windowSum = 0.0;  // sum of the window weights (single-precision accumulation)
};

enum SpectrumForm : int {
    FormAmplitude = 0,
    FormPower = 1,
    FormPowerDensity = 2,
    FormRealPart = 3,
    FormImaginaryPart = 4,
    FormPhase = 5,
};

// Scales of FormAmplitude, read against 50 ohm: 1 dBm, 2 dBuW, 3 dBmV, 4 dBuV, 5 dBmA,
// 6 dBuA; 0 and every other value linear.
enum AmplitudeScale : int {
    ScaleLinear = 0,
    ScaleDbm = 1,
    ScaleDbuW = 2,
    ScaleDbmV = 3,
    ScaleDbuV = 4,
    ScaleDbmA = 5,
    ScaleDbuA = 6,
};

// Phase of FormPhase; every other value is degrees.
enum PhaseForm : int {
    PhaseDegreesForm = 0,
    PhaseRadiansForm = 1,
    PhaseGroupDelayForm = 2,
};

// Window, pad and transform the first L values of x. L below 2 or longer than x is
// refused with empty bins and a zero window sum.
WindowedBins SegmentSpectrum(const std::vector<double>& x, int windowType, int L);

// floor(L/2) values of the chosen form, bin 0 doubled like every other bin. p is the
// resolution bandwidth of FormPowerDensity and the bin spacing of the group delay.
// Refused segments give an empty list.
std::vector<double> EstimateSpectrum(const std::vector<double>& x, int windowType, int form, int L, int scale,
                                     int phaseForm, float p);

// |X| * sqrt(2k / s^2), one value per bin.
std::vector<double> AmplitudeSpectrum(const ComplexList& bins, int k, float s);
// 10 log10(2k |X|^2 / s^2 * 10)
std::vector<double> PowerSpectrumDb(const ComplexList& bins, int k, double s);
// 10 log10(2k |X|^2 / s^2 * 10 / r)
std::vector<double> PowerDensityDb(const ComplexList& bins, int k, float r, float s);
// Degrees, radians or group delay (not unwrapped) per bin.
std::vector<double> PhaseSpectrum(const ComplexList& bins, int phaseForm, float step);
// atan2(im, re) in degrees, single precision.
std::vector<float> PhaseDegrees(const std::vector<std::complex<float>>& values);

// destination = source * 2^(b - a) and true; a = 0 copies and gives false.
bool ScaleByPowerOfTwo(const std::vector<float>& source, std::vector<float>& destination, int a, int b);

// count*(n-1)+1 values linearly between values[first .. first+n-1]. n < 1 or a stretch
// outside the array gives an empty list; a negative result length throws
// std::length_error.
std::vector<float> UpsampleLinear(const std::vector<float>& values, int first, int n, int count);

// rows lists of columns values filled row by row until the values or the places run
// out; places without a value stay 0.
std::vector<std::vector<float>> ReshapeRows(const std::vector<double>& values, std::uint32_t rows,
                                            std::uint32_t columns);

} // namespace osc::jitter
