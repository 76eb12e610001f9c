// The I2C configuration and limits pages over the I2C analyzer's cells: speed presets, what a
// change does while the analysis is off, on with a stopped acquisition, the address across
// its two lengths, the cross-field rules of the limits, and renders of both pages.
#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_box.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_title.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_level.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_time.h"
#include "ui/10_3_inch/timing_analyze/kel_iic_config.h"
#include "ui/10_3_inch/timing_analyze/kel_iic_param_setting.h"
#include "widgets/kel_knob_box_unit.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_spinbox_copy.h"
#include "tests/ui/10_3_inch/timing_analyze/timing_ui_fixture.h"

namespace osc::test {
namespace {

class IicPagesTest : public TimingUiTest {
protected:
    IIC_Analyzer& iic = *IIC_Analyzer::instance();
    kel_iic_config* config() {
        auto* p = new kel_iic_config(host);
        settle();
        return p;
    }
    iic_param_setting* limits() {
        auto* p = new iic_param_setting(host);
        settle();
        return p;
    }
    static void pick_length(kel_one_check_box* b, int i) {
        b->set_selected(i);
        b->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
};

TEST_F(IicPagesTest, SpeedPresetsAndAnalysisOffOnlyStores) {
    kel_iic_config* p = config();
    iic.set_high_time_min(9e-6, false);
    pick(p->speed, IIC_SPEED_STANDARD); // the same speed again: no presets
    settle();
    EXPECT_DOUBLE_EQ(iic.get_high_time_min(), 9e-6);
    pick(p->speed, IIC_SPEED_FAST);
    pick(p->sda, 2);
    pick(p->screening, IIC_SCREEN_ADDR);
    pick_length(p->address_length, 1);
    settle();
    EXPECT_DOUBLE_EQ(iic.get_high_time_min(), 6e-7);
    EXPECT_EQ(iic.get_sda_source(), 2);
    EXPECT_EQ(iic.get_screening(), IIC_SCREEN_ADDR);
    EXPECT_EQ(iic.get_address_length(), 1);
    EXPECT_EQ(engine.decoder_setups, 0);
    EXPECT_EQ(engine.captures, 0);
}

TEST_F(IicPagesTest, KnobStepsDownFromZeroThroughX) {
    kel_iic_config* p = config();
    analysis_on_running();
    pick(p->screening, IIC_SCREEN_ADDR);
    settle();
    kel_analyze_hex_box* b = p->address->get_box();
    EXPECT_EQ(knob_top_digit(b, 127), "X0");
    EXPECT_EQ(iic.get_address(), 0);
    EXPECT_EQ(knob_top_digit(b, 127), "70");
    EXPECT_EQ(iic.get_address(), 0x70);
}

TEST_F(IicPagesTest, SpeedChangeOnAStoppedRecordEvaluatesOnceOnItsUpdate) {
    kel_iic_config* p = config();
    analysis_on_stopped();
    pick(p->speed, IIC_SPEED_HIGH);
    EXPECT_DOUBLE_EQ(iic.get_high_time_min(), 6e-8);
    EXPECT_EQ(engine.captures, 0);
    settle();
    EXPECT_EQ(engine.captures, 1);
    settle();
    EXPECT_EQ(engine.captures, 1);
    pick(p->scl, 3); // a line change re-applies the decoder on its update
    settle();
    EXPECT_EQ(engine.decoder_setups, 1);
}

TEST_F(IicPagesTest, AddressAcrossItsLengths) {
    kel_iic_config* p = config();
    EXPECT_TRUE(p->address->is_disabled());
    EXPECT_TRUE(p->address_length->is_disabled());
    pick(p->screening, IIC_SCREEN_ADDR_W);
    pick_length(p->address_length, 1);
    settle();
    EXPECT_FALSE(p->address->is_disabled());
    iic.set_address(0x3A5, true);
    settle();
    EXPECT_STREQ(p->address->get_box()->get_text(), "3A5");
    pick_length(p->address_length, 0);
    settle();
    EXPECT_EQ(iic.get_address(), 0x25);
    EXPECT_STREQ(p->address->get_box()->get_text(), "25");
    pick_length(p->address_length, 1);
    settle();
    EXPECT_EQ(iic.get_address(), 0x25);
    EXPECT_STREQ(p->address->get_box()->get_text(), "025");
    const uint8_t typed[2] = {0xFF, 0xFF};
    p->address->set_value(typed);
    p->address->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(iic.get_address(), 0x3FF);
}

TEST_F(IicPagesTest, LimitRules) {
    iic_param_setting* p = limits();
    struct Case {
        const char* what;
        int item;
        double typed;
        double (*stored)();
        double expected;
    };
    const Case cases[] = {
        {"VIH min below half", iic_param_setting::VIH_MIN, 1.0, [] { return IIC_Analyzer::instance()->get_vih_min(); }, 1.65},
        {"VIH min at the level", iic_param_setting::VIH_MIN, 3.3, [] { return IIC_Analyzer::instance()->get_vih_min(); }, 3.299},
        {"VIH max below the level", iic_param_setting::VIH_MAX, 1.0, [] { return IIC_Analyzer::instance()->get_vih_max(); }, 3.301},
        {"VIL max above half", iic_param_setting::VIL_MAX, 2.0, [] { return IIC_Analyzer::instance()->get_vil_max(); }, 1.649},
        {"level above VIH max", iic_param_setting::LEVEL, 5.0, [] { return IIC_Analyzer::instance()->get_level(); }, 3.799},
        {"level below VIH min", iic_param_setting::LEVEL, 1.0, [] { return IIC_Analyzer::instance()->get_level(); }, 2.311},
        {"threshold low near high", iic_param_setting::THRESHOLD_LOW, 75, [] { return (double)IIC_Analyzer::instance()->get_threshold_low(); }, 60},
        {"rise min equal to max", iic_param_setting::RISE_MIN, 1e-6, [] { return IIC_Analyzer::instance()->get_rising_time_min(); }, 1e-6 - 1e-9},
        {"fall max below min", iic_param_setting::FALL_MAX, 0, [] { return IIC_Analyzer::instance()->get_falling_time_max(); }, 1e-9},
    };
    for (const Case& k : cases) {
        iic.load_default_limits();
        settle();
        p->apply(k.item, k.typed);
        settle();
        EXPECT_NEAR(k.stored(), k.expected, 1e-12) << k.what;
    }
    iic.set_threshold_high(80, true);
    p->apply(iic_param_setting::THRESHOLD_LOW, 75);
    EXPECT_FLOAT_EQ(iic.get_threshold_low(), 70);
}

TEST_F(IicPagesTest, LevelChangeByAnyPathCorrectsVihMinAndVilMax) {
    iic_param_setting* p = limits();
    iic.set_level(6.0, true); // as a remote command or a parameter file sets it
    settle();
    EXPECT_NEAR(iic.get_vih_min(), 3.0, 1e-9);
    EXPECT_NEAR(p->box(iic_param_setting::VIH_MIN) ? static_cast<kel_analyze_level*>(p->box(iic_param_setting::VIH_MIN))->spinbox->limits.max_value : 0, 5.999, 1e-9);
    iic.set_level(2.0, true);
    settle();
    EXPECT_NEAR(iic.get_vih_min(), 1.999, 1e-9);
    EXPECT_NEAR(iic.get_vil_max(), 0.99, 1e-9);
    iic.set_level(1.0, true);
    settle();
    EXPECT_NEAR(iic.get_vil_max(), 0.499, 1e-9);
    EXPECT_DOUBLE_EQ(static_cast<kel_analyze_level*>(p->box(iic_param_setting::LEVEL))->get_value(), 1.0);
    // The knob path: one detent on the level box goes through the same rule.
    auto* level = static_cast<kel_analyze_level*>(p->box(iic_param_setting::LEVEL));
    level->set_value(1.0);
    level->spinbox->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    settle();
    EXPECT_GE(iic.get_level(), iic.get_vih_min() + 0.001 - 1e-12);
    p->load_defaults();
    settle();
    EXPECT_DOUBLE_EQ(iic.get_level(), 3.3);
    EXPECT_DOUBLE_EQ(static_cast<kel_analyze_time*>(p->box(iic_param_setting::HIGH_TIME))->get_value(), 4e-6);
}

TEST_F(IicPagesTest, RendersWithoutCutTexts) {
    iic.set_screening(IIC_SCREEN_ADDR, false);
    iic.set_address(0x5A, false);
    kel_iic_config* p = config();
    EXPECT_EQ(cut_labels(p->obj), "");
    EXPECT_FALSE(render_png("timing_iic_config.png").empty());
    p->close();
    settle();
    iic_param_setting* q = limits();
    EXPECT_EQ(cut_labels(q->obj), "");
    EXPECT_FALSE(render_png("timing_iic_param.png").empty());
}

} // namespace
} // namespace osc::test
