// The I2S, reset-sequence and SPI configuration and limits pages over their analyzers' cells:
// what a line change does with the analysis off, on and running, on with a stopped
// acquisition; the cross-field rules; greyed boxes; defaults; changes made elsewhere (as a
// remote command sets a cell) reaching an open page; and renders of every page.
#include "ui/10_3_inch/timing_analyze/kel_analyze_level.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_time.h"
#include "ui/10_3_inch/timing_analyze/kel_iis_config.h"
#include "ui/10_3_inch/timing_analyze/kel_iis_param_setting.h"
#include "widgets/kel_knob_box_unit.h"
#include "ui/10_3_inch/timing_analyze/kel_reset_config.h"
#include "ui/10_3_inch/timing_analyze/kel_reset_param_setting.h"
#include "ui/10_3_inch/timing_analyze/kel_spi_config.h"
#include "ui/10_3_inch/timing_analyze/kel_spi_param_setting.h"
#include "widgets/kel_spinbox_copy.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "widgets/kel_switch.h"
#include "tests/ui/10_3_inch/timing_analyze/timing_ui_fixture.h"

namespace osc::test {
namespace {

class BusPagesTest : public TimingUiTest {
protected:
    IIS_Analyzer& iis = *IIS_Analyzer::instance();
    Reset_Analyzer& reset = *Reset_Analyzer::instance();
    SPI_Analyzer& spi = *SPI_Analyzer::instance();
    template <class P>
    P* page() {
        auto* p = new P(host);
        settle();
        return p;
    }
    static double shown(kel_analyze_limit_page* p, int item) {
        return static_cast<kel_spinbox_copy_title*>(p->box(item))->get_value();
    }
    void render(kel_obj* p, const char* name) {
        EXPECT_EQ(cut_labels(p->obj), "") << name;
        EXPECT_FALSE(render_png(name).empty());
        p->close();
        settle();
    }
};

TEST_F(BusPagesTest, IisLinesAndSender) {
    auto* p = page<kel_iis_config>();
    pick(p->drop(kel_iis_config::SD), 3);
    settle();
    EXPECT_EQ(iis.get_sd_src(), 3);
    EXPECT_EQ(engine.decoder_setups, 0); // the analysis is off: only stored

    analysis_on_stopped();
    pick(p->drop(kel_iis_config::SENDER), IIS_SENDER_SLAVE);
    settle();
    EXPECT_EQ(iis.get_sender(), IIS_SENDER_SLAVE);
    EXPECT_EQ(c->get_pause_state(), 1); // the sender only labels
    EXPECT_EQ(engine.decoder_setups, 0);
    pick(p->drop(kel_iis_config::WS), 2);
    EXPECT_EQ(c->get_pause_state(), 0); // re-armed at once
    EXPECT_EQ(engine.decoder_setups, 0);
    settle();
    EXPECT_EQ(engine.decoder_setups, 1);
    iis.set_sck_src(3, true); // as a remote command sets it
    settle();
    EXPECT_EQ(p->drop(kel_iis_config::SCK)->get_selected(), 3);
}

TEST_F(BusPagesTest, IisLimitRules) {
    auto* p = page<kel_iis_param_setting>();
    using P = kel_iis_param_setting;
    struct Case {
        const char* what;
        int item;
        double typed, expected;
    };
    const Case cases[] = {
        {"low threshold above middle", P::LOW_THRES, 55, 49},
        {"middle threshold near high", P::MID_THRES, 75, 69},
        {"high threshold below middle", P::HIGH_THRES, 45, 51},
        {"delay min above max", P::DELAY_MIN, 1e-7, 8e-8 - 1e-9},
        {"delay max below min", P::DELAY_MAX, -1e-7, -8e-8 + 1e-9},
        {"VIH max at the level", P::VIH_MAX, 3.3, 3.301},
        {"VIH min below half", P::VIH_MIN, 1.0, 1.65},
    };
    for (const Case& k : cases) {
        iis.load_default_limits();
        settle();
        p->apply(k.item, k.typed);
        settle();
        const double v = k.item >= P::HIGH_THRES ? static_cast<kel_knob_box_unit*>(p->box(k.item))->get_value()
                                                 : shown(p, k.item);
        EXPECT_NEAR(v, k.expected, 1e-9) << k.what;
    }
    EXPECT_NEAR(static_cast<kel_analyze_level*>(p->box(P::VIH_MAX))->spinbox->limits.min_value, 3.301, 1e-9);
    iis.set_hold_time(5e-9, true);
    p->load_defaults();
    settle();
    EXPECT_DOUBLE_EQ(iis.get_hold_time(), 1e-9);
    EXPECT_DOUBLE_EQ(shown(p, P::HOLD), 1e-9);
    render(p, "timing_iis_param.png");
    render(page<kel_iis_config>(), "timing_iis_config.png");
}

TEST_F(BusPagesTest, ResetPagesStoreAsEntered) {
    auto* cfg = page<kel_reset_config>();
    pick(cfg->drop(kel_reset_config::MR), 4);
    EXPECT_EQ(reset.get_mr_src(), 4); // no manual-reset line
    pick(cfg->drop(kel_reset_config::POLARITY), 1);
    EXPECT_EQ(reset.get_polarity(), 1);
    EXPECT_EQ(engine.decoder_setups, 0);
    render(cfg, "timing_reset_config.png");

    auto* p = page<kel_reset_param_setting>();
    using P = kel_reset_param_setting;
    p->apply(P::VOL_MAX, 0.5);
    settle();
    EXPECT_DOUBLE_EQ(reset.get_vol_max(), 0.5);
    EXPECT_DOUBLE_EQ(reset.get_voh_min(), 2.54);
    p->apply(P::VOH_MIN, 0.4);
    settle();
    EXPECT_DOUBLE_EQ(reset.get_voh_min(), 0.4);
    EXPECT_DOUBLE_EQ(reset.get_vol_max(), 0.5);

    reset.set_wd_out_max(0.25, true);
    reset.set_wd_out_min(0.2, true);
    reset.set_vdd(5.0, true); // a remote change shows in the open page
    settle();
    EXPECT_DOUBLE_EQ(shown(p, P::VDD), 5.0);
    p->load_defaults();
    settle();
    EXPECT_DOUBLE_EQ(shown(p, P::VDD), 3.3);
    EXPECT_DOUBLE_EQ(shown(p, P::VOL_MAX), 0.4);
    EXPECT_DOUBLE_EQ(shown(p, P::WD_OUT_MAX), 0.25);
    EXPECT_DOUBLE_EQ(shown(p, P::WD_OUT_MIN), 0.2);
    render(p, "timing_reset_param.png");
}

TEST_F(BusPagesTest, SpiLinesByAnalysisState) {
    auto* p = page<kel_spi_config>();
    pick(p->drop(kel_spi_config::EDGE), 1);
    pick(p->drop(kel_spi_config::SDO), 4);
    settle();
    EXPECT_EQ(spi.get_edge(), ANALYZE_EDGE_FALLING);
    EXPECT_EQ(spi.get_sdo_src(), 4);
    EXPECT_EQ(engine.decoder_setups, 0);

    analysis_on_running();
    pick(p->drop(kel_spi_config::SCK), 2);
    EXPECT_EQ(c->get_pause_state(), 1); // running: nothing to re-arm
    settle();
    settle();
    EXPECT_EQ(engine.decoder_setups, 1);
    pick(p->drop(kel_spi_config::SCK), 2); // the line already selected marks nothing
    settle();
    EXPECT_EQ(engine.decoder_setups, 1);

    set_acquisition_stopped(true);
    pick(p->drop(kel_spi_config::CS), 0);
    EXPECT_EQ(c->get_pause_state(), 0); // the held acquisition is analysed again
    settle();
    EXPECT_EQ(engine.decoder_setups, 2);
    render(p, "timing_spi_config.png");
}

TEST_F(BusPagesTest, SpiLimitRulesSwitchesAndDefaults) {
    auto* p = page<kel_spi_param_setting>();
    using P = kel_spi_param_setting;
    struct Case {
        const char* what;
        int item;
        double typed;
        double (*stored)();
        double expected;
    };
    const Case cases[] = {
        {"VIH min below half", P::VIH_MIN, 1.0, [] { return SPI_Analyzer::instance()->get_vih_min(); }, 1.65},
        {"VIH min at the level", P::VIH_MIN, 3.3, [] { return SPI_Analyzer::instance()->get_vih_min(); }, 3.299},
        {"Freq(min) at Freq(max)", P::SPEED_MIN, 1e6, [] { return SPI_Analyzer::instance()->get_speed_min(); }, 999999},
        {"Freq(max) below Freq(min)", P::SPEED_MAX, 10, [] { return SPI_Analyzer::instance()->get_speed_max(); }, 1001},
        {"threshold high near low", P::THRESHOLD_HIGH, 35, [] { return (double)SPI_Analyzer::instance()->get_threshold_high(); }, 40},
    };
    for (const Case& k : cases) {
        spi.load_default_limits();
        settle();
        p->apply(k.item, k.typed);
        settle();
        EXPECT_NEAR(k.stored(), k.expected, 1e-9) << k.what;
    }
    spi.set_threshold_high(80, true);
    p->apply(P::THRESHOLD_LOW, 75);
    EXPECT_FLOAT_EQ(spi.get_threshold_low(), 70);

    spi.set_level(2.0, true); // a level change by any path corrects VIH min and VIL max
    settle();
    EXPECT_NEAR(spi.get_vih_min(), 1.999, 1e-9);
    EXPECT_NEAR(spi.get_vil_max(), 0.99, 1e-9);
    spi.set_level(1.0, true);
    settle();
    EXPECT_NEAR(spi.get_vil_max(), 0.499, 1e-9);

    EXPECT_TRUE(p->box(P::SDO_DIS_TIME)->is_disabled());
    EXPECT_TRUE(p->box(P::SPEED_MAX)->is_disabled());
    static_cast<kel_switch*>(p->box(P::SPEED_FILTER))->set_checked(true);
    p->box(P::SPEED_FILTER)->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    settle();
    EXPECT_EQ(spi.get_speed_filter(), ANALYZE_ON);
    EXPECT_FALSE(p->box(P::SPEED_MAX)->is_disabled());
    EXPECT_FALSE(p->box(P::SPEED_MIN)->is_disabled());
    spi.set_sdo_dis_time(5e-9, true);
    spi.set_sdo_dis_switch(ANALYZE_ON, true);
    settle();
    EXPECT_FALSE(p->box(P::SDO_DIS_TIME)->is_disabled());
    spi.set_sdo_dis_switch(ANALYZE_OFF, true);
    settle();
    EXPECT_TRUE(p->box(P::SDO_DIS_TIME)->is_disabled());
    EXPECT_DOUBLE_EQ(shown(p, P::SDO_DIS_TIME), 5e-9);

    spi.set_cs_src(4, false);
    spi.set_edge(ANALYZE_EDGE_FALLING, false);
    spi.set_monot(0.9, false);
    spi.set_rise_time(7e-6, true);
    p->load_defaults();
    settle();
    EXPECT_DOUBLE_EQ(shown(p, P::RISE), 2e-6);
    EXPECT_EQ(spi.get_cs_src(), 4);
    EXPECT_EQ(spi.get_edge(), ANALYZE_EDGE_FALLING);
    EXPECT_DOUBLE_EQ(spi.get_monot(), 0.9);
    render(p, "timing_spi_param.png");
}

} // namespace
} // namespace osc::test
