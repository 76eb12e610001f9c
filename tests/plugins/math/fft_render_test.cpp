// Rendering of magnitudes into the detector traces, the average, the holds and the display
// buffer. Magnitudes are placed directly; 1 Hz per bin, so the window's edges are bin numbers.
#include "tests/plugins/math/fft_test_fixture.h"
#include "tests/support/temp_root.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace {

class RenderTest : public FftEngineTest {
protected:
    void SetUp() override {
        FftEngineTest::SetUp();
        make_engine();
        engine->set_unit(1);  // linear: a trace value is the magnitude itself
    }
    std::vector<float> ramp() const {
        std::vector<float> m(4097);
        std::iota(m.begin(), m.end(), 0.0f);
        return m;
    }
    osc::test::TempRoot root;
};

TEST_F(RenderTest, ThousandBinsGiveOneBinPerPoint) {
    window_hz(0, 1000);
    render_magnitudes(ramp());
    for (int d = 1; d < 4; ++d)
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(engine->detector_trace(d)[i], engine->detector_trace(0)[i]) << d << " " << i;
    EXPECT_FLOAT_EQ(engine->detector_trace(0)[500], 500.0f);
}

TEST_F(RenderTest, NarrowWindowsAreInterpolated) {
    window_hz(0, 500);
    render_magnitudes(ramp());
    // b 2, 200 sub-steps per bin: point 999 reads sub-step 99900, halfway into bin 499.
    EXPECT_FLOAT_EQ(engine->interpolation_row()[999], 499.5f);
    EXPECT_FLOAT_EQ(engine->realtime_trace()[999], 499.5f);
    // Under 5 bins nothing is interpolated: the previous row stays.
    window_hz(0, 4);
    render_magnitudes(std::vector<float>(4097, 7.0f));
    EXPECT_FLOAT_EQ(engine->realtime_trace()[999], 499.5f);
}

TEST_F(RenderTest, AverageOfTwo) {
    window_hz(0, 1000);
    engine->set_average(1);
    engine->set_average_count(2);
    const float frames[] = {1, 3, 5, 7};
    const float expected[] = {1, 2, 3.5f, 5.25f};  // copy, mean of two, then S/2 + x over 2
    for (int k = 0; k < 4; ++k) {
        render_magnitudes(std::vector<float>(4097, frames[k]));
        EXPECT_FLOAT_EQ(engine->average_trace_values()[10], expected[k]) << k;
    }
}

TEST_F(RenderTest, HoldsSkipNonFinitePoints) {
    window_hz(0, 1000);
    engine->set_maxhold(1);
    engine->set_minhold(2);
    std::vector<float> m(4097, 2.0f);
    render_magnitudes(m);
    m[7] = std::numeric_limits<float>::infinity();
    m[8] = -std::numeric_limits<float>::infinity();
    m[9] = 3.0f;
    render_magnitudes(m);
    EXPECT_EQ(engine->maxhold_trace()[7], 2.0f);
    EXPECT_EQ(engine->maxhold_trace()[9], 3.0f);
    EXPECT_EQ(engine->minhold_trace()[8], 2.0f);
    EXPECT_EQ(engine->get_trace_mask(), 1 | 4 | 8);
    // Stopped: re-renders leave the holds alone.
    links.running = false;
    m[9] = 9.0f;
    engine->request_redisplay();
    render_magnitudes(m);
    EXPECT_EQ(engine->maxhold_trace()[9], 3.0f);
    EXPECT_EQ(engine->realtime_trace()[9], 9.0f);
}

TEST_F(RenderTest, DecibelsOfAZeroColumnAreMinusInfinity) {
    window_hz(0, 1000);
    std::vector<float> m(4097, 0.0f);
    render_magnitudes(m);
    EXPECT_EQ(engine->detector_trace(0)[3], 0.0f);
    engine->set_unit(0);
    render_magnitudes(m);
    EXPECT_TRUE(std::isinf(engine->detector_trace(0)[3]));
    EXPECT_LT(engine->detector_trace(3)[3], 0.0f);
}

TEST_F(RenderTest, DisplayBufferBlocks) {
    window_hz(0, 1000);
    links.positions[12] = 100;
    engine->set_average(1);
    std::vector<float> out(MathFFT::kDispFloats, -5.0f);
    render_magnitudes(ramp(), out.data());
    EXPECT_EQ(out[20], 2148.0f + 20);                         // real-time
    EXPECT_EQ(out[1000 + 20], 2148.0f + 20);                  // negative peak
    EXPECT_EQ(out[MathFFT::kDispBlock + 20], 2148.0f + 20);   // average
    EXPECT_EQ(out[2 * MathFFT::kDispBlock + 20], 2148.0f + MathFFT::kHoldMax);
    EXPECT_EQ(out[MathFFT::kDispBlock - 1], -5.0f);           // the block's tail is not written
}

TEST_F(RenderTest, GroundedSourceZeroesTheBufferAndResetsTheHolds) {
    window_hz(0, 1000);
    engine->set_maxhold(1);
    render_magnitudes(ramp());
    ASSERT_EQ(engine->maxhold_trace()[5], 5.0f);
    links.couplings[0] = 2;
    std::vector<float> out(MathFFT::kDispFloats, -5.0f);
    engine->calculate_fft(12, out.data());
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(engine->maxhold_trace()[5], MathFFT::kHoldMax);
}

TEST_F(RenderTest, AutoScaleBringsTheSpreadOnScreen) {
    window_hz(0, 1000);
    // Linear spread of 4096 display units at scale index 9: one step coarser gives 2048.
    engine->request_autoscale(1);
    render_magnitudes(ramp());
    EXPECT_EQ(links.index, 10);
    EXPECT_EQ(links.pushed, 1);
}

// Stopped, the record held is the last one: a scale search asked for then (a change of unit
// does) runs on it at once, and when it moves the scale the next pass draws the record again in
// the new scale (running, the next record does), and only once.
TEST_F(RenderTest, AStoppedScaleSearchDrawsTheHeldRecordInTheScaleItFinds) {
    window_hz(0, 1000);
    links.running = false;
    std::vector<float> out(MathFFT::kDispFloats, -5.0f);
    render_magnitudes(ramp(), out.data());
    ASSERT_EQ(out[20], 2048.0f + 20);
    engine->request_autoscale(1);
    engine->calculate_fft(engine->channel_id(), out.data());
    EXPECT_EQ(links.index, 10) << "the search ran on the record held";
    links.scales[12] = 2.0;  // what one step coarser means to the FFT channel
    engine->calculate_fft(engine->channel_id(), out.data());
    EXPECT_EQ(out[20], 2048.0f + 10);
    std::fill(out.begin(), out.end(), -5.0f);
    engine->calculate_fft(engine->channel_id(), out.data());
    EXPECT_EQ(out[20], -5.0f) << "drawn again once, not on every pass";
    EXPECT_EQ(links.index, 10);
}

// Stopped, the record held follows its axis: set to another scale or moved (by a key, the
// knob, a remote command or a drag), it is drawn again on the next pass, and once.
TEST_F(RenderTest, AStoppedSpectrumIsDrawnAgainOnItsNewScaleAndZero) {
    window_hz(0, 1000);
    links.running = false;
    std::vector<float> out(MathFFT::kDispFloats, -5.0f);
    render_magnitudes(ramp(), out.data());
    ASSERT_EQ(out[20], 2048.0f + 20);
    links.scales[12] = 4.0;
    engine->calculate_fft(engine->channel_id(), out.data());
    EXPECT_EQ(out[20], 2048.0f + 5);
    links.positions[12] = 100;
    engine->calculate_fft(engine->channel_id(), out.data());
    EXPECT_EQ(out[20], 2148.0f + 5);
    std::fill(out.begin(), out.end(), -5.0f);
    engine->calculate_fft(engine->channel_id(), out.data());
    EXPECT_EQ(out[20], -5.0f) << "drawn again once, not on every pass";
}

} // namespace
