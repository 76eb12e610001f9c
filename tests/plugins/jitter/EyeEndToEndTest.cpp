#include "plugins/jitter/EyeDiagram.h"
#include "plugins/jitter/JitterAnalysis.h"
#include "tests/plugins/jitter/generated_samples.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <string>

namespace osc::jitter {
namespace {

// Loads a generated PRBS7 file (25 samples per UI at 1e10 samples/s) and folds its eye.
void FoldEye(const char* file, SignalRecord& record, EyeDiagram& eye)
{
    const std::string text = test::GeneratedSamples(file);
    ASSERT_FALSE(text.empty()) << file;
    test::TempRoot root;
    root.write(file, text);
    JitterAnalysis a;
    ASSERT_EQ(a.LoadSamples(file, 5000000), SampleFileStatus::Ok);
    a.Record().SetSampleRate(1e10f);
    a.PrepareRecord();
    ASSERT_TRUE(a.Record().RecoverClockEdges());
    ASSERT_TRUE(a.Record().ComputeTieCore());
    record = a.Record();
    ASSERT_FALSE(eye.ComputeEye(record).Empty());
}

// Column of the most hits at the crossing level near a given column of the built eye.
std::int32_t CrossingColumn(const EyeRaster& mirrored, std::int32_t row, std::int32_t around)
{
    std::int32_t best = around;
    std::int32_t most = -1;
    for (std::int32_t c = around - 200; c <= around + 200; ++c) {
        // The store is mirrored in time: built column c sits at W - 1 - c.
        std::int32_t hits = 0;
        for (std::int32_t r = row - 2; r <= row + 2; ++r) hits += mirrored.Cell(r, mirrored.Width() - 1 - c);
        if (hits > most) {
            most = hits;
            best = c;
        }
    }
    return best;
}

TEST(EyeEndToEnd, Prbs7EyeCrossesAtAQuarterAndThreeQuartersAndMeasuresOneUi)
{
    SignalRecord r;
    EyeDiagram clean(0.1f);
    FoldEye("/prbs7_eye.txt", r, clean);
    const float ui = r.uiSamples / r.SampleRate();
    ASSERT_TRUE(clean.RasterStore().has_value());
    const std::int32_t crossRow = static_cast<std::int32_t>((r.topLevel + r.baseLevel) / 2);
    const double columnsPerSample = 1920.0 / (2.0 * r.uiSamples);
    EXPECT_NEAR(CrossingColumn(*clean.RasterStore(), crossRow, 480), 480, columnsPerSample);
    EXPECT_NEAR(CrossingColumn(*clean.RasterStore(), crossRow, 1440), 1440, columnsPerSample);
    EXPECT_NEAR(clean.EyeWidth(), ui, 0.05 * ui);
    EXPECT_NEAR(clean.EyeCrossRatio(), 50.0f, 5.0f);

    SignalRecord jittery;
    EyeDiagram noisy(0.1f);
    FoldEye("/prbs7_eye_rj.txt", jittery, noisy);
    EXPECT_LT(noisy.EyeWidth(), 0.9f * clean.EyeWidth());
}

} // namespace
} // namespace osc::jitter
