#include "plugins/jitter/WindowFunctions.h"

#include <cmath>
#include <stdexcept>

namespace osc::jitter {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<float> allocateWindow(int n) {
    if (n < 0) {
        throw std::length_error("window length is negative");
    }
    return std::vector<float>(static_cast<size_t>(n));
}

// 2 pi i / (n - 1), formed in double and rounded to single precision.
float windowAngle(int i, int n) {
    return static_cast<float>(2.0 * kPi * static_cast<double>(static_cast<float>(i)) /
                              static_cast<double>(static_cast<float>(n - 1)));
}

} // namespace

float RectangularWeight(float) {
    return 1.0f;
}

float Factorial(int n) {
    if (n == 0) {
        return 1.0f;
    }
    if (n < 0) {
        return static_cast<float>(n);
    }
    float product = 1.0f;
    for (int f = n; f > 0; --f) {
        product *= static_cast<float>(f);
    }
    return product;
}

float BesselI0(float x) {
    const double xd = static_cast<double>(x);
    float sum = 0.0f;
    for (int k = 0; k <= 24; ++k) {
        const double fact = static_cast<double>(Factorial(k));
        const double term = std::pow(xd, 2 * k) / std::pow(4.0, k) / (fact * fact);
        sum = static_cast<float>(static_cast<double>(sum) + term);
    }
    return sum;
}

std::vector<float> MakeKaiserWindow(int n) {
    std::vector<float> w = allocateWindow(n);
    const float norm = BesselI0(7.0f);
    for (int i = 0; i < n; ++i) {
        const double u = 1.0 - 2.0 * static_cast<double>(static_cast<float>(i)) /
                                   static_cast<double>(static_cast<float>(n - 1));
        const auto arg = static_cast<float>(7.0 * std::sqrt(1.0 - u * u));
        w[i] = BesselI0(arg) / norm;
    }
    return w;
}

std::vector<float> MakeGaussianWindow(int n, float alpha) {
    std::vector<float> w = allocateWindow(n);
    const int m = (n - 1) >> 1;
    for (int i = 0; i < n; ++i) {
        const float z = static_cast<float>(i - m) * alpha / static_cast<float>(m);
        const double zd = static_cast<double>(z);
        w[i] = static_cast<float>(std::exp(-0.5 * zd * zd));
    }
    return w;
}

std::vector<float> MakeWindow(int n, int type) {
    switch (type) {
    case WindowKaiser:
        return MakeKaiserWindow(n);
    case WindowGaussian:
        return MakeGaussianWindow(n, 2.5f);
    default:
        break;
    }
    std::vector<float> w = allocateWindow(n);
    for (int i = 0; i < n; ++i) {
        const float phi = windowAngle(i, n);
        const double cosPhi = static_cast<double>(std::cos(phi));
        switch (type) {
        case WindowHann:
            w[i] = static_cast<float>(0.5 - 0.5 * cosPhi);
            break;
        case WindowHamming:
            w[i] = static_cast<float>(0.54 - 0.46 * cosPhi);
            break;
        case WindowBlackman:
            w[i] = static_cast<float>(0.42 - 0.5 * cosPhi + 0.08 * static_cast<double>(std::cos(2.0f * phi)));
            break;
        case WindowFlatTop: {
            const float head = 0.21557899f - 0.41663158f * std::cos(phi);
            const double p = static_cast<double>(phi);
            w[i] = static_cast<float>(static_cast<double>(head) + 0.27726316452026367 * std::cos(2.0 * p) -
                                      0.08357894420623779 * std::cos(3.0 * p) +
                                      0.0069473679177463055 * std::cos(4.0 * p));
            break;
        }
        default:
            w[i] = RectangularWeight(phi);
            break;
        }
    }
    return w;
}

} // namespace osc::jitter
