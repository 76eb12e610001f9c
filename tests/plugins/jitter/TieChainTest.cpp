#include "plugins/jitter/JitterAnalysis.h"
#include "plugins/jitter/JitterCurve.h"
#include "plugins/jitter/TieGrid.h"
#include "plugins/jitter/TimeIntervalError.h"
#include "plugins/jitter/ValueHistogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace osc::jitter {
namespace {

using Doubles = std::vector<double>;
constexpr double kNaNd = std::numeric_limits<double>::quiet_NaN();

TEST(ValueHistogram, Cases)
{
    struct Case {
        const char* name;
        Doubles values;
        float width;
        Doubles counts;
    } cases[] = {
        {"largest value on the upper edge is dropped", {0, 1, 2, 3, 4}, 1.0f, {1, 1, 1, 1}},
        {"largest value inside the last bin", {0, 1, 2, 3, 4.5}, 1.0f, {1, 1, 1, 1, 1}},
        {"equal values", {2, 2, 2}, 1.0f, {0, 0, 0}},
        {"no values", {}, 1.0f, {0}},
        {"only NaN", {kNaNd, kNaNd}, 1.0f, {0}},
        {"zero width", {1, 2, kNaNd}, 0.0f, {0, 0, 0}},
        {"span below one bin", {1, 1.5}, 1.0f, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueHistogram(c.values, false, c.width), c.counts) << c.name;
    EXPECT_EQ(DropNaN({1, kNaNd, 3}), (Doubles{1, 3}));
}

TEST(ValueHistogram, SmoothingStaysCentred)
{
    EXPECT_EQ(SmoothCounts({1, 2, 3, 4, 5, 6, 7}, 1), (Doubles{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(SmoothCounts({0, 0, 3, 0, 0}, 1), (Doubles{0, 1, 1, 1, 0}));
    EXPECT_EQ(SmoothCounts({0, 0, 5, 0, 0}, 9), SmoothCounts({0, 0, 5, 0, 0}, 2));
    EXPECT_EQ(SmoothCounts({0, 0, 5, 0, 0}, 2), (Doubles{0, 5.0 / 3, 1, 5.0 / 3, 0}));
    EXPECT_EQ(SmoothCounts({4, 8}, 5), (Doubles{4, 8}));
    EXPECT_TRUE(SmoothCounts({}, 3).empty());
}

TEST(JitterCurve, EmptySeriesHandling)
{
    EXPECT_TRUE(JitterCurve(JitterCurve::Series{}, "s", "s", 0, 0).series.empty());
    const JitterCurve kept(std::vector<JitterCurve::Series>{{}}, "s", " ", 1, 2);
    ASSERT_EQ(kept.series.size(), 1u);
    EXPECT_TRUE(kept.series[0].empty());
    const JitterCurve one("Hz", "s", 2.5f, 0, 0);
    EXPECT_EQ(one.series, (std::vector<JitterCurve::Series>{{2.5f}}));
    EXPECT_GT(one.timestamp, 1600000000000LL);
}

SignalRecord TieRecord(const Doubles& tie, float rate = 1e10f)
{
    SignalRecord r;
    r.SetSampleRate(rate);
    r.tie = tie;
    return r;
}

TEST(TieGrid, CreatedFromTheFirstRecordAndWidenedWithAMargin)
{
    SignalRecord r = TieRecord({-0.1, 0.0, 0.1});
    r.AccumulateTie();
    EXPECT_EQ(r.tieBinWidth, 1e-14f);
    ASSERT_EQ(r.tieHistogram.size(), 2000u);
    EXPECT_DOUBLE_EQ(r.tieHistogram.front().position, -1e-11);

    // 3.5 bins below the first: 4 bins, then a margin of 2004 / 20.
    const double w = r.tieBinWidth;
    r.tie = {(-1e-11 - 3.5 * w) * 1e10, 0.0};
    r.AccumulateTie();
    EXPECT_EQ(r.tieHistogram.size(), 2104u);
    for (std::size_t i = 1; i < r.tieHistogram.size(); ++i) {
        ASSERT_NEAR(r.tieHistogram[i].position - r.tieHistogram[i - 1].position, w, w * 1e-3);  // float i * width
    }

    // Equal values add nothing.
    std::int64_t before = 0;
    for (const TieBin& b : r.tieHistogram) before += b.count;
    r.tie = {0.05, 0.05};
    r.AccumulateTie();
    std::int64_t after = 0;
    for (const TieBin& b : r.tieHistogram) after += b.count;
    EXPECT_EQ(after, before);
}

TEST(TieGrid, SaturatedGridStaysAsItIs)
{
    SignalRecord r = TieRecord({-0.1, 0.1});
    r.AccumulateTie();
    r.tieHistogram[7].count = TieGrid::kSaturatedCount + 1;
    const auto snapshot = r.tieHistogram.size();
    r.tie = {-5.0, 5.0, 0.0};
    r.AccumulateTie();
    EXPECT_EQ(r.tieHistogram.size(), snapshot);
    EXPECT_EQ(r.tieHistogram[1000].count, 0);
}

// A grid made from equal values has no width; the next record makes it afresh instead of
// widening it forever. A grid whose width cannot cover a record within the bin limit is
// made afresh too.
TEST(TieGrid, UnusableWidthMakesTheGridAfresh)
{
    SignalRecord r = TieRecord({0.2, 0.2});
    r.AccumulateTie();
    EXPECT_EQ(r.tieBinWidth, 0.0f);
    r.tie = {-0.1, 0.1};
    r.AccumulateTie();
    EXPECT_EQ(r.tieBinWidth, 1e-14f);
    EXPECT_EQ(r.tieHistogram.size(), 2000u);

    r.tie = {-1e6, 1e6};
    r.AccumulateTie();
    EXPECT_LE(r.tieHistogram.size(), TieGrid::kMaxBins);

    // Without a usable rate nothing is grown or counted.
    SignalRecord noRate = TieRecord({-0.1, 0.1}, 0.0f);
    noRate.AccumulateTie();
    EXPECT_TRUE(noRate.tieHistogram.empty());
    EXPECT_FLOAT_EQ(r.tieBinWidth, static_cast<float>(2e6 / 1e10 / 2000));
}

TEST(TieGrid, ViewGroupsBinsToTheChosenCount)
{
    SignalRecord r;
    for (int i = 0; i < 2040; ++i) r.tieHistogram.push_back(TieBin{i * 1e-12, 1});
    r.tieHistogramBins = 3;
    const JitterCurve v = r.TieHistogramView();
    ASSERT_EQ(v.series.size(), 1u);
    ASSERT_EQ(v.series[0].size(), 226u);
    EXPECT_EQ(v.series[0][0], 9.0f);
    EXPECT_DOUBLE_EQ(v.axisSecond, static_cast<float>(5e-12));
    EXPECT_DOUBLE_EQ(v.axisFirst, static_cast<float>((225 * 9 + 5) * 1e-12));
    EXPECT_EQ(v.xUnit, "s");
    EXPECT_EQ(v.yUnit, " ");

    for (std::int32_t choice : {7, -1}) {
        r.tieHistogramBins = choice;
        EXPECT_EQ(r.TieHistogramView().series[0].size(), 2040u) << choice;
    }
    r.tieHistogram.resize(2000);
    r.tieHistogramBins = 5;
    EXPECT_EQ(r.TieHistogramView().series[0].size(), 2000u);
    r.tieHistogram.clear();
    EXPECT_TRUE(r.TieHistogramView().series.at(0).empty());
}

SignalRecord ClockRecord(const Doubles& edges, const Doubles& clock, float ui)
{
    SignalRecord r;
    r.edges = edges;
    r.recoveredClock = clock;
    r.uiSamples = ui;
    return r;
}

TEST(TimeIntervalError, ClockSignalKeepsRawSeries)
{
    SignalRecord r = ClockRecord({0.25, 10.5, 20.0, 30.75, 99}, {0, 10, 20, 30}, 10.0f);
    r.ddjSamples = 7.0f;
    ASSERT_TRUE(r.ComputeTieCore());
    EXPECT_EQ(r.tiePerUi, (Doubles{0.25, 0.5, 0.0, 0.75}));
    EXPECT_EQ(r.residualPerUi, r.tiePerUi);
    EXPECT_EQ(r.tie, (Doubles{-0.125, 0.125, -0.375, 0.375}));
    EXPECT_FLOAT_EQ(r.tiePeakSamples, 0.75f);
    EXPECT_EQ(r.ddjSamples, 7.0f) << "only data signals write the pattern figures";
    EXPECT_EQ(r.tieHistogram.size(), 2000u);
}

TEST(TimeIntervalError, PeakToPeakAboveOneUiFailsAndEmptiesTheAccumulation)
{
    JitterAnalysis a;
    a.Record() = ClockRecord({0, 10, 23}, {0, 10, 20}, 3.0f);
    a.ComputeTie();
    EXPECT_EQ(a.Record().tieHistogram.size(), 2000u) << "peak-to-peak equal to the UI passes";
    a.Record() = ClockRecord({0, 10, 23.001}, {0, 10, 20}, 3.0f);
    a.Record().tieHistogram = {TieBin{0, 5}};
    a.ComputeTie();
    EXPECT_TRUE(a.Record().tieHistogram.empty());
    a.Record() = ClockRecord({}, {0}, 3.0f);
    EXPECT_FALSE(a.Record().ComputeTieCore());
}

TEST(TimeIntervalError, PatternSplitAveragesWholePeriods)
{
    // Three periods of 127 plus 10 UI: the average uses three, the tail only the residual.
    Doubles x(3 * 127 + 10);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = (i % 127 == 5 ? 2.0 : 0.0) + (i >= 381 ? 100.0 : 0.0);
    const PatternSplit s = TimeIntervalError::SplitPatternJitter(x, 127, {0, 5, 9, 200});
    EXPECT_FLOAT_EQ(s.ddj, 2.0f);
    EXPECT_FLOAT_EQ(s.dcd, -2.0f);  // E = (0, 0), O = (2)
    EXPECT_FLOAT_EQ(s.isi, 0.0f);
    EXPECT_DOUBLE_EQ(s.residual.back(), 100.0);
    EXPECT_EQ(s.atEdges, (Doubles{0, 2, 0, 0}));

    // One real edge per period: no split.
    const PatternSplit one = TimeIntervalError::SplitPatternJitter(x, 127, {5, 300});
    EXPECT_EQ(one.ddj, 0.0f);
    EXPECT_EQ(one.dcd, 0.0f);
    EXPECT_EQ(one.isi, 0.0f);

    // Shorter than one pattern: no pattern part, the residual is the TIE.
    const Doubles shortTie{1, 2, 3, 4};
    const PatternSplit none = TimeIntervalError::SplitPatternJitter(shortTie, 127, {0, 1, 3});
    EXPECT_EQ(none.ddj, 0.0f);
    EXPECT_EQ(none.residual, none.perUi);
    EXPECT_TRUE(std::isfinite(none.residual[1]));
}

TEST(TimeIntervalError, PerUiSeriesInterpolateBetweenRealEdges)
{
    Doubles x(12);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 1.0 + static_cast<double>(i * i);
    const Doubles per = TimeIntervalError::InterpolateBetweenEdges(x, {0, 4, 10});
    EXPECT_DOUBLE_EQ(per[0], x[0]);
    EXPECT_DOUBLE_EQ(per[2], (x[0] + x[4]) / 2);
    EXPECT_DOUBLE_EQ(per[4], x[4]);
    EXPECT_DOUBLE_EQ(per[7], x[4] + (x[10] - x[4]) * 3 / 6);
    EXPECT_DOUBLE_EQ(per[10], 0.0);
    EXPECT_DOUBLE_EQ(per[11], x[11]);
    EXPECT_EQ(TimeIntervalError::TieDifference({5, 6, 7}, {1, 1}), (Doubles{4, 5}));
    EXPECT_EQ(TimeIntervalError::KeepAtIndices({4, 5, 6}, {2, 0, 9}), (std::vector<std::int32_t>{4, 0, 6}));
    const auto at = TimeIntervalError::TieAtEdges({5, 6, 7}, {1, 1, 1}, {2, 5});
    EXPECT_EQ(at[0], 6.0f);
    EXPECT_TRUE(std::isnan(at[1]));
}

TEST(TimeIntervalError, FloatSplitOverTwiceTheGivenLength)
{
    float ddj = 0, dcd = 0, isi = 0;
    const auto r = TimeIntervalError::SplitPatternJitterFloat({1, 2, 3, 4, 3, 4, 5, 6}, 2, {0, 1, 2, 3}, ddj, dcd, isi);
    EXPECT_EQ(r, (std::vector<float>{-1, -1, -1, -1}));
    EXPECT_EQ(ddj, 3.0f);
    EXPECT_EQ(dcd, -1.0f);
    EXPECT_EQ(isi, 2.0f);
    const auto beyond = TimeIntervalError::SplitPatternJitterFloat({1, 2, 3, 4, 3, 4, 5, 6}, 2, {5, 20}, ddj, dcd, isi);
    EXPECT_EQ(beyond, (std::vector<float>{1}));  // tie[5] - avg[1]
    EXPECT_EQ(ddj, 0.0f);
    const auto shortTie = TimeIntervalError::SplitPatternJitterFloat({1, 2}, 2, {0, 1}, ddj, dcd, isi);
    EXPECT_EQ(shortTie, (std::vector<float>{1, 2}));
}

TEST(JitterTrend, PlotsTheTiePerUiInSeconds)
{
    SignalRecord r;
    r.SetSampleRate(1e10f);
    r.uiSamples = 100.0f;
    const JitterCurve empty = r.TrendView();
    ASSERT_EQ(empty.series.size(), 1u);
    EXPECT_TRUE(empty.series[0].empty());
    EXPECT_DOUBLE_EQ(empty.axisFirst, 1e-8);
    EXPECT_EQ(empty.axisSecond, 5000.0);

    r.tiePerUi = {2.0, -0.5};
    const JitterCurve t = r.TrendView();
    EXPECT_EQ(t.series[0], (std::vector<float>{2e-10f, -5e-11f}));
    EXPECT_EQ(t.yUnit, "s");
}

} // namespace
} // namespace osc::jitter
