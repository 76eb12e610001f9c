// The math channels on the simulated board: the real timebase, vertical, trigger and
// acquisition objects joined as the start-up joins them, with the math and FFT layers over
// their links and the acquisition iteration's post-processing hook connected.
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "plugins/math/FFTControl.h"
#include "plugins/math/MathControl.h"
#include "plugins/math/MathOpt.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/XLinks.h"
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"
#include "core/vertical/YControl.h"
#include "tests/plugins/math/math_sim_board.h"
#include "core/mso/mso_acquire_hooks.h"
#include "core/horizontal/x_scale_table.h"
#include "core/vertical/y_scale_table.h"
#include "core/autoset/yscale_adapt.h"
#include "core/acquire/AcqEngineLinks.h"
#include "plugins/math/MathModel.h"
#include <cstring>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace osc::sim;

class MathSim : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(b.set_on && b.core_on && get_math_opt());
        opt = get_math_opt();
        mc = opt->math();
        fft = opt->fft();
        sys = get_acquire_system();
        ctl = get_acquire_controller();
        x = get_x_controller();
        y = get_y_controller();
        TriggerControl* tc = get_trigger_controller();
        ASSERT_TRUE(mc && fft && sys && ctl && x && y && tc);
        opt->set_scale_adapter(nullptr);

        b.acq.set_signals(SimBoardSignals{});  // 1 kHz sine on CH1, square on CH2
        for (int ch = 0; ch < 4; ++ch) {
            YModel* m = y->get_model(ch);
            m->set_active(ch < 2, true);
            m->set_scale(8, true);
            m->set_position(0, true);
            m->set_coupling(0, true);
            m->set_probe(1, true);
            m->set_unit(0, true);
        }
        for (int ch : {4, 5, 6, 7, 12, 13, 14, 15})
            y->get_model(ch)->set_active(false, true);
        x->set_scale_index(0, XSCALE_500US, false, true);
        x->set_time(0, false, true, 0.0);
        tc->set_trigger_src(0, 0, 0, true);
        tc->set_trigger_mode(0, 0, true);  // AUTO
        ctl->set_acq_mode(ACQ_MODE_NORMAL, true);
        ctl->run(6);
        settle();
    }
    void TearDown() override { opt->set_scale_adapter(nullptr); }

    void settle() {
        for (int i = 0; i < 4 && !b.manager->is_idle(); ++i)
            b.manager->execute(ctl->get_acq_status() != 0);
    }
    // One capture and the read, then the post-processing step of the acquisition iteration.
    void iterate() {
        settle();
        b.acq.complete_acquisition();
        sys->read(false);
        loop_acquisition::update_math_channels();
    }
    void math_basic(int ch, int s1, int s2, int op, int scale) {
        mc->set_math_type(ch, 0, true);
        mc->set_src1(ch, s1, true);
        mc->set_src2(ch, s2, true);
        mc->set_base_opt(ch, op, true);
        YModel* m = y->get_model(ch);
        m->set_scale(static_cast<std::int8_t>(scale), true);
        m->set_position(0, true);
        m->set_active(true, true);
    }
    // Records of CH1/CH2 as if acquired: constant codes, 200 mV per division, probe 1.
    void fake_sources(float a, float bcode, int math_ch) {
        for (int s : {0, 1}) {
            AcquireModel* m = ctl->get_model(s);
            std::fill_n(m->record(false).wave_buffer.get(), 1000, s == 0 ? a : bcode);
            m->record(false).data_info.Left = 0;
            m->record(false).data_info.Right = 1000;
            m->data.yscale_index = 7;
            m->data.fine = 0;
            m->data.probe = 1;
            m->data.position = 0;
            y->get_model(s)->set_scale(7, true);
        }
        ctl->get_model(math_ch)->record(false).data_info = ctl->get_model(0)->record(false).data_info;
        ctl->get_model(math_ch)->data.position = 0;
    }

    osc::test::SimCoreBoard& b = osc::test::math_sim_board();
    MathOpt* opt = nullptr;
    MathControl* mc = nullptr;
    FFTControl* fft = nullptr;
    AcquireSystem* sys = nullptr;
    AcquireControl* ctl = nullptr;
    XControl* x = nullptr;
    YControl* y = nullptr;
};

TEST_F(MathSim, UnitsOfTheOperations) {
    enum { V = 0, A = 1, W = 2, U = 3 };
    struct Case {
        int type, op, u1, u2;
        bool seconds;
        int want;
    } cases[] = {
        {0, 2, V, A, false, 16}, {0, 2, V, A, true, 20},  {0, 0, V, A, false, 0},  {0, 0, A, A, false, 12},
        {0, 3, W, V, false, 12}, {0, 3, W, A, true, 7},   {0, 2, V, V, true, 36},  {0, 3, V, A, false, 18},
        {0, 2, U, V, false, 0},  {1, 0, V, V, false, 23}, {2, 2, A, V, true, 12},
    };
    for (const Case& c : cases) {
        mc->set_math_type(4, c.type, false);
        mc->set_base_opt(4, c.op, false);
        mc->set_src1(4, 0, false);
        mc->set_src2(4, 1, false);
        y->get_model(0)->set_unit(static_cast<std::uint8_t>(c.u1), false);
        y->get_model(1)->set_unit(static_cast<std::uint8_t>(c.u2), false);
        EXPECT_EQ(mc->get_math_unit(4, c.seconds), c.want) << c.type << " " << c.op << " " << c.u1 << c.u2;
    }
}

TEST_F(MathSim, ScaleFactorsAndTheVerticalScaleOfMathAndFft) {
    y->get_model(0)->set_probe(10, true);
    struct Case {
        int type, op;
        float want;
    } cases[] = {{0, 3, 5000}, {0, 0, 10}, {0, 1, 10}, {0, 2, 10}, {2, 0, 10}, {1, 0, 1}};
    for (const Case& c : cases) {
        math_basic(4, 0, 1, c.op, 7);
        mc->set_math_type(4, c.type, true);
        EXPECT_FLOAT_EQ(opt->get_scale_factor(4), c.want) << c.type << " " << c.op;
    }
    EXPECT_FLOAT_EQ(opt->get_scale_factor(8), 1.0f);

    // MATH1 = CH1 (V, probe 10) * CH2 (V, probe 2): "VV", the table value times both probes.
    y->get_model(1)->set_probe(2, true);
    math_basic(4, 0, 1, 2, 7);
    LogicValue v;
    EXPECT_NEAR(y->get_scale_value(4, &v), get_yscale_volt(7) / 1000.0 * 20, 1e-6);
    EXPECT_EQ(v.oUnit.unit, 5);
    EXPECT_EQ(y->get_unit(4, true), 36);
    char text[32];
    ASSERT_TRUE(y->get_scale_str(4, text, sizeof text));
    EXPECT_NE(std::string(text).find("VV"), std::string::npos) << text;

    // FFT on CH2 (probe 10): dB per division, or the source's volts per division.
    y->get_model(1)->set_probe(10, true);
    fft->set_fft_src(13, 1, true);
    EXPECT_FLOAT_EQ(opt->get_scale_factor(13), 10.0f);
    fft->set_fft_unit(13, 0, true);
    const double db = y->get_scale_value(13, &v);
    EXPECT_EQ(v.oUnit.unit, 4);
    fft->set_fft_unit(13, 1, true);
    EXPECT_NEAR(y->get_scale_value(13, &v), db * 10, 1e-6);
    EXPECT_EQ(v.oUnit.unit, 3);
    fft->set_fft_unit(13, 0, true);
}

TEST_F(MathSim, FilterCutOffsFollowTheTimebase) {
    x->set_scale_index(0, XSCALE_1US, false, true);
    ChannelOrder::instance().select_channel(0);
    EXPECT_NEAR(mc->get_filter_nyquist(), 62.5e6, 1);
    mc->step_filter_coeff(5, 10 - mc->get_filter_coeff_high(5), 1, false);
    mc->step_filter_coeff(5, 10 - mc->get_filter_coeff_low(5), 0, false);
    EXPECT_EQ(mc->get_filter_coeff_low(5), 10);
    EXPECT_NEAR(mc->get_filter_freq_low(5), 6.25e6, 1);
    struct Case {
        int which;
        double hz;
        int low, high;
    } cases[] = {{1, 1e9, 10, 99}, {1, 1.0, 1, 2}, {0, 1e9, 98, 99}, {0, 1.0, 1, 99}, {0, 13e6, 20, 99}};
    for (const Case& c : cases) {
        mc->set_filter_freq(5, c.which, false, c.hz);
        EXPECT_EQ(mc->get_filter_coeff_low(5), c.low) << c.which << " " << c.hz;
        EXPECT_EQ(mc->get_filter_coeff_high(5), c.high) << c.which << " " << c.hz;
    }
    EXPECT_EQ(mc->set_filter_freq(5, 0, false, NAN), 0);
    x->set_scale_index(0, XSCALE_500US, false, true);
}

// Below 4 mV the auto-scale keeps the scale, says so, and still centres what it measured.
TEST_F(MathSim, AutoScaleWithoutSignalKeepsTheScaleAndCentres) {
    math_basic(6, 0, 1, 0, 7);
    fake_sources(2050, 2048, 6);  // 0.8 mV + 0 V
    for (int i = 0; i < 1000; i += 2)
        ctl->get_model(0)->record(false).wave_buffer[i] = 2054;  // 2.4 mV
    mc->set_auto_scale_request(6, 1);
    testing::internal::CaptureStdout();
    opt->base_math_calculate(6);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Math3 No Signal."), std::string::npos) << out;
    EXPECT_EQ(y->get_model(6)->get_scale(), 7);
    EXPECT_EQ(mc->get_auto_scale_request(6), 0);
    // Codes 2050..2054 at 0.4 mV per code: the middle, 1.6 mV, moves to the screen centre.
    EXPECT_EQ(y->get_model(6)->get_position(), -4);
    EXPECT_TRUE(ctl->is_data_valid(6));
}

std::vector<int> g_seen;
bool alternate(int scale, int, int, int, int* out) {
    g_seen.push_back(scale);
    *out = scale == 7 ? 1 : -1;
    return true;
}

TEST_F(MathSim, AnAlternatingScaleSearchStopsAtTheScaleItCameBackTo) {
    math_basic(4, 0, 1, 0, 7);
    fake_sources(2548, 2048, 4);  // 200 mV + 0 V
    g_seen.clear();
    opt->set_scale_adapter(alternate);
    mc->set_auto_scale_request(4, 1);
    opt->base_math_calculate(4);
    EXPECT_EQ(g_seen, (std::vector<int>{7, 8, 7}));
    EXPECT_EQ(y->get_model(4)->get_scale(), 7);
    EXPECT_EQ(mc->get_auto_scale_request(4), 0);
    EXPECT_EQ(y->get_model(4)->get_position(), -500);  // 200 mV at 200 mV per division
}

// A record without one valid point (a leading invalid point included) gives nothing to fit.
TEST_F(MathSim, AutoScaleOverAnInvalidRecordKeepsTheScale) {
    math_basic(5, 0, 1, 0, 7);
    fake_sources(FLT_MAX, 2548, 5);
    mc->set_auto_scale_request(5, 1);
    opt->base_math_calculate(5);
    EXPECT_EQ(y->get_model(5)->get_scale(), 7);
    EXPECT_EQ(y->get_model(5)->get_position(), 0);
    EXPECT_EQ(mc->get_auto_scale_request(5), 0);
    // Only the first point invalid: the extremes come from the valid ones.
    fake_sources(2548, 2048, 5);
    ctl->get_model(0)->record(false).wave_buffer[0] = FLT_MAX;
    opt->set_scale_adapter(alternate);
    g_seen.clear();
    mc->set_auto_scale_request(5, 1);
    opt->base_math_calculate(5);
    EXPECT_EQ(y->get_model(5)->get_position(), -500);
}

TEST_F(MathSim, TheRealScaleSearchFitsTheSumOnScreen) {
    math_basic(5, 0, 1, 0, 0);
    fake_sources(2548, 2298, 5);  // 200 mV + 100 mV: off screen at 1 mV per division
    mc->set_auto_scale_request(5, 1);
    opt->base_math_calculate(5);
    const int s = y->get_model(5)->get_scale();
    const double codes = 0.3 / (get_yscale_volt(s) / 1000.0) * 500;
    EXPECT_LE(codes, 1900) << s;
    EXPECT_GT(codes, 1900 * get_yscale_volt(s - 1) / get_yscale_volt(s) - 1e-9) << "one scale finer clips: " << s;
    EXPECT_EQ(mc->get_auto_scale_request(5), 0);
}

// The sum of the acquired sine and square in the math scale, within one code of the volts.
TEST_F(MathSim, Math1IsTheSumOfCh1AndCh2OnTheBoard) {
    math_basic(4, 0, 1, 0, 9);
    iterate();
    iterate();
    ASSERT_TRUE(ctl->is_data_valid(0) && ctl->is_data_valid(1));
    const DATA_ZOOM_INFO& info = *ctl->get_main_data_info(4);
    ASSERT_LT(info.Left, info.Right);
    const float* a = ctl->get_main_wave_buffer(0);
    const float* bb = ctl->get_main_wave_buffer(1);
    const float* m = ctl->get_main_wave_buffer(4);
    const double va = y->get_scale_value(0) / 500, vb = y->get_scale_value(1) / 500, r = y->get_scale_value(4) / 500;
    int checked = 0;
    double lo = 1e9, hi = -1e9;
    for (std::int64_t i = info.Left; i < info.Right; ++i) {
        if (a[i] == FLT_MAX || bb[i] == FLT_MAX || a[i] == 0 || bb[i] == 0)
            continue;
        const double volts = (a[i] - 2048) * va + (bb[i] - 2048) * vb;
        ASSERT_NEAR(m[i], 2048 + volts / r, 1.0) << i;
        lo = std::min(lo, volts);
        hi = std::max(hi, volts);
        ++checked;
    }
    EXPECT_GT(checked, 1000);
    EXPECT_NEAR(hi - lo, 4.0, 0.4);  // 2 Vpp sine + 2 Vpp square
    EXPECT_FLOAT_EQ(ctl->get_model(4)->data.probe, 1.0f);
    const float* disp = ctl->get_main_disp_buffer(4);
    EXPECT_TRUE(std::any_of(disp, disp + 1000, [](float v) { return v != FLT_MAX; }));

    // A closed source empties the trace.
    y->get_model(1)->set_active(false, true);
    iterate();
    EXPECT_TRUE(std::all_of(m, m + 25000, [](float v) { return v == FLT_MAX; }));
}

TEST_F(MathSim, Fft1ShowsTheSineAtItsFrequencyAndNothingWithoutItsSource) {
    SimBoardSignals s;
    s.set_channel(0, osc::test::sim_sine(100000, 2.0));
    b.acq.set_signals(s);
    y->get_model(12)->set_active(true, true);
    y->get_model(12)->set_scale(13, true);
    fft->set_fft_src(12, 0, true);
    fft->set_fft_onoff(12, 1);
    fft->set_fft_points(12, 0, true);
    fft->set_fft_freqmode(12, 1, true);
    fft->set_fft_startfreq(12, true, 0);
    fft->set_fft_endfreq(12, true, 2.5e9);
    fft->set_fft_mark_trace_type(12, 0, true);
    MathFFT* e = fft->engine(12);
    iterate();  // the post-processing's housekeeping gives the engine its buffers
    for (int k = 0; k < 3; ++k) {
        iterate();
        ASSERT_TRUE(e->wait_transform(20000));
    }
    iterate();  // the iteration after the record renders it
    const FftMarkRecord* peak = e->get_mark_record(0);
    ASSERT_NE(peak, nullptr);
    EXPECT_NEAR(peak->frequency, 100000.0, 0.03 * 100000);

    y->get_model(0)->set_active(false, true);
    iterate();
    const float* disp = ctl->get_main_disp_buffer(12);
    EXPECT_TRUE(std::all_of(disp, disp + 2000, [](float v) { return v == FLT_MAX; }));

    // A closed FFT channel is switched off in its engine.
    y->get_model(12)->set_active(false, true);
    iterate();
    EXPECT_EQ(fft->get_fft_onoff(12), 0);
}

// The timebase finds a math channel's first source, the waveform windows its cursor range.
TEST_F(MathSim, TimebaseAndWindowsSeeTheMathSettings) {
    EXPECT_TRUE(x_links().math_controller_exists());
    mc->set_src1(7, 2, true);
    EXPECT_EQ(x_links().math_src1(7), 2);
    auto& dock = get_math_dock_links();
    ASSERT_TRUE(dock.math_range_on);
    mc->set_math_type(7, 1, true);
    mc->set_advance_range(7, 1, true);
    EXPECT_FALSE(dock.math_range_on(7)) << "closed";
    y->get_model(7)->set_active(true, true);
    EXPECT_TRUE(dock.math_range_on(7));
    mc->set_advance_range(7, 0, true);
    EXPECT_FALSE(dock.math_range_on(7));
    mc->set_advance_range(7, 1, true);
    mc->set_math_type(7, 0, true);
    EXPECT_FALSE(dock.math_range_on(7));
    y->get_model(7)->set_active(false, true);
}

TEST(ScaleAdapt, StepsByAmplitudeAndScale) {
    ASSERT_TRUE(osc::test::math_sim_board().core_on);
    struct Case {
        int scale, amp, margin, want;
    } cases[] = {
        {7, 2048, 1, 4}, {7, 2047, 1, 1}, {7, 1952, 1, 1}, {7, 1801, 1, 1}, {7, 1800, 1, 0},
        {7, 900, 1, -1}, {7, 100, 1, -3}, {6, 20, 1, -6},  {6, 20, 0, -5},  {2, 10, 1, -2},
        {0, 10, 1, 0},
    };
    for (const Case& c : cases) {
        int step = 99;
        ASSERT_TRUE(yscale_adapt(c.scale, c.amp, c.margin, 6, &step));
        EXPECT_EQ(step, c.want) << c.scale << " " << c.amp << " " << c.margin;
    }
}



// ---- advanced math and filters on the simulated board --------------------------------------

class MathAdvancedSim : public MathSim {
protected:
    void expression(int ch, const char* text) {
        mc->set_math_type(ch, 1, true);
        mc->set_expression(ch, text, static_cast<std::uint32_t>(std::strlen(text)), true);
        mc->set_advance_range(ch, 0, true);
        y->get_model(ch)->set_position(0, true);
        y->get_model(ch)->set_active(true, true);
    }
    int valid_wave_points(int ch) {
        const float* w = ctl->get_model(ch)->record(false).wave_buffer.get();
        return static_cast<int>(std::count_if(w, w + 25000, [](float v) { return v != FLT_MAX; }));
    }
};

TEST_F(MathAdvancedSim, AnExpressionOverAClosedOrItsOwnChannelDrawsNothing) {
    expression(4, "C1*2");
    iterate();
    EXPECT_GT(valid_wave_points(4), 1000) << "CH1 doubled is drawn";
    expression(4, "C1+C2");
    y->get_model(1)->set_active(false, true);
    iterate();
    EXPECT_EQ(valid_wave_points(4), 0) << "CH2 off";
    y->get_model(1)->set_active(true, true);
    expression(4, "M1*2");
    iterate();
    EXPECT_EQ(valid_wave_points(4), 0) << "MATH1 reads its own buffer, just emptied";
    expression(4, "()");
    iterate();
    EXPECT_EQ(valid_wave_points(4), 0) << "nothing to evaluate";
    y->get_model(4)->set_active(false, true);
}

// The computed points: every point of CH1 and CH2 in volts through the expression, back to
// codes of the math channel's scale; a point the expression cannot evaluate (the root of a
// negative voltage) is left out and the others are drawn.
TEST_F(MathAdvancedSim, ExpressionPointsAreTheSourcesVoltagesThroughTheExpression) {
    struct Row {
        const char* text;
        double (*volts)(double c1, double c2);  // NaN: the point is not valid
    } rows[] = {
        {"C1*2-C2+0.5", [](double c1, double c2) { return c1 * 2 - c2 + 0.5; }},
        {"sqrt(C1)", [](double c1, double) { return c1 < 0 ? std::nan("") : std::sqrt(c1); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        expression(5, row.text);
        iterate();
        iterate();
        ASSERT_TRUE(ctl->is_data_valid(0) && ctl->is_data_valid(1));
        const DATA_ZOOM_INFO& info = *ctl->get_main_data_info(5);
        ASSERT_LT(info.Left, info.Right);
        const float* a = ctl->get_main_wave_buffer(0);
        const float* b = ctl->get_main_wave_buffer(1);
        const float* m = ctl->get_main_wave_buffer(5);
        const double va = y->get_scale_value(0) / 500, vb = y->get_scale_value(1) / 500;
        const double r = y->get_scale_value(5) / 500;
        int drawn = 0, left_out = 0;
        for (std::int64_t i = info.Left; i < info.Right; ++i) {
            if (a[i] == FLT_MAX || b[i] == FLT_MAX)
                continue;
            const double v = row.volts((a[i] - 2048) * va, (b[i] - 2048) * vb);
            if (std::isnan(v)) {
                ASSERT_EQ(m[i], FLT_MAX) << i;
                ++left_out;
                continue;
            }
            ASSERT_NEAR(m[i], 2048 + v / r, 0.5) << i;
            ++drawn;
        }
        EXPECT_GT(drawn, 1000);
        if (std::string(row.text) == "sqrt(C1)")
            EXPECT_GT(left_out, 1000) << "the negative half of the sine";
    }
    y->get_model(5)->set_active(false, true);
}

TEST_F(MathAdvancedSim, TheCursorRangeLimitsTheComputedSpan) {
    set_math_cursor_columns([](int, int* xa, int* xb) {
        *xa = 700;
        *xb = 300;
        return true;
    });
    expression(5, "C1");
    mc->set_advance_range(5, 1, true);
    iterate();
    const DATA_ZOOM_INFO* d = ctl->get_main_disp_info(0);
    const DATA_ZOOM_INFO* info = ctl->get_main_data_info(5);
    ASSERT_GT(d->Right - d->Left, 0);
    const std::int64_t from = d->FromLeft + (d->FromRight - d->FromLeft) * (300 - d->Left) / (d->Right - d->Left);
    const std::int64_t to = d->FromLeft + (d->FromRight - d->FromLeft) * (700 - d->Left) / (d->Right - d->Left);
    EXPECT_EQ(info->Left, from);
    EXPECT_EQ(info->Right, to);
    const float* w = ctl->get_model(5)->record(false).wave_buffer.get();
    EXPECT_EQ(w[from - 1], FLT_MAX);
    EXPECT_NE(w[from], FLT_MAX);
    EXPECT_EQ(w[to], FLT_MAX);
    // Both cursors left of the record: no overlap, nothing drawn.
    set_math_cursor_columns([](int, int* xa, int* xb) {
        *xa = *xb = 0;
        return true;
    });
    iterate();
    EXPECT_EQ(valid_wave_points(5), 0);
    set_math_cursor_columns(nullptr);
    mc->set_advance_range(5, 0, true);
    y->get_model(5)->set_active(false, true);
}

TEST_F(MathAdvancedSim, FilterNeedsEightyPointsAndRedesignsOnlyOnAChange) {
    MathModel* m = mc->model(6);
    mc->set_math_type(6, 2, true);
    mc->set_src1(6, 0, true);
    mc->set_filter_type(6, 0, true);
    m->set_u8(MathCell::filter_coeff_low, 1, true);
    m->set_u8(MathCell::filter_coeff_high, 80, true);
    y->get_model(6)->set_scale(y->get_model(0)->get_scale(), true);
    y->get_model(6)->set_position(0, true);
    DATA_ZOOM_INFO* info = ctl->get_main_disp_info(0);
    float* src = ctl->get_main_disp_buffer(0);
    float* out = ctl->get_main_disp_buffer(6);
    for (int i = 0; i < 1000; ++i)
        src[i] = 2048 + (i % 2 ? 300.0f : -300.0f);  // at the Nyquist frequency
    info->set_valid(1);
    info->Left = 100;
    info->End = 1000;
    const int designs = opt->filter_designs();
    for (int width : {79, 80}) {
        info->Right = 100 + width;
        opt->filter_calculate(6);
        const bool drawn = out[150] != FLT_MAX;
        EXPECT_EQ(drawn, width == 80) << width;
    }
    EXPECT_EQ(opt->filter_designs(), designs + 1) << "unchanged settings reuse the table";
    // At edge 1.0 (coefficient 80) the windowed sinc is a single tap: the trace passes as is.
    info->Right = 1000;
    opt->filter_calculate(6);
    EXPECT_NEAR(out[500], src[500], 0.01);
    EXPECT_EQ(out[50], FLT_MAX) << "outside the valid range";
    EXPECT_EQ(out[1500], out[500]);
    m->set_u8(MathCell::filter_coeff_high, 99, true);  // edge 1.2375
    opt->filter_calculate(6);
    EXPECT_GT(std::fabs(out[500] - src[500]), 0.01);
    mc->set_filter_type(6, 1, true);
    opt->filter_calculate(6);
    mc->set_filter_type(6, 0, true);
    opt->filter_calculate(6);
    EXPECT_EQ(opt->filter_designs(), designs + 4) << "99, then type 1 and back to 0";
    // A description reaching past the work buffers is clamped to them.
    info->Left = 0;
    info->End = 5000;
    opt->filter_calculate(6);
    EXPECT_NE(out[999], FLT_MAX);
}

TEST_F(MathAdvancedSim, CustomBandwidthLoadsADesignedFilterOf117TapsAtUnityGain) {
    set_acq_engine_links(new WithMathEngineLinks<AcqEngineLinks>());  // lives for the process
    ChannelOrder::instance().select_channel(0);
    ASSERT_TRUE(y->set_custom_bandwidth(0, 20000000, true));
    y->set_bandwidth_limit(0, 2, true);
    b.fpga.clear_logs();
    sys->set_tvn_draw_parameter();
    int sum = 0, taps = 0, enabled = -1;
    for (const auto& w : b.fpga.write_log()) {
        if (w.addr == 844) {
            sum += static_cast<std::int16_t>(w.value);
            ++taps;
        }
        if (w.addr == 838)
            enabled = w.value;
    }
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(taps, 117);
    EXPECT_EQ(sum, 32768);
    y->set_bandwidth_limit(0, 0, true);
    set_acq_engine_links(nullptr);
}

} // namespace
