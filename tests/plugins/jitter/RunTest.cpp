#include "plugins/jitter/CurveViews.h"
#include "plugins/jitter/JitterAnalysis.h"
#include "plugins/jitter/JitterFileTest.h"
#include "tests/plugins/jitter/generated_samples.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cmath>

namespace osc::jitter {
namespace {

std::int32_t SeriesCount(const JitterAnalysis& a, const std::string& table, const std::string& name)
{
    const std::optional<StatisticEntry> e = table == "decomposition" ? a.FindDecompositionStat(name)
                                          : table == "tie"           ? a.FindTieStat(name)
                                                                     : a.FindComponentStat(name);
    return e ? JitterAnalysis::EntryCount(*e) : -1;
}

TEST(Publishing, BitRateFollowsTheSignalOnlyWhenAutomatic)
{
    JitterAnalysis a;
    a.Record().SetSampleRate(5e10f);
    a.Record().uiSamples = 20.0f;
    a.PublishResults();
    EXPECT_EQ(a.Settings().BitRate(), 2.5e9f);

    JitterAnalysis fixed;
    fixed.Settings().SetBitRate(1e9f);  // a set rate switches the automatic rate off
    fixed.Record().SetSampleRate(5e10f);
    fixed.Record().uiSamples = 20.0f;
    fixed.PublishResults();
    EXPECT_EQ(fixed.Settings().BitRate(), 1e9f);
}

TEST(Publishing, EyeTexts)
{
    EyeSummary e;
    e.SetZeroLevel(0.1234f);
    e.SetExtinctionRatio(8.5f);
    e.SetEyeWidth(2.5e-11f);
    e.SetQFactor(std::nanf(""));
    e.SetEyeCrossRatio(48.5f);
    ResultTextMap texts;
    JitterAnalysis::FormatEyeTexts(e, texts);
    EXPECT_EQ(texts["ZeroLevel"], "123.400 mV");
    EXPECT_EQ(texts["ExtinctionRatio"], "8.500");
    EXPECT_EQ(texts["EyeWidth"], "25.000 ps") << "eye widths read in picoseconds, not 0.000 s";
    EXPECT_EQ(texts["QFactor"], "------");
    EXPECT_EQ(texts["EyeCrossRatio"], "48.50 %");
    EXPECT_EQ(texts.size(), 8u);

    JitterAnalysis a;
    a.PublishResults();
    a.PublishResults();
    EXPECT_EQ(a.EyeResultTexts().size(), 8u);
}

TEST(Publishing, UndeterminedComponentsStayOutOfTheirSeries)
{
    JitterAnalysis a;
    a.Record().SetSampleRate(5e10f);
    a.Record().uiSamples = 20.0f;
    a.Spectrum().SetRj(2.0f);
    a.SetDecompositionMethod(0);
    a.PublishResults();
    for (const char* name : {"Tj", "Dj", "TjBER"}) {
        EXPECT_EQ(SeriesCount(a, "decomposition", name), 0) << name;
    }
    const auto rj = a.FindDecompositionStat("Rj");
    ASSERT_TRUE(rj.has_value());
    EXPECT_EQ(JitterAnalysis::EntryCount(*rj), 1);
    EXPECT_FLOAT_EQ(rj->Series()->LastValue(), 2.0f / 5e10f);
    EXPECT_EQ(SeriesCount(a, "tie", "TIEPeak"), 1);
    EXPECT_EQ(SeriesCount(a, "component", "DDj"), 1);
}

TEST(Publishing, CurveViewSteps)
{
    MJSQAnalyzer m;
    m.SetBathtubCurves({std::vector<float>(200, -1.0f)});
    m.SetQScaleCurves({std::vector<float>(200, 1.0f)});
    const JitterCurve bath = CurveViews::BathtubView(m);
    EXPECT_DOUBLE_EQ(bath.axisFirst, 0.005);
    EXPECT_EQ(bath.xUnit, "UI");
    EXPECT_EQ(bath.yUnit, "BER");
    EXPECT_EQ(bath.axisSecond, 5000.0);
    SignalRecord r;
    r.SetSampleRate(5e10f);
    r.uiSamples = 20.0f;
    r.signalKind = 1;
    const JitterCurve q = CurveViews::QScaleView(m, r);
    EXPECT_NEAR(q.axisFirst, 4e-12, 1e-18);
    EXPECT_EQ(q.xUnit, "Second");
    EXPECT_NEAR(CurveViews::QScaleTimeView(m, r).axisFirst, 4e-12, 1e-18);
    EXPECT_TRUE(std::isinf(CurveViews::BathtubView(MJSQAnalyzer()).axisFirst));
}

std::vector<float> Square(std::size_t n, std::size_t half, float low, float high, bool jitter = false)
{
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = (i / half) % 2 ? high : low;
        // The first sample of a half sits part way: its edge moves by up to one sample.
        if (jitter && i % half == 0 && i > 0) {
            const float frac = static_cast<float>((i * 7919) % 97) / 97.0f;
            s[i] = s[i - 1] + (s[i] - s[i - 1]) * frac;
        }
    }
    return s;
}

TEST(AnalysisRun, RecordChecks)
{
    JitterAnalysis fresh;
    fresh.AnalyzeAll();
    for (const auto& [name, text] : fresh.EyeResultTexts()) EXPECT_EQ(text, "------") << name;

    JitterAnalysis shortRecord;
    shortRecord.Record().SetSamples(Square(99, 10, 0, 200));
    shortRecord.Record().tieHistogram = {TieBin{0, 3}};
    shortRecord.AnalyzeAll();
    EXPECT_EQ(shortRecord.Record().SampleCount(), 0);
    EXPECT_TRUE(shortRecord.Record().tieHistogram.empty());

    JitterAnalysis hundred;
    hundred.Record().SetSamples(Square(100, 5, 100, 110));
    hundred.AnalyzeAll();
    EXPECT_NE(hundred.Record().topLevel, 0.0f) << "100 samples spanning 10 are analysed";

    JitterAnalysis constant;
    constant.Record().SetSamples(std::vector<float>(500, 128.0f));
    constant.Record().tieHistogram = {TieBin{0, 3}};
    constant.AnalyzeAll();
    EXPECT_TRUE(constant.Record().tieHistogram.empty());
    EXPECT_EQ(constant.Record().topLevel, 0.0f);

    JitterAnalysis huge;
    huge.Record().SetSamples(std::vector<float>(25000001, 128.0f));
    huge.AnalyzeAll();
    EXPECT_EQ(huge.Record().SampleCount(), 25000000);
    EXPECT_NEAR(huge.Record().topLevel, 128.0f, 1e-3) << "levels found without the span test";
}

TEST(AnalysisRun, AccumulationSurvivesOnlyTheSameRateAndUnitInterval)
{
    JitterAnalysis a;
    a.Record().SetSamples(Square(4000, 10, 20, 220, true));
    a.AnalyzeAll();
    ASSERT_FALSE(a.Record().tieHistogram.empty());
    a.Record().SetSamples(Square(4000, 10, 20, 220, true));
    a.AnalyzeAll();
    std::int64_t twice = 0;
    for (const TieBin& b : a.Record().tieHistogram) twice += b.count;
    EXPECT_GT(twice, 300) << "two records accumulated";

    a.Record().SetSampleRate(2.5e10f);
    a.Record().SetSamples(Square(4000, 10, 20, 220, true));
    a.AnalyzeAll();
    std::int64_t after = 0;
    for (const TieBin& b : a.Record().tieHistogram) after += b.count;
    EXPECT_LT(after, twice) << "a rate change restarts the accumulation";
    EXPECT_EQ(a.Record().savedSampleRate, 2.5e10f);
}

TEST(AnalysisRun, FileTestPrintsEveryStageInOrder)
{
    test::TempRoot root;
    root.write("/data4g.txt", test::GeneratedSamples("/prbs7_run.txt"));
    testing::internal::CaptureStdout();
    const int rc = jitter_file_test();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    std::size_t at = 0;
    for (const char* label : {"RecoveryClockTime: ", "TIETime: ", "TrendTime: ", "HistTime: ", "EyeDiagramTime: ",
                              "SpectrumTime: ", "BathAndQWaveTime: "}) {
        const std::size_t found = out.find(label, at);
        ASSERT_NE(found, std::string::npos) << label << "\n" << out;
        EXPECT_NE(out.find(" us\n", found), std::string::npos);
        at = found;
    }

    root.write("/data4g.txt", "0.1\nnot a number\n");
    testing::internal::CaptureStderr();
    EXPECT_NE(jitter_file_test(), 0) << "a malformed file is reported, not thrown";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a number"), std::string::npos);
}

TEST(AnalysisRun, EndToEndOnAGeneratedRecord)
{
    test::TempRoot root;
    root.write("/run.txt", test::GeneratedSamples("/prbs7_run.txt"));
    JitterAnalysis a;
    a.SetDecompositionMethod(1);
    ASSERT_EQ(a.LoadSamples("/run.txt", 5000000), SampleFileStatus::Ok);
    a.AnalyzeAll();
    const float rate = 5e10f;
    const double sigma = 0.5 / rate;   // generator: --rj 0.5 samples
    const double pjPeak = 2 * 0.75 / rate;  // generator: --pj-amp 0.75 samples
    const auto pj = a.FindTieStat("PjPeak");
    ASSERT_EQ(JitterAnalysis::EntryCount(*pj), 1);
    EXPECT_NEAR(pj->Series()->LastValue(), pjPeak, 0.2 * pjPeak);
    const float rj = a.FindDecompositionStat("Rj")->Series()->LastValue();
    const float dj = a.FindDecompositionStat("Dj")->Series()->LastValue();
    const float tjBer = a.FindDecompositionStat("TjBER")->Series()->LastValue();
    EXPECT_NEAR(rj, sigma, 0.2 * sigma);
    // The tail fit extrapolates one record's histogram (about 25,000 edges, tails measured
    // to about 1e-4): its TJ at 1e-12 lies beyond the measured spread but below the
    // dual-Dirac estimate, which needs far more accumulated edges to be met within 20 %.
    const float tj = a.FindDecompositionStat("Tj")->Series()->LastValue();
    EXPECT_GT(tjBer, 0.9f * tj);
    EXPECT_LT(tjBer, 1.2f * (dj + 14.07f * rj));
    EXPECT_GT(dj, 0.0f);
    EXPECT_NEAR(a.Settings().BitRate(), 2.5e9f, 2.5e9f * 1e-4);
    for (const auto& [name, text] : a.EyeResultTexts()) EXPECT_NE(text, "------") << name;
    EXPECT_NE(a.EyeResultTexts().at("EyeWidth").find("ps"), std::string::npos) << a.EyeResultTexts().at("EyeWidth");
}

} // namespace
} // namespace osc::jitter
