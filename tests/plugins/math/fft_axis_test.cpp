// The frequency window on 1000 display points, the knob steps and the axis texts.
#include "tests/plugins/math/fft_test_fixture.h"
#include "tests/support/temp_root.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace {

class AxisTest : public FftEngineTest {
protected:
    void SetUp() override {
        FftEngineTest::SetUp();
        engine = std::make_unique<MathFFT>(12);
    }
    osc::test::TempRoot root;
};

TEST_F(AxisTest, FullWindowAt125GSa) {
    MathFFT& e = *engine;
    e.set_sample_rate(1.25e9);
    e.set_start(0);
    e.set_end(6.25e8);
    e.update_fft_infor();
    const FftFreqInfo& f = e.freq();
    EXPECT_EQ(f.HoriScale, 152587.890625);
    EXPECT_EQ(f.nyquist, 6.25e8);
    EXPECT_EQ(f.end_bin - f.start_bin, 4096);
    EXPECT_EQ(f.z, 4.0960002f);
    EXPECT_NEAR(f.hz_per_point, 625000.03, 0.01);
    EXPECT_EQ(f.b, 0.0f);
    EXPECT_EQ(e.frequency_labels()[0], L"0Hz");
    EXPECT_EQ(e.sample_rate_text(), L"1.25GSa/s");
}

TEST_F(AxisTest, WindowCases) {
    MathFFT& e = *engine;
    e.set_sample_rate(1.25e9);
    const double hs = 152587.890625;
    // Centre/span with the left edge below 0: the window starts at 0 and holds 100 bins.
    e.set_freq_mode(0);
    e.set_span(4e6);
    e.set_center(1e6);
    e.update_fft_infor();
    EXPECT_EQ(e.freq().start, 0.0);
    EXPECT_EQ(e.freq().end, 100 * hs);
    // Start/end with the end above Nyquist: cut at Nyquist.
    e.set_freq_mode(1);
    e.set_start(0);
    e.set_end(9e8);
    e.update_fft_infor();
    EXPECT_EQ(e.freq().end, 6.25e8);
    // 250 bins: no columns, interpolation by 4, a point is a thousandth of the span.
    e.set_end(250 * hs);
    e.update_fft_infor();
    EXPECT_EQ(e.freq().z, 1.0f);
    EXPECT_EQ(e.freq().b, 4.0f);
    EXPECT_NEAR(e.freq().hz_per_point, 250 * hs / 1000, 1e-6);
    // An empty window stays finite and too narrow for interpolation.
    e.set_end(0);
    e.update_fft_infor();
    EXPECT_TRUE(std::isfinite(e.freq().b));
    EXPECT_GT(e.freq().b, 200.0f);
    EXPECT_EQ(e.freq().hz_per_point, 0.0);
}

TEST_F(AxisTest, KnobSteps) {
    MathFFT& e = *engine;
    e.set_sample_rate(1.25e9);
    const double nyq = 6.25e8, hs = 152587.890625;
    e.set_start(0);
    e.set_end(nyq / 2);
    int clamped = 0;
    EXPECT_EQ(e.step_freq(0, -1000, &clamped), 0.0);
    EXPECT_EQ(clamped, 1);
    EXPECT_TRUE(e.redisplay_requested());

    // Pan left past 0: the start stops at 0, the end stays.
    e.set_start(10 * hs);
    const double end = e.freq().end;
    EXPECT_EQ(e.step_freq(4, -20, &clamped), 0.0);
    EXPECT_EQ(clamped, 1);
    EXPECT_EQ(e.freq().start, 0.0);
    EXPECT_EQ(e.freq().end, end);

    // Span widening with the centre at 0.75 Nyquist ends at 0.5 Nyquist.
    e.set_freq_mode(0);
    e.set_span(1e6);
    e.set_center(0.75 * nyq);
    EXPECT_EQ(e.step_freq(3, 1000000, &clamped), 0.5 * nyq);
    EXPECT_EQ(clamped, 1);

    EXPECT_EQ(e.step_freq(9, 5, &clamped), e.freq().start);  // unknown kind: nothing
}

TEST_F(AxisTest, VerticalLabelsFollowUnitPositionAndScale) {
    MathFFT& e = *engine;
    links.scale = 10;  // 10 dB per division
    links.positions[12] = 500;
    e.update_labels();
    EXPECT_EQ(e.vertical_labels()[0], L"30dB");   // (2000 - 500) x 0.02
    EXPECT_EQ(e.vertical_labels()[8], L"-50dB");
    e.set_unit(1);
    links.scale = 0.5;
    links.positions[12] = 0;
    e.update_labels();
    EXPECT_EQ(e.vertical_labels()[0], L"2V");
}

// The texts are made again by the UI's tile refresh, a remote command and the display loop,
// each on its own thread, while the drawing reads them: no text is freed twice or read half made.
TEST_F(AxisTest, TextsMadeOnSeveralThreadsWhileRead) {
    MathFFT& e = *engine;
    e.set_sample_rate(1.25e9);
    std::atomic<bool> go{false};
    auto writer = [&](double rate) {
        while (!go.load()) {
        }
        for (int i = 0; i < 3000; ++i) {
            e.set_sample_rate(rate);
            e.update_labels();
        }
    };
    std::thread a(writer, 1.25e9), b(writer, 2.5e8);
    std::size_t read = 0;
    std::thread reader([&] {
        while (!go.load()) {
        }
        for (int i = 0; i < 3000; ++i)
            read += e.sample_rate_text().size() + e.frequency_labels()[0].size() + e.vertical_labels()[8].size();
    });
    go = true;
    a.join();
    b.join();
    reader.join();
    EXPECT_GT(read, 0u);
    e.set_sample_rate(2.5e8);
    e.update_labels();
    EXPECT_EQ(e.sample_rate_text(), L"250MSa/s");
}

} // namespace
