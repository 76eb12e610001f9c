#include "plugins/jitter/Histogram.h"

#include <gtest/gtest.h>

#include <cmath>

namespace osc::jitter {
namespace {

Histogram WithCounts(const std::vector<std::int32_t>& counts, float minValue = 0.0f, float binWidth = 1.0f)
{
    Histogram h(static_cast<std::int32_t>(counts.size()), std::vector<float>{});
    h.SetMinValue(minValue);
    h.SetBinWidth(binWidth);
    h.AssignCounts(counts);
    return h;
}

TEST(HistogramStatistics, FiguresOfASmallHistogram)
{
    const Histogram h = WithCounts({0, 2, 2, 0});
    EXPECT_FLOAT_EQ(h.Mean(), 2.0f);
    EXPECT_NEAR(h.StdDev(), std::sqrt(1.0 / 3.0), 1e-6);
    EXPECT_FLOAT_EQ(h.Median(), 2.0f);
    EXPECT_FLOAT_EQ(h.ModeValue(), 1.5f);
    EXPECT_FLOAT_EQ(h.OccupiedSpan(), 1.0f);
    EXPECT_FLOAT_EQ(h.Rms(), std::sqrt((2 * 1.5f * 1.5f + 2 * 2.5f * 2.5f) / 4));
    EXPECT_FLOAT_EQ(h.WeightedSum(), 8.0f);
    EXPECT_EQ(h.MaxCount(), 2);
    EXPECT_FLOAT_EQ(h.MeanCountPerBin(), 1.0f);
    EXPECT_FLOAT_EQ(h.MeanCount(0, 2), 1.0f);
    EXPECT_TRUE(std::isnan(h.Mean(2, 0)));
    EXPECT_EQ(h.StdDev(2, 0), 0.0f);
    EXPECT_EQ(h.WeightedSum(2, 0), 0.0f);
}

TEST(HistogramStatistics, PercentilesInterpolateInsideTheirBin)
{
    const Histogram h = WithCounts({0, 2, 2, 0});
    EXPECT_FLOAT_EQ(h.Percentile(25.0f), 1.5f);
    EXPECT_FLOAT_EQ(h.Percentile(75.0f), 2.5f);
    EXPECT_FLOAT_EQ(h.Percentile(100.0f), 3.0f);
    // The 0th percentile is the lower edge of the first occupied bin, not a 0/0 in the
    // empty bin before it.
    EXPECT_FLOAT_EQ(h.Percentile(0.0f), 1.0f);
    // Above 100 the occupied span is stretched.
    EXPECT_FLOAT_EQ(h.Percentile(200.0f), 1.5f + 1.0f * 2.0f);
}

TEST(HistogramStatistics, CountBetweenTakesEdgeBinsInProportion)
{
    const Histogram h = WithCounts({4, 4, 4, 4});
    struct Case {
        const char* name;
        float lo, width, expected;
    } cases[] = {
        {"inside one bin", 1.25f, 0.5f, 2.0f},
        {"across bins", 0.5f, 2.0f, 8.0f},
        {"whole histogram", 0.0f, 4.0f, 16.0f},
        {"starting below the range", -2.0f, 3.0f, 4.0f},
        {"ending beyond the range", 3.5f, 10.0f, 2.0f},
        {"entirely outside", 10.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(h.CountBetween(c.lo, c.width), c.expected) << c.name;

    // Mean 2, sigma about 1.15: +-1 sigma covers about 9.2 of the 16 counts.
    EXPECT_NEAR(h.FractionWithinSigma(1), 2 * std::sqrt(16.0 / 15.0 * 1.25) * 4 / 16, 1e-5);
    EXPECT_FLOAT_EQ(h.FractionWithinSigma(3), 1.0f);
}

TEST(HistogramStatistics, TwoLevelSignalGivesItsModalBins)
{
    std::vector<float> s;
    for (int i = 0; i < 500; ++i) {
        s.push_back(10.0f);
        s.push_back(200.0f);
    }
    const Histogram h(100, s);
    ASSERT_TRUE(h.IsTwoLevel());
    EXPECT_FLOAT_EQ(h.Base(), h.BinCentre(0));
    EXPECT_FLOAT_EQ(h.Top(), h.BinCentre(99));
    EXPECT_FLOAT_EQ(h.Amplitude(), h.BinCentre(99) - h.BinCentre(0));
    EXPECT_FLOAT_EQ(h.MidLevel(), (h.BinCentre(99) + h.BinCentre(0)) * 0.5f);
}

TEST(HistogramStatistics, SingleLevelSignalReportsItsMaximum)
{
    std::vector<float> s;
    for (int i = 0; i < 1000; ++i) s.push_back(static_cast<float>(i));
    const Histogram h(100, s);
    ASSERT_FALSE(h.IsTwoLevel());
    EXPECT_EQ(h.Top(), 999.0f);
    EXPECT_EQ(h.Base(), 999.0f);
    EXPECT_EQ(h.Amplitude(), 0.0f);
}

TEST(HistogramStatistics, FlatHalvesFallBackToTheOuterBins)
{
    const Histogram h = WithCounts({0, 9, 0, 0, 5, 5, 5, 5});
    EXPECT_FLOAT_EQ(h.TopLevel(), h.BinCentre(7));
    EXPECT_FLOAT_EQ(h.BaseLevel(), h.BinCentre(1));
    EXPECT_FLOAT_EQ(h.TopMode(), h.BinCentre(4));
    const Histogram flatLow = WithCounts({2, 2, 2, 0, 9, 0});
    EXPECT_FLOAT_EQ(flatLow.BaseLevel(), flatLow.BinCentre(0));
    EXPECT_FLOAT_EQ(flatLow.TopLevel(), flatLow.BinCentre(4));
}

TEST(HistogramStatistics, EmptyHistogramHasNoLevelsAndNoCrash)
{
    const Histogram h;
    EXPECT_EQ(h.MaxCount(), 0);
    EXPECT_TRUE(std::isnan(h.ModeValue()));
    EXPECT_TRUE(std::isnan(h.BaseMode()));
    EXPECT_TRUE(std::isnan(h.TopLevel()));
    EXPECT_TRUE(std::isnan(h.MeanCountPerBin()));
    EXPECT_TRUE(std::isnan(h.Percentile(50.0f)));
    EXPECT_EQ(h.Top(), h.MaxValue());

    // One bin: it is both halves' modal bin.
    const Histogram one(1, std::vector<float>{3.0f, 3.0f});
    EXPECT_FLOAT_EQ(one.TopMode(), one.BinCentre(0));
    EXPECT_FLOAT_EQ(one.BaseMode(), one.BinCentre(0));
}

} // namespace
} // namespace osc::jitter
