// The generator window on the simulated generator: opening and closing from the channel tiles,
// the load box under dBm, the output-mode pages and their previews, and a picture of the
// window in each output mode for review.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ui/10_3_inch/awg/view/awg_indicators.h"
#include "plugins/awg/awg_model.h"
#include "ui/10_3_inch/awg/view/awg_preview.h"
#include "tests/support/awg_rig.h"
#include "ui/10_3_inch/awg/view/kel_awg_output_am.h"
#include "ui/10_3_inch/awg/view/kel_awg_output_base.h"
#include "ui/10_3_inch/awg/view/kel_awg_output_conti.h"
#include "ui/10_3_inch/awg/view/kel_awg_output_sweep.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "ui/10_3_inch/awg/view/kel_awg_amp.h"
#include "ui/10_3_inch/awg/view/kel_awg_amp_offset.h"
#include "ui/10_3_inch/awg/view/kel_awg_freq.h"
#include "ui/10_3_inch/awg/view/kel_awg_level.h"
#include "ui/10_3_inch/awg/view/kel_awg_offset.h"
#include "ui/10_3_inch/awg/view/kel_awg_param_sel_ind.h"
#include "ui/10_3_inch/awg/view/kel_awg_phase.h"
#include "ui/10_3_inch/awg/view/kel_awg_set_view.h"
#include "ui/10_3_inch/awg/view/kel_awg_duty.h"
#include "ui/10_3_inch/awg/view/kel_awg_rise_fall_time.h"
#include "ui/10_3_inch/awg/view/kel_arb_file_explorer.h"
#include <cmath>
#include <filesystem>
#include <fstream>
#include "ui/10_3_inch/awg/view/kel_awg_start_stop_freq.h"
#include "ui/10_3_inch/awg/view/kel_awg_mod_depth.h"
#include "ui/10_3_inch/awg/view/kel_awg_mod_freq.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_spinbox_copy.h"
#include <cstring>
#include "plugins/awg/awg_start.h"
#include "ui/10_3_inch/bott_bar/kel_ch_state_awg.h"
#include "data/lvgl_interface/kel_label.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"
#include <thread>
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_switch.h"
#include "widgets/kel_wave_plotter.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"
#include "toolkit/tk_mem_disp.h"
#include "tests/widgets/value_widget_fixture.h"
#include "runtime_utils/wave_samples.h"

namespace osc::test {
namespace {

// --------------------------------------------------------------------------------- previews

std::vector<int16_t> carrier(int wave, int n, double phase = 0, double duty = 50, double symmetry = 50) {
    awg_carrier_settings s;
    s.base_wave = wave;
    s.phase = phase;
    s.duty = duty;
    s.symmetry = symmetry;
    std::vector<int16_t> out((size_t)n);
    awg_carrier_samples(s, out.data(), n);
    return out;
}

// Runs of equal values: {value, length}.
std::vector<std::pair<int, int>> runs(const std::vector<int16_t>& v) {
    std::vector<std::pair<int, int>> r;
    for (int16_t x : v)
        if (!r.empty() && r.back().first == x)
            r.back().second++;
        else
            r.push_back({x, 1});
    return r;
}

// Upward crossings of the middle value mid, with a little hysteresis so that a wave resting on
// the middle (an AM product where the envelope is 0) does not count.
int rising_crossings(const int16_t* v, int n, int mid, int band = 200) {
    int count = 0;
    bool low = v[0] < mid - band;
    for (int i = 1; i < n; i++) {
        if (v[i] < mid - band)
            low = true;
        else if (low && v[i] > mid + band)
            count++, low = false;
    }
    return count;
}

TEST(AwgPreview, CarrierSamples) {
    EXPECT_EQ(runs(carrier(AWG_WAVE_SQUARE, 1024)), (std::vector<std::pair<int, int>>{{32767, 512}, {-32767, 512}}));
    EXPECT_EQ(runs(carrier(AWG_WAVE_SQUARE, 1024, 90)),
              (std::vector<std::pair<int, int>>{{32767, 256}, {-32767, 512}, {32767, 256}}));
    EXPECT_EQ(runs(carrier(AWG_WAVE_PULSE, 1024)), runs(carrier(AWG_WAVE_SQUARE, 1024)));
    for (int n : {200, 1024, 1023}) {
        const std::vector<int16_t> ramp = carrier(AWG_WAVE_RAMP, n);
        // The top is at the peak index (its neighbour on the rising side may tie with it).
        const int peak = (int)((n - 1) / 2.0 + 0.5);
        EXPECT_EQ(ramp[(size_t)peak], *std::max_element(ramp.begin(), ramp.end())) << "n " << n;
        EXPECT_LT(ramp[(size_t)peak + 1], ramp[(size_t)peak]) << "n " << n;
    }
    EXPECT_EQ(carrier(AWG_WAVE_NOISE, 1024), carrier(AWG_WAVE_NOISE, 1024)) << "noise identical between redraws";
    const std::vector<int16_t> dc = carrier(AWG_WAVE_DC, 200);
    EXPECT_TRUE(std::all_of(dc.begin(), dc.end(), [](int16_t v) { return v == 0; }));
    awg_carrier_settings arb;
    arb.base_wave = AWG_WAVE_ARB;
    arb.arb_path = "/nonexistent/wave.csv";
    std::vector<int16_t> flat(200, 7);
    awg_carrier_samples(arb, flat.data(), 200);
    EXPECT_TRUE(std::all_of(flat.begin(), flat.end(), [](int16_t v) { return v == 0; })) << "unreadable file";
}

struct AmCase {
    double f, fm, depth;
    int carrier_periods, envelope_periods;
};

TEST(AwgPreview, AmShowsCarrierAndEnvelopePeriodsByTheirRatio) {
    const std::vector<int16_t> c = carrier(AWG_WAVE_SINE, kAwgModPoints);
    std::vector<uint16_t> sine(kAwgModPoints);
    osc::wave_sine_unsigned(kAwgModFull, kAwgModPoints, sine.data());
    for (const AmCase k : {AmCase{1000, 1000, 50, 4, 4}, AmCase{100000, 1000, 50, 16, 1},
                           AmCase{1000, 100000, 50, 1, 16}, AmCase{2000, 1000, 80, 4, 2}}) {
        std::vector<int16_t> out(kAwgModPoints), env(kAwgModPoints);
        awg_am_preview(c.data(), sine.data(), k.depth, k.f, k.fm, out.data(), env.data());
        // Each envelope period starts at its middle value; the carrier's periods show in the
        // modulated wave (every period of it crosses 0 upwards once, but where the envelope is 0).
        EXPECT_NEAR(rising_crossings(env.data(), kAwgModPoints, 16383 - (int)(k.depth * 8191.5 / 100)),
                    k.envelope_periods, 1)
            << k.f << "/" << k.fm;
        EXPECT_NEAR(rising_crossings(out.data(), kAwgModPoints, 0), k.carrier_periods, 1) << k.f << "/" << k.fm;
    }
    // Depth 0: a flat envelope at full scale, the carrier unchanged.
    std::vector<int16_t> out(kAwgModPoints), env(kAwgModPoints);
    awg_am_preview(c.data(), sine.data(), 0, 1000, 1000, out.data(), env.data());
    EXPECT_TRUE(std::all_of(env.begin(), env.end(), [](int16_t v) { return v == 16383; }));
    for (int x = 0; x < kAwgModPoints; x++)
        ASSERT_NEAR(out[x], c[(x * 4) % kAwgModPoints], 1);
}

TEST(AwgPreview, PhaseAccumulation) {
    const std::vector<int16_t> c = carrier(AWG_WAVE_SINE, kAwgAccumPoints);
    std::vector<uint16_t> square(kAwgModPoints);
    osc::wave_half_square(kAwgModFull, kAwgModPoints, square.data());
    // FSK with the hop on the carrier: a plain carrier, the same steps all through.
    std::vector<int16_t> fsk(kAwgModPoints), plain(kAwgModPoints);
    awg_accum_params p = awg_fsk_params(1000, 1000, 100);
    EXPECT_FLOAT_EQ(p.S, 0);
    awg_accum_preview(c.data(), square.data(), p.F, p.S, p.R, fsk.data());
    std::vector<uint16_t> none(kAwgModPoints, 0);
    awg_accum_preview(c.data(), none.data(), p.F, 0, p.R, plain.data());
    EXPECT_EQ(fsk, plain);
    // FSK 1 k / 3 k: the first half of the preview at one frequency, the second at the other.
    p = awg_fsk_params(1000, 3000, 100);
    awg_accum_preview(c.data(), square.data(), p.F, p.S, p.R, fsk.data());
    const int high = rising_crossings(fsk.data(), kAwgModPoints / 2, 0);
    const int low = rising_crossings(fsk.data() + kAwgModPoints / 2, kAwgModPoints / 2, 0);
    EXPECT_GT(high, 2 * low) << high << " / " << low; // 7.5 against 2.5 periods
    EXPECT_LT(high, 4 * low) << high << " / " << low;

    // A deviation above the carrier turns the phase backwards: every sample still comes
    // from the carrier table.
    p = awg_fm_params(1000, 5000, 1000);
    std::vector<uint16_t> sine(kAwgModPoints);
    osc::wave_sine_unsigned(kAwgModFull, kAwgModPoints, sine.data());
    std::vector<int16_t> fm(kAwgModPoints, 12345);
    awg_accum_preview(c.data(), sine.data(), p.F, p.S, p.R, fm.data());
    std::set<int16_t> table;
    for (int i = 0; i < kAwgModPoints; i++)
        table.insert(c[(size_t)i * (kAwgAccumPoints - 1) / (kAwgModPoints - 1)]);
    for (int16_t v : fm)
        ASSERT_TRUE(table.count(v)) << v;
}

// ----------------------------------------------------------------------------------- window

// The first descendant of an object of type T (depth first), or null.
template <class T> T* find_in(lv_obj_t* o) {
    for (uint32_t i = 0; o && i < lv_obj_get_child_cnt(o); i++) {
        lv_obj_t* c = lv_obj_get_child(o, (int32_t)i);
        auto* ref = static_cast<kel_obj_backref*>(lv_obj_get_user_data(c));
        if (ref && ref->owner)
            if (auto* k = dynamic_cast<T*>(ref->owner))
                return k;
        if (T* k = find_in<T>(c))
            return k;
    }
    return nullptr;
}
template <class T> T* find_child(kel_obj* o) { return o ? find_in<T>(o->obj) : nullptr; }

class AwgViewTest : public ValueWidgetTest {
  protected:
    static kel_awg_set_contr& contr() {
        static kel_awg_set_contr* c = [] {
            awg_test::rig();
            return kel_awg_set_contr::create();
        }();
        return *c;
    }
    // The generator rig first: it brings its own runtime root, and the window's root with the
    // assets must be the one in force afterwards.
    static void SetUpTestSuite() {
        contr();
        ValueWidgetTest::SetUpTestSuite();
    }
    void SetUp() override {
        ValueWidgetTest::SetUp();
        kel_awg_set_contr& c = contr();
        awg_test::fresh();
        for (int i = 0; c.model()->cell(i); ++i)
            c.model()->cell(i)->load_default(false);
        c.model()->copy_count()->set(0, false);
        c.awg_hw_sync();
        awg_test::drain();
    }
    void TearDown() override {
        if (kel_awg_set_view* v = kel_awg_set_view::instance())
            v->close();
        settle();
        ValueWidgetTest::TearDown();
    }
    void settle() {
        kel_obj::exeListUpdate();
        lv_timer_handler();
        obj_destroy_release();
        lv_obj_update_layout(lv_scr_act());
    }
    const awg_channel_cells& cells(int ch) { return contr().model()->ch(ch); }
};

TEST_F(AwgViewTest, NewInstanceOpensSwitchesAndCloses) {
    kel_awg_set_contr& c = contr();
    kel_awg_set_view* v = kel_awg_set_view::new_instance(gScreen(), 0);
    ASSERT_NE(v, nullptr);
    settle();
    EXPECT_EQ(v->channel, 0);
    EXPECT_STREQ(lv_label_get_text(v->channel_tabs->get_btn(0)->get_label()->obj), "G1");
    EXPECT_STREQ(lv_label_get_text(v->channel_tabs->get_btn(1)->get_label()->obj), "G2");
    c.set_output_switch(AWG_CH_1, AWG_OUTPUT_ON, true);
    c.set_output_switch(AWG_CH_2, AWG_OUTPUT_ON, true);
    settle();
    EXPECT_TRUE(v->out_switch->is_checked());

    // The other channel: only the shown channel changes.
    EXPECT_EQ(kel_awg_set_view::new_instance(gScreen(), 1), v);
    settle();
    EXPECT_EQ(v->channel, 1);
    EXPECT_EQ(cells(0).output_switch->get(), AWG_OUTPUT_ON);

    // The shown channel again: its output goes off and the window closes.
    EXPECT_EQ(kel_awg_set_view::new_instance(gScreen(), 1), nullptr);
    settle();
    EXPECT_EQ(kel_awg_set_view::instance(), nullptr);
    EXPECT_EQ(cells(1).output_switch->get(), AWG_OUTPUT_OFF);
    EXPECT_EQ(cells(0).output_switch->get(), AWG_OUTPUT_ON);

    // Closed by its title close button: the next call builds a fresh window.
    v = kel_awg_set_view::new_instance(gScreen(), 0);
    ASSERT_NE(v, nullptr);
    settle();
    v->close_btn->send_event(LV_EVENT_CLICKED, nullptr);
    settle();
    EXPECT_EQ(kel_awg_set_view::instance(), nullptr);
    // A generator tile of the bottom bar opens it through the opener the window installs.
    connect_awg_windows();
    ASSERT_NE(awg_window_opener().open, nullptr);
    awg_window_opener().open(1);
    v = kel_awg_set_view::instance();
    ASSERT_NE(v, nullptr);
    settle();
    EXPECT_TRUE(lv_obj_is_valid(v->obj));
    EXPECT_EQ(v->channel, 1);

    // Every control lies inside the content area, the inversion switch on its last row.
    const int content_h = v->get_background()->get_height();
    for (kel_obj* o : {(kel_obj*)v->out_switch, (kel_obj*)v->load_box, (kel_obj*)v->output_mode,
                       (kel_obj*)v->reverse_switch, (kel_obj*)v->copy_1_to_2, (kel_obj*)v->copy_2_to_1})
        EXPECT_LE(o->get_y2(), content_h);
    EXPECT_GT(v->reverse_switch->get_y(), v->load_box->get_y());

    // A press inside the window, or on the top or bottom bar (where the generator tiles are),
    // leaves it; one on the main screen outside it closes it.
    struct Press {
        std::uint16_t x, y;
        bool closes;
    } presses[] = {{512, 300, false}, {5, 20, false}, {5, 560, false}, {5, 300, true}};
    for (const Press& p : presses) {
        if (!kel_awg_set_view::instance())
            kel_awg_set_view::new_instance(gScreen(), 0);
        settle();
        window_press_dispatch(p.x, p.y);
        settle();
        EXPECT_EQ(kel_awg_set_view::instance() == nullptr, p.closes) << p.x << "," << p.y;
    }
}

TEST_F(AwgViewTest, DbmFixesTheLoadBoxAt50Ohms) {
    kel_awg_set_contr& c = contr();
    kel_awg_set_view* v = kel_awg_set_view::new_instance(gScreen(), 0);
    c.set_load(AWG_CH_1, 1000000, true);
    settle();
    EXPECT_FALSE(v->load_box->is_disabled());
    EXPECT_STREQ(v->load_box->get_text(), "1M\xCE\xA9");
    c.set_amp_unit(AWG_CH_1, AWG_UNIT_DBM, true);
    settle();
    EXPECT_TRUE(v->load_box->is_disabled());
    EXPECT_STREQ(v->load_box->get_text(), "50\xCE\xA9");
    EXPECT_EQ(cells(0).impedance->get(), 1000000u) << "the stored load stays";
}

TEST_F(AwgViewTest, OutputModePagesFollowModeAndCopy) {
    kel_awg_set_contr& c = contr();
    kel_awg_set_view* v = kel_awg_set_view::new_instance(gScreen(), 1);
    settle();
    EXPECT_NE(dynamic_cast<kel_awg_output_conti*>(v->page), nullptr);
    c.set_work_mode(AWG_CH_2, AWG_MODE_SWEEP, true);
    settle();
    EXPECT_NE(dynamic_cast<kel_awg_output_sweep*>(v->page), nullptr);
    EXPECT_EQ(v->output_mode->get_selected(), AWG_MODE_SWEEP);

    // G1 in AM with a square carrier copied onto the shown G2: a rebuilt AM page.
    c.set_work_mode(AWG_CH_1, AWG_MODE_AM, true);
    c.set_base_wave(AWG_CH_1, AWG_WAVE_SQUARE, true);
    settle();
    kel_awg_output_base* before = v->page;
    c.copy_g1_to_g2();
    settle();
    auto* am = dynamic_cast<kel_awg_output_am*>(v->page);
    ASSERT_NE(am, nullptr);
    EXPECT_NE(v->page, before);
    EXPECT_EQ(am->channel, 1);
    EXPECT_EQ(am->base_wave->get_selected(), AWG_WAVE_SQUARE);

    // An output mode outside the list shows no page.
    cells(1).output_type->set((awg_output_type_t)6, true);
    settle();
    if (cells(1).output_type->get() == 6)
        EXPECT_EQ(v->page, nullptr);
}

TEST_F(AwgViewTest, AmplitudeAloneLeavesThePreview) {
    kel_awg_set_contr& c = contr();
    kel_awg_set_view* v = kel_awg_set_view::new_instance(gScreen(), 0);
    settle();
    const std::vector<lv_point_t> before = v->page->preview->get_points();
    c.set_amplitude(AWG_CH_1, true, 0.5);
    settle();
    EXPECT_EQ(v->page->preview->get_points().size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), v->page->preview->get_points().begin(),
                           [](const lv_point_t& a, const lv_point_t& b) { return a.x == b.x && a.y == b.y; }));
    c.set_base_wave(AWG_CH_1, AWG_WAVE_SQUARE, true);
    settle();
    EXPECT_FALSE(std::equal(before.begin(), before.end(), v->page->preview->get_points().begin(),
                            [](const lv_point_t& a, const lv_point_t& b) { return a.x == b.x && a.y == b.y; }));
}

TEST_F(AwgViewTest, AmplitudeEntryAndUnitButton) {
    kel_awg_set_contr& c = contr();
    struct Case {
        const char* text;
        int current, unit;
        double value;
    };
    for (const Case k : {Case{"250mVpp", 1, 0, 0.25}, Case{"1.2Vrms", 0, 1, 1.2}, Case{"1.5", 1, 1, 1.5},
                         Case{" 3 dBm", 0, 2, 3}}) {
        double v = 0;
        EXPECT_EQ(kel_awg_amp::parse_typed(k.text, k.current, &v), k.unit) << k.text;
        EXPECT_NEAR(v, k.value, 1e-9) << k.text;
    }
    kel_awg_set_view* w = kel_awg_set_view::new_instance(gScreen(), 0);
    settle();
    auto* panel = find_child<kel_awg_amp_offset>(w);
    ASSERT_NE(panel, nullptr);
    std::strcpy(panel->amp->text, "250mVpp");
    lv_event_send(panel->amp->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    EXPECT_NEAR(cells(0).amplitude->get(), 0.25, 1e-9);
    EXPECT_EQ(cells(0).amp_unit->get(), AWG_UNIT_VPP);
    std::strcpy(panel->amp->text, "0.1Vrms");
    lv_event_send(panel->amp->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    EXPECT_EQ(cells(0).amp_unit->get(), AWG_UNIT_VRMS);
    settle();

    // The unit button cycles the shown unit only.
    const double vpp = cells(0).amplitude->get();
    for (awg_amp_unit_t next : {AWG_UNIT_DBM, AWG_UNIT_VPP, AWG_UNIT_VRMS}) {
        panel->caption1->send_event(LV_EVENT_CLICKED, nullptr);
        EXPECT_EQ(cells(0).amp_unit->get(), next);
        EXPECT_DOUBLE_EQ(cells(0).amplitude->get(), vpp);
    }
    // High/low mode: the button does nothing, and panels built later open in that mode.
    panel->caption2->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_TRUE(panel->amp->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_FALSE(panel->high->has_flag(LV_OBJ_FLAG_HIDDEN));
    panel->caption1->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(cells(0).amp_unit->get(), AWG_UNIT_VRMS);
    c.set_current_ch(AWG_CH_2, true);
    settle();
    auto* later = find_child<kel_awg_amp_offset>(w);
    ASSERT_NE(later, nullptr);
    EXPECT_NE(later, panel);
    EXPECT_FALSE(later->high->has_flag(LV_OBJ_FLAG_HIDDEN));
    later->caption2->send_event(LV_EVENT_CLICKED, nullptr); // back for the other tests
}

TEST_F(AwgViewTest, PeriodEntryAndPhaseIndicator) {
    kel_awg_set_view* w = kel_awg_set_view::new_instance(gScreen(), 0);
    settle();
    auto* f = find_child<kel_awg_freq>(w);
    ASSERT_NE(f, nullptr);
    std::strcpy(f->text, "2ms");
    lv_event_send(f->period->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    EXPECT_NEAR(cells(0).frequency->get(), 500, 1e-6);

    auto* ph = find_child<kel_awg_phase>(w);
    ASSERT_NE(ph, nullptr);
    kel_wave_plotter* p = awg_preview_plotter;
    ASSERT_NE(p, nullptr);
    const int X = p->get_x(), X2 = X + p->get_width();
    contr().set_phase(AWG_CH_1, true, -90);
    settle();
    ph->spin->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_FALSE(awg_indicator->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(awg_indicator->get_width(), 50);
    EXPECT_EQ(awg_indicator->get_x(), X);
    contr().set_phase(AWG_CH_1, true, 10);
    settle();
    EXPECT_EQ(awg_indicator->get_width(), 25);
    EXPECT_EQ(awg_indicator->get_x(), X2 - 14);
}

TEST_F(AwgViewTest, ModulationAndSweepTabs) {
    kel_awg_set_contr& c = contr();
    kel_awg_set_view* w = kel_awg_set_view::new_instance(gScreen(), 0);
    c.set_work_mode(AWG_CH_1, AWG_MODE_AM, true);
    settle();
    auto* am = dynamic_cast<kel_awg_output_am*>(w->page);
    ASSERT_NE(am, nullptr);
    ASSERT_NE(am->depth, nullptr);
    EXPECT_EQ(am->depth->get_y(), 110);
    c.set_mod_wave(AWG_CH_1, AWG_MOD_NOISE, true);
    settle();
    EXPECT_TRUE(am->freq->has_flag(LV_OBJ_FLAG_HIDDEN)) << "noise needs no modulating frequency";
    EXPECT_EQ(am->depth->get_x(), 10);
    EXPECT_EQ(am->depth->get_y(), 60);
    c.set_mod_wave(AWG_CH_1, AWG_MOD_SINE, true);
    settle();
    EXPECT_FALSE(am->freq->has_flag(LV_OBJ_FLAG_HIDDEN));

    // The stop frequency's keyboard maximum follows the base wave.
    c.set_work_mode(AWG_CH_1, AWG_MODE_SWEEP, true);
    settle();
    auto* sw = dynamic_cast<kel_awg_output_sweep*>(w->page);
    ASSERT_NE(sw, nullptr);
    EXPECT_DOUBLE_EQ(sw->stop->spin->limits.max_value, 50000000);
    c.set_base_wave(AWG_CH_1, AWG_WAVE_RAMP, true);
    settle();
    EXPECT_DOUBLE_EQ(sw->stop->spin->limits.max_value, 400000);
}

// Wave files written by independent writers: python's csv module (CR LF lines) and numpy's
// little-endian 16-bit array for .bsv. n points of one sine period.
std::string write_wave(const std::string& dir, const std::string& name, int n) {
    const std::string path = dir + "/" + name;
    const std::string script =
        "import csv,sys,math\n"
        "import numpy as np\n"
        "p,n=sys.argv[1],int(sys.argv[2])\n"
        "v=[math.sin(2*math.pi*i/n) for i in range(n)]\n"
        "if p.endswith('.csv'):\n"
        "  w=csv.writer(open(p,'w',newline=''))\n"
        "  w.writerow(['[HEAD]:3']); w.writerow(['VPP:2']); w.writerow(['[DATA]:%d' % n])\n"
        "  for x in v: w.writerow(['%.6f' % x])\n"
        "else:\n"
        "  f=open(p,'wb'); f.write(b'[HEAD]:3\\nVPP:2\\n[DATA]:%d\\n' % n)\n"
        "  f.write(np.round(np.array(v)*32767).astype('<i2').tobytes()); f.close()\n";
    const std::string py = dir + "/make_wave.py";
    std::ofstream(py) << script;
    EXPECT_EQ(std::system(("/usr/bin/python3 " + py + " " + path + " " + std::to_string(n)).c_str()), 0);
    return path;
}

TEST_F(AwgViewTest, ArbitraryWaveExplorerPreview) {
    const std::string dir = root.host("/run/media/mmcblk0p7/oscillograph/arbdir");
    std::filesystem::create_directories(dir);
    auto sine_at = [](double i, int n) { return 32767 * std::sin(2 * M_PI * i / n); };
    int16_t out[200];
    for (const char* name : {"s200.csv", "s200.bsv"}) {
        write_wave(dir, name, 200);
        kel_arb_file_explorer::preview_samples(
            (std::string("/run/media/mmcblk0p7/oscillograph/arbdir/") + name).c_str(), out);
        for (int i = 0; i < 200; i++)
            ASSERT_NEAR(out[i], sine_at(i, 200), 40) << name << " sample " << i;
    }
    // Shorter: interpolated up; longer: picked down.
    write_wave(dir, "s100.csv", 100);
    kel_arb_file_explorer::preview_samples("/run/media/mmcblk0p7/oscillograph/arbdir/s100.csv", out);
    for (int i = 0; i < 200; i += 2)
        ASSERT_NEAR(out[i], sine_at(i / 2.0 * 99.0 / 99.5, 100), 1200) << "sample " << i;
    write_wave(dir, "s400.bsv", 400);
    kel_arb_file_explorer::preview_samples("/run/media/mmcblk0p7/oscillograph/arbdir/s400.bsv", out);
    int peak = (int)(std::max_element(out, out + 200) - out);
    EXPECT_NEAR(peak, 50, 2);
    kel_arb_file_explorer::preview_samples("/run/media/mmcblk0p7/oscillograph/arbdir/none.csv", out);
    EXPECT_TRUE(std::all_of(out, out + 200, [](int16_t v) { return v == 0; })) << "unreadable: flat";

    // One explorer at a time.
    kel_arb_file_explorer* x = kel_arb_file_explorer::get(gScreen());
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(kel_arb_file_explorer::get(gScreen()), x);
    x->close();
    settle();
    EXPECT_TRUE(arb_explorer_list().empty());
}

TEST_F(AwgViewTest, PulsePageDutyOrWidthAndEdges) {
    kel_awg_set_contr& c = contr();
    kel_awg_set_view* w = kel_awg_set_view::new_instance(gScreen(), 0);
    c.set_base_wave(AWG_CH_1, AWG_WAVE_PULSE, true);
    settle();
    auto* d = find_child<kel_awg_duty>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(find_child<kel_awg_rise_fall_time>(w), nullptr);
    d->duty->set_value(30);
    d->duty->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_NEAR(cells(0).duty->get(), 30, 1e-9);
    d->caption->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_TRUE(d->duty->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_FALSE(d->width->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_NEAR(d->width->get_value(), 0.3 / cells(0).frequency->get(), 1e-12) << "30 % of the period";
    ASSERT_NE(d->mode_mark, nullptr);
    EXPECT_EQ(d->mode_mark->get_selected(), 1);
    d->caption->send_event(LV_EVENT_CLICKED, nullptr); // back for the other tests
}

// The ground line and the offset or level bar for a 200-row preview whose top is row 100.
TEST(AwgIndicators, LevelGeometry) {
    struct Case {
        awg_level_role role;
        double amp, offset;
        int ground, top, height;
        bool long_bar;
    };
    using R = awg_level_role;
    for (const Case k : {
             Case{R::offset, 1, 0.25, 250, 200, 50, true},   // below the centre, from the centre down
             Case{R::offset, 1, -0.25, 150, 150, 50, true},  // above it, from the ground line down
             Case{R::offset, 1, 0.05, 210, 190, 30, false},  // short: a mark 20 taller
             Case{R::offset, 1, -0.05, 190, 181, 30, false},
             Case{R::offset, 1, 3, 300, 200, 100, true},     // the offset held to half the amplitude
             Case{R::offset, 0, 1, 200, 190, 20, false},     // no amplitude: the centre
             Case{R::high, 1, 0.25, 250, 101, 150, true},
             Case{R::high, 1, -0.45, 110, 90, 30, false},
             Case{R::low, 1, 0.25, 250, 250, 50, true},
             Case{R::low, 1, 0.45, 290, 280, 30, false},
         }) {
        const awg_level_marks m = awg_level_geometry(k.role, 100, 200, k.amp, k.offset);
        EXPECT_EQ(m.ground_y, k.ground) << (int)k.role << " " << k.offset;
        EXPECT_EQ(m.top, k.top) << (int)k.role << " " << k.offset;
        EXPECT_EQ(m.height, k.height) << (int)k.role << " " << k.offset;
        EXPECT_EQ(m.long_bar, k.long_bar) << (int)k.role << " " << k.offset;
    }
}

TEST_F(AwgViewTest, EditorsMarkThePreviewAndTheirOptions) {
    kel_awg_set_contr& c = contr();
    c.set_amplitude(AWG_CH_1, true, 1.0);
    c.set_offset(AWG_CH_1, true, 0.25);
    kel_awg_set_view* w = kel_awg_set_view::new_instance(gScreen(), 0);
    settle();
    auto* panel = find_child<kel_awg_amp_offset>(w);
    auto* f = find_child<kel_awg_freq>(w);
    kel_wave_plotter* p = awg_preview_plotter;
    ASSERT_TRUE(panel && f && p && awg_indicator && awg_indicator2);
    const int X = p->get_x(), Y = p->get_y(), H = p->get_height();

    // Amplitude: a bar as tall as the preview at its left.
    panel->amp->spin_focus_handle();
    settle();
    EXPECT_FALSE(awg_indicator->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(awg_indicator->get_height(), H);
    EXPECT_EQ(awg_indicator->get_x(), X - awg_indicator->get_width());
    EXPECT_EQ(awg_indicator->get_y(), Y);
    panel->amp->spin_unfocus_handle();
    EXPECT_TRUE(awg_indicator->has_flag(LV_OBJ_FLAG_HIDDEN));

    // Frequency: a bar as wide as the preview above it, gone when the box loses the focus.
    f->freq->send_event(LV_EVENT_CLICKED, nullptr);
    settle();
    EXPECT_FALSE(awg_indicator->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(awg_indicator->get_width(), p->get_width());
    EXPECT_EQ(awg_indicator->get_y(), Y - awg_indicator->get_height());
    f->freq->send_event(LV_EVENT_DEFOCUSED, nullptr);
    EXPECT_TRUE(awg_indicator->has_flag(LV_OBJ_FLAG_HIDDEN));

    // Offset: the ground line and the bar follow the value while the box edits.
    panel->offset->spin_focus_handle();
    settle();
    awg_level_marks m = awg_level_geometry(awg_level_role::offset, Y, H, 1.0, 0.25);
    EXPECT_FALSE(awg_indicator2->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(awg_indicator->get_y(), m.ground_y);
    EXPECT_EQ(awg_indicator2->get_y(), m.top);
    EXPECT_EQ(awg_indicator2->get_height(), m.height);
    EXPECT_EQ(awg_indicator2->get_x(), X - 9);
    panel->offset->edit_mode = true;
    c.set_offset(AWG_CH_1, true, -0.05);
    settle();
    m = awg_level_geometry(awg_level_role::offset, Y, H, 1.0, -0.05);
    EXPECT_EQ(awg_indicator->get_y(), m.ground_y);
    EXPECT_EQ(awg_indicator2->get_height(), m.height);
    panel->offset->edit_mode = false;
    panel->offset->spin_unfocus_handle();
    EXPECT_TRUE(awg_indicator->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_TRUE(awg_indicator2->has_flag(LV_OBJ_FLAG_HIDDEN));

    // The option markers: the unit bar follows the unit cell; the mode bars follow the captions.
    ASSERT_TRUE(panel->unit_mark && panel->mode_mark && f->mode_mark);
    EXPECT_EQ(panel->unit_mark->get_count(), 3);
    EXPECT_FALSE(panel->unit_mark->get_btn(0)->has_flag(LV_OBJ_FLAG_CLICKABLE));
    panel->caption1->send_event(LV_EVENT_CLICKED, nullptr);
    settle();
    EXPECT_EQ(panel->unit_mark->get_selected(), (int)cells(0).amp_unit->get());
    EXPECT_EQ(panel->unit_mark->get_selected(), 1);
    EXPECT_EQ(panel->mode_mark->get_selected(), 0);
    panel->caption2->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(panel->mode_mark->get_selected(), 1);
    panel->caption2->send_event(LV_EVENT_CLICKED, nullptr); // back for the other tests
    EXPECT_EQ(f->mode_mark->get_selected(), 0);
    f->caption->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(f->mode_mark->get_selected(), 1);
    f->caption->send_event(LV_EVENT_CLICKED, nullptr);

    // Every bar shows whole, end to end (not the rounded ends' fragments of its plate), and the
    // lit bar differs from the others.
    for (kel_awg_param_sel_ind* mark : {panel->unit_mark, panel->mode_mark, f->mode_mark}) {
        const int lit = mark->get_selected();
        for (int i = 0; i < mark->get_count(); ++i) {
            const kel_img_data* d = mark->get_btn(i)->data;
            ASSERT_TRUE(d && d->width() == 18 && d->height() == 2) << i;
            for (int y = 0; y < 2; ++y)
                for (int x : {2, 9, 15})
                    EXPECT_GE(d->pixels()[y * 18 + x] >> 24, 0xC0u) << "bar " << i << " at " << x << "," << y;
            const kel_img_data* l = mark->get_btn(lit)->data;
            if (i != lit)
                EXPECT_NE(d->pixels()[18 + 9], l->pixels()[18 + 9]) << "bar " << i << " looks like the lit one";
        }
    }
}

// The generator's remote output switch runs on the remote thread, which holds the controller's
// lock while it sets the output cell; the tile that shows the output follows it on the UI thread
// (its amplitude is read through the controller, so never inside the update that holds the cell
// lock: the order check would stop the test there).
TEST_F(AwgViewTest, RemoteOutputSwitchShowsAndHidesTheTile) {
    contr();
    // The program's remote switch, through the process's controller.
    const scpi_awg_channel_services awg = awg_channel_scpi_services();
    auto* tile = new kel_ch_state_awg(gScreen(), 0);
    settle();
    EXPECT_TRUE(tile->has_flag(LV_OBJ_FLAG_HIDDEN));
    for (bool on : {true, false}) {
        std::thread remote([&] { awg.set_output_switch(0, on); });
        remote.join();
        settle();
        awg_test::drain();
        EXPECT_EQ(cells(0).output_switch->get(), on ? AWG_OUTPUT_ON : AWG_OUTPUT_OFF);
        EXPECT_EQ(awg_test::rig().awg.reg(0, 934), on ? 1 : 0);
        EXPECT_EQ(tile->has_flag(LV_OBJ_FLAG_HIDDEN), !on) << "output " << on;
        if (on)
            EXPECT_STREQ(lv_label_get_text(tile->freq_label->obj), "1kHz");
    }
    tile->close();
}

// A picture of the window in each output mode, for review (build/awg_view_<mode>.png).
TEST_F(AwgViewTest, PictureOfEachOutputMode) {
    kel_awg_set_contr& c = contr();
    kel_awg_set_view* v = kel_awg_set_view::new_instance(gScreen(), 0);
    settle();
    const char* names[] = {"conti", "am", "fm", "ask", "fsk", "sweep"};
    for (int mode = 0; mode < 6; mode++) {
        c.set_work_mode(AWG_CH_1, (awg_output_type_t)mode, true);
        settle();
        ASSERT_NE(v->page, nullptr) << names[mode];
        lv_obj_invalidate(lv_scr_act());
        lv_refr_now(nullptr);
        const std::string path = std::string(OSC_BUILD_DIR) + "/awg_view_" + names[mode] + ".png";
        EXPECT_TRUE(osc::toolkit::write_png(path, reinterpret_cast<const lv_color_t*>(ui_shadow_pixels()),
                                            kUiHorRes, kUiVerRes))
            << path;
    }
}

} // namespace
} // namespace osc::test
