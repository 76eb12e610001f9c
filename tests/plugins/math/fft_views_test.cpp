// The engines as the display and the hold clearing reach them.
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "tests/plugins/math/fft_test_fixture.h"
#include "plugins/math/fft_views.h"
#include "tests/support/temp_root.h"
#include "core/wave_display/wave_window/wave_draw.h"
#include "core/wave_display/wave_window/wave_views.h"

namespace {

class ViewsTest : public FftEngineTest {
protected:
    void SetUp() override {
        FftEngineTest::SetUp();
        make_engine(12);
        wave_display_hooks() = WaveDisplayHooks{};
        set_fft_engine_lookup({[this](int id) { return id == 12 ? engine.get() : nullptr; }});
        connect_fft_views();
    }
    void TearDown() override {
        set_fft_engine_lookup({});
        wave_display_hooks() = WaveDisplayHooks{};
        FftEngineTest::TearDown();
    }
    osc::test::TempRoot root;
};

TEST_F(ViewsTest, WaterfallDrawingShowsTheEnginesRows) {
    MathFFT& e = *engine;
    ASSERT_TRUE(e.set_display_mode(1));
    e.set_unit(1);
    window_hz(0, 1000);
    e.advance_waterfall_line();  // row 0
    std::vector<float> m(4097);
    for (int k = 0; k < 4097; ++k)
        m[std::size_t(k)] = float(k);
    render_magnitudes(m);
    const std::uint8_t* row = e.pixel_row(0);

    ensure_screen_buffer();
    clear_screen_buffer();
    WaveWindow w(0, 0, 100, 100);
    w.add_source(12);
    w.set_window_info({0, 0, 1000, 424});
    const WaveRect upper{0, 0, 1000, 200};
    ASSERT_TRUE(draw_fft_waterfall(w, 12, upper));
    const std::uint32_t* palette = fft_waterfall_palette();
    for (int x : {0, 250, 500, 998})
        EXPECT_EQ(get_screen_buffer()[199 * kScreenWidth + x], palette[row[x]]) << x;
    EXPECT_EQ(get_screen_buffer()[198 * kScreenWidth + 500], 0u);  // no older row yet
    EXPECT_FALSE(draw_fft_waterfall(w, 13, upper));                // no engine for FFT2
}

TEST_F(ViewsTest, HistoryDepthIsClampedByTheEngine) {
    wave_display_hooks().fft.set_history_depth(12, 1000);
    EXPECT_EQ(engine->get_depth(), MathFFT::kWaterfallRows);
}

TEST_F(ViewsTest, LabelsAndTraceFlags) {
    MathFFT& e = *engine;
    e.set_sample_rate(1.25e9);
    e.set_start(0);
    e.set_end(6.25e8);
    std::wstring freq[3];
    const WaveFftLinks& fft = wave_display_hooks().fft;
    ASSERT_TRUE(fft.frequency_labels(12, freq));
    EXPECT_EQ(freq[0], L"0Hz");
    EXPECT_EQ(freq[2], e.frequency_labels()[2]);
    EXPECT_EQ(fft.axis_labels(12).size(), 9u);
    EXPECT_FALSE(fft.frequency_labels(14, freq));
    EXPECT_EQ(fft.extra_flags(12), 0);
    e.set_maxhold(1);
    e.set_average(2);
    EXPECT_EQ(fft.extra_flags(12), 2 | 4);
}

TEST_F(ViewsTest, HoldClearingReachesTheEngine) {
    MathFFT& e = *engine;
    e.set_unit(1);
    window_hz(0, 1000);
    e.set_maxhold(1);
    render_magnitudes(std::vector<float>(4097, 3.0f));
    ASSERT_EQ(e.maxhold_trace()[0], 3.0f);
    WithFftYLinks<YLinks> ylinks;
    ylinks.clear_fft_hold(12);
    EXPECT_EQ(e.maxhold_trace()[0], MathFFT::kHoldMax);

    // The main screen's position reset of an FFT channel (the math windows' part of it).
    render_magnitudes(std::vector<float>(4097, 3.0f));
    clear_fft_engine_hold(12);
    EXPECT_EQ(e.maxhold_trace()[0], MathFFT::kHoldMax);
}

} // namespace
