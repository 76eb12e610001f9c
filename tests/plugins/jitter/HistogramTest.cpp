#include "plugins/jitter/Histogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace osc::jitter {
namespace {

using Counts = std::vector<std::int32_t>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Histogram, MaximumGoesIntoTheLastBin)
{
    const Histogram h(4, std::vector<float>{0, 1, 2, 3, 4});
    EXPECT_EQ(h.BinWidth(), 1.0f);
    EXPECT_EQ(h.Counts(), (Counts{1, 1, 1, 2}));
    EXPECT_EQ(h.TotalCount(), 5);
    EXPECT_EQ(h.MinValue(), 0.0f);
    EXPECT_EQ(h.MaxValue(), 4.0f);
    EXPECT_EQ(h.WindowLength(), 5);
}

TEST(Histogram, EqualSamplesGetTheSmallestWidthInBinZero)
{
    const Histogram h(10, std::vector<float>(7, 1.0f));
    EXPECT_EQ(h.BinWidth(), 1e-14f);
    EXPECT_EQ(h.Counts()[0], 7);
    EXPECT_EQ(h.TotalCount(), 7);
}

TEST(Histogram, NaNSamplesAreStoredButNotBinned)
{
    const Histogram h(2, std::vector<float>{kNaN, 2, kNaN, 4});
    EXPECT_EQ(h.Counts(), (Counts{1, 1}));
    EXPECT_EQ(h.Samples().size(), 4u);
    EXPECT_EQ(h.TwoLevelFraction(), 1.0f);
    EXPECT_TRUE(h.IsTwoLevel());
}

TEST(Histogram, OneBinCountsItsFullestBinTwice)
{
    const Histogram h(1, std::vector<float>{1, 2, 3, 4});
    EXPECT_EQ(h.TwoLevelFraction(), 2.0f);
}

TEST(Histogram, WindowIsClippedToTheData)
{
    const std::vector<float> eight{0, 1, 2, 3, 4, 5, 6, 7};
    const Histogram tail(3, eight, 5, 10);
    EXPECT_EQ(tail.Samples(), (std::vector<float>{5, 6, 7}));
    EXPECT_EQ(tail.Counts(), (Counts{1, 1, 1}));

    const Histogram none(3, eight, 9, 10);
    EXPECT_TRUE(none.Samples().empty());
    EXPECT_EQ(none.TotalCount(), 0);

    const std::array<float, 8> arr{0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(Histogram(3, arr, 5, 10).Samples(), tail.Samples());
    EXPECT_EQ(Histogram(3, arr).TotalCount(), 8);

    const std::vector<double> wide{0.5, 1.5, 2.5};
    EXPECT_EQ(Histogram(3, wide).Counts(), (Counts{1, 1, 1}));
    EXPECT_EQ(Histogram(3, eight.data(), 4).Samples().size(), 4u);
}

TEST(Histogram, NegativeSizesGiveAnEmptyHistogram)
{
    const Histogram noBins(-2, std::vector<float>{1, 2});
    EXPECT_EQ(noBins.BinCount(), 0);
    const Histogram noSamples(4, std::vector<float>{1, 2}.data(), -1);
    EXPECT_TRUE(noSamples.Samples().empty());
    EXPECT_EQ(noSamples.BinCount(), 4);
}

// With no bins the samples still give a range, but nothing is binned and the figures
// that read a bin or a count have nothing to read.
TEST(Histogram, NoBinsButSamplesReadsNothingOutsideTheCounts)
{
    Histogram h(0, std::vector<float>{1, 5, 3});
    EXPECT_EQ(h.MinValue(), 1.0f);
    EXPECT_EQ(h.MaxValue(), 5.0f);
    EXPECT_EQ(h.TotalCount(), 0);
    EXPECT_TRUE(h.Peaks().empty());
    EXPECT_EQ(h.MaxCount(), 0);
    EXPECT_TRUE(std::isnan(h.ModeValue()));
    EXPECT_TRUE(std::isnan(h.BaseLevel()));
    EXPECT_TRUE(std::isnan(h.TopLevel()));
    EXPECT_EQ(h.CountBetween(1.0f, 2.0f), 0.0f);
    EXPECT_EQ(h.DominantPeakWidth(), 0.0f);
    h.AddSample(9.0f);
    EXPECT_EQ(h.MaxValue(), 9.0f);
}

TEST(Histogram, AddSampleKeepsTheNewestMillion)
{
    std::vector<float> data(Histogram::kMaxSamples);
    std::iota(data.begin(), data.end(), 0.0f);
    Histogram h(100, data);
    h.AddSample(-1.0f);
    ASSERT_EQ(h.Samples().size(), Histogram::kMaxSamples);
    EXPECT_EQ(h.Samples().front(), 1.0f);
    EXPECT_EQ(h.Samples().back(), -1.0f);
    EXPECT_EQ(h.TotalCount(), static_cast<std::int32_t>(Histogram::kMaxSamples));
    EXPECT_EQ(h.MinValue(), -1.0f);

    h.AddSamples({-2.0f, -3.0f});
    EXPECT_EQ(h.Samples().size(), Histogram::kMaxSamples);
    EXPECT_EQ(h.Samples().front(), 3.0f);
    EXPECT_EQ(h.MinValue(), -3.0f);
}

TEST(HistAverage, SumsTheLastDepthLists)
{
    HistAverage avg;
    EXPECT_EQ(avg.Average({1, 1}, true, 3), (Counts{1, 1}));
    EXPECT_EQ(avg.Average({2, 2}, false, 3), (Counts{3, 3}));
    EXPECT_EQ(avg.Average({3, 3}, false, 3), (Counts{6, 6}));
    // Full window: the oldest list leaves as the newest enters.
    EXPECT_EQ(avg.Average({4, 4}, false, 3), (Counts{9, 9}));
    EXPECT_EQ(avg.Average({5, 5}, false, 3), (Counts{12, 12}));
    // A new length or depth restarts the window.
    EXPECT_EQ(avg.Average({1, 1, 1}, false, 3), (Counts{1, 1, 1}));
    EXPECT_EQ(avg.Average({2, 2, 2}, false, 4), (Counts{2, 2, 2}));
    EXPECT_EQ(avg.Average({7}, false, 0), (Counts{7}));
}

TEST(HistAverage, StopClearsTheWindowSoTheNextListRestartsIt)
{
    HistAverage avg;
    avg.Average({1}, true, 2);
    avg.Average({2}, false, 2);
    EXPECT_TRUE(avg.Stop(true));
    EXPECT_TRUE(avg.Stopped());
    EXPECT_EQ(avg.RingSize(), 0u);
    EXPECT_TRUE(avg.Stop(false));
    EXPECT_EQ(avg.Average({5}, false, 2), (Counts{5}));
}

} // namespace
} // namespace osc::jitter
