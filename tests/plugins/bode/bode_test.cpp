// The Bode settings, the frequency table and the computation of points and derived results.
#include "tests/plugins/bode/bode_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

using namespace bode_test;

namespace {

class Bode : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    bode_control& b = bode();
    bode_model& m = b.model();
};

TEST_F(Bode, SettingsAreLimitedAndChannelsSwap) {
    m.set_scan_point(2, false);
    EXPECT_EQ(m.get_scan_point(), 3);
    m.set_scan_point(2000, false);
    EXPECT_EQ(m.get_scan_point(), 1002);
    m.set_amplitude(3, 7.0, false);
    EXPECT_DOUBLE_EQ(m.get_amplitude(3), 6.0);
    m.set_amplitude(3, 0.0, false);
    EXPECT_DOUBLE_EQ(m.get_amplitude(3), 0.01);

    ASSERT_EQ(m.get_dut_in(), 0u);
    ASSERT_EQ(m.get_dut_out(), 1u);
    b.set_dut_in(1, false);
    EXPECT_EQ(m.get_dut_in(), 1u);
    EXPECT_EQ(m.get_dut_out(), 0u);
    b.set_dut_in(1, false);
    EXPECT_EQ(m.get_dut_in(), 1u) << "the same channel again changes nothing";
    EXPECT_EQ(m.get_dut_out(), 0u);
    b.set_dut_out(1, false);
    EXPECT_EQ(m.get_dut_in(), 0u);
    EXPECT_EQ(m.get_dut_out(), 1u);

    // After the start-up the analysis is off.
    EXPECT_FALSE(b.get_bode_apply());
    EXPECT_FALSE(b.get_bode_display());
}

// A text of the cell's full 255 bytes keeps its terminator: it comes back cut by one byte.
TEST_F(Bode, FullTextCellStaysTerminated) {
    const std::string full(255, 'x');
    EXPECT_EQ(m.set_save_file_name(full.c_str(), 255, false), 1);
    EXPECT_EQ(m.set_save_file_name(nullptr, 3, false), 0);
    EXPECT_EQ(m.set_save_file_name("a", 0, false), 0);
    char buf[bode_model::kTextSize + 1];
    ASSERT_TRUE(m.get_save_file_name(buf, sizeof buf));
    EXPECT_EQ(std::string(buf), full.substr(0, 254));
}

TEST_F(Bode, FrequencyTable) {
    struct Case {
        const char* name;
        int start, end, points;
        std::vector<float> freqs;
    } cases[] = {
        {"three_points_50_to_60", 50, 60, 3, {50.0f, 54.772f, 60.0f}},
        {"falling_1000_to_100", 1000, 100, 3, {1000.0f, 316.228f, 100.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.set_start_rate_hz(c.start, false);
        m.set_end_rate_hz(c.end, false);
        m.set_scan_point(c.points, false);
        b.build_freq_table();
        for (std::size_t i = 0; i < c.freqs.size(); ++i)
            EXPECT_NEAR(b.point(static_cast<int>(i))->freq_hz, c.freqs[i], 0.01) << i;
    }
}

TEST_F(Bode, AmplitudePerDecadeAndFixed) {
    m.set_amplitude_mode(true, false);
    for (int d = 0; d < bode_model::kDecades; ++d)
        m.set_amplitude(d, 0.1 * (d + 1), false);
    struct Case {
        int start, end;
        double want_first;
    } cases[] = {{25000000, 30000000, 0.8}, {20000000, 30000000, 0.7}, {100, 200, 0.1}, {101, 200, 0.2}};
    for (const Case& c : cases) {
        m.set_start_rate_hz(c.start, false);
        m.set_end_rate_hz(c.end, false);
        b.build_freq_table();
        EXPECT_NEAR(b.point(0)->amplitude_v, c.want_first, 1e-6) << c.start;
    }
    // Fixed: limited by the load, written back into the cell.
    m.set_amplitude_mode(false, false);
    m.set_amplitude_fixed(5.0, false);
    m.set_src_lode(false, false);
    b.build_freq_table();
    EXPECT_FLOAT_EQ(b.point(0)->amplitude_v, 3.0f);
    EXPECT_DOUBLE_EQ(m.get_amplitude_fixed(), 3.0);
    m.set_amplitude_fixed(0.01, false);
    m.set_src_lode(true, false);
    b.build_freq_table();
    EXPECT_FLOAT_EQ(b.point(2)->amplitude_v, 0.02f);
}

TEST_F(Bode, StimulusBinAndPhaseDifference) {
    EXPECT_EQ(bode_control::stimulus_bin(10e-9, 1000), 1);
    EXPECT_EQ(bode_control::stimulus_bin(10e-9, 50000), 33);
    // Beyond the spectrum there is no bin: the point fails instead of using bin 1.
    EXPECT_EQ(bode_control::stimulus_bin(10e-9, 50e6), -1);
    std::vector<float> flat(bode_control::kReadCount, 2048.0f);
    float amp = -1, phase = -1;
    EXPECT_FALSE(b.calc_phase(flat.data(), bode_control::kReadCount, 10e-9, 50e6, &amp, &phase));
    EXPECT_FLOAT_EQ(amp, -1);

    EXPECT_FLOAT_EQ(bode_control::phase_difference(170, -170), 20);
    EXPECT_FLOAT_EQ(bode_control::phase_difference(-170, 170), -20);
    EXPECT_FLOAT_EQ(bode_control::phase_difference(10, 40), 30);

    // Next to the previous point a phase near +-180 degrees is unwrapped by a whole turn.
    struct Case {
        float previous, phase, want;
    } cases[] = {{170, -175, 185}, {-172, 178, -182}, {-100, 160, 160}, {60, -30, -30}, {-175, -178, -178}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(bode_control::continue_phase(c.previous, c.phase), c.want) << c.previous << " " << c.phase;
}

TEST_F(Bode, ClippedRecordsAreRecognised) {
    // A sine around the centre code: within the range, touching a rail inside the FFT window,
    // and touching it only outside the window (those samples do not enter the point).
    std::vector<float> x(bode_control::kReadCount);
    auto fill = [&](float amplitude) {
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = std::round(2048 + amplitude * std::sin(0.01 * static_cast<double>(i)));
    };
    fill(2000);
    EXPECT_FALSE(bode_control::clipped(x.data(), bode_control::kReadCount));
    fill(2100);
    for (float& v : x)
        v = std::clamp(v, 0.0f, 4095.0f);
    EXPECT_TRUE(bode_control::clipped(x.data(), bode_control::kReadCount));
    fill(2000);
    x[0] = 4095;
    x[bode_control::kReadCount - 1] = 0;
    EXPECT_FALSE(bode_control::clipped(x.data(), bode_control::kReadCount));
}

TEST_F(Bode, GainByMode) {
    struct Case {
        int mode;
        float a_in, a_out, want;
    } cases[] = {{0, 1, 1, 0}, {1, 1, 1, 0}, {0, 1, 10, 20}, {1, 1, 10, -20}, {0, 0, 10, 0}, {0, 1, 0, -5000}};
    for (const Case& c : cases) {
        m.set_mode(static_cast<unsigned char>(c.mode), false);
        EXPECT_NEAR(b.calc_gain(0, 1, c.a_in, c.a_out), c.want, 1e-4) << c.mode << " " << c.a_in << " " << c.a_out;
    }
}

TEST_F(Bode, AutomaticScales) {
    struct Case {
        const char* name;
        std::vector<float> gains, freqs;
        int base, offset, start, end;
    } cases[] = {
        {"gains_-40_to_0", {-40, -20, 0}, {100, 200, 300}, 6, -20, 100, 300},
        {"all_3.2", {3.2f, 3.2f}, {100, 200}, 1, 4, 100, 200},
        {"one_frequency", {1, 2}, {1000, 1000}, 2, 2, 1000, 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        for (std::size_t i = 0; i < c.gains.size(); ++i) {
            b.point(static_cast<int>(i))->gain_db = c.gains[i];
            b.point(static_cast<int>(i))->freq_hz = c.freqs[i];
        }
        m.set_finish_point(static_cast<int>(c.gains.size()), false);
        b.apply_auto_scale();
        EXPECT_EQ(m.get_amplitude_base(), c.base);
        EXPECT_EQ(m.get_amplitude_offset(), c.offset);
        EXPECT_EQ(m.get_start_rate_disp_hz(), c.start);
        EXPECT_EQ(m.get_end_rate_disp_hz(), c.end);
    }
}

TEST_F(Bode, MarginsAtTheFirstSignChange) {
    const float gains[] = {3, 1, -1, -3};
    const float phases[] = {-10, -20, -30, -40};
    for (int i = 0; i < 4; ++i)
        *b.point(i) = bode_point{100.0f * (i + 1), 1, gains[i], phases[i]};
    m.set_finish_point(2, false);
    b.calc_margins();
    EXPECT_EQ(m.get_pm_fre(), 0.0f) << "two points: nothing";
    m.set_finish_point(4, false);
    b.calc_margins();
    EXPECT_FLOAT_EQ(m.get_pm_fre(), 300.0f) << "the tie goes to point 2";
    EXPECT_FLOAT_EQ(m.get_pm_pha(), -30.0f);
    EXPECT_EQ(m.get_cursor_select2(), 2);
    EXPECT_EQ(m.get_gm_fre(), 0.0f) << "the phase never changes sign";
}

TEST_F(Bode, RowTexts) {
    *b.point(0) = bode_point{1000.0f, 0.5f, -3.0f, -45.0f};
    m.set_finish_point(1, false);
    EXPECT_EQ(b.row_text(0, 0), "1");
    EXPECT_NE(b.row_text(0, 3).find("dB"), std::string::npos);
    EXPECT_NE(b.row_text(0, 3).find("-3"), std::string::npos);
    EXPECT_EQ(b.row_text(2, 0), "") << "beyond the finish point";
}

// Two synthetic records through the 65,536-point FFT: amplitude and phase at the stimulus bin
// agree with numpy's rfft of the same centred samples.
TEST_F(Bode, SpectrumAgreesWithNumpy) {
    const int n = bode_control::kReadCount;
    const double dt = 10e-9, f = 50000;
    std::vector<float> a(n), c(n);
    for (int i = 0; i < n; ++i) {
        a[i] = static_cast<float>(2048 + 800 * std::sin(2 * M_PI * f * i * dt + 0.3));
        c[i] = static_cast<float>(2048 + 300 * std::cos(2 * M_PI * f * i * dt - 1.1) + 40 * std::sin(i * 0.37));
    }
    const std::string dir = host("/numpy");
    std::system(("mkdir -p " + dir).c_str());
    std::ofstream out(dir + "/records.txt");
    out.precision(9);
    for (const std::vector<float>* r : {&a, &c}) {
        float amp = 0, phase = 0;
        ASSERT_TRUE(b.calc_phase(r->data(), n, dt, f, &amp, &phase));
        out << amp << " " << phase << "\n";
        for (int i = 0; i < n; ++i)
            out << (*r)[static_cast<std::size_t>(i)] << (i + 1 < n ? " " : "\n");
    }
    out.close();
    const std::string cmd = "/usr/bin/python3 " + std::string(BODE_TEST_SCRIPTS) + "/bode_fft_check.py " + dir +
                            "/records.txt " + std::to_string(bode_control::stimulus_bin(dt, f));
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

} // namespace
