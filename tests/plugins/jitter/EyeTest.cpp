#include "plugins/jitter/EyeDiagram.h"
#include "plugins/jitter/EyeMatrix.h"
#include "plugins/jitter/EyeMeasure.h"
#include "plugins/jitter/EyeRaster.h"

#include <gtest/gtest.h>

#include <cmath>

namespace osc::jitter {
namespace {

using Counts = std::vector<std::int32_t>;

std::vector<std::int32_t> OccupiedRows(const EyeRaster& r)
{
    std::vector<std::int32_t> rows;
    for (std::int32_t y = 0; y < r.Height(); ++y) {
        for (std::int32_t c = 0; c < r.Width(); ++c) {
            if (r.Cell(y, c) != 0) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

TEST(EyeRaster, BuilderWindowsAndSegments)
{
    std::vector<float> ramp(40);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i);
    Counts hist;

    // Fewer than two fold positions: nothing drawn.
    EyeRaster none = BuildEyeRaster(256, 64, 256, 11, ramp, 40, {10.0f}, 0, 1, 1, hist);
    EXPECT_TRUE(OccupiedRows(none).empty());
    EXPECT_EQ(hist, Counts(256, 0));

    // A window of exactly d samples: start .. stop are drawn; stop + 1, stop + 2 fall
    // beyond the last column.
    EyeRaster exact = BuildEyeRaster(256, 64, 256, 11, ramp, 40, {10.0f, 20.0f}, 0, 1, 2, hist);
    std::vector<std::int32_t> expected;
    for (std::int32_t y = 10; y <= 20; ++y) expected.push_back(y);
    EXPECT_EQ(OccupiedRows(exact), expected);
    // The centre fifth of the window (u 4.4 .. 6.6 rounds to 5 and 6).
    EXPECT_EQ(hist[15], 1);
    EXPECT_EQ(hist[16], 1);
    EXPECT_EQ(hist[14], 0);

    // A jump of ten rows between neighbouring columns fills every row between.
    EyeRaster jump = BuildEyeRaster(256, 2, 256, 2, std::vector<float>{10.5f, 20.2f}, 2, {0.0f, 1.0f}, 0, 1, 2, hist);
    for (std::int32_t y = 10; y <= 20; ++y) EXPECT_GT(jump.Cell(y, 0) + jump.Cell(y, 1), 0) << y;
    EXPECT_EQ(jump.Cell(20, 1), 1);
    EXPECT_EQ(jump.Cell(10, 0), 2) << "a segment's start is drawn again after the first point";

    // Levels of 256 and beyond are skipped; just below the offset truncates to row 0.
    EyeRaster edges = BuildEyeRaster(256, 2, 256, 2, std::vector<float>{256.0f, -0.5f}, 2, {0.0f, 1.0f}, 0, 1, 2, hist);
    EXPECT_EQ(OccupiedRows(edges), (std::vector<std::int32_t>{0}));
}

TEST(EyeRaster, CountsSaturateInsteadOfWrapping)
{
    EyeRaster a(1, 1);
    a.Cells()[0] = 32760;
    EyeRaster b(1, 1);
    b.Cells()[0] = 100;
    AddRaster(a, b);
    EXPECT_EQ(a.Cells()[0], 32767);
    a.Increment(0, 0);
    EXPECT_EQ(a.Cells()[0], 32767);
}

TEST(EyeRaster, QuantizeToEightSteps)
{
    struct Case {
        std::vector<std::int16_t> in;
        std::vector<std::int16_t> out;
    } cases[] = {
        {{1, 3, 8, 0}, {1, 3, 8, 0}},
        {{1, 3, 15, 16}, {2, 4, 16, 16}},
        {{0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        EyeRaster r(c.in.data(), static_cast<std::int32_t>(c.in.size()), 1);
        const EyeRaster copy = QuantizeRaster(r);
        EXPECT_EQ(r.Cells(), c.out);
        EXPECT_EQ(copy.Cells(), c.out);
    }
}

TEST(EyeRaster, FrameMirrorRotate)
{
    EyeRaster tall(3, 20);
    for (std::int32_t y = 4; y <= 13; ++y) tall.Cells()[static_cast<std::size_t>(y) * 3 + 1] = 1;
    const EyeRaster framed = FrameRaster(tall);
    EXPECT_EQ(framed.Height(), 14);
    EXPECT_EQ(OccupiedRows(framed).front(), 2);
    EXPECT_EQ(OccupiedRows(framed).back(), 11);

    EyeRaster three(3, 20);
    for (std::int32_t y = 7; y <= 9; ++y) three.Cells()[static_cast<std::size_t>(y) * 3] = 4;
    const EyeRaster small = FrameRaster(three);
    EXPECT_EQ(small.Height(), 5);
    EXPECT_EQ(OccupiedRows(small).front(), 1);
    EyeRaster single(3, 5);
    single.Cells()[7] = 1;
    EXPECT_EQ(FrameRaster(single).Height(), 5) << "one occupied row is not framed";

    const std::int16_t cells[] = {1, 2, 3, 4, 5, 6};  // rows (a b c), (d e f)
    const EyeRaster r(cells, 3, 2);
    const EyeRaster rotated = RotateRaster(r);
    EXPECT_EQ(rotated.Width(), 2);
    EXPECT_EQ(rotated.Height(), 3);
    EXPECT_EQ(rotated.Cells(), (std::vector<std::int16_t>{4, 1, 5, 2, 6, 3}));
    EXPECT_EQ(MirrorRaster(r, false, true).Cells(), (std::vector<std::int16_t>{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(MirrorRaster(r, true, false).Cells(), (std::vector<std::int16_t>{4, 5, 6, 1, 2, 3}));
}

TEST(EyeMeasure, LevelsOfTwoCleanPeaks)
{
    Counts h(256, 0);
    h[50] = 1000;
    h[200] = 900;
    const EyeLevels l = EyeMeasure::MeasureEyeLevels(h);
    EXPECT_EQ(l.zero, 50);
    EXPECT_EQ(l.one, 200);
    EXPECT_EQ(l.amplitude, 150);
    EXPECT_FLOAT_EQ(l.eyeHeight, 150.0f);
    EXPECT_TRUE(std::isnan(l.qFactor)) << "no spread: Q is not determined";
    EXPECT_NEAR(l.extinctionRatio, 10 * std::log10(4.0), 1e-5) << "decibels";

    h[60] = 1000;
    h[61] = 1000;
    h[50] = 0;
    EXPECT_EQ(EyeMeasure::MeasureEyeLevels(h).zero, 60);

    Counts spread(256, 0);
    spread[48] = 10;
    spread[50] = 100;
    spread[200] = 100;
    spread[203] = 5;
    const EyeLevels s = EyeMeasure::MeasureEyeLevels(spread);
    EXPECT_FLOAT_EQ(s.qFactor, 150.0f / (std::sqrt(45.0f / 4.0f) + std::sqrt(40.0f / 9.0f)));
}

TEST(EyeMeasure, InnerEdgeAndPeakSearches)
{
    const Counts c{0, 0, 5, 0, 0, 0, 0, 0, 7, 3, 0};
    EXPECT_EQ(EyeMeasure::FindInnerEdge(c, 5, 10, 4), 8);
    EXPECT_EQ(EyeMeasure::FindInnerEdge(c, 5, 0, 4), 0);
    EXPECT_EQ(EyeMeasure::FindInnerEdge(c, 3, 3, 4), 3);
    Counts p{0, 2, 3, 9, 4, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(EyeMeasure::FindPeak(p, 0, 11, 10), 3);
    EXPECT_EQ(EyeMeasure::FindPeak(Counts(12, 0), 4, 11, 10), 4);
    EXPECT_EQ(EyeMeasure::FindPeak(p, 11, 0, 10), 3);
    EXPECT_EQ(EyeMeasure::FindPeak(p, 40, 0, 10), 3) << "a start beyond the list is its last index";
}

TEST(EyeMeasure, ClosedEyeHasNoWidth)
{
    // Traces at the crossing level across the whole window: the inner edges meet at the
    // centre and bound the width from below at 0.
    EyeRaster r(40, 4);
    for (std::int32_t c = 0; c < 40; ++c) r.Cells()[static_cast<std::size_t>(1) * 40 + c] = 200;
    Counts h{0, 10, 0, 10};
    const EyeWidthAndCrossing w = EyeMeasure::MeasureEyeWidthAndCrossing(r, h, 1, 3);
    EXPECT_EQ(w.widthColumns, 0.0f);
    EXPECT_FLOAT_EQ(w.crossPercent, 0.0f);
}

TEST(EyeDiagram, SpanUpsamplingAndColumnTime)
{
    EXPECT_FLOAT_EQ(EyeDiagram::EyeSpanInUi(25.0f, 1e10f, 2), 2.0f);
    EXPECT_NEAR(EyeDiagram::EyeSpanInUi(25.03f, 1e10f, 2), 5010.0 / 2503.0, 1e-5);
    EXPECT_EQ(EyeDiagram::RoundHalfAway(-2.5), -3);
    EXPECT_EQ(EyeDiagram::RoundHalfAway(2.5), 3);
    std::int32_t n = 2;
    EXPECT_EQ(EyeDiagram::UpsampleLinear({0.0f, 4.0f}, 0, n, 4), (std::vector<float>{0, 1, 2, 3, 4}));
    EXPECT_EQ(n, 5);
}

SignalRecord ClockEyeRecord(float ui, std::size_t n)
{
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = ((i + 3) / static_cast<std::size_t>(ui)) % 2 ? 200.0f : 50.0f;
    SignalRecord r;
    r.SetSamples(std::move(s));
    r.SetSampleRate(1e10f);
    r.topLevel = 200.0f;
    r.baseLevel = 50.0f;
    r.thresholdPercent = 50.0f;
    r.hysteresisPercent = 20.0f;
    EXPECT_TRUE(r.RecoverClockEdges());
    EXPECT_TRUE(r.ComputeTieCore());
    return r;
}

TEST(EyeDiagram, StageOnAClockRecord)
{
    SignalRecord r = ClockEyeRecord(25.0f, 2000);
    EyeDiagram eye(0.1f);
    const EyeRaster display = eye.ComputeEye(r);
    EXPECT_EQ(eye.UpsampleFactor(), 10);
    EXPECT_NEAR(r.eyeColumnTime, 2 * 2.5e-9 / 1920, 1e-15);
    EXPECT_EQ(display.Width(), 256);
    EXPECT_EQ(display.Height(), 2400);
    ASSERT_TRUE(eye.RasterStore().has_value());
    EXPECT_EQ(eye.RasterStore()->Width(), 1920);
    EXPECT_NEAR(eye.ZeroLevel(), (50 - 1) / 1000.0f, 1.5e-3);
    EXPECT_NEAR(eye.OneLevel(), (200 - 1) / 1000.0f, 1.5e-3);
    EXPECT_NEAR(eye.EyeWidth(), 2.5e-9, 0.05 * 2.5e-9);

    // An empty record ends the stage with the old results.
    const float width = eye.EyeWidth();
    SignalRecord empty;
    empty.uiSamples = 25.0f;
    EXPECT_TRUE(eye.ComputeEye(empty).Empty());
    EXPECT_EQ(eye.EyeWidth(), width);
    SignalRecord noUi = r;
    noUi.uiSamples = 0.0f;
    EXPECT_TRUE(eye.ComputeEye(noUi).Empty());
}

TEST(EyeDiagram, AccumulationFollowsTheKey)
{
    SignalRecord r = ClockEyeRecord(25.0f, 1000);
    r.eyeKey = 5.0f;
    r.eyeCount = 1;
    EyeDiagram eye(0.1f);
    eye.SetEyeMode(EyeDiagram::kModeAccumulate);
    eye.ComputeEye(r);
    const std::int16_t single = eye.RasterStore()->Cell(128, 480);
    eye.ComputeEye(r);
    eye.ComputeEye(r);
    EXPECT_EQ(eye.AccumulatedCount(), 2);
    // Accumulated in one orientation: three equal records give three times the cells.
    EXPECT_EQ(eye.RasterStore()->Cell(128, 480), 3 * single);
    EXPECT_EQ(eye.StoredKey(), 5.0f);

    r.eyeKey = 6.0f;  // 20 % off: the accumulation restarts
    eye.ComputeEye(r);
    EXPECT_EQ(eye.StoredKey(), 6.0f);
    EXPECT_EQ(eye.RasterStore()->Cell(128, 480), single);

    r.eyeKey = 0.0f;
    EXPECT_TRUE(eye.ComputeEye(r).Empty());
}

TEST(EyeMatrix, SegmentsAndPointMatrix)
{
    // Steep segment from (10, 5) to (12, 9): start drawn, end not.
    EyeMatrix up(13, std::vector<float>(16, 0.0f));
    {
        std::vector<std::int32_t> hist;
        // Column = round(i * 12 / (d - 1)) with d = 7 and i = 5, 6 -> columns 10 and 12.
        std::vector<float> samples{0, 0, 0, 0, 0, 5.5f, 9.5f};
        up = BuildEyeMatrix(16, 13, 16, 7, SampleSource(samples.data(), 7), {0.0f, 6.0f}, hist, 0, 1);
    }
    EXPECT_EQ(up[10][5], 1.0f);
    EXPECT_EQ(up[10][6], 1.0f);
    EXPECT_EQ(up[11][7], 1.0f);
    EXPECT_EQ(up[11][8], 1.0f);
    EXPECT_EQ(up[12][9], 0.0f) << "the last point's cell is not drawn";

    EyeMatrix down;
    {
        std::vector<std::int32_t> hist;
        std::vector<float> samples{9.5f, 9.5f, 9.5f, 9.5f, 9.5f, 9.5f, 5.5f};
        down = BuildEyeMatrix(16, 13, 16, 7, SampleSource(samples.data(), 7), {0.0f, 6.0f}, hist, 0, 1);
    }
    EXPECT_EQ(down[10][8], 1.0f);
    EXPECT_EQ(down[11][7], 1.0f);
    EXPECT_EQ(down[11][6], 1.0f);
    EXPECT_EQ(down[12][5], 0.0f);

    std::vector<std::int32_t> hist;
    const EyeMatrix points = BuildEyePointMatrix(16, std::vector<float>(30, 3.0f), {0.0f, 10.0f}, hist, 0, 1, 5.2f, 2.0f);
    EXPECT_EQ(points.size(), 11u);
}

TEST(EyeMatrix, RotateFrameQuantize)
{
    const EyeMatrix two{{1, 2}, {3, 4}};  // columns (a, b), (c, d)
    EXPECT_EQ(RotateMatrix(two), (EyeMatrix{{2, 4}, {1, 3}}));

    EyeMatrix levels(256, std::vector<float>(4, 0.0f));
    for (std::size_t l = 100; l < 140; ++l) levels[l][1] = 1.0f;
    const EyeMatrix framed = FrameMatrix(levels);
    ASSERT_EQ(framed.size(), 50u);
    EXPECT_EQ(framed[5][1], 1.0f);
    EXPECT_EQ(framed[4][1], 0.0f);
    EXPECT_EQ(framed[44][1], 1.0f);

    EyeMatrix q{{1, 3, 15, 16}};
    QuantizeMatrix(q);
    EXPECT_EQ(q, (EyeMatrix{{2, 4, 16, 16}}));
    EyeMatrix o{{0, 2, 5}};
    EXPECT_EQ(OffsetMatrix(o), (EyeMatrix{{0, 7, 10}}));
    EXPECT_EQ(TestPatternMatrix(o), (EyeMatrix{{20, 1}, {1, 20}}));
    EyeMatrix a{{1, 1}, {2, 2}};
    AddMatrix(a, EyeMatrix{{1, 1, 9}});
    EXPECT_EQ(a, (EyeMatrix{{2, 2}, {2, 2}}));
}

TEST(EyeMatrix, PipelineMatchesTheRasterLevels)
{
    SignalRecord r = ClockEyeRecord(25.0f, 2000);
    EyeDiagram eye(0.1f);
    eye.ComputeEye(r);
    const float width = eye.EyeWidth();
    const float zero = eye.ZeroLevel();
    const EyeMatrix display = eye.ComputeEyeMatrix(r);
    EXPECT_FALSE(display.empty());
    EXPECT_EQ(eye.GetMatrix().size(), 1920u);
    EXPECT_EQ(eye.ZeroLevel(), zero);
    EXPECT_NEAR(eye.EyeWidth(), width, 0.05 * width);
}

} // namespace
} // namespace osc::jitter
