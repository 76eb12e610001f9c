#include "plugins/jitter/JitterAnalysis.h"
#include "plugins/jitter/RecordPreparation.h"
#include "tests/plugins/jitter/generated_samples.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <string>

namespace osc::jitter {
namespace {

std::vector<float> Alternating(std::size_t n, float low, float high)
{
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = (i / 5) % 2 ? high : low;
    return s;
}

SignalRecord WithResults(std::vector<float> samples)
{
    SignalRecord r;
    r.SetSamples(std::move(samples));
    r.tie = {1.0};
    r.edges = {2.0};
    r.edgeUiIndex = {3};
    r.tieHistogram = {TieBin{0.0, 1}};
    return r;
}

TEST(RecordPreparation, RecordsWithoutSamplesAreLeftAlone)
{
    JitterAnalysis a;
    a.Settings().SetClockTracking(1);  // raises the changed flag
    a.Record().tieHistogram = {TieBin{0.0, 4}};
    a.PrepareRecord();
    EXPECT_TRUE(a.Record().tieHistogram.empty()) << "a settings change resets the accumulation";
    EXPECT_FALSE(a.Settings().SettingsChanged());
    EXPECT_FALSE(a.Record().HasSampleBuffer());

    a.Record().SetSamples({});
    a.Record().edges = {1.0};
    a.PrepareRecord();
    EXPECT_EQ(a.Record().edges.size(), 1u);
}

TEST(RecordPreparation, ShortRecordIsDiscardedWithItsResults)
{
    JitterAnalysis a;
    a.SetRecord(WithResults(Alternating(99, 0, 256)));
    a.PrepareRecord();
    const SignalRecord& r = a.Record();
    EXPECT_TRUE(r.HasSampleBuffer());
    EXPECT_EQ(r.SampleCount(), 0);
    EXPECT_TRUE(r.tie.empty());
    EXPECT_TRUE(r.edges.empty());
    EXPECT_TRUE(r.edgeUiIndex.empty());
    EXPECT_TRUE(r.tieHistogram.empty());
    EXPECT_EQ(r.topLevel, 0.0f);
}

TEST(RecordPreparation, FlatRecordsAreSkipped)
{
    struct Case {
        float span;
        bool levelsFound;
    } cases[] = {{10.0f, true}, {9.99f, false}};
    for (const auto& c : cases) {
        JitterAnalysis a;
        a.SetRecord(WithResults(Alternating(100, 100.0f, 100.0f + c.span)));
        a.PrepareRecord();
        EXPECT_EQ(a.Record().topLevel != 0.0f, c.levelsFound) << c.span;
        EXPECT_EQ(a.Record().tieHistogram.empty(), !c.levelsFound) << c.span;
        EXPECT_EQ(a.Record().SampleCount(), 100);
    }
}

TEST(RecordPreparation, LongRecordIsCutAndMeasuredWithoutTheSpanTest)
{
    JitterAnalysis a;
    a.Record().SetSamples(std::vector<float>(30000000, 128.0f));
    a.PrepareRecord();
    EXPECT_EQ(a.Record().SampleCount(), 25000000);
    EXPECT_NEAR(a.Record().topLevel, 128.0f, 1e-3);
    EXPECT_NEAR(a.Record().baseLevel, 128.0f, 1e-3);
}

TEST(RecordPreparation, LevelsDependOnTheHistogramResolution)
{
    struct Case {
        float resolution;
        float base;
        float top;
    } cases[] = {
        {0.01f, 1.28f, 254.72f},  // 100 bins of 2.56
        {0.02f, 2.56f, 253.44f},  // 50 bins of 5.12
        {0.3f, 128.0f / 3, 128.0f / 3 * 5},  // 3 bins; the upper half starts at bin 2
    };
    for (const auto& c : cases) {
        JitterAnalysis a;
        a.Settings().SetHistResolution(c.resolution);
        a.Record().SetSamples(Alternating(1000, 0.0f, 256.0f));
        a.PrepareRecord();
        EXPECT_NEAR(a.Record().baseLevel, c.base, 1e-4) << c.resolution;
        EXPECT_NEAR(a.Record().topLevel, c.top, 1e-4) << c.resolution;
        EXPECT_EQ(a.Record().histResolution, c.resolution);
    }
}

TEST(RecordPreparation, SettingsAreCopiedIntoTheRecord)
{
    JitterAnalysis a;
    JitterSettings& s = a.Settings();
    s.SetHysteresisPercent(12.0f);
    s.SetThresholdPercent(47.0f);
    s.SetHighPercent(85.0f);
    s.SetLowPercent(15.0f);
    s.SetPjThresholdPercent(33.0f);
    s.SetClockTracking(2);
    s.SetTieHistogramBins(5);
    a.Record().SetSamples(Alternating(200, 0.0f, 256.0f));
    a.FindSignalLevels();
    const SignalRecord& r = a.Record();
    EXPECT_EQ(r.hysteresisPercent, 12.0f);
    EXPECT_EQ(r.thresholdPercent, 47.0f);
    EXPECT_EQ(r.highPercent, 85.0f);
    EXPECT_EQ(r.lowPercent, 15.0f);
    EXPECT_EQ(r.pjThresholdPercent, 33.0f);
    EXPECT_EQ(r.clockTracking, 2);
    EXPECT_EQ(r.tieHistogramBins, 5);
    EXPECT_EQ(r.loopDivisor, s.LoopDivisor());
    EXPECT_EQ(r.loopBandwidth, s.LoopBandwidth());
    EXPECT_EQ(r.pllDamping, s.PllDamping());
    EXPECT_EQ(r.interpolation, 1);
}

// The interpolation factor applies once to a record's rate: analysing the same record
// again must not compound it (a changed rate would also reset the TIE accumulation).
TEST(RecordPreparation, InterpolationAppliesOncePerRecord)
{
    JitterAnalysis a;
    a.Record().SetSamples(Alternating(200, 0.0f, 256.0f));
    a.FindSignalLevels();
    EXPECT_EQ(a.Record().SampleRate(), 5e10f);

    a.Settings().SetInterpolation(2);
    a.FindSignalLevels();
    a.FindSignalLevels();
    EXPECT_EQ(a.Record().SampleRate(), 1e11f);

    a.Record().SetSamples(Alternating(200, 0.0f, 256.0f));
    EXPECT_EQ(a.Record().SampleRate(), 5e10f);
    a.PrepareRecord();
    EXPECT_EQ(a.Record().SampleRate(), 1e11f);

    a.Settings().SetInterpolation(0);
    a.FindSignalLevels();
    EXPECT_EQ(a.Record().SampleRate(), 5e10f) << "a factor below 1 leaves the rate positive";
}

TEST(RecordPreparation, GeneratedSampleFilesGiveTheirLevels)
{
    const std::string dir = OSC_JITTER_SAMPLES;
    struct Case {
        const char* file;
        float base;
        float top;
        float tolerance;
    } cases[] = {
        {"/two_level.txt", 1.28f, 254.72f, 1e-4f},
        // Levels -0.4 and 0.4 land at 25.6 and 230.4, found within half a bin (1.02).
        {"/prbs7_nrz.txt", 25.6f, 230.4f, 1.1f},
    };
    for (const auto& c : cases) {
        const std::string text = test::GeneratedSamples(c.file);
        ASSERT_FALSE(text.empty()) << dir + c.file;
        test::TempRoot root;
        root.write(c.file, text);
        JitterAnalysis a;
        ASSERT_EQ(a.LoadSamples(c.file, 1000000), SampleFileStatus::Ok) << c.file;
        a.PrepareRecord();
        EXPECT_NEAR(a.Record().baseLevel, c.base, c.tolerance) << c.file;
        EXPECT_NEAR(a.Record().topLevel, c.top, c.tolerance) << c.file;
    }
}

} // namespace
} // namespace osc::jitter
