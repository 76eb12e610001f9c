#include "base/MeasStatistics.h"
#include "platform/mono_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <vector>

namespace {

using osc::MeasStatistics;

MeasStatistics record(int limit) {
    MeasStatistics m(4, 5, false);
    m.reset(limit);
    return m;
}

TEST(MeasStatistics, FirstValueAndSmallWindow) {
    osc::ScopedFakeClock clock;
    MeasStatistics m(4, 5, false);
    EXPECT_EQ(m.limit, 100);
    EXPECT_FLOAT_EQ(m.add(3.0f), 9.0f); // one distinct value: the square comes back
    EXPECT_EQ(m.count, 1);
    EXPECT_EQ(m.current, 3.0f);
    EXPECT_EQ(m.min, 3.0f);
    EXPECT_EQ(m.max, 3.0f);
    EXPECT_EQ(m.mean, 3.0f);
    EXPECT_EQ(m.deviation, 0.0f);

    m.clear();
    for (float v : {1.0f, 1.0f, 1.0f, 2.0f})
        m.add(v);
    EXPECT_EQ(m.count, 4);
    EXPECT_EQ(m.min, 1.0f);
    EXPECT_EQ(m.max, 2.0f);
    EXPECT_FLOAT_EQ(m.mean, 1.25f);
    EXPECT_NEAR(m.deviation, 0.4330f, 1e-4);
    EXPECT_FLOAT_EQ(m.sum, 5.0f);
    EXPECT_FLOAT_EQ(m.sum_sq, 7.0f);
}

TEST(MeasStatistics, WindowSlidesAtItsLimit) {
    osc::ScopedFakeClock clock;
    MeasStatistics m = record(3);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f})
        m.add(v);
    EXPECT_EQ(m.count, 3);
    EXPECT_EQ(std::vector<float>(m.window.begin(), m.window.end()), (std::vector<float>{2, 3, 4}));
    EXPECT_EQ(m.histogram.count(1.0f), 0u);
    EXPECT_EQ(m.min, 2.0f);
    EXPECT_FLOAT_EQ(m.mean, 3.0f);

    // A limit below 1 still keeps the latest value.
    m.reset(0);
    EXPECT_EQ(m.limit, 1);
    m.add(5.0f);
    m.add(6.0f);
    EXPECT_EQ(m.count, 1);
    EXPECT_EQ(m.current, 6.0f);
    EXPECT_EQ(m.histogram.size(), 1u);

    // A negative limit: every value stays in the window.
    m.reset(MeasStatistics::kUnlimited);
    EXPECT_EQ(m.limit, MeasStatistics::kUnlimited);
    for (int i = 0; i < 150; ++i)
        m.add(float(i % 2));
    EXPECT_EQ(m.count, 150);
    EXPECT_FLOAT_EQ(m.mean, 0.5f);
}

// Every value since the clear counts, but what is stored stays bounded.
TEST(MeasStatistics, UnlimitedKeepsBoundedStorage) {
    osc::ScopedFakeClock clock;
    MeasStatistics m(4, 5, false);
    m.set_limit(MeasStatistics::kUnlimitedBits);
    EXPECT_EQ(m.limit, MeasStatistics::kUnlimited) << "all bits set: no limit";
    double sum = 0, sum_sq = 0;
    const int n = 250000;  // past the store bound twice
    for (int i = 0; i < n; ++i) {
        const float v = float((i * 7919) % 1000) / 10.0f;  // 0.0 .. 99.9
        m.add(v);
        sum += v;
        sum_sq += double(v) * v;
    }
    const double mean = sum / n;
    EXPECT_EQ(m.count, n);
    EXPECT_LE(m.window.size(), MeasStatistics::kUnlimitedStore);
    EXPECT_NEAR(m.mean, mean, 1e-3);
    EXPECT_NEAR(m.deviation, std::sqrt(sum_sq / n - mean * mean), 1e-3);
    EXPECT_EQ(m.min, 0.0f);
    EXPECT_FLOAT_EQ(m.max, 99.9f);

    // Limited again: the store shrinks back to its reserved room.
    m.set_limit(100);
    EXPECT_EQ(m.window.capacity(), MeasStatistics::kReserved);
    EXPECT_EQ(m.count, 0);
}

TEST(MeasStatistics, PopulationDeviationAndSlidingWindow) {
    osc::ScopedFakeClock clock;
    MeasStatistics m = record(100);
    for (float v : {1.0f, 1.0f, 1.0f, 1.0f, 2.0f})
        m.add(v);
    EXPECT_FLOAT_EQ(m.mean, 1.2f);
    EXPECT_NEAR(m.deviation, 0.4f, 1e-6);
    m.clear();
    m.add(50.0f);
    for (int i = 0; i < 100; ++i)
        m.add(1.0f);
    EXPECT_EQ(m.count, 100);
    EXPECT_EQ(m.max, 1.0f) << "the only occurrence of the maximum left the window";
}

TEST(MeasStatistics, ResetEmptiesEverything) {
    osc::ScopedFakeClock clock;
    MeasStatistics m = record(100);
    for (int i = 0; i < 80; ++i)
        m.add(float(i));
    m.reset(50);
    EXPECT_EQ(m.limit, 50);
    EXPECT_EQ(m.count, 0);
    EXPECT_TRUE(m.window.empty() && m.histogram.empty() && m.trend.empty());
    for (float f : {m.current, m.min, m.max, m.mean, m.deviation, m.sum, m.sum_sq})
        EXPECT_EQ(f, 0.0f);
}

TEST(MeasStatistics, TrendKeepsTwentySeconds) {
    osc::ScopedFakeClock clock;
    MeasStatistics m = record(100);
    for (int i = 0; i < 300; ++i) {
        m.add(float(i));
        clock->advance_ms(100);
    }
    const std::int64_t last = m.trend.back().time_ms;
    int older = 0;
    for (const auto& p : m.trend)
        older += last - p.time_ms > 20'000;
    EXPECT_LE(older, 1);
    EXPECT_GE(last - m.trend.front().time_ms, 19'900); // nothing of the last 20 s is lost
    EXPECT_EQ(m.trend.back().value, 299.0f);
}

// Large values with a small spread: single-precision running sums cancel to garbage here.
TEST(MeasStatistics, LargeValuesSmallSpread) {
    osc::ScopedFakeClock clock;
    MeasStatistics m = record(100);
    for (int i = 0; i < 1000; ++i)
        m.add(i % 2 ? 1'000'000.5f : 999'999.5f);
    EXPECT_NEAR(m.deviation, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(m.mean, 1'000'000.0f);
}

TEST(MeasStatistics, NonFiniteReadingsAreSkipped) {
    osc::ScopedFakeClock clock;
    MeasStatistics m = record(10);
    m.add(1.0f);
    m.add(3.0f);
    const float dev = m.deviation;
    EXPECT_EQ(m.add(NAN), dev);
    m.add(INFINITY);
    m.add(-INFINITY);
    EXPECT_EQ(m.count, 2);
    EXPECT_EQ(m.current, 3.0f);
    EXPECT_EQ(m.histogram.size(), 2u);
    EXPECT_EQ(m.trend.size(), 2u);
    EXPECT_FLOAT_EQ(m.mean, 2.0f);
}

// Against a plain recomputation of the last `limit` readings, with repeated values so the
// histogram keeps and drops keys.
TEST(MeasStatistics, MatchesPlainReferenceOverSlidingWindow) {
    osc::ScopedFakeClock clock;
    const int limit = 37;
    MeasStatistics m = record(limit);
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0, 3);
    std::deque<float> ref;
    for (int i = 0; i < 5000; ++i) {
        const float v = float(1e5 + std::round(noise(gen) * 2) / 2);
        m.add(v);
        ref.push_back(v);
        if (int(ref.size()) > limit)
            ref.pop_front();
        double s = 0, lo = ref.front(), hi = ref.front();
        for (float r : ref) {
            s += r;
            lo = std::min<double>(lo, r);
            hi = std::max<double>(hi, r);
        }
        const double mean = s / ref.size();
        double m2 = 0;
        for (float r : ref)
            m2 += (r - mean) * (r - mean);
        ASSERT_EQ(m.count, int(ref.size()));
        ASSERT_EQ(m.min, float(lo));
        ASSERT_EQ(m.max, float(hi));
        ASSERT_NEAR(m.mean, mean, 0.01) << i; // a float near 1e5 resolves 1/128
        ASSERT_NEAR(m.deviation, std::sqrt(m2 / ref.size()), 1e-4) << i;
    }
}

float round_to_tenths(float v, int, int, bool) {
    return std::round(v * 10) / 10;
}

TEST(MeasStatistics, RoundsReadingsBeforeCounting) {
    osc::ScopedFakeClock clock;
    MeasStatistics::links() = {.round = round_to_tenths};
    MeasStatistics m = record(10);
    m.add(1.04f);
    m.add(0.96f);
    MeasStatistics::links() = {};
    EXPECT_EQ(m.histogram.size(), 1u);
    EXPECT_EQ(m.histogram.begin()->second, 2);
    EXPECT_EQ(m.current, round_to_tenths(0.96f, 0, 0, false));
}

} // namespace
