// The graticule: brightness, the four grid types, square divisions in the XY view and the
// two graticules of the zoom layout.
#include "tests/core/wave_display/golden_png.h"
#include "tests/core/wave_display/wave_fixture.h"

namespace {

struct GridCase {
    const char* name;
    int type;
    bool grid_lines; // dotted lines at the divisions inside
    bool cross;      // the centre cross with its neighbour columns
};

constexpr GridCase kGridCases[] = {
    {"grid_type0", 0, true, true},
    {"grid_type1", 1, true, false},
    {"grid_type2", 2, false, true},
    {"grid_type3", 3, false, false},
};

// A window of 240 x 128 (divisions of 30 x 16) with its frame row and column inside the
// image.
constexpr WaveRect kWin{0, 0, 240, 128};
constexpr GoldenRegion kImage{0, 0, 241, 129};

} // namespace

class WaveGridTest : public WaveTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(WaveGridTest, TypeDecidesGridAndCross) {
    const GridCase& c = GetParam();
    fakes.install(wave_display_hooks().display.grid_type, [&] { return c.type; });
    WaveWindow& w = add_window(kWin, {4});
    w.draw_grid(w.rect());

    const int cx = 120, cy = 64;
    // Inside the tick band (6 pixels along every border) only the grid and the cross draw.
    const WaveRect inner{7, 7, 240 - 14, 128 - 14};
    // A division row off the centre, away from the cross's neighbour columns.
    const WaveRect grid_row{7, std::int16_t(cy - 16), 100, 1};
    const WaveRect cross_col{std::int16_t(cx + 1), 20, 1, 30};
    EXPECT_EQ(lit(grid_row) > 0, c.grid_lines) << c.name;
    EXPECT_EQ(lit(cross_col) > 0, c.cross) << c.name;
    if (!c.grid_lines && !c.cross) {
        EXPECT_EQ(lit(inner), 0) << "frame and ticks only";
    }
    // Frame and ticks in every type.
    EXPECT_EQ(px(0, 50), 0x7F7F7Fu);
    EXPECT_EQ(px(3, cy + 16), 0x7F7F7Fu);
    EXPECT_EQ(px(cx + 30, 2), 0x7F7F7Fu);

    const std::string diff = compare_golden(c.name, get_screen_buffer(), kImage);
    EXPECT_TRUE(diff.empty()) << diff;
}

INSTANTIATE_TEST_SUITE_P(Types, WaveGridTest, ::testing::ValuesIn(kGridCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveTest, GridBrightnessSetsItsGrey) {
    struct Row {
        int brightness;
        std::uint32_t colour; // 0: nothing drawn
    };
    for (const Row& r : {Row{0, 0}, Row{50, 0x7F7F7F}, Row{100, 0xFFFFFF}}) {
        clear_screen_buffer();
        fakes.install(wave_display_hooks().display.grid_brightness, [&] { return r.brightness; });
        WaveWindow& w = add_window(kWin, {4});
        w.draw_grid(w.rect());
        if (r.colour == 0) {
            EXPECT_EQ(lit(), 0);
        } else {
            EXPECT_GT(lit(), 0);
            EXPECT_EQ(count_if([&](std::uint32_t p) { return p != 0 && p != r.colour; }), 0) << r.brightness;
        }
        windows_.clear();
    }
}

TEST_F(WaveTest, XyGraticuleHasSquareDivisions) {
    // 400 x 200: divisions of 50 x 25 normally, 25 x 25 in the XY view.
    for (bool xy : {false, true}) {
        clear_screen_buffer();
        WaveWindow& w = add_window({0, 0, 400, 200}, {xy ? 17 : 4});
        ASSERT_EQ(w.is_xy(), xy);
        w.draw_grid(w.rect());
        const int cx = 200;
        EXPECT_EQ(px(cx + 25, 3) != 0, xy) << "top tick one square division right of centre";
        EXPECT_NE(px(cx + 50, 3), 0u);
        EXPECT_NE(px(3, 100 + 25), 0u) << "left tick one division below centre";
        windows_.clear();
    }
}

TEST_F(WaveTest, ZoomDrawsTwoGraticulesAroundTheBand) {
    bool zoom = true;
    fakes.install(wave_display_hooks().acquisition.zoom_on, [&] { return zoom; });
    WaveWindow& w = add_window({0, 0, 1000, 424}, {0});
    ASSERT_TRUE(w.is_analog());
    w.draw_grids();
    // Frames of (0, 0, 1000, 197) and (0, 227, 1000, 197); the band between stays empty
    // but for the first frame's bottom row.
    EXPECT_NE(px(500, 197), 0u);
    EXPECT_EQ(lit({0, 198, 1000, 29}), 0);
    EXPECT_NE(px(500, 227), 0u);
    EXPECT_NE(px(500, 423), 0u);
}

TEST_F(WaveTest, GridOfARectangleWithoutAreaDrawsNothing) {
    WaveWindow& w = add_window({0, 0, 100, 20}, {4});
    w.draw_grid({0, 0, 100, -5});
    w.draw_grid({0, 0, 0, 10});
    EXPECT_EQ(lit(), 0);
}
