#include "plugins/jitter/Histogram.h"

#include <gtest/gtest.h>

namespace osc::jitter {
namespace {

using Counts = std::vector<std::int32_t>;
using Ranges = std::vector<Histogram::PeakRange>;

Ranges PeaksOf(const Counts& c)
{
    return Histogram().FindPeaks(c, 0, static_cast<std::int32_t>(c.size()));
}

TEST(HistogramPeaks, FindPeaksCases)
{
    struct Case {
        const char* name;
        Counts counts;
        Ranges expected;
    };
    const Case cases[] = {
        {"two separate spikes", {0, 0, 9, 0, 0, 0, 0, 0, 0, 9, 0, 0}, {{2, 2}, {9, 9}}},
        {"one broad peak falls back to the occupied edges", {0, 8, 9, 8, 0, 0, 0, 0, 0, 0, 0, 0}, {{1, 1}, {3, 3}}},
        {"flat histogram gives its outer bins", {3, 3, 3, 3, 3}, {{0, 0}, {4, 4}}},
        {"all empty", {0, 0, 0}, {{0, 0}, {2, 2}}},
        {"close spikes stay apart when 3 bins apart", {10, 0, 0, 10, 0, 0, 0, 0, 0, 0}, {{0, 0}, {3, 3}}},
    };
    for (const auto& c : cases) EXPECT_EQ(PeaksOf(c.counts), c.expected) << c.name;
}

TEST(HistogramPeaks, FourHundredBinsGroupCandidatesUpToFourApart)
{
    Counts c(400, 0);
    c[100] = c[104] = 50;  // 4 apart: one range
    c[300] = c[305] = 50;  // 5 apart: two ranges
    EXPECT_EQ(PeaksOf(c), (Ranges{{100, 104}, {300, 300}, {305, 305}}));
}

TEST(HistogramPeaks, EmptyRangeHasNoPeaks)
{
    EXPECT_TRUE(Histogram().FindPeaks({1, 2}, 0, 0).empty());
    EXPECT_TRUE(Histogram().FindPeaks({}, 0, 5).empty());
}

TEST(HistogramPeaks, LevelCrossingsAndCrossingWidth)
{
    Histogram h(10, std::vector<float>{});
    h.SetMinValue(0.0f);
    h.SetBinWidth(1.0f);
    h.AssignCounts({0, 4, 8, 4, 0, 2, 6, 10, 6, 2});

    float level = 0.0f;
    EXPECT_EQ(h.LevelCrossings(50, 4, 1, level), (Histogram::PeakRange{4, 4}));
    EXPECT_EQ(h.LevelCrossings(50, 5, 5, level), (Histogram::PeakRange{5, 9}));
    EXPECT_EQ(level, 5.0f);

    // Half-height crossings of the peak in bins 5-9: 5.5 + 3/4 and 9.5 - 3/4.
    const auto wide = h.CrossingWidth(5, 5, 5.0f);
    EXPECT_FLOAT_EQ(wide.left, 6.25f);
    EXPECT_FLOAT_EQ(wide.right, 8.75f);
    EXPECT_FLOAT_EQ(wide.width, 2.5f);
    EXPECT_FLOAT_EQ(wide.rightSlope, 0.25f);
}

TEST(HistogramPeaks, DominantPeakIsTheOneWithTheLargerArea)
{
    Histogram h(100, std::vector<float>{});
    h.SetMinValue(0.0f);
    h.SetBinWidth(0.5f);
    std::vector<std::int32_t> c(100, 0);
    const std::int32_t narrow[] = {30, 60, 30};
    const std::int32_t wide[] = {30, 60, 60, 60, 30};
    std::copy(std::begin(narrow), std::end(narrow), c.begin() + 10);
    std::copy(std::begin(wide), std::end(wide), c.begin() + 50);
    h.AssignCounts(c);
    EXPECT_EQ(h.Peaks(), (Ranges{{10, 12}, {50, 54}}));
    EXPECT_FLOAT_EQ(h.DominantPeakWidth(), 4 * 0.5f);
}

// Beyond either end the histogram holds no samples: a neighbour outside counts 0, so a
// peak in an end bin crosses half height at the histogram's edge.
TEST(HistogramPeaks, CrossingWidthAtTheEndsUsesEmptyNeighbours)
{
    Histogram h(4, std::vector<float>{});
    h.SetMinValue(0.0f);
    h.SetBinWidth(1.0f);
    h.AssignCounts({8, 0, 0, 8});
    EXPECT_FLOAT_EQ(h.CrossingWidth(0, 1, 4.0f).right, 0.0f);
    EXPECT_FLOAT_EQ(h.CrossingWidth(3, 1, 4.0f).left, 4.0f);
    EXPECT_EQ(h.CrossingWidth(3, 2, 4.0f).width, 0.0f) << "a range past the end is refused";
}

} // namespace
} // namespace osc::jitter
