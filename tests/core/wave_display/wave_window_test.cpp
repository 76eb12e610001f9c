// Waveform windows: placement, sources, layers, cells, and the composition of a frame.
#include "core/wave_display/FrameRing.h"
#include "core/wave_display/wave_window/WaveUiQueue.h"
#include "tests/core/wave_display/wave_fixture.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <vector>

using WaveWindowTest = WaveTest;

TEST_F(WaveWindowTest, ConstructionAndPlacementKeepTheWindowOnTheArea) {
    WaveWindow w(900, 0, 200, 100);
    WaveWindowInfo info;
    w.get_window_info(&info);
    EXPECT_EQ(info.x, 800);
    EXPECT_EQ(info.width, 200);
    EXPECT_EQ(info.pix, get_screen_buffer() + 800);
    EXPECT_TRUE(w.listed());

    struct Row {
        WaveRect in, out;
    };
    for (const Row& r :
         {Row{{10, 20, 100, 0}, {10, 20, 100, 1}}, Row{{0, 400, 100, 100}, {0, 324, 100, 100}},
          Row{{-50, 0, 2000, 500}, {0, 0, 1000, 424}}, Row{{990, 0, 0, 10}, {990, 0, 1, 10}}}) {
        w.set_window_info(r.in);
        const WaveRect got = w.rect();
        EXPECT_TRUE(got.x == r.out.x && got.y == r.out.y && got.width == r.out.width &&
                    got.height == r.out.height)
            << got.x << "," << got.y << "," << got.width << "," << got.height;
    }
    ::testing::internal::CaptureStdout();
    WaveWindow off(-5, -5, 10, 10); // its corner has no pixel address
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("disp_pix failed"), std::string::npos);
    EXPECT_FALSE(off.listed());
    EXPECT_EQ(wave_window_count(), 1u);

    ::testing::internal::CaptureStdout();
    w.get_window_info(static_cast<WaveWindowInfo*>(nullptr));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("info is null"), std::string::npos);
}

TEST_F(WaveWindowTest, SourcesAreUniqueAndWithinTheIdRange) {
    WaveWindow& w = add_window({0, 0, 1000, 424}, {});
    EXPECT_TRUE(w.add_source(0));
    EXPECT_TRUE(w.add_source(21));
    EXPECT_FALSE(w.add_source(22));
    EXPECT_FALSE(w.add_source(-1));
    EXPECT_FALSE(w.add_source(0)) << "already shown";
    EXPECT_FALSE(w.remove_source(5)) << "absent";
    EXPECT_FALSE(w.remove_source(30));
    std::int16_t ids[4];
    EXPECT_EQ(w.get_sources(ids, 1), -1);
    ASSERT_EQ(w.get_sources(ids, 4), 2);
    EXPECT_EQ(ids[1], 21);
    EXPECT_TRUE(w.remove_source(0));
    EXPECT_EQ(w.get_sources(ids, 4), 1);

    WaveWindow& other = add_window({0, 0, 500, 424}, {2});
    EXPECT_EQ(find_window_by_source(2), &other);
    EXPECT_EQ(find_window_by_source(21), &w);
    EXPECT_EQ(find_window_by_source(2 + 256), &other) << "compared as 8 bits";
    EXPECT_EQ(find_window_by_source(7), nullptr);
}

TEST_F(WaveWindowTest, ZoomSplitsAnAnalogWindowIntoTwoLayers) {
    bool zoom = true;
    fakes.install(wave_display_hooks().acquisition.zoom_on, [&] { return zoom; });
    WaveWindow& w = add_window({0, 0, 1000, 424}, {4, 1});
    ASSERT_TRUE(w.is_analog()) << "the first decisive source is CH2";
    ASSERT_EQ(w.active_layers(), 2u);
    const WaveLayer* main = w.get_layer(0);
    const WaveLayer* z = w.get_layer(1);
    EXPECT_TRUE(main->y == 0 && main->height == 197);
    EXPECT_TRUE(z->y == 227 && z->height == 197 && z->width == 1000);
    EXPECT_EQ(z->pix, get_screen_buffer() + 227 * 1000);
    EXPECT_EQ(w.get_layer(2), nullptr);

    zoom = false;
    w.update_layers(true);
    EXPECT_EQ(w.active_layers(), 1u);
    EXPECT_TRUE(main->height == 424 && main->width == 1000);
    EXPECT_FALSE(w.get_layer(1)->active) << "kept, inactive";

    // A math window is not analog: one layer with zoom on.
    zoom = true;
    WaveWindow& m = add_window({0, 0, 1000, 424}, {4});
    EXPECT_FALSE(m.is_analog());
    EXPECT_EQ(m.active_layers(), 1u);
}

TEST_F(WaveWindowTest, CursorCellsStartAtTheirDefaults) {
    fakes.install(wave_display_hooks().acquisition.current_scale_time_s, [] { return 1e-3; });
    WaveWindow& w = add_window({0, 0, 1000, 424}, {0});
    EXPECT_EQ(w.get_cursor_x0(), 300);
    EXPECT_EQ(w.get_cursor_x1(), 700);
    EXPECT_EQ(w.get_cursor_y0(), 1048);
    EXPECT_EQ(w.get_cursor_y1(), 3048);
    EXPECT_DOUBLE_EQ(w.get_cursor_x0_time(), -2e-3);
    EXPECT_DOUBLE_EQ(w.get_cursor_x1_time(), 2e-3);
    EXPECT_EQ(w.get_manualmark_pos(), 400);
    EXPECT_EQ(w.get_waterfall_pos(), 212);
    w.set_cursor_y0(5000, false);
    EXPECT_EQ(w.get_cursor_y0(), 4048) << "limited to the cell's range";
    w.set_cursor_x1(123, false);
    EXPECT_EQ(w.get_cursor_x1(), 123);
    EXPECT_EQ(w.cursor_cell(6), nullptr);
}

// Composition: MATH windows with flat traces, each math channel at its own level and colour.
class WaveMergeTest : public WaveTest {
  protected:
    void SetUp() override {
        WaveTest::SetUp();
        auto& h = wave_display_hooks().acquisition;
        fakes.install(h.channel_open, [](int) { return true; });
        fakes.install(h.display_buffer, [this](int id, bool, int* n) -> const float* {
            *n = 1000;
            auto it = traces_.find(id);
            return it == traces_.end() ? nullptr : it->second.data();
        });
        fakes.install(h.channel_colour, [](int id) { return 0x010000u * std::uint32_t(id) + 0x00FF00u; });
        fakes.install(wave_display_hooks().display.grid_brightness, [] { return 0; });
        traces_[4] = flat(2048.0f);
        traces_[5] = flat(2048.0f);
    }
    std::map<int, std::vector<float>> traces_;
};

TEST_F(WaveMergeTest, LaterWindowCoversTheEarlierOneWhereBothDraw) {
    add_window({0, 0, 600, 424}, {4});
    add_window({400, 0, 600, 424}, {5});
    wave_window_merge(false);
    const int row = int(wave_y_from_code(2048, 424));
    EXPECT_EQ(px(100, row), 0x04FF00u);
    EXPECT_EQ(px(500, row), 0x05FF00u) << "overlap";
    EXPECT_EQ(px(900, row), 0x05FF00u);
}

TEST_F(WaveMergeTest, DestroyingAWindowClearsTheBufferAndTheNextMergeRedrawsTheRest) {
    add_window({0, 0, 600, 424}, {4});
    add_window({400, 0, 600, 424}, {5});
    wave_window_merge(false);
    ASSERT_GT(lit(), 0);
    windows_.pop_back();
    EXPECT_EQ(lit(), 0);
    wave_window_merge(false);
    const int row = int(wave_y_from_code(2048, 424));
    EXPECT_EQ(px(500, row), 0x04FF00u);
    EXPECT_EQ(px(900, row), 0u);
}

TEST_F(WaveMergeTest, EmptyListAndEmptyWindowsAreReportedAndTheFrameGoesOn) {
    draw_hline(0, 10, 0, 0xABCDEF, 1);
    ::testing::internal::CaptureStdout();
    wave_window_merge(false);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("wave_windows_list is empty"), std::string::npos);
    EXPECT_EQ(px(5, 0), 0xABCDEFu) << "the buffer keeps its last content";

    add_window({0, 0, 500, 424}, {});
    add_window({500, 0, 500, 424}, {4});
    ::testing::internal::CaptureStdout();
    wave_window_merge(false);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("window src is empty"), std::string::npos);
    EXPECT_GT(lit({500, 0, 500, 424}), 0) << "the other window still draws";
}

TEST_F(WaveMergeTest, ChannelsAreTracesOnlyInScanOrRollWithTheCurrentOnTop) {
    bool roll = false;
    auto& h = wave_display_hooks().acquisition;
    fakes.install(h.scan_or_roll, [&] { return roll; });
    fakes.install(h.current_channel, [] { return 0; });
    traces_[0] = flat(2048.0f);
    traces_[1] = flat(2048.0f);
    add_window({0, 0, 1000, 424}, {0, 1});
    const int row = int(wave_y_from_code(2048, 424));
    wave_window_merge(false);
    EXPECT_EQ(px(500, row), 0u) << "the image shows the channels";
    roll = true;
    wave_window_merge(false);
    EXPECT_EQ(px(500, row), 0x00FF00u) << "CH1, current, drawn last";
}

// The composition lays the layers out again every frame while the UI thread places its labels
// and cursors from them: the UI's copy is one whole layer of the one layout or the other.
TEST_F(WaveMergeTest, TheUiCopiesWholeLayersWhileFramesAreComposed) {
    std::atomic<bool> zoom{false};
    fakes.install(wave_display_hooks().acquisition.zoom_on, [&] { return zoom.load(); });
    WaveWindow& w = add_window({0, 0, 1000, 424}, {0});
    std::atomic<bool> done{false};
    std::thread acquisition([&] {
        for (int i = 0; i < 400; ++i) {
            zoom = i % 2 == 1;
            wave_window_merge(true);
        }
        done = true;
    });
    int torn = 0, reads = 0;
    while (!done || reads == 0) {
        const WaveLayer main = w.layer(0), z = w.layer(1);
        torn += !main.active || main.width != 1000 || (main.height != 424 && main.height != 197);
        torn += z.active && (z.y != 227 || z.height != 197 || z.pix != get_screen_buffer() + 227 * 1000);
        ++reads;
    }
    acquisition.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " copies";
    EXPECT_FALSE(w.layer(2).active) << "past the end";
}

TEST_F(WaveMergeTest, PassFailRefreshIsPostedToTheUiThreadOnce) {
    auto& pf = wave_display_hooks().pass_fail;
    int refreshed = 0;
    std::vector<std::uint8_t> cols(1000, 7);
    fakes.install(pf.on, [] { return true; });
    fakes.install(pf.source, [] { return 4; });
    fakes.install(pf.columns, [&] { return cols.data(); });
    fakes.install(pf.refresh_status, [&] { ++refreshed; });
    traces_[18] = flat(2500.0f);
    traces_[19] = flat(1500.0f);
    traces_[4][10] = 3000.0f; // column 10's minimum above the upper limit
    add_window({0, 0, 1000, 424}, {4, 5});

    wave_window_merge(false);
    wave_window_merge(false);
    EXPECT_EQ(refreshed, 0) << "never inside the composition";
    EXPECT_EQ(wave_ui_queue().pending(), 1u);
    EXPECT_EQ(run_wave_ui_actions(), 1u);
    EXPECT_EQ(refreshed, 1);

    EXPECT_EQ(cols[0], 1);
    EXPECT_EQ(cols[10], 0);
    EXPECT_EQ(px(500, int(wave_y_from_code(2500, 424))), 0x9ECCE1u) << "mask limit";
}

TEST_F(WaveMergeTest, DisplayHandsTheComposedFrameToTheRing) {
    FrameRing* ring = get_frame_ring() ? get_frame_ring() : create_frame_ring();
    int unlocked = 0, shown = 0;
    auto& h = wave_display_hooks().acquisition;
    fakes.install(h.run_unlocked, [&](const std::function<void()>& fn) {
        ++unlocked;
        fn();
    });
    fakes.install(h.frame_shown, [&] { ++shown; });
    add_window({0, 0, 1000, 424}, {4});

    // Without hand-over the write frame is filled and kept: the window's picture.
    const int filled = ring->filled_count();
    ASSERT_TRUE(wave_window_disp(false, false));
    EXPECT_EQ(ring->filled_count(), filled);
    const std::vector<std::uint32_t> composed(ring->write_buffer(), ring->write_buffer() + kScreenPixels);
    EXPECT_NE(std::count(composed.begin(), composed.end(), 0u), std::ptrdiff_t(kScreenPixels)) << "a picture";

    // The same picture composed again, this time handed over; the screen buffer is another
    // block afterwards, which the next frame starts by clearing.
    std::fill(get_screen_buffer(), get_screen_buffer() + kScreenPixels, 0x123456u);
    ASSERT_TRUE(wave_window_disp(false, true));
    EXPECT_EQ(unlocked, 2);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(ring->filled_count(), filled + 1);
    ring->consume();
    EXPECT_EQ(std::memcmp(ring->read_buffer(), composed.data(), 4 * kScreenPixels), 0);
    EXPECT_NE(get_screen_buffer(), ring->read_buffer());
    EXPECT_NE(get_screen_buffer(), ring->write_buffer());
    ASSERT_TRUE(wave_window_disp(false, false));
    EXPECT_EQ(std::memcmp(ring->write_buffer(), composed.data(), 4 * kScreenPixels), 0)
        << "no old frame shows";
    EXPECT_TRUE(wave_window_init());
    ring->consume();
}

// Without windows nothing clears the screen buffer: the frame shows it as it stands, and the
// screen buffer stays the same block.
TEST_F(WaveMergeTest, WithoutWindowsTheFrameShowsTheScreenBufferAsItStands) {
    FrameRing* ring = get_frame_ring() ? get_frame_ring() : create_frame_ring();
    ensure_screen_buffer();
    std::uint32_t* screen = get_screen_buffer();
    std::fill(screen, screen + kScreenPixels, 0x00ABCDEFu);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(wave_window_disp(false, true));
        ring->consume();
        EXPECT_EQ(get_screen_buffer(), screen);
        EXPECT_EQ(std::count(ring->read_buffer(), ring->read_buffer() + kScreenPixels, 0x00ABCDEFu),
                  std::ptrdiff_t(kScreenPixels))
            << "frame " << frame;
    }
}
