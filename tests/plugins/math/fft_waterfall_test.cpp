// The waterfall ring: advancing, the slot a stopped display replays, the colour rows and the
// limits of length and depth.
#include "tests/plugins/math/fft_test_fixture.h"
#include "tests/support/temp_root.h"

namespace {

class WaterfallTest : public FftEngineTest {
protected:
    void SetUp() override {
        FftEngineTest::SetUp();
        make_engine();
        ASSERT_TRUE(engine->set_display_mode(1));
    }
    void advance(int times) {
        for (int k = 0; k < times; ++k)
            engine->advance_waterfall_line();
    }
    osc::test::TempRoot root;
};

TEST_F(WaterfallTest, AdvanceWrapsAfterTheLastRow) {
    MathFFT& e = *engine;
    EXPECT_EQ(e.get_write_line(), -10);
    advance(1);
    EXPECT_EQ(e.get_write_line(), 0);
    EXPECT_EQ(e.get_sample_buffer(true), e.get_sample_buffer(false));
    advance(211);
    EXPECT_EQ(e.get_write_line(), 211);
    EXPECT_EQ(e.get_wrapped(), 0);
    advance(1);
    EXPECT_EQ(e.get_write_line(), 0);
    EXPECT_EQ(e.get_wrapped(), 1);
}

TEST_F(WaterfallTest, StoppedDisplayReplaysTheSlice) {
    MathFFT& e = *engine;
    const float* base = e.get_sample_buffer(false);
    advance(51);  // write line 50
    links.running = false;
    e.set_waterfall_slice(100, -1);
    EXPECT_EQ(e.get_sample_buffer(true), base);  // 50 - 100 - 1 < 0: slot 0
    links.running = true;
    advance(212 - 51 + 6);  // wrapped, write line 5
    ASSERT_EQ(e.get_write_line(), 5);
    links.running = false;
    e.set_waterfall_slice(10, 212);
    EXPECT_EQ(e.get_sample_buffer(true), base + 207 * 8192);
}

TEST_F(WaterfallTest, CentreSlice) {
    advance(2);  // write line 1
    EXPECT_EQ(engine->center_waterfall_slice(), 0);
    advance(211);
    engine->set_depth(100);
    EXPECT_EQ(engine->center_waterfall_slice(), 50);
}

TEST_F(WaterfallTest, FlatSpectrumColoursOne) {
    MathFFT& e = *engine;
    e.set_unit(1);
    window_hz(0, 1000);
    advance(4);  // write line 3
    render_magnitudes(std::vector<float>(4097, 1.0f));
    const std::uint8_t* row = e.pixel_row(3);
    ASSERT_NE(row, nullptr);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(row[i], 1) << i;
}

TEST_F(WaterfallTest, RampSpansTheColours) {
    MathFFT& e = *engine;
    e.set_unit(1);
    window_hz(0, 1000);
    advance(1);
    std::vector<float> m(4097);
    for (int k = 0; k < 4097; ++k)
        m[std::size_t(k)] = float(k);
    render_magnitudes(m);
    const std::uint8_t* row = e.pixel_row(0);
    EXPECT_EQ(row[0], 1);
    EXPECT_EQ(row[999], 255);
    EXPECT_NEAR(row[500], 128, 1);
}

TEST_F(WaterfallTest, LongRecordsAndDeepHistoriesStayInsideTheBuffers) {
    MathFFT& e = *engine;
    e.set_depth(600);  // a drawing rectangle's height
    EXPECT_EQ(e.get_depth(), MathFFT::kWaterfallRows);
    advance(300);
    links.running = false;
    e.set_waterfall_slice(0, 600);
    const float* base = e.get_sample_buffer(false);
    const float* slot = e.get_sample_buffer(true);
    EXPECT_LT(slot, base + MathFFT::kWaterfallRows * 8192);
    // 262144 points hold no waterfall: the record goes to the start of the buffer.
    e.set_points(0, 5);
    EXPECT_EQ(e.get_display_mode(), 0);
    EXPECT_FALSE(e.set_display_mode(1));
    EXPECT_EQ(e.get_sample_buffer(true), base);
}

} // namespace
