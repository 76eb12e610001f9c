// Window tables, the worker's transform through the hand-off slot, and the buffers' life.
#include "tests/plugins/math/fft_test_fixture.h"
#include "platform/mono_clock.h"
#include "thirdpart/fft/ne10_fft.h"
#include "tests/support/temp_root.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

std::vector<float> sine_record(int n, float zero, float amplitude, int bin) {
    std::vector<float> r(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        r[std::size_t(i)] = zero + amplitude * float(std::sin(2 * M_PI * bin * i / n));
    return r;
}

class EngineTest : public FftEngineTest {
protected:
    osc::test::TempRoot root;
};

TEST_F(EngineTest, WindowTables) {
    MathFFT& e = make_engine();
    ASSERT_TRUE(e.build_window(0, 0));
    const float* w = e.window_table();
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_EQ(w[8191], 0.0f);
    EXPECT_NEAR(w[4095], 1.0f, 1e-6);
    ASSERT_TRUE(e.build_window(2, 0));
    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ(w[i], 0.7f) << i;
    ASSERT_TRUE(e.build_window(3, 0));
    EXPECT_NEAR(w[0], 0.0f, 1e-6);
    EXPECT_NEAR(w[4095], 1.0f, 1e-5);
}

TEST_F(EngineTest, ZeroCodeRecordGivesZeroMagnitudes) {
    links.positions[0] = 100;  // the source's zero line is code 2148
    MathFFT& e = make_engine();
    ASSERT_TRUE(run_record(std::vector<float>(8192, 2148.0f)));
    const float* m = e.get_sample_buffer(false);
    for (int k = 0; k <= 4096; ++k)
        ASSERT_EQ(m[k], 0.0f) << k;
}

TEST_F(EngineTest, SinePeaksAtItsBinWithTheWindowsGain) {
    MathFFT& e = make_engine();
    const float a = 500.0f;
    ASSERT_TRUE(run_record(sine_record(8192, 2048.0f, a, 100)));
    const float* m = e.get_sample_buffer(false);
    std::vector<float> w(e.window_table(), e.window_table() + 8192);
    const double mean_w = std::accumulate(w.begin(), w.end(), 0.0) / 8192;
    EXPECT_NEAR(m[100], a * 1.35 * mean_w, a * 1.35 * mean_w * 0.005);
    EXPECT_LT(m[120], m[100] * 1e-3);
    // The offset bin shows its neighbour.
    EXPECT_EQ(m[0], m[1]);
    const FftHandoff& h = e.handoff();
    EXPECT_EQ(h.result_ready.load(), 0u);  // consumed by the render
    EXPECT_EQ(h.idle.load(), 1u);
}

// A record about one period long: the fundamental lies in bin 1 and keeps its magnitude (it
// used to show bin 2's, the leakage, and the peak marks missed the line).
TEST_F(EngineTest, ASineInBinOneKeepsItsMagnitude) {
    MathFFT& e = make_engine();
    const float a = 500.0f;
    ASSERT_TRUE(run_record(sine_record(8192, 2048.0f, a, 1)));
    const float* m = e.get_sample_buffer(false);
    std::vector<float> w(e.window_table(), e.window_table() + 8192);
    const double mean_w = std::accumulate(w.begin(), w.end(), 0.0) / 8192;
    EXPECT_NEAR(m[1], a * 1.35 * mean_w, a * 1.35 * mean_w * 0.02);
    EXPECT_GT(m[1], 1.5f * m[2]);
}

TEST_F(EngineTest, ALayerThatDoesNotStartGivesNoResult) {
    MathFFT& e = make_engine();
    osc::fft_fail_init_for_test(true);
    std::vector<float> out(MathFFT::kDispFloats, -1.0f);
    float* buf = e.get_sample_buffer(false);
    const std::vector<float> rec = sine_record(8192, 2048.0f, 100.0f, 10);
    std::copy(rec.begin(), rec.end(), buf);
    e.mark_new_record();
    e.calculate_fft(12, out.data());
    ASSERT_TRUE(e.wait_transform(20000));
    osc::fft_fail_init_for_test(false);
    EXPECT_EQ(e.handoff().result_ready.load(), 0u);
    EXPECT_EQ(e.handoff().idle.load(), 1u);
    e.calculate_fft(12, out.data());
    EXPECT_EQ(out[0], -1.0f);  // nothing rendered from the untransformed record
}

TEST_F(EngineTest, WithoutBuffersNothingIsHandedOver) {
    osc::ScopedFakeClock clock;
    MathFFT& e = make_engine();
    e.set_onoff(0);
    clock->advance_ms(10000);
    e.update_buffers();
    EXPECT_FALSE(e.has_buffers());
    EXPECT_EQ(e.get_sample_buffer(false), nullptr);
    e.mark_new_record();
    e.calculate_fft(12, nullptr);  // no buffer: nothing handed over, nothing rendered
    EXPECT_FALSE(e.is_new_record());
    EXPECT_EQ(e.handoff().in_transform.load(), 0u);
}

TEST_F(EngineTest, BuffersGoAtTheEarliestFiveSecondsAfterSwitchOff) {
    osc::ScopedFakeClock clock;
    MathFFT& e = make_engine();
    ASSERT_TRUE(e.has_buffers());
    e.set_onoff(0);
    e.update_buffers();
    clock->advance_ms(3000);
    e.update_buffers();
    EXPECT_TRUE(e.has_buffers());
    clock->advance_ms(2100);
    e.update_buffers();
    EXPECT_FALSE(e.has_buffers());
}

TEST_F(EngineTest, StoppedAcquisitionTakesNoBuffers) {
    links.running = false;
    engine = std::make_unique<MathFFT>(13);
    engine->set_onoff(1);
    engine->update_buffers();
    EXPECT_FALSE(engine->has_buffers());
}

// Switched off while stopped, the engine gave nothing back (tens of MB held until the next run);
// on again, it takes new buffers when records come and names the line right.
TEST_F(EngineTest, SwitchedOffWhileStoppedGivesItsBuffersBack) {
    osc::ScopedFakeClock clock;
    MathFFT& e = make_engine();
    ASSERT_TRUE(run_record(sine_record(8192, 2048.0f, 500.0f, 100)));
    links.running = false;
    e.set_onoff(0);
    e.update_buffers();
    EXPECT_TRUE(e.has_buffers());  // within the hold
    clock->advance_ms(5100);
    e.update_buffers();
    EXPECT_FALSE(e.has_buffers());

    e.set_onoff(1);
    e.update_buffers();
    EXPECT_FALSE(e.has_buffers());
    links.running = true;
    e.update_buffers();
    ASSERT_TRUE(e.has_buffers());
    ASSERT_TRUE(run_record(sine_record(8192, 2048.0f, 500.0f, 37)));
    const float* m = e.get_sample_buffer(false);
    const float* peak = std::max_element(m + 2, m + 4097);
    EXPECT_EQ(peak - m, 37);
    EXPECT_LT(m[100], *peak * 1e-3f);  // nothing left of the record before
}

} // namespace
