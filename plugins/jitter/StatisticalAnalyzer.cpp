#include "plugins/jitter/StatisticalAnalyzer.h"

#include "plugins/jitter/Integrator.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace osc::jitter {

namespace {

constexpr double kTwoOverSqrtPi = 1.1283791670955126;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr int kBisectionBudget = 31;

} // namespace

double StatisticalAnalyzer::Erf(double x) {
    const Integrator integrator([](double t) { return kTwoOverSqrtPi * std::exp(-t * t); });
    return integrator.Integrate("Romberg", 0.0, x, 1e-7);
}

double StatisticalAnalyzer::Erfc(double x) {
    return 1.0 - Erf(x);
}

double StatisticalAnalyzer::ErfcInverse(double p, double tolerance) {
    double x = 15.0;
    double low = 0.0;
    double high = 30.0;
    int budget = kBisectionBudget;
    double e = Erfc(x);
    while (std::fabs(p - e) > tolerance) {
        if (e > p) {
            low = x;
            x = (high + x) * 0.5;
        } else {
            high = x;
            x = (x + low) * 0.5;
        }
        e = Erfc(x);
        if (--budget == 0) {
            return x;
        }
    }
    return x;
}

double StatisticalAnalyzer::ErfcInverseClamped(double p, double tolerance) {
    if (p >= 1.0) {
        return 0.0;
    }
    if (p <= 0.0) {
        return DBL_MAX;
    }
    return ErfcInverse(p, tolerance);
}

double StatisticalAnalyzer::QInverse(double p, double tolerance) {
    const double twice = 2.0 * p;
    if (twice >= 1.0) {
        return 0.0;
    }
    if (twice <= 0.0) {
        return std::numeric_limits<double>::infinity();
    }
    return kSqrt2 * ErfcInverse(twice, tolerance);
}

float StatisticalAnalyzer::ErfInverse(float p, float tolerance) {
    if (p <= 0.0f) {
        return 0.0f;
    }
    if (p >= 1.0f) {
        return FLT_MAX;
    }
    float x = 15.0f;
    float low = 0.0f;
    float high = 30.0f;
    int budget = kBisectionBudget;
    double e = Erf(static_cast<double>(x));
    while (std::fabs(static_cast<double>(p) - e) > static_cast<double>(tolerance)) {
        if (static_cast<double>(p) < e) {
            high = x;
            x = (low + x) * 0.5f;
        } else {
            low = x;
            x = (high + x) * 0.5f;
        }
        e = Erf(static_cast<double>(x));
        if (--budget == 0) {
            return x;
        }
    }
    return x;
}

} // namespace osc::jitter
