#include "plugins/jitter/SampledClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace osc::jitter {
namespace {

TEST(SampledClock, StartPhaseFollowsTheSideOfTheSine)
{
    std::vector<float> norm;
    float theta = 0.0f;
    // Top of a falling half wave: norm[0] = 1, below mid half a UI later.
    const std::vector<float> falling{1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -1.0f};
    ASSERT_TRUE(SampledClock::Start(falling.data(), 6, 4.0f, norm, theta));
    EXPECT_FLOAT_EQ(theta, static_cast<float>(M_PI / 2));
    // Upward zero crossing: theta0 = 0.
    const std::vector<float> rising{0.0f, 0.7f, 1.0f, 0.7f, 0.0f, -1.0f};
    ASSERT_TRUE(SampledClock::Start(rising.data(), 6, 4.0f, norm, theta));
    EXPECT_FLOAT_EQ(theta, 0.0f);
    EXPECT_FALSE(SampledClock::Start(rising.data(), 2, 4.0f, norm, theta)) << "shorter than half a UI";
    const std::vector<float> flat(6, 3.0f);
    EXPECT_FALSE(SampledClock::Start(flat.data(), 6, 4.0f, norm, theta));
}

TEST(SampledClock, PllReturnsOneValuePerSampleWithTheLastZero)
{
    std::vector<float> s(200);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::sin(M_PI * static_cast<double>(i) / 10.0) > 0 ? 1.0f : 0.0f;
    const auto out = SampledClock::SampledPllClock(s.data(), 200, 5e10f, 10.0f, 1e8f, 0.707f);
    ASSERT_EQ(out.size(), 200u);
    EXPECT_EQ(out.back(), 0.0);
    EXPECT_NE(out[100], 0.0);
    // A loop without a usable filter leaves the oscillator silent instead of running on
    // infinities.
    const auto dead = SampledClock::SampledPllClock(s.data(), 200, 5e10f, 10.0f, 0.0f, 0.707f);
    for (std::size_t i = 1; i < dead.size(); ++i) ASSERT_EQ(dead[i], 0.0);
}

TEST(SampledClock, UnfilteredLoopsRunFreeAtOneZeroPerUi)
{
    std::vector<float> s(400);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(std::sin(M_PI * static_cast<double>(i) / 8.0));
    const std::vector<std::vector<float>> none{{0, 0, 0}, {0, 0, 0}};
    const auto filtered = SampledClock::SampledPllClockFiltered(s, none, 1e9f, 8.0f);
    ASSERT_EQ(filtered.size(), s.size());
    EXPECT_EQ(filtered.back(), 0.0f);
    for (std::size_t i = 0; i + 1 < s.size(); ++i) ASSERT_NEAR(filtered[i], s[i], 2e-4) << i;
    // A first-order loop on its own input stays on it.
    const auto first = SampledClock::SampledPllClockFirstOrder(s, 1e9f, 8.0f, 1e6f);
    for (std::size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(first[i], s[i], 1e-3) << i;
}

TEST(SampledClock, IdealClockWaveRestartsAtEveryEdge)
{
    const auto w = SampledClock::IdealClockWave({0.0f, 10.0f, 20.0f}, 10.0f);
    ASSERT_EQ(w.size(), 20u);
    for (int j = 0; j < 20; ++j) EXPECT_NEAR(w[j], std::sin((j % 10) * 2 * M_PI / 10), 1e-6) << j;
    EXPECT_TRUE(SampledClock::IdealClockWave({5.0f}, 10.0f).empty());
    // An edge closer than half a UI is bridged to the next one.
    EXPECT_EQ(SampledClock::IdealClockWave({0.0f, 2.0f, 10.0f}, 10.0f).size(), 10u + 8u);
}

TEST(SampledClock, ClockEdgesComeFromOscillatorZeroCrossings)
{
    // An oscillator of period 2 UI whose zeros sit 1.5 samples after the data edges.
    const float ui = 10.0f;
    std::vector<double> osc(300);
    for (std::size_t i = 0; i < osc.size(); ++i) osc[i] = std::sin(M_PI * (static_cast<double>(i) - 6.5) / ui);
    const auto crossings = SampledClock::ZeroCrossings(osc);
    ASSERT_GT(crossings.size(), 25u);
    EXPECT_NEAR(crossings[0], 6.5, 0.05);
    std::vector<double> edges;
    for (int k = 0; k < 25; ++k) edges.push_back(5.0 + 10.0 * k + (k % 2 ? 0.3 : -0.3));
    const auto clock = SampledClock::ClockAtEdges(crossings, edges, ui);
    ASSERT_EQ(clock.size(), edges.size());
    // The static offset of 1.5 samples is taken out: the clock edges lie on the data edges
    // on average and step one UI at a time.
    for (std::size_t k = 0; k < edges.size(); ++k) EXPECT_NEAR(clock[k], 5.0 + 10.0 * k, 0.05) << k;
}

} // namespace
} // namespace osc::jitter
