// The image step (scaling the display engine's image into a window's layers and placing it),
// and the safe-operating-area plot with its mask test.
#include "tests/core/wave_display/wave_fixture.h"
#include "data/lvgl_interface/kasv_font_manager.h"
#include "usr_lib/draw/kel_draw_font_manager.h"
#include "thirdpart/lvgl/lv_lib_freetype/lv_ft_glue.h"
#include "toolkit/lvgl.h"
#include "usr_lib/draw/bilinear_scale.h"
#include "tests/support/temp_root.h"
#include "usr_lib/draw/txt_painter.h"
#include "core/wave_display/wave_window/wave_views.h"

#include <chrono>
#include <future>
#include <new>
#include <thread>
#include <filesystem>
#include <string>

namespace {

constexpr std::uint32_t kMain = 0x00AA00, kZoom = 0x0000CC;

using ViewTest = WaveTest;

TEST(ImageRowOffset, ByHeight) {
    const int cases[][2] = {{424, 2}, {200, 1}, {100, 1}, {201, 1}, {600, 2}, {601, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(image_row_offset(c[0]), c[1]) << c[0];
}

TEST(ScaleImage, SameSizeCopiesAndEnlargingInterpolatesEachColour) {
    const std::uint32_t src[4] = {0x000000, 0xFF8000, 0x102030, 0x00FF00};
    std::uint32_t same[4] = {};
    ASSERT_TRUE(bilinear_scale(src, 2, 2, same, 2, 2, 2));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(same[i], src[i]) << i;
    // 2 x 1 onto 4 x 1: the ends map onto the ends, the inner pixels lie a third and two
    // thirds across (8-bit weights 85 and 170).
    const std::uint32_t row[2] = {0x000000, 0xFF8000};
    std::uint32_t wide[5] = {1, 1, 1, 1, 0xDEAD};
    ASSERT_TRUE(bilinear_scale(row, 2, 1, wide, 4, 1, 4));
    EXPECT_EQ(wide[0], 0x000000u);
    EXPECT_EQ(wide[1], 0x542A00u);
    EXPECT_EQ(wide[2], 0xA95500u);
    EXPECT_EQ(wide[3], 0xFF8000u);
    EXPECT_EQ(wide[4], 0xDEADu);  // nothing past the destination
}

TEST_F(ViewTest, ImageIsScaledToTheWindowAndMovedDown) {
    wave_display_hooks().acquisition.build_image = [](std::uint32_t* out, std::size_t cap, int width, bool xy, bool) {
        EXPECT_FALSE(xy);
        EXPECT_EQ(width, 1000);
        std::fill(out, out + std::min<std::size_t>(cap, std::size_t(width) * 200), kMain);
        return true;
    };
    struct Case {
        WaveRect rect;
        int moved;
    };
    for (const Case& c : {Case{{0, 0, 1000, 424}, 2}, Case{{0, 0, 500, 200}, 1}}) {
        clear_screen_buffer();
        WaveWindow& w = add_window(c.rect, {0});
        ASSERT_TRUE(draw_image(w));
        SCOPED_TRACE(c.rect.height);
        for (int row = 0; row < c.moved; ++row)
            EXPECT_EQ(px(c.rect.width / 2, row), 0u) << row;
        EXPECT_EQ(px(c.rect.width / 2, c.moved), kMain);
        EXPECT_EQ(px(c.rect.width - 1, c.rect.height - 1), kMain);
        EXPECT_EQ(lit(c.rect), c.rect.width * c.rect.height - c.moved * c.rect.width);
        windows_.clear();
    }
}

TEST_F(ViewTest, BlackPixelsOfTheImageLeaveTheScreenAsItWas) {
    wave_display_hooks().acquisition.build_image = [](std::uint32_t* out, std::size_t, int width, bool, bool) {
        for (int x = 0; x < width; ++x)
            out[100 * width + x] = kMain;  // one lit row in the middle
        return true;
    };
    WaveWindow& w = add_window({0, 0, 1000, 200}, {0});
    get_screen_buffer()[5 * kScreenWidth + 7] = 0x777777;
    ASSERT_TRUE(draw_image(w));
    EXPECT_EQ(px(7, 5), 0x777777u);
    EXPECT_EQ(px(7, 101), kMain);
}

TEST_F(ViewTest, WithZoomTheMainImageFillsTheUpperLayerAndTheZoomImageTheLower) {
    fakes.install(wave_display_hooks().acquisition.zoom_on, [] { return true; });
    // The display buffers span the 1000 columns in both layers: both images are 1000 wide.
    fakes.install(wave_display_hooks().acquisition.build_zoom_image, [](std::uint32_t* out, std::size_t size, int main_w, int zoom_w, bool) {
        EXPECT_EQ(main_w, 1000);
        EXPECT_EQ(zoom_w, 1000);
        if (size < static_cast<std::size_t>(main_w + zoom_w) * 100)
            return false;
        std::fill(out, out + main_w * 100, kMain);
        std::fill(out + main_w * 100, out + main_w * 100 + zoom_w * 100, kZoom);
        return true;
    });
    WaveWindow& w = add_window({0, 0, 1000, 424}, {0});
    ASSERT_EQ(w.active_layers(), 2u);
    ASSERT_TRUE(draw_image(w));
    const WaveLayer* upper = w.get_layer(0);
    const WaveLayer* lower = w.get_layer(1);
    EXPECT_EQ(px(500, upper->y + upper->height / 2), kMain);
    EXPECT_EQ(px(500, lower->y + lower->height / 2), kZoom);
    EXPECT_EQ(px(10, lower->y + lower->height - 1), kZoom);
    EXPECT_EQ(px(500, upper->y + upper->height + 5), 0u);  // the band between the layers
}

// The display engine draws a fractional decimation at the next whole number of points per
// column: the data end at column 1000 x ratio, and the image step stretches them over the layer.
// The image carries a mark column at the middle of its data and lights the data's last column.
TEST_F(ViewTest, TheImageColumnsTheDisplayRatioKeepsAreStretchedOverTheLayer) {
    struct Case {
        const char* name;
        bool zoom;
        float main_ratio, zoom_ratio;
    };
    constexpr std::uint32_t kMark = 0xFF00FF;
    auto paint = [kMark](std::uint32_t* rows, int width, int count, float ratio, std::uint32_t face) {
        const int used = ratio > 0 && ratio < 1 ? static_cast<int>(1000 * ratio) : 1000;
        for (int y = 0; y < count; ++y) {
            std::uint32_t* row = rows + static_cast<std::size_t>(y) * width;
            std::fill(row, row + used, face);
            row[used / 2] = kMark;
        }
    };
    for (const Case& c : {Case{"main 2.5 points a column", false, 2.5f / 3, 1},
                          Case{"main as the screen", false, 1, 1}, Case{"no ratio counts as 1", false, 0, 1},
                          Case{"zoom: main halved, zoom 1.25", true, 0.5f, 1.25f / 2},
                          Case{"zoom: main whole, zoom 2.5", true, 1, 2.5f / 3}}) {
        SCOPED_TRACE(c.name);
        clear_screen_buffer();
        fakes.install(wave_display_hooks().acquisition.zoom_on, [&c] { return c.zoom; });
        fakes.install(wave_display_hooks().acquisition.image_ratio,
                      [&c](bool zoom) { return zoom ? c.zoom_ratio : c.main_ratio; });
        wave_display_hooks().acquisition.build_image = [&](std::uint32_t* out, std::size_t, int width, bool, bool) {
            paint(out, width, 200, c.main_ratio, kMain);
            return true;
        };
        fakes.install(wave_display_hooks().acquisition.build_zoom_image,
                      [&](std::uint32_t* out, std::size_t, int main_w, int zoom_w, bool) {
                          paint(out, main_w, 100, c.main_ratio, kMain);
                          paint(out + main_w * 100, zoom_w, 100, c.zoom_ratio, kZoom);
                          return true;
                      });
        WaveWindow& w = add_window({0, 0, 1000, 424}, {0});
        ASSERT_TRUE(draw_image(w));
        for (std::size_t i = 0; i < w.active_layers(); ++i) {
            const WaveLayer* l = w.get_layer(i);
            const int y = l->y + l->height / 2;
            const std::uint32_t face = i == 0 ? kMain : kZoom;
            EXPECT_EQ(px(l->x + l->width - 1, y), face) << "layer " << i << ": the data reach the last column";
            int mark = -1;
            for (int x = 0; x < 1000 && mark < 0; ++x)
                if (px(x, y) != face)
                    mark = x;
            EXPECT_NEAR(mark, l->x + l->width / 2, 2) << "layer " << i << ": the middle of the data at the middle";
        }
        windows_.clear();
    }
}

// A 200 x 200 plot of 0..100 V and 0..10 A: 0.5 V per column, 0.05 A per row.
SoaSettings limits() {
    SoaSettings s;
    s.voltage_channel = 0;
    s.current_channel = 1;
    s.x_min = 0;
    s.x_max = 100;
    s.y_min = 0;
    s.y_max = 10;
    s.mask_mode = 0;
    s.v_max = 80;
    s.i_max = 8;
    s.p_max = 400;
    return s;
}

class SoaTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        auto& acq = wave_display_hooks().acquisition;
        acq.channel_open = [](int) { return true; };
        acq.model_colour = [](int id) { return id == 0 ? 0x123456u : 0x654321u; };
        acq.has_new_data = [] { return true; };
        auto& src = wave_display_hooks().soa;
        src.channel = [this](int ch, SoaChannelData* out) {
            out->samples = ch == 0 ? volts : amps;
            out->scale = ch == 0 ? 1.0f : 0.1f;  // 1 V and 0.1 A per code
            out->zero = 2048;
            return true;
        };
        src.report = [this](bool pass) { reports.push_back(pass); };
    }
    void point(double v, double i) {
        volts = {static_cast<float>(2048 + v)};
        amps = {static_cast<float>(2048 + i * 10)};
    }
    std::vector<float> volts, amps;
    std::vector<bool> reports;
    SoaHistory history;
};

TEST_F(SoaTest, APointOnTheMaskTurnsRedAndFailsOffTheMaskItTakesTheVoltageColour) {
    WaveWindow& w = add_window({0, 0, 200, 200}, {20});
    const SoaSettings s = limits();
    struct Case {
        const char* name;
        double v, i;
        int column, row;
        std::uint32_t colour;
        bool pass;
    };
    const Case cases[] = {
        {"BeyondVmax", 90, 1, 180, 180, kSoaViolationColour, false},
        {"AbovePmax", 70, 7, 140, 60, kSoaViolationColour, false},
        {"Inside", 10, 1, 20, 180, 0x123456, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_screen_buffer();
        history.records.clear();
        reports.clear();
        ASSERT_TRUE(draw_soa_mask(w, s));
        point(c.v, c.i);
        ASSERT_TRUE(draw_soa_trace(w, s, history));
        EXPECT_EQ(px(c.column, c.row), c.colour);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], c.pass);
    }
    // The mask itself: the band above 8 A, the block right of 80 V, and P >= 400 W.
    clear_screen_buffer();
    draw_soa_mask(w, s);
    EXPECT_EQ(px(10, 10), kSoaMaskColour);
    EXPECT_EQ(px(190, 190), kSoaMaskColour);
    EXPECT_EQ(px(150, 60), kSoaMaskColour);   // 75 V x 7 A
    EXPECT_EQ(px(20, 180), 0u);               // 10 V x 1 A
}

TEST_F(SoaTest, TheEleventhAcquisitionDropsTheFirst) {
    WaveWindow& w = add_window({0, 0, 200, 200}, {20});
    const SoaSettings s = limits();
    for (int k = 1; k <= 11; ++k) {
        point(k, 1);
        ASSERT_TRUE(draw_soa_trace(w, s, history));
    }
    ASSERT_EQ(history.records.size(), SoaHistory::kMaxRecords);
    EXPECT_FLOAT_EQ(history.records.front().v.samples[0], 2048 + 2);
    EXPECT_FLOAT_EQ(history.records.back().v.samples[0], 2048 + 11);
    // Another voltage channel starts a new history.
    SoaSettings other = s;
    other.voltage_channel = 2;
    ASSERT_TRUE(draw_soa_trace(w, other, history));
    EXPECT_EQ(history.records.size(), 1u);
    // A closed source clears it and draws nothing.
    wave_display_hooks().acquisition.channel_open = [](int id) { return id != 1; };
    EXPECT_FALSE(draw_soa_trace(w, s, history));
    EXPECT_TRUE(history.records.empty());
}

TEST_F(SoaTest, DegenerateRangesEdgesAndPolygons) {
    WaveWindow& w = add_window({0, 0, 200, 200}, {20});
    // No voltage span: neither mask nor trace.
    SoaSettings flat = limits();
    flat.x_max = flat.x_min;
    point(0, 1);
    EXPECT_TRUE(draw_soa_mask(w, flat));
    EXPECT_TRUE(draw_soa_trace(w, flat, history));
    EXPECT_EQ(lit(), 0);
    // The top voltage and the lowest current stay inside the window.
    history.records.clear();
    SoaSettings s = limits();
    s.v_max = s.i_max = 1000;
    s.p_max = 1e9;
    point(100, 0);
    ASSERT_TRUE(draw_soa_trace(w, s, history));
    EXPECT_EQ(px(199, 199), 0x123456u);
    EXPECT_EQ(px(200, 199), 0u);
    // An empty polygon draws nothing; a triangle is filled row by row.
    clear_screen_buffer();
    SoaSettings poly = limits();
    poly.mask_mode = 1;
    EXPECT_TRUE(draw_soa_mask(w, poly));
    EXPECT_EQ(lit(), 0);
    poly.polygon = {{20, 2}, {80, 2}, {50, 8}};
    EXPECT_TRUE(draw_soa_mask(w, poly));
    EXPECT_EQ(px(100, 100), kSoaMaskColour);  // 50 V, 5 A: inside
    EXPECT_EQ(px(30, 50), 0u);                // 15 V, 7.5 A: outside
}

TEST_F(SoaTest, TheWindowCompositionDrawsTheMaskAndTheTrace) {
    wave_display_hooks().soa.settings = [](SoaSettings* out) {
        *out = limits();
        return true;
    };
    fakes.install(wave_display_hooks().acquisition.controllers_ready, [] { return true; });
    WaveWindow& w = add_window({0, 0, 200, 200}, {20});
    point(91, 1.1);
    ASSERT_TRUE(w.draw_wave(false));
    EXPECT_EQ(px(182, 178), kSoaViolationColour);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0]);
    forget_soa_history(&w);
}

TEST_F(SoaTest, AWindowMadeWhereAClosedOneWasDrawsNoOldTrace) {
    wave_display_hooks().soa.settings = [](SoaSettings* out) {
        *out = limits();
        return true;
    };
    fakes.install(wave_display_hooks().acquisition.controllers_ready, [] { return true; });
    // The second window takes the first one's address, as the allocator may give it.
    void* storage = ::operator new(sizeof(WaveWindow));
    auto make = [storage] {
        auto* w = new (storage) WaveWindow(0, 0, 100, 100);
        w->add_source(20);
        w->set_window_info(WaveRect{0, 0, 200, 200});
        return w;
    };
    WaveWindow* w = make();
    point(10, 1);  // inside the limits: drawn in the voltage channel's colour
    ASSERT_TRUE(w->draw_wave(false));
    ASSERT_EQ(px(20, 180), 0x123456u);
    w->~WaveWindow();

    wave_display_hooks().acquisition.has_new_data = [] { return false; };
    w = make();
    w->draw_wave(false);
    EXPECT_NE(px(20, 180), 0x123456u) << "the closed window's trace came back";
    w->~WaveWindow();
    ::operator delete(storage);
}

TEST_F(ViewTest, XyMarkersFromTheTraceOriginToEachCursorPoint) {
    auto& src = wave_display_hooks().cursors;
    src.xy_sources = [](int* x, int* y) {
        *x = 0;
        *y = 1;
        return true;
    };
    wave_display_hooks().acquisition.channel_open = [](int) { return true; };
    src.cursor_index = [](int cursor) { return cursor == 0 ? 100 : 200; };
    float codes[2][2] = {{2548, 2548}, {1048, 2048}};  // [cursor][x, y]
    src.sample_at = [&](int ch, int index, float* code) {
        *code = codes[index == 100 ? 0 : 1][ch];
        return true;
    };
    WaveWindow& w = add_window({0, 0, 400, 400}, {17});
    ASSERT_TRUE(draw_xy_markers(w));
    // 50 pixels per division round the centre (200, 200): A one division right and up, a
    // circle of radius 10; B two divisions left, a square of 20.
    EXPECT_EQ(px(260, 150), kMarkerColour);
    EXPECT_EQ(px(90, 200), kMarkerColour);
    EXPECT_EQ(px(200, 200), kMarkerColour);  // the dashed line starts at the origin
    // A code outside the valid range ends the step.
    clear_screen_buffer();
    codes[0][0] = 5000;
    EXPECT_FALSE(draw_xy_markers(w));
    EXPECT_EQ(lit(), 0);
}

// The cursor side finds the window showing the X channel while the composition holds the
// window list: the frame must still be drawn (it used to wait for itself for ever).
TEST_F(ViewTest, XyMarkersLookUpTheCursorWindowDuringTheComposition) {
    auto& src = wave_display_hooks().cursors;
    src.xy_sources = [](int* x, int* y) {
        *x = 0;
        *y = 1;
        return true;
    };
    wave_display_hooks().acquisition.channel_open = [](int) { return true; };
    src.cursor_index = [](int cursor) {
        WaveWindow* shows_x = find_window_by_source(0);
        return shows_x ? (cursor == 0 ? 100 : 200) : -1;
    };
    src.sample_at = [](int, int index, float* code) {
        *code = index == 100 ? 2548.0f : 1048.0f;
        return index >= 0;
    };
    fakes.install(wave_display_hooks().acquisition.controllers_ready, [] { return true; });
    WaveWindow& yt = add_window({0, 0, 400, 400}, {0, 1});
    WaveWindow& xy = add_window({500, 0, 400, 400}, {17});
    (void)yt;
    (void)xy;
    std::promise<void> done;
    std::thread composer([&] {
        wave_window_merge(false);
        done.set_value();
    });
    const bool finished = done.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!finished) {
        composer.detach();  // stuck for good: report rather than hang the suite
        FAIL() << "the composition waited for its own window list";
    }
    composer.join();
    EXPECT_GT(count_if([](std::uint32_t c) { return c == kMarkerColour; }, {500, 0, 400, 400}), 40)
        << "the cursor markers in the XY window";
    EXPECT_EQ(find_window_by_source(17), &xy) << "outside the composition the list is locked as usual";
}

TEST_F(ViewTest, CursorCrossingPointsOfTheSourcesInTheMask) {
    auto& src = wave_display_hooks().cursors;
    src.points_shown = [] { return true; };
    src.source_mask = [] { return 0x1u; };
    src.crossing = [](const WaveWindow&, int cursor, int id, int* column, float* code) {
        *column = cursor == 0 ? 500 : 250;
        *code = 2048;
        return id == 0 || id == 1;
    };
    WaveWindow& w = add_window({0, 0, 1000, 424}, {0, 1});
    draw_cursor_points(w);
    EXPECT_EQ(px(490, 212), kMarkerColour);
    EXPECT_EQ(px(240, 212), kMarkerColour);
    EXPECT_EQ(lit(), 2 * 80);  // two squares of side 20; CH2 is not in the mask
}

TEST_F(ViewTest, FftWaterfallNewestRowAtTheBottomOlderAbove) {
    static std::uint8_t rows[212][1000];
    for (int r = 0; r < 212; ++r)
        for (int c = 0; c < 1000; ++c)
            rows[r][c] = static_cast<std::uint8_t>(r % 2 == 0 && c % 2 == 1 ? 200 : r);
    static std::uint32_t palette[256];
    for (int v = 0; v < 256; ++v)
        palette[v] = 0x010000u | static_cast<std::uint32_t>(v);
    auto& src = wave_display_hooks().fft;
    int mode = 0, depth = -1;
    src.newest_row = [](int) { return 5; };
    src.waterfall_mode = [&](int) { return mode; };
    wave_display_hooks().acquisition.acquisition_running = [] { return true; };
    src.set_history_depth = [&](int, int d) { depth = d; };
    src.row = [](int, int r) -> const std::uint8_t* { return r >= 0 && r < 212 ? rows[r] : nullptr; };
    src.palette = [](int) -> const std::uint32_t* { return palette; };
    WaveWindow& w = add_window({0, 0, 1000, 424}, {12});
    const WaveRect upper{0, 0, 500, 200};  // two bytes per column

    ASSERT_TRUE(draw_fft_waterfall(w, 12, upper));
    EXPECT_EQ(depth, 2);                    // half the newest row index
    EXPECT_EQ(px(10, 199), palette[5]);     // newest row at the bottom
    EXPECT_EQ(px(10, 198), palette[200]);   // row 4: the peak of the pair is kept
    EXPECT_EQ(px(10, 194), palette[200]);   // row 0
    EXPECT_EQ(px(10, 193), 0u);             // nothing older without the circular history
    EXPECT_EQ(px(499, 199), 0u);            // the last column is left free

    clear_screen_buffer();
    mode = 1;
    ASSERT_TRUE(draw_fft_waterfall(w, 12, upper));
    EXPECT_EQ(depth, 100);                  // half the rectangle in circular mode
    EXPECT_EQ(px(10, 193), palette[211]);   // wrapped round to the oldest row
    EXPECT_EQ(px(10, 0), palette[200]);     // the top row shows history row 18
}

TEST(FftLabelText, KeepsCodesUpTo128AndTheMicroSign) {
    EXPECT_EQ(fft_label_text(L"1\u00b5V\u4e2d\u00e9x"), L"1\u00b5Vx");
}

class FftLabelTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        std::filesystem::path p = root.host(kSystemFontFile);
        std::filesystem::create_directories(p.parent_path());
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", p);
        lv_init();
        kel_draw_font_manager::init();
        kel_draw_font::instance().set_size(16);
        auto& src = wave_display_hooks().fft;
        src.frequency_labels = [](int, std::wstring out[3]) {
            out[0] = L"0Hz";
            out[1] = L"50kHz";
            out[2] = L"100kHz";
            return true;
        };
        src.axis_labels = [](int) {
            return std::vector<std::wstring>{L"10dBV", L"0dBV", L"-10dBV", L"-20dBV", L"-30dBV",
                                             L"-40dBV", L"-50dBV", L"-60dBV", L"-70dBV"};
        };
    }
    void TearDown() override {
        ft_painter_cache_close();
        kel_draw_font_manager::instance().font = nullptr;
        kel_draw_font::instance().font = nullptr;
        kasv_font_manager::instance().reset_for_test();
        lv_deinit();
        ViewTest::TearDown();
    }
    osc::test::TempRoot root;
};

TEST_F(FftLabelTest, FrequenciesAlongTheBottomAndTheAxisAlongTheRightEdge) {
    WaveWindow& w = add_window({0, 0, 1000, 424}, {12});
    ASSERT_TRUE(draw_fft_labels(w, 12, {0, 0, 1000, 424}));
    const int top = 424 - 10 - 16;
    EXPECT_GT(lit({0, std::int16_t(top), 60, 16}), 10);      // start, kept inside on the left
    EXPECT_GT(lit({470, std::int16_t(top), 60, 16}), 10);    // centre
    EXPECT_GT(lit({900, std::int16_t(top), 100, 16}), 10);   // end, kept inside on the right
    EXPECT_GT(lit({900, 10, 95, 16}), 10);                   // first axis text, 10 down
    EXPECT_EQ(lit({995, 0, 5, 380}), 0);                     // axis texts 5 pixels from the edge
    EXPECT_EQ(lit({0, 0, 800, 380}), 0);                     // nothing else
    // A low rectangle gets no axis texts.
    clear_screen_buffer();
    ASSERT_TRUE(draw_fft_labels(w, 12, {0, 0, 1000, 150}));
    EXPECT_EQ(lit({900, 0, 100, 100}), 0);
}

} // namespace

