#pragma once
// Window shapes of the jitter spectrum and the special functions they need.
#include <vector>

namespace osc::jitter {

// Selector of MakeWindow; every other value, negative ones included, is rectangular.
enum WindowType : int {
    WindowRectangular = 0,
    WindowHann = 1,
    WindowHamming = 2,
    WindowBlackman = 3,
    WindowFlatTop = 4,
    WindowKaiser = 5,
    WindowGaussian = 6,
};

// n weights (throws std::length_error for n < 0). Shaped windows of length 1 are NaN.
std::vector<float> MakeWindow(int n, int type);

// Kaiser window with beta = 7.
std::vector<float> MakeKaiserWindow(int n);

// exp(-z^2/2) with z running from -alpha at index 0 through 0 at floor((n-1)/2); for even
// n the centre is the lower middle index, so the window is not symmetric.
std::vector<float> MakeGaussianWindow(int n, float alpha);

// Modified Bessel function of the first kind, order 0, by 25 terms of its power series.
float BesselI0(float x);

// n! in single precision; 1 for 0, n itself for negative n.
float Factorial(int n);

float RectangularWeight(float);

} // namespace osc::jitter
