// The level and time boxes of the limit pages: one detent at the finest digit, the digit
// range, and how set_range moves the keyboard limits and default.
#include "ui/10_3_inch/timing_analyze/kel_analyze_level.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_time.h"
#include "widgets/kel_spinbox_copy.h"
#include "widgets/knob_keys.h"
#include "tests/ui/10_3_inch/timing_analyze/timing_ui_fixture.h"

namespace osc::test {
namespace {

using AnalyzeBoxesTest = TimingUiTest;

TEST_F(AnalyzeBoxesTest, FinestDetentIsOneNanosecondAndOneMillivolt) {
    auto* t = new kel_analyze_time(host, "t", 0, 1e-6, 1e-9, 1);
    auto* l = new kel_analyze_level(host, "v", 0, 3.3, 0.01, 1010);
    t->set_value(1e-6);
    l->set_value(3.3);
    t->spinbox->send_event(LV_EVENT_CLICKED, nullptr);
    t->set_sel_bit(-9);
    knob(t->spinbox, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_NEAR(t->get_value(), 1e-6 + 1e-9, 1e-15);
    l->spinbox->send_event(LV_EVENT_CLICKED, nullptr);
    l->set_sel_bit(-3);
    knob(l->spinbox, KAE_KEY_KNOB_A_LEFT);
    EXPECT_NEAR(l->get_value(), 3.299, 1e-9);
}

TEST_F(AnalyzeBoxesTest, TimeDigitStaysBetweenTenSecondsAndOneNanosecond) {
    auto* t = new kel_analyze_time(host, "t", 0, 1e-6, 1e-9, 1);
    t->set_value(1e-6);
    t->spinbox->send_event(LV_EVENT_CLICKED, nullptr);
    for (int i = 0; i < 20; i++)
        knob(t->spinbox, KAE_KEY_KNOB_B_LEFT);
    EXPECT_EQ(t->get_sel_bit(), 1);
    for (int i = 0; i < 20; i++)
        knob(t->spinbox, KAE_KEY_KNOB_B_RIGHT);
    EXPECT_EQ(t->get_sel_bit(), -9);
}

TEST_F(AnalyzeBoxesTest, SetRangeMovesTheTimeDefaultButNotTheLevelDefault) {
    auto* t = new kel_analyze_time(host, "t", 0, 4e-6, 1e-9, 1);
    t->set_range(1e-6, 1e-9);
    EXPECT_DOUBLE_EQ(t->get_default(), 1e-6);
    EXPECT_DOUBLE_EQ(t->spinbox->limits.def_value, 1e-6);
    EXPECT_DOUBLE_EQ(t->spinbox->limits.max_value, 1e-6);
    t->set_range(1, 2e-6);
    EXPECT_DOUBLE_EQ(t->get_default(), 2e-6);

    auto* l = new kel_analyze_level(host, "v", 0, 3.3, 0.01, 1010);
    l->set_range(1.0, 0.5);
    EXPECT_DOUBLE_EQ(l->get_limits().def_value, 3.3);
    EXPECT_DOUBLE_EQ(l->spinbox->limits.def_value, 3.3);
    EXPECT_DOUBLE_EQ(l->spinbox->limits.max_value, 1.0);
    EXPECT_DOUBLE_EQ(l->spinbox->limits.min_value, 0.5);
}

} // namespace
} // namespace osc::test
