// The pipeline against the simulated FPGA's scan FIFOs and display engine: a scan sweep
// stepped on the instrument's clock, a roll window filling from the right, and a sine
// drawn by the display engine and converted to colour pixels, written as a PNG.
#include "core/hardware/hw_interface.h"
#include "board/sim/fpga/SimDisplayEngine.h"
#include "board/sim/fpga/SimScanFifo.h"
#include "tests/core/acquire/engine_fixture.h"
#include "platform/mono_clock.h"
#include "toolkit/tk_mem_disp.h"
#include "usr_lib/wave_palette.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct SimParts {
    osc::sim::SimScanFifo fifo;
    osc::sim::SimDisplayEngine dpx;
    explicit SimParts(osc::sim::SimFpga& f) : fifo(f), dpx(f) {}
};

SimParts& sim_parts() {
    static SimParts p(hw_rig().fpga);
    return p;
}

// Channel 0 carries a ramp of its sweep time, so positions in the buffer name their time.
void ramp_source(int c, double t0, double dt, std::uint16_t* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        out[k] = c == 0 ? static_cast<std::uint16_t>(
                              100 + std::lround((t0 + dt * static_cast<double>(k)) * 1000) % 3000)
                        : 2048;
}

class EngineSimTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        sim = &sim_parts();
        for (int ch = 1; ch < 22; ++ch)
            links.open[ch] = false;
    }
    // 100 ms/div as the x-scale table would cache it: 2 stored points per display point.
    void slow_timebase(bool roll) {
        links.index[0] = XSCALE_100MS;
        links.pre = 1000;
        engine.adc_st = 3200;
        links.roll = roll;
        sim->fifo.set_adc_rate(1e12 / 3200);
        sim->fifo.set_source(ramp_source);
        ctl->set_acq_status(ACQ_STATUS_SCAN, false);
        sys->set_tvn_x_system_sample(false); // scan flag and FIFO decimation
        rig.fpga.write(2, 13);               // a fresh sweep
        rig.fpga.write(2, 0);
    }
    SimParts* sim = nullptr;
    osc::ScopedFakeClock clock;
};

TEST_F(EngineSimTest, ScanSweepFillsLeftToRightThenStartsAgain) {
    slow_timebase(false);
    EXPECT_EQ(rig.fpga.peek(104), 2);
    const double rate = sim->fifo.fifo_rate();
    ASSERT_GT(rate, 0);
    const std::int64_t e = sys->get_scan_sample(0);
    ASSERT_EQ(e, 2);
    const float* w = ctl->get_main_wave_buffer(0);
    int last = 0, restarts = 0;
    bool left_to_right = true;
    for (int step = 0; step < 400 && restarts == 0; ++step) {
        clock->advance_ms(50); // half a division
        rig.fpga.step();
        rig.fpga.clear_logs();
        sys->read(false);
        const int idx = m(0).record(false).scan_index;
        for (const auto& wr : rig.fpga.write_log())
            if (wr.addr == 2 && wr.value == 13)
                ++restarts;
        if (restarts)
            break;
        left_to_right = left_to_right && idx >= last;
        // Filled up to the write position, blank right after it.
        if (idx > 0 && idx < 2000) {
            EXPECT_NE(w[idx - 1], FLT_MAX) << step;
            EXPECT_EQ(w[idx], FLT_MAX) << step;
        }
        last = idx;
    }
    EXPECT_TRUE(left_to_right);
    EXPECT_EQ(restarts, 1);
    EXPECT_GT(last, 1800);
    EXPECT_EQ(m(0).record(false).scan_index, 0); // the next sweep starts at the left
    EXPECT_EQ(sim->fifo.sampled(), 0u);          // and the FIFO starts empty
    EXPECT_NE(ctl->get_acq_status(), ACQ_STATUS_STOP);
}

TEST_F(EngineSimTest, RollWindowTakesNewPointsAtTheRight) {
    slow_timebase(true);
    EXPECT_EQ(rig.fpga.peek(104), 1);
    const int e = static_cast<int>(sys->get_scan_sample(0));
    ASSERT_GT(e, 0);
    const int end = e * 1000;
    const float* w = ctl->get_main_wave_buffer(0) + 12500 - end / 2;
    for (int step = 0; step < 3; ++step) {
        clock->advance_ms(100);
        rig.fpga.step();
        sys->read(false);
    }
    // The newest point sits at the right edge and is the latest sample taken.
    EXPECT_NE(w[end - 1], FLT_MAX);
    const float newest = w[end - 1];
    clock->advance_ms(100);
    rig.fpga.step();
    sys->read(false);
    EXPECT_NE(w[end - 1], newest);
}

// The engine's image as a picture: 0xRRGGBB words through the toolkit's PNG writer.
bool write_rgb_png(const std::string& path, const std::vector<std::uint32_t>& px, int w, int h) {
    std::vector<lv_color_t> colours;
    colours.reserve(px.size());
    for (std::uint32_t p : px)
        colours.push_back(lv_color_hex(p));
    return osc::toolkit::write_png(path, colours.data(), w, h);
}

TEST_F(EngineSimTest, SineDrawnByTheDisplayEngineIsACleanTrace) {
    // 1 kHz on channel 1 at 100 us/div: one period across the screen, trigger at its centre.
    links.index[0] = XSCALE_100US;
    links.rate = 1.25e6; // one stored point per display column
    engine.rate = 1.25e6;
    links.yindex[0] = 8;
    links.vdiv[0] = 0.5;
    ctl->set_acq_status(ACQ_STATUS_TRIGED, false);
    sys->update_source_info(0);
    const DATA_ZOOM_INFO src = m(0).source_info;
    const double st_s = src.SampleTime / 1e12;
    ASSERT_GT(st_s, 0);
    std::vector<std::uint16_t> rec(static_cast<std::size_t>(src.End + 200));
    for (std::size_t i = 0; i < rec.size(); ++i)
        rec[i] = static_cast<std::uint16_t>(std::lround(
            2048 + 1500 * std::sin(2 * M_PI * 1e3 * (static_cast<double>(i) - src.Trigger) * st_s)));
    sys->set_draw_image_param(false);
    sim->dpx.set_record(0, rec, src.Trigger);
    sys->read_dpx_image(0);

    build_wave_palette(50, false, false, false);
    std::vector<std::uint32_t> px(1000 * 200);
    ASSERT_TRUE(sys->convert_dpx_image(px.data(), px.size(), 1000, false, false));
    const double col_s = get_scale_table_time(XSCALE_100US) / 125 / 1e12;
    int bad = 0;
    for (int c = 0; c < 1000; ++c) {
        const double y = 2048 + 1500 * std::sin(2 * M_PI * 1e3 * (c - 500) * col_s);
        const int want = 100 + static_cast<int>(std::floor((2048 - y) / 20));
        int hits = 0;
        for (int r = 0; r < 200; ++r) {
            if (!px[static_cast<std::size_t>(r) * 1000 + c])
                continue;
            ++hits;
            if (std::abs(r - want) > 1 && bad++ < 5)
                ADD_FAILURE() << "column " << c << " row " << r << " expected " << want;
        }
        if (hits == 0 && bad++ < 5)
            ADD_FAILURE() << "column " << c << " has no hit";
    }
    EXPECT_EQ(bad, 0);

    const std::string path = root.host("/sine_trace.png");
    ASSERT_TRUE(write_rgb_png(path, px, 1000, 200));
    if (std::system("command -v pngcheck >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pngcheck is not installed";
    EXPECT_EQ(std::system(("pngcheck -q " + path + " >/dev/null").c_str()), 0);
}

} // namespace

// XY mode: the second block of the stream is the engine's XY picture, X from the lower channel of
// the pair; the conversion turns it upright. Two sines a quarter period apart draw a ring around
// the centre; a Y channel whose codes lie beyond the screen (a clipped square) draws nothing at all.
TEST_F(EngineSimTest, XyPictureIsReadAndConvertedUpright) {
    links.open[1] = true;
    get_hw_interface()->set_xy_en(1);  // through the program: its image read follows it
    rig.fpga.write(276, 0b0011); // CH1 against CH2
    engine.xy = true;
    // Codes drawn as they come: zero lines at mid-scale, unit gain, no offset.
    rig.fpga.write(216, 0);
    for (std::uint16_t reg : {218, 220})
        rig.fpga.write(reg, 2048);
    for (std::uint16_t reg : {256, 258, 260, 262})
        rig.fpga.write(reg, 0);
    build_wave_palette(50, false, false, false);
    auto wave = [](double phase, double amplitude) {
        std::vector<std::uint16_t> v(4000);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<std::uint16_t>(
                std::lround(2048 + amplitude * std::sin(2 * M_PI * static_cast<double>(i) / 1000 + phase)));
        return v;
    };
    auto picture = [&](const std::vector<std::uint16_t>& y) {
        sim->dpx.set_record(0, wave(0, 1000), 0);
        sim->dpx.set_record(1, y, 0);
        sys->read_dpx_image(0);
        std::vector<std::uint32_t> px(200 * 200);
        EXPECT_TRUE(sys->convert_dpx_image(px.data(), px.size(), 200, true, false));
        return px;
    };

    const auto ring = picture(wave(M_PI / 2, 1000));
    // Radius 1000 codes = 50 picture pixels around the centre (column/row (2048 - 48) / 20 = 100).
    int lit = 0, off_ring = 0, top = 200;
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 200; ++c) {
            if (!ring[static_cast<std::size_t>(r) * 200 + c])
                continue;
            ++lit;
            top = std::min(top, r);
            off_ring += std::abs(std::hypot(c - 100, r - 100) - 50) > 2;
        }
    EXPECT_GT(lit, 200);
    EXPECT_EQ(off_ring, 0);
    EXPECT_NEAR(top, 50, 2);

    // Y high above the centre (3048: row 150 from the bottom) lies in the upper half once upright.
    const auto high = picture(std::vector<std::uint16_t>(4000, 3048));
    int on_row = 0;
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 200; ++c)
            if (high[static_cast<std::size_t>(r) * 200 + c]) {
                EXPECT_EQ(r, 49) << "column " << c;
                ++on_row;
            }
    EXPECT_GT(on_row, 50);

    // A square of 2 Vpp at 200 mV/div sits at the ADC's ends, beyond the 4000 codes shown.
    std::vector<std::uint16_t> clipped(4000);
    for (std::size_t i = 0; i < clipped.size(); ++i)
        clipped[i] = (i / 500) % 2 ? 4095 : 0;
    const auto blank = picture(clipped);
    EXPECT_TRUE(std::all_of(blank.begin(), blank.end(), [](std::uint32_t p) { return p == 0; }));
    get_hw_interface()->set_xy_en(0);
    rig.fpga.write(276, 0);
}
