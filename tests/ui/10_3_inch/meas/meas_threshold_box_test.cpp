// The threshold level boxes: percent boxes cascading through the model and redrawing from
// their own update events, the knob limits, keyboard entries, the absolute step and the probe
// unit following an open box.
#include <string>

#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/meas/kel_meas_set_threshold_percent.h"
#include "ui/10_3_inch/meas/kel_meas_set_threshold_value.h"
#include "tests/ui/10_3_inch/meas/meas_ui_fixture.h"

namespace osc::test {
namespace {

using Percent = kel_meas_set_threshold_percent;
using Value = kel_meas_set_threshold_value;

struct PercentBoxes {
    Percent* box[3];
    explicit PercentBoxes(std::uint8_t src) {
        for (std::uint8_t l = 0; l < 3; l++)
            box[l] = new Percent(gScreen(), "level", 0, src, l);
    }
};

std::string text_of(kel_knob_box* b) { return b->get_text() ? b->get_text() : ""; }

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(MeasUiTest, PercentHighSevenPushesMiddleAndLowAndEveryBoxRedrawsFromItsOwnUpdate) {
    PercentBoxes b(0);
    EXPECT_EQ(text_of(b.box[0]), "90 %");
    EXPECT_EQ(text_of(b.box[1]), "50 %");
    EXPECT_EQ(text_of(b.box[2]), "10 %");
    type_value(b.box[0]->edit, 7);
    EXPECT_EQ(m().get_threshold_percent_high(0), 7);
    EXPECT_EQ(m().get_threshold_percent_mid(0), 6);
    EXPECT_EQ(m().get_threshold_percent_low(0), 5);
    EXPECT_EQ(text_of(b.box[0]), "7 %");
    EXPECT_EQ(text_of(b.box[1]), "6 %") << "the middle box heard its own cell";
    EXPECT_EQ(text_of(b.box[2]), "5 %") << "the low box heard its own cell";

    // A remote change reaches the box through the queue, not by a call.
    m().set_threshold_percent_mid(0, 40, true);
    EXPECT_EQ(text_of(b.box[1]), "6 %") << "nothing before the UI pass";
    cycle();
    EXPECT_EQ(text_of(b.box[1]), "40 %");
    EXPECT_EQ(text_of(b.box[0]), "41 %");
}

TEST_F(MeasUiTest, PercentKnobStopsAtNinetyFiveAndFiveAndAPressChangesNothing) {
    PercentBoxes b(1);
    m().set_threshold_percent_high(1, 94, true);
    cycle();
    turn(b.box[0], KAE_KEY_KNOB_A_RIGHT);
    turn(b.box[0], KAE_KEY_KNOB_A_RIGHT);
    turn(b.box[0], KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(m().get_threshold_percent_high(1), 95);
    EXPECT_EQ(text_of(b.box[0]), "95 %");
    m().set_threshold_percent_low(1, 6, true);
    cycle();
    turn(b.box[2], KAE_KEY_KNOB_A_LEFT);
    turn(b.box[2], KAE_KEY_KNOB_A_LEFT);
    EXPECT_EQ(m().get_threshold_percent_low(1), 5);
    EXPECT_EQ(text_of(b.box[2]), "5 %");
    turn(b.box[1], KAE_KEY_KNOB_A_PRESS);
    EXPECT_EQ(m().get_threshold_percent_mid(1), 50);
    turn(b.box[1], KAE_KEY_KNOB_A_LEFT);
    EXPECT_EQ(m().get_threshold_percent_mid(1), 49);
    EXPECT_EQ(m().get_threshold_percent_high(0), 90) << "other sources keep their levels";
}

TEST_F(MeasUiTest, PercentKeyboardDropsTheFraction) {
    PercentBoxes b(0);
    type_value(b.box[1]->edit, 42.9);
    EXPECT_EQ(m().get_threshold_percent_mid(0), 42);
    EXPECT_EQ(text_of(b.box[1]), "42 %");
    type_value(b.box[1]->edit, 300.0);
    EXPECT_EQ(m().get_threshold_percent_mid(0), 94) << "held at the cell's maximum, not wrapped to a byte";
    type_value(b.box[2]->edit, -4.0);
    EXPECT_EQ(m().get_threshold_percent_low(0), 5);
}

TEST_F(MeasUiTest, PercentKeyboardOffersTheLevelsLimits) {
    PercentBoxes b(0);
    keyboard_limits l;
    b.box[0]->edit->get_input_limits(&l);
    EXPECT_EQ(l.type, 3);
    EXPECT_DOUBLE_EQ(l.def_value, 90);
    EXPECT_DOUBLE_EQ(l.max_value, 95);
    EXPECT_DOUBLE_EQ(l.min_value, 7);
    b.box[2]->edit->get_input_limits(&l);
    EXPECT_DOUBLE_EQ(l.max_value, 93);
    EXPECT_DOUBLE_EQ(l.min_value, 5);
}

TEST_F(MeasUiTest, AbsoluteStepIsNeverBelowAFiveHundredthOfTheScale) {
    struct Case {
        const char* name;
        double mv_per_div;
        float probe;
        double from;
        std::uint32_t key;
        double to;
    };
    // 100 V/div (10 V with a x10 probe): the position step 0.2 beats the tenth of the unity
    // multiplier (0.1). 1 V/div: a level of 1.5 shown in units steps by 0.1. 1 mV/div: 0.5 shows
    // as 500m, whose tenth of a milli is 0.0001.
    for (const Case& c : {Case{"coarse scale", 10000.0, 10, 1.5, KAE_KEY_KNOB_A_RIGHT, 1.7},
                          Case{"unity", 1000.0, 1, 1.5, KAE_KEY_KNOB_A_LEFT, 1.4},
                          Case{"milli", 1.0, 1, 0.5, KAE_KEY_KNOB_A_RIGHT, 0.5001}}) {
        channel(0, c.mv_per_div, 0, c.probe);
        m().set_threshold_value_low(0, -1e5, true);
        m().set_threshold_value_mid(0, -1e4, true);
        m().set_threshold_value_high(0, c.from, true);
        auto* box = new Value(gScreen(), "High", 0, 0, 0);
        cycle();
        const double scale = get_y_controller()->get_scale_value(0);
        turn(box, c.key);
        const double moved = m().get_threshold_value_high(0) - c.from;
        EXPECT_NEAR(m().get_threshold_value_high(0), c.to, 1e-9) << c.name;
        EXPECT_GE(std::abs(moved) + 1e-12, scale / 500) << c.name;
        EXPECT_GE(std::abs(moved) + 1e-12, 0.0001) << c.name;
        box->close();
        cycle();
    }
}

TEST_F(MeasUiTest, AbsoluteBoxShowsTheLevelWithTheSourceUnitAndTakesTypedValues) {
    auto* box = new Value(gScreen(), "Mid", 0, 2, 1);
    m().set_threshold_value_mid(2, 0.25, true);
    cycle();
    EXPECT_EQ(text_of(box), "250.00mV") << "4 decimals, 5 significant digits";
    type_value(box->edit, 1.23456789);
    EXPECT_DOUBLE_EQ(m().get_threshold_value_mid(2), 1.2346) << "stored as the window shows it";
    EXPECT_EQ(text_of(box), "1.2346V");
    EXPECT_GT(m().get_threshold_value_high(2), 1.2346) << "the cascade pushed the high level";
    keyboard_limits l;
    box->edit->get_input_limits(&l);
    EXPECT_EQ(l.type, 7);
    EXPECT_DOUBLE_EQ(l.max_value, 1900000);
    EXPECT_DOUBLE_EQ(l.min_value, -1900000);
    turn(box, KAE_KEY_KNOB_A_PRESS);
    EXPECT_DOUBLE_EQ(m().get_threshold_value_mid(2), 1.2346) << "a press changes nothing";
}

TEST_F(MeasUiTest, ProbeUnitChangeRelabelsOpenAbsoluteBoxesAndTheirKeyboard) {
    auto* high = new Value(gScreen(), "High", 0, 1, 0);
    auto* low = new Value(gScreen(), "Low", 0, 1, 2);
    auto* other = new Value(gScreen(), "High", 0, 0, 0);
    cycle();
    EXPECT_TRUE(ends_with(text_of(high), "V")) << text_of(high);
    EXPECT_EQ(high->keyboard_unit(), 3);
    get_y_controller()->get_model(1)->set_unit(1, true);  // CH2 becomes an ampere probe
    cycle();
    EXPECT_TRUE(ends_with(text_of(high), "A")) << text_of(high);
    EXPECT_TRUE(ends_with(text_of(low), "A")) << text_of(low);
    EXPECT_EQ(high->keyboard_unit(), 12);
    EXPECT_EQ(high->edit->get_input_unit(), 12) << "the keyboard offers amperes";
    EXPECT_TRUE(ends_with(text_of(other), "V")) << "CH1's box keeps its unit";
}

} // namespace
} // namespace osc::test
