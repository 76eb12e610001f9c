#include "plugins/jitter/ClockRecovery.h"
#include "plugins/jitter/JitterAnalysis.h"
#include "tests/plugins/jitter/generated_samples.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cmath>

namespace osc::jitter {
namespace {

// A 0/1 record with rising and falling edges between samples at first + half * i.
SignalRecord SquareRecord(std::size_t edges, std::size_t first, std::size_t half)
{
    std::vector<float> s(first + half * edges, 0.0f);
    for (std::size_t i = first; i < s.size(); ++i) s[i] = ((i - first) / half) % 2 ? 0.0f : 1.0f;
    SignalRecord r;
    r.SetSamples(std::move(s));
    r.topLevel = 1.0f;
    r.baseLevel = 0.0f;
    r.thresholdPercent = 50.0f;
    r.hysteresisPercent = 20.0f;
    r.loopDivisor = 1667.0f;
    return r;
}

// A sine clock with zero crossings every ui samples from 2.25 on.
SignalRecord SineRecord(float ui, std::size_t n = 400)
{
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = static_cast<float>(0.5 + 0.5 * std::sin(M_PI * (static_cast<double>(i) - 2.25) / ui));
    }
    SignalRecord r;
    r.SetSamples(std::move(s));
    r.topLevel = 1.0f;
    r.baseLevel = 0.0f;
    r.thresholdPercent = 50.0f;
    r.hysteresisPercent = 20.0f;
    return r;
}

TEST(ClockRecovery, ConstantRateClockTruncatesItsIntercept)
{
    SignalRecord r = SquareRecord(20, 6, 10);  // edges at 5.5 + 10 i
    ASSERT_TRUE(r.RecoverClockEdges());
    EXPECT_EQ(r.uiSamples, 10.0f);
    EXPECT_EQ(r.signalKind, 0);
    EXPECT_EQ(r.patternLength, 127);
    ASSERT_EQ(r.edges.size(), 20u);
    ASSERT_EQ(r.recoveredClock.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_DOUBLE_EQ(r.edges[i], 5.5 + 10.0 * i);
        EXPECT_NEAR(r.recoveredClock[i], 10.0 * i + 5, 1e-9);
    }
    const auto fit = ClockRecovery::FitLine({0, 1, 2}, {-2.7, -1.7, -0.7}, 3);
    EXPECT_DOUBLE_EQ(fit.slope, 1.0);
    EXPECT_EQ(fit.intercept, -2);
    EXPECT_TRUE(std::isinf(ClockRecovery::FitLine({4}, {1.0}, 1).slope));
    EXPECT_TRUE(ClockRecovery::ConstantRateClock({}).empty());
}

TEST(ClockRecovery, TenEdgesAreTheMinimum)
{
    SignalRecord nine = SquareRecord(9, 6, 10);
    nine.uiSamples = 3.0f;
    EXPECT_FALSE(nine.RecoverClockEdges());
    EXPECT_TRUE(nine.edges.empty());
    EXPECT_EQ(nine.uiSamples, 3.0f);
    EXPECT_EQ(nine.patternLength, 0);

    SignalRecord ten = SquareRecord(10, 6, 10);
    EXPECT_TRUE(ten.RecoverClockEdges());
    EXPECT_EQ(ten.edges.size(), 10u);
}

TEST(ClockRecovery, ReferenceUiFollowsOnlySmallChanges)
{
    struct Step {
        float ui;
        float reference;
    };
    const Step following[] = {{10.0f, 10.0f}, {10.4f, 10.4f}, {10.9f, 10.9f}};
    const Step jumping[] = {{10.0f, 10.0f}, {10.6f, 10.0f}};
    for (const auto& steps : {std::vector<Step>(std::begin(following), std::end(following)),
                              std::vector<Step>(std::begin(jumping), std::end(jumping))}) {
        float reference = 0.0f;
        for (const Step& s : steps) {
            SignalRecord r = SineRecord(s.ui);
            r.referenceUi = reference;
            ASSERT_TRUE(r.RecoverClockEdges()) << s.ui;
            EXPECT_NEAR(r.uiSamples, s.ui, 1e-3) << s.ui;
            EXPECT_NEAR(r.referenceUi, s.reference, 1e-3) << s.ui;
            reference = r.referenceUi;
        }
    }
}

TEST(ClockRecovery, TrackingClockOnRegularEdgesIsTheEdges)
{
    SignalRecord r = SquareRecord(30, 6, 10);
    r.clockTracking = 1;
    ASSERT_TRUE(r.RecoverClockEdges());
    ASSERT_EQ(r.recoveredClock.size(), r.edges.size());
    for (std::size_t i = 0; i < r.edges.size(); ++i) EXPECT_NEAR(r.recoveredClock[i], r.edges[i], 1e-9) << i;

    // A phase step is followed slowly: the error weight is 1/k per UI.
    const auto clock = ClockRecovery::TrackingClock({0, 10, 21, 31, 41}, 10.0f, 2.0f);
    EXPECT_EQ(clock, (std::vector<double>{0, 10, 20, 30.5, 41}));
}

// The sampled oscillator gives one clock edge per entry of the edge list, so the TIE and
// the eye read edge times from it as from the other clocks.
TEST(ClockRecovery, SampledPllGivesOneClockEdgePerEdge)
{
    SignalRecord r = SquareRecord(40, 6, 10);
    r.clockTracking = 1;
    r.trackingMethod = 2;
    r.pllNaturalFrequency = 1e8f;
    r.pllDamping = 0.707f;
    ASSERT_TRUE(r.RecoverClockEdges());
    ASSERT_LE(r.recoveredClock.size(), r.edges.size());
    for (std::size_t i = 1; i < r.recoveredClock.size(); ++i) {
        ASSERT_TRUE(std::isfinite(r.recoveredClock[i]));
        EXPECT_GE(r.recoveredClock[i], r.recoveredClock[i - 1]);
    }
}

TEST(ClockRecovery, DataRecordGetsAUiGrid)
{
    // Intervals of 1, 2 and 3 UI of 8 samples.
    std::vector<float> s;
    const int runs[] = {2, 1, 3, 1, 2, 2, 1, 3, 1, 1, 2, 3, 1, 2, 1};
    bool high = false;
    for (int k = 0; k < 4; ++k) s.push_back(0.0f);
    for (int run : runs) {
        high = !high;
        for (int k = 0; k < run * 8; ++k) s.push_back(high ? 1.0f : 0.0f);
    }
    SignalRecord r;
    r.SetSamples(s);
    r.topLevel = 1.0f;
    r.thresholdPercent = 50.0f;
    r.hysteresisPercent = 20.0f;
    ASSERT_TRUE(r.RecoverClockEdges());
    EXPECT_EQ(r.signalKind, 1);
    EXPECT_FLOAT_EQ(r.uiSamples, 8.0f);
    // 15 real edges over 26 UIs: one grid entry per UI up to the last real edge, which
    // ends the grid.
    EXPECT_EQ(r.edges.size(), 25u);
    EXPECT_EQ(r.edgeUiIndex, (std::vector<std::int32_t>{0, 2, 3, 6, 7, 9, 11, 12, 15, 16, 17, 19, 22, 23}));
    for (std::size_t i = 0; i < r.edges.size(); ++i) EXPECT_DOUBLE_EQ(r.edges[i], 3.5 + 8.0 * i);
}

// A record generated outside the library: PRBS7 at a non-integer UI with random and
// periodic jitter.
TEST(ClockRecovery, GeneratedPrbs7RecordGivesItsUnitInterval)
{
    const std::string text = test::GeneratedSamples("/prbs7_jitter.txt");
    ASSERT_FALSE(text.empty());
    test::TempRoot root;
    root.write("/prbs7.txt", text);
    JitterAnalysis a;
    ASSERT_EQ(a.LoadSamples("/prbs7.txt", 5000000), SampleFileStatus::Ok);
    a.PrepareRecord();
    SignalRecord& r = a.Record();
    ASSERT_TRUE(r.RecoverClockEdges());
    EXPECT_NEAR(r.uiSamples, 12.5, 1e-3);
    EXPECT_EQ(r.signalKind, 1);
    EXPECT_EQ(r.patternLength, 127);
    EXPECT_EQ(r.recoveredClock.size(), r.edges.size());
}

} // namespace
} // namespace osc::jitter
