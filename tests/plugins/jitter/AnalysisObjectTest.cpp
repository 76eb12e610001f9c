#include "plugins/jitter/DecompositionSet.h"
#include "plugins/jitter/JitterAnalysis.h"
#include "plugins/jitter/StatisticSeries.h"
#include "plugins/jitter/StatisticTable.h"
#include "plugins/jitter/ValueFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace osc::jitter {
namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

TEST(StatisticSeries, FiguresOfTheWindow)
{
    StatisticSeries one(1000);
    one.Add(5.0f);
    EXPECT_EQ(one.Maximum(), 5.0f);
    EXPECT_EQ(one.Minimum(), 5.0f);
    EXPECT_EQ(one.Mean(), 5.0f);
    EXPECT_EQ(one.StdDev(), 0.0f);
    EXPECT_EQ(one.Count(), 1);
    EXPECT_EQ(one.LastValue(), 5.0f);

    StatisticSeries three(1000);
    for (float v : {1.0f, 2.0f, 3.0f}) three.Add(v);
    EXPECT_EQ(three.Mean(), 2.0f);
    EXPECT_EQ(three.StdDev(), 1.0f);

    StatisticSeries small(3);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f}) small.Add(v);
    EXPECT_EQ(small.Snapshot(), (std::vector<float>{2, 3, 4}));
    EXPECT_EQ(small.Count(), 3);
    EXPECT_EQ(small.Minimum(), 2.0f);

    StatisticSeries zero(4);
    zero.Add(-0.0f);
    EXPECT_FALSE(std::signbit(zero.Maximum()));
    EXPECT_FALSE(std::signbit(zero.Mean()));
    StatisticSeries equal(4);
    equal.Add(3.3f);
    equal.Add(3.3f);
    EXPECT_EQ(equal.StdDev(), 0.0f);
    EXPECT_EQ(StatisticSeries().Capacity(), 32);
}

TEST(StatisticSeries, ResetAndClose)
{
    StatisticSeries s(10);
    s.Add(1.0f);
    s.Add(9.0f);
    s.Reset();
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.Mean(), 0.0f);
    EXPECT_EQ(s.LastValue(), 9.0f);
    s.Add(7.0f);
    EXPECT_EQ(s.Mean(), 7.0f);

    s.Close(false);
    EXPECT_TRUE(s.Closed());
    EXPECT_EQ(s.Snapshot().size(), 1u);
    s.Close(true);
    EXPECT_EQ(s.Snapshot().size(), 1u) << "a closed series ignores further closing";
}

TEST(StatisticSeries, CountFollowsTheWindowAfterADiscardingClose)
{
    StatisticSeries s(3);
    for (int i = 0; i < 3; ++i) s.Add(1.0f);
    s.Close(true);
    EXPECT_EQ(s.Count(), 0);
    for (int i = 0; i < 5; ++i) s.Add(2.0f);
    EXPECT_EQ(s.Count(), 3) << "the count never passes the capacity";
    EXPECT_EQ(s.Snapshot().size(), 3u);
}

TEST(StatisticTable, EntriesByName)
{
    StatisticTable t{"A", "B"};
    EXPECT_EQ(t.Count(), 2);
    EXPECT_FALSE(t.Remove("C"));
    EXPECT_EQ(t.Count(), 2);
    EXPECT_FALSE(t.Find("C").has_value());

    StatisticEntry second = StatisticTable::MakeEntry(5);
    second.Set(42.0);
    EXPECT_EQ(t.Add("A", second), (std::pair<bool, std::int32_t>{true, 3}));
    EXPECT_EQ(t.Find("A")->Value(), 0.0) << "the first entry of a name wins";

    // A NaN stays in the handle; a copy's value shares the series, not the table's value.
    StatisticEntry copy = *t.Find("B");
    copy.Set(kNaNf);
    EXPECT_TRUE(std::isnan(copy.Value()));
    EXPECT_EQ(copy.Series()->Count(), 0);
    copy.Set(2.5);
    EXPECT_EQ(t.Find("B")->Series()->Count(), 1);
    EXPECT_EQ(t.Find("B")->Value(), 0.0);

    EXPECT_TRUE(t.Remove("A"));
    EXPECT_EQ(t.Find("A")->Value(), 42.0);
    t.Clear();
    EXPECT_TRUE(t.IsEmpty());
}

TEST(JitterAnalysis, NewObjectAndAnalysisType)
{
    JitterAnalysis a;
    EXPECT_FALSE(a.Record().HasSampleBuffer());
    EXPECT_EQ(a.EyeResultTexts().size(), 8u);
    for (const auto& [name, text] : a.EyeResultTexts()) EXPECT_EQ(text, "------") << name;
    EXPECT_EQ(JitterAnalysis::EntryCount(*a.FindTieStat("TIEPeak")), 0);
    EXPECT_EQ(a.TieStats().Count(), 9);
    EXPECT_EQ(a.ViewTitle(3), "  JitterSpectrum");
    EXPECT_EQ(a.AnalysisType(), 1);

    a.SetAnalysisType(2);
    EXPECT_EQ(a.DecompositionMethod(), 2);
    a.SetAnalysisType(7);
    EXPECT_EQ(a.AnalysisType(), 7);
    EXPECT_EQ(a.DecompositionMethod(), 2);
    a.SetDecompositionMethod(5);
    a.SetAnalysisType(7);
    EXPECT_EQ(a.DecompositionMethod(), 5) << "the same type changes nothing";
    a.SetAnalysisType(0);
    EXPECT_EQ(a.DecompositionMethod(), 0);
}

TEST(JitterAnalysis, CollectedResultInSecondsFromTheChosenAnalyzer)
{
    JitterAnalysis a;
    a.Record().SetSampleRate(5e10f);
    a.Record().jitterResult.SetPj(3.0f);
    a.Record().ddjSamples = 5.0f;
    a.Decomposition().mjsq.SetTj(40.0f);
    a.Decomposition().mjsq.SetDj(10.0f);
    a.Decomposition().mjsq.SetRj(2.0f);
    a.Decomposition().mjsq.SetTjAtBer(38.0f);
    a.Spectrum().SetRj(1.5f);
    a.Spectrum().SetPj(99.0f);

    a.SetDecompositionMethod(1);
    JitterResult r = a.CollectJitterResult();
    EXPECT_FLOAT_EQ(r.Tj(), 8e-10f);
    EXPECT_FLOAT_EQ(r.Dj(), 2e-10f);
    EXPECT_FLOAT_EQ(r.Rj(), 4e-11f);
    EXPECT_FLOAT_EQ(r.TjAtBer(), 7.6e-10f);
    EXPECT_FLOAT_EQ(r.Pj(), 6e-11f) << "from the record, not an analyzer";
    EXPECT_FLOAT_EQ(r.Ddj(), 1e-10f);

    a.SetDecompositionMethod(0);
    r = a.CollectJitterResult();
    EXPECT_TRUE(std::isnan(r.Dj()));
    EXPECT_TRUE(std::isnan(r.Tj()));
    EXPECT_TRUE(std::isnan(r.TjAtBer()));
    EXPECT_FLOAT_EQ(r.Rj(), 3e-11f);

    a.SetDecompositionMethod(7);
    a.Decomposition().nqScale.SetDj(20.0f);
    EXPECT_FLOAT_EQ(a.CollectJitterResult().Dj(), 4e-10f);

    JitterAnalysis fresh;
    for (std::int32_t m : {1, 2}) {
        fresh.SetDecompositionMethod(m);
        EXPECT_EQ(fresh.CollectJitterResult().Tj(), 0.0f) << m;
    }
}

TEST(DecompositionSet, TieHistogramOfASnapshot)
{
    DecompositionSet set;
    set.histogramBins = 10;
    set.jitterHistogram = Histogram(4, std::vector<float>{1, 2, 3});
    SignalRecord r;
    EXPECT_TRUE(MakeTieHistogramByMode(set, r).Samples().empty());
    EXPECT_EQ(MakeTieHistogramByMode(set, r).WindowLength(), 0);
    set.histogramMode = 1;
    EXPECT_EQ(MakeTieHistogramByMode(set, r).WindowLength(), 3);

    r.tie.assign(1000005, 0.5);
    r.tie[0] = -0.5;
    set.histogramMode = 0;
    const Histogram h0 = MakeTieHistogramByMode(set, r);
    set.histogramMode = 2;
    const Histogram h2 = MakeTieHistogramByMode(set, r);
    EXPECT_EQ(h0.Samples().size(), 1000000u);
    EXPECT_EQ(h0.Counts(), h2.Counts());
    EXPECT_EQ(h0.WindowLength(), 1000000);
    set.histogramMode = 1;
    EXPECT_EQ(MakeTieHistogramByMode(set, r).WindowLength(), 1000003);
}

TEST(ValueFormat, Texts)
{
    struct Case {
        std::int32_t prefix, unit, decimals;
        bool withUnit;
        float value;
        const char* text;
    } cases[] = {
        {5, 0, 3, true, 0.1234f, "123.400 mV"},
        {5, 11, 3, true, 1500.0f, "1.500 kHz"},
        {5, 18, 2, true, 45.6f, "45.60 %"},
        {5, 0, 3, true, 0.0f, "0.000 V"},
        {5, 0, 3, true, 0.00025f, "250.000 \u03bcV"},
        {2, 0, 3, true, 0.5f, "500.000 pV"},
        {0, 0, 3, true, 0.5f, "0.500 fV"},
        {5, 40, 3, true, 2.0f, "2.000 ?"},
        {5, 30, 3, true, 12.0f, "1E+12.000 BER"},
        {5, 0, 3, false, 0.1234f, "123.400 m"},
        // Values below 2^-23 are scaled too: an eye width reads in picoseconds.
        {5, 13, 3, true, 2.5e-11f, "25.000 ps"},
        {5, 13, 3, true, -2.5e-11f, "-25.000 ps"},
        {5, 0, 3, true, kNaNf, "------"},
        {5, 0, 3, true, std::numeric_limits<float>::infinity(), "------"},
        {5, 0, 3, true, -std::numeric_limits<float>::infinity(), "------"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueFormat::FormatWithUnit(c.prefix, c.unit, c.decimals, c.withUnit, c.value), c.text) << c.text;
    }
    EXPECT_EQ(ValueFormat::FormatFixed(3, 12.5f), "12.500");
    EXPECT_EQ(ValueFormat::FormatFixed(3, -0.25f), "-0.250");
    EXPECT_EQ(ValueFormat::FormatFixed(3, -std::numeric_limits<float>::infinity()), "------");
}

} // namespace
} // namespace osc::jitter
