#include "plugins/jitter/Integrator.h"
#include "plugins/jitter/StatisticalAnalyzer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using osc::jitter::Integrator;
using osc::jitter::StatisticalAnalyzer;

TEST(Integrator, RombergIsTheDefaultAndMeetsItsTolerance) {
    const Integrator square([](double t) { return t * t; });
    for (const char* method : {"Romberg", "Simpson", ""}) {
        EXPECT_NEAR(square.Integrate(method, 0, 1, 1e-9), 1.0 / 3.0, 1e-9) << method;
    }
    // Backwards over the interval gives the negative value.
    EXPECT_NEAR(square.Integrate("Romberg", 1, 0, 1e-9), -1.0 / 3.0, 1e-9);
    const Integrator sine([](double t) { return std::sin(t); });
    EXPECT_NEAR(sine.IntegrateRomberg(0, 3.14159265358979323846, 1e-10), 2.0, 1e-9);
}

TEST(Integrator, TrapezoidInSinglePrecision) {
    const Integrator square([](double t) { return t * t; });
    EXPECT_NEAR(square.Integrate("Trapezoid", 0, 1, 1e-4), 1.0 / 3.0, 1e-4);
}

TEST(Integrator, TrapezoidStopsAtItsBoundWhenTheToleranceIsOutOfReach) {
    // A tolerance below single precision and an interval where the step would stop moving
    // the abscissa both end with a finite estimate instead of running on.
    int calls = 0;
    const Integrator counted([&calls](double t) {
        ++calls;
        return std::cos(t);
    });
    const float unreachable = counted.IntegrateTrapezoid(0, 1, 0);
    EXPECT_NEAR(unreachable, std::sin(1.0), 1e-5);
    EXPECT_LT(calls, 1 << 20);

    const Integrator line([](double t) { return 1.0; });
    const float far = line.IntegrateTrapezoid(1e7, 1e7 + 1, 0);
    EXPECT_NEAR(far, 1.0f, 1e-3);
}

TEST(Integrator, RombergGivesItsLastValueAfterNineteenRefinements) {
    long long calls = 0;
    const Integrator kink([&calls](double t) {
        ++calls;
        return std::sqrt(std::fabs(t - 0.3));
    });
    const double v = kink.IntegrateRomberg(0, 1, 0);
    EXPECT_NEAR(v, (2.0 / 3.0) * (std::pow(0.3, 1.5) + std::pow(0.7, 1.5)), 1e-6);
    EXPECT_EQ(calls, (1LL << 19) + 1);
}

TEST(Integrator, MissingIntegrandThrowsBadFunctionCall) {
    EXPECT_THROW(Integrator().Integrate("Romberg", 0, 1, 1e-6), std::bad_function_call);
}

TEST(StatisticalAnalyzer, ErrorFunctionAndItsInverses) {
    EXPECT_EQ(StatisticalAnalyzer::Erf(0), 0.0);
    EXPECT_NEAR(StatisticalAnalyzer::Erf(1), 0.8427008, 1e-7);
    EXPECT_NEAR(StatisticalAnalyzer::Erf(-1), -0.8427008, 1e-7);
    EXPECT_NEAR(StatisticalAnalyzer::Erfc(1), 0.1572992, 1e-7);
    EXPECT_NEAR(StatisticalAnalyzer::ErfcInverse(0.004677735, 1e-9), 2.0, 1e-6);
    EXPECT_NEAR(StatisticalAnalyzer::ErfInverse(0.8427008f, 1e-7f), 1.0f, 1e-5);

    const double tol = 1e-9;
    EXPECT_EQ(StatisticalAnalyzer::QInverse(0.5, tol), 0.0);
    EXPECT_EQ(StatisticalAnalyzer::QInverse(0.0, tol), std::numeric_limits<double>::infinity());
    EXPECT_NEAR(StatisticalAnalyzer::QInverse(0.02275013, tol), 2.0, 1e-5);
    EXPECT_EQ(StatisticalAnalyzer::ErfcInverseClamped(1, tol), 0.0);
    EXPECT_EQ(StatisticalAnalyzer::ErfcInverseClamped(0, tol), DBL_MAX);
    EXPECT_EQ(StatisticalAnalyzer::ErfInverse(0.0f, 1e-6f), 0.0f);
    EXPECT_EQ(StatisticalAnalyzer::ErfInverse(1.0f, 1e-6f), FLT_MAX);
    // An unreachable tolerance ends with the budget, inside the search range.
    const double last = StatisticalAnalyzer::ErfcInverse(0.3, 0.0);
    EXPECT_GE(last, 0.0);
    EXPECT_LE(last, 30.0);
}

} // namespace
