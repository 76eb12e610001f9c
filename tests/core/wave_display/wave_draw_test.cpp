// Drawing primitives on the shared screen buffer.
#include "tests/core/wave_display/golden_png.h"
#include "usr_lib/draw/txt_painter.h"
#include "tests/core/wave_display/wave_fixture.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>

namespace {

constexpr std::uint32_t kC = 0x00FF8800;

std::set<int> lit_columns(int row) {
    std::set<int> cols;
    for (int x = 0; x < kScreenWidth; ++x)
        if (WaveTest::lit({std::int16_t(x), std::int16_t(row), 1, 1}))
            cols.insert(x);
    return cols;
}

std::vector<int> lit_rows(int col) {
    std::vector<int> rows;
    for (int y = 0; y < kScreenHeight; ++y)
        if (get_screen_buffer()[y * kScreenWidth + col])
            rows.push_back(y);
    return rows;
}

} // namespace

using WaveDrawTest = WaveTest;

TEST_F(WaveDrawTest, PixelAddressingStopsAtTheLastWordAndLogsBeyondIt) {
    EXPECT_EQ(get_pix_ptr(999, 423), get_screen_buffer() + 423999);
    EXPECT_EQ(get_pix_ptr(0, 0), get_screen_buffer());
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(get_pix_ptr(0, 424), nullptr);
    EXPECT_EQ(get_pix_ptr(-1, 0), nullptr); // negative: refused without a line
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("x = 0.....y = 424, offset = 424000"), std::string::npos) << log;
    EXPECT_EQ(log.find("y = 0,"), std::string::npos) << log;
}

TEST_F(WaveDrawTest, DottedLinesStepFromTheStartAndEndAtTheirLimit) {
    ASSERT_TRUE(draw_hline(500, 0, 10, kC, 125));
    EXPECT_EQ(lit_columns(10), (std::set<int>{0, 125, 250, 375, 500}));
    clear_screen_buffer();

    ASSERT_TRUE(draw_hline(0, 1000, 10, kC, 1));
    EXPECT_EQ(lit_columns(10).size(), 1000u);
    EXPECT_EQ(lit(), 1000) << "nothing beyond the row";
    clear_screen_buffer();

    // Leftwards from the right edge: column 1000 is not the next row's first pixel.
    ASSERT_TRUE(draw_hline(1000, 990, 10, kC, 5));
    EXPECT_EQ(lit_columns(10), (std::set<int>{990, 995}));
    EXPECT_EQ(px(0, 11), 0u);
    clear_screen_buffer();

    // A step that would never move on draws solid instead of hanging.
    ASSERT_TRUE(draw_hline(10, 20, 5, kC, 0.0f));
    EXPECT_EQ(lit_columns(5).size(), 10u);
    clear_screen_buffer();

    // The vertical twin: the row beyond the area is refused with a log, the column clamped.
    ASSERT_TRUE(draw_vline(0, 424, 1200, kC, 1));
    EXPECT_EQ(lit_rows(999).size(), 424u);
    EXPECT_TRUE(draw_vline(5, 5, 3, kC, 1)) << "equal ends draw nothing";
    EXPECT_EQ(lit_rows(3).size(), 0u);
}

TEST_F(WaveDrawTest, DashedLineDrawsFiveAndSkipsFour) {
    ASSERT_TRUE(draw_line_clipped({0, 0, 1000, 424}, 100, 50, 119, 50, kC, true));
    std::set<int> want;
    for (int p : {1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 19, 20})
        want.insert(100 + p - 1);
    EXPECT_EQ(lit_columns(50), want);
}

TEST_F(WaveDrawTest, ClippedLineKeepsInsideItsRectangle) {
    ASSERT_TRUE(draw_line_clipped({100, 100, 50, 50}, 0, 0, 300, 300, kC));
    EXPECT_EQ(lit({0, 0, 100, 424}), 0);
    EXPECT_EQ(px(100, 100), kC);
    EXPECT_EQ(px(149, 149), kC);
    EXPECT_EQ(lit(), 50);
}

TEST_F(WaveDrawTest, DecimationIgnoresRailAndInvalidSamples) {
    std::vector<float> src(10, 4096.0f);
    float lo[5], hi[5];
    std::fill_n(lo, 5, -1.0f);
    std::fill_n(hi, 5, -1.0f);
    EXPECT_TRUE(decimate_min_max(src.data(), 10, lo, hi, 5));
    for (int j = 0; j < 5; ++j)
        EXPECT_TRUE(lo[j] == -1.0f && hi[j] == -1.0f) << j;

    // Columns take the samples up to floor(j * ratio).
    const std::vector<float> ramp = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    decimate_min_max(ramp.data(), 10, lo, hi, 5);
    EXPECT_EQ(lo[1], 200.0f);
    EXPECT_EQ(hi[1], 300.0f);
    EXPECT_EQ(hi[4], 900.0f);

    EXPECT_FALSE(decimate_checked(ramp.data(), 4, lo, hi, 5));
    EXPECT_FALSE(decimate_checked(nullptr, 10, lo, hi, 5));
}

TEST_F(WaveDrawTest, CompressionMarksColumnsNoSampleReached) {
    std::vector<float> src(2 * 2000, kInvalidSample);
    for (int i = 0; i < 1000; ++i) {
        src[i] = 1500.0f;
        src[2000 + i] = 2500.0f;
    }
    std::vector<float> dst(2 * 1000, 0.0f);
    compress_min_max(src.data(), 2000, dst.data(), 1000);
    EXPECT_EQ(dst[10], 1500.0f);
    EXPECT_EQ(dst[1000 + 10], 2500.0f);
    EXPECT_EQ(dst[900], kInvalidSample);
    EXPECT_EQ(dst[1900], kInvalidSample);

    // Equal sizes copy, an invalid half invalidates the column.
    std::vector<float> same = flat(2048.0f, 4);
    same[4 + 2] = kInvalidSample;
    std::vector<float> out(8, 0.0f);
    compress_min_max(same.data(), 4, out.data(), 4);
    EXPECT_EQ(out[2], kInvalidSample);
    EXPECT_EQ(out[1], 2048.0f);
}

TEST_F(WaveDrawTest, TraceLeavesAGapAcrossInvalidColumns) {
    const WaveRect full{0, 0, 1000, 424};
    auto step_trace = [](bool gap) {
        std::vector<float> cols(2000);
        for (int i = 0; i < 1000; ++i) {
            const float v = i < 400 ? 1048.0f : gap && i < 600 ? kInvalidSample : 3048.0f;
            cols[i] = cols[1000 + i] = v;
        }
        return cols;
    };
    const int row_low = int(wave_y_from_code(1048, 424));  // 318
    const int row_high = int(wave_y_from_code(3048, 424)); // 106

    std::vector<float> joined = step_trace(false);
    line_wave(nullptr, joined.data(), 0, kC, 1000, full);
    EXPECT_EQ(lit_rows(400).front(), row_high);
    EXPECT_GE(lit_rows(400).size(), std::size_t(row_low - row_high)) << "the edge is connected";
    clear_screen_buffer();

    std::vector<float> gapped = step_trace(true);
    line_wave(nullptr, gapped.data(), 0, kC, 1000, full);
    EXPECT_EQ(lit({400, 0, 200, 424}), 0);
    EXPECT_EQ(lit_rows(600), std::vector<int>{row_high}) << "no segment back to the old level";
    EXPECT_EQ(lit_rows(399), std::vector<int>{row_low});

    ::testing::internal::CaptureStdout();
    line_wave(nullptr, nullptr, 0, kC, 1000, full);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("src is null"), std::string::npos);
}

TEST_F(WaveDrawTest, TraceStartsAtTheColumnOfItsStartSample) {
    std::vector<float> cols = flat(2048.0f);
    cols[250] = cols[1250] = 3048.0f; // one high column
    line_wave(nullptr, cols.data(), 250, kC, 1000, {0, 0, 1000, 424});
    EXPECT_EQ(lit_rows(0).front(), int(wave_y_from_code(3048, 424)));
}

TEST_F(WaveDrawTest, PrimitivesMatchTheirGoldenImage) {
    WaveWindow& w = add_window({0, 0, 200, 120}, {});
    w.draw_line(2, 2, 90, 40, 0xFFFFFF, false);
    w.draw_line(2, 10, 90, 60, 0x00FF00, true);
    EXPECT_TRUE(w.draw_circle(150, 30, 0xFF0000, 20));
    EXPECT_FALSE(w.draw_circle(190, 30, 0xFF0000, 20)) << "leaves the window";
    EXPECT_TRUE(w.draw_circle(150, 30, 0xFF0000, -1));
    w.draw_square(150, 90, 0x0000FF, 30);
    EXPECT_TRUE(w.fill_rect(-10, 100, 40, 200, 0x404040));
    EXPECT_EQ(draw_glyph(60, 70, 0, 0xFFFF00), 94);
    EXPECT_EQ(draw_glyph(90, 70, 1, 0xFFFF00), 94);
    EXPECT_EQ(draw_glyph(1000, 70, 1, 0xFFFF00), 1);
    EXPECT_EQ(draw_glyph(10, -1, 0, 0xFFFF00), 0);
    // The text painter's shapes reach the buffer through the window as its canvas.
    ::draw_line(&w, 100, 115, 190, 115, 0x00FFFF);
    ::fill_rect(&w, 120, 60, 125, 65, 0xFF00FF);

    EXPECT_EQ(lit({200, 0, 800, 424}), 0);
    EXPECT_EQ(lit({0, 120, 1000, 304}), 0);
    const std::string diff = compare_golden("primitives", get_screen_buffer(), {0, 0, 200, 120});
    EXPECT_TRUE(diff.empty()) << diff;
}

TEST_F(WaveDrawTest, GlyphsAreTheTriangleAndItsOutline) {
    draw_glyph(0, 0, 0, kC);
    draw_glyph(20, 0, 1, kC);
    EXPECT_EQ(lit({0, 0, 9, 1}), 9);
    EXPECT_EQ(lit({0, 9, 20, 2}), 2) << "rows 9 and 10 hold column 4";
    EXPECT_EQ(px(4, 10), kC);
    EXPECT_EQ(lit({0, 11, 20, 13}), 0);
    EXPECT_EQ(px(21, 3), kC); // outline row 3: columns 1 and 7
    EXPECT_EQ(px(24, 3), 0u);
    EXPECT_EQ(px(4, 3), kC); // filled
}

// Traces and lines the way a frame draws them, where the painters' direct addressing meets the
// buffer's edges: steep and wrapping traces in offset and low rectangles, columns clamped to
// the first and last row, lines with whole and fractional steps in both directions, reaching
// the last row and column. The golden image is the one the per-pixel checks drew.
TEST_F(WaveDrawTest, TracesAndLinesAtTheBufferEdgesMatchTheirGoldenImage) {
    std::vector<float> steep(2000), wide(1200);
    for (int i = 0; i < 1000; ++i) {
        const float a = 2048 + 2600 * std::sin(float(i) * 0.09f); // past both rails
        const float b = 2048 + 2600 * std::sin(float(i + 1) * 0.09f);
        steep[i] = std::min(a, b);
        steep[1000 + i] = i % 97 == 13 ? kInvalidSample : std::max(a, b);
    }
    for (int i = 0; i < 600; ++i)
        wide[i] = wide[600 + i] = 2048 + 1500 * std::sin(float(i) * 0.05f);
    line_wave(nullptr, steep.data(), 0, 0x00FF0000, 1000, {0, 0, 1000, 424});
    line_wave(nullptr, steep.data(), 377, 0x0000FF00, 1000, {13, 300, 700, 124});
    line_wave(nullptr, wide.data(), -41, 0x000000FF, 600, {300, 5, 333, 90});
    line_wave(nullptr, wide.data(), 0, 0x00FFFFFF, 600, {990, 410, 10, 14});
    const struct {
        bool horizontal;
        int from, to, at;
        float step;
    } lines[] = {
        {true, 0, 1000, 0, 1.0f},    {true, 1000, 0, 423, 1.0f}, {true, 500, 0, 200, 2.0f},
        {true, 500, 1000, 201, 25.0f}, {true, 500, 0, 202, 10.6f}, {true, 999, 3, 500, 3.3f},
        {false, 0, 424, 0, 1.0f},    {false, 423, 0, 999, 1.0f}, {false, 212, 0, 500, 2.0f},
        {false, 212, 424, 501, 10.6f}, {false, 423, 1, 502, 7.0f}, {false, 0, 424, 1200, 4.0f},
    };
    for (const auto& l : lines)
        EXPECT_TRUE(l.horizontal ? draw_hline(l.from, l.to, l.at, kC, l.step)
                                 : draw_vline(l.from, l.to, l.at, kC, l.step))
            << l.from << ".." << l.to << " at " << l.at;
    // Row 424 lies past the buffer: the line down from it is refused at its first pixel.
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(draw_vline(424, 0, 998, kC, 1.0f));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("offset = 424998"), std::string::npos);
    const std::string diff = compare_golden("edges", get_screen_buffer(), {0, 0, 1000, 424});
    EXPECT_TRUE(diff.empty()) << diff;
}
