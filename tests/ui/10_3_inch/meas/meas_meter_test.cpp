// The counter and voltmeter windows and their result tiles over the simulated FPGA: the
// per-readout controls that follow the edited readout, the totalize and digits rules, the limit
// boxes (visibility, keyboard minimum, unit), and the tiles' visibility, values, units and
// statistics restarts.
#include <memory>
#include <string>

#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/meas/kel_counter_unit.h"
#include "ui/10_3_inch/meas/kel_dvm_unit.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/meas/kel_meas_app.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "ui/10_3_inch/meas/meas_windows.h"
#include "widgets/kel_spinbox_copy.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "ui/10_3_inch/meas/kel_stati_histogram.h"
#include "ui/10_3_inch/meas/kel_stati_trend.h"
#include "widgets/kel_switch.h"
#include "tests/ui/10_3_inch/meas/meas_meter_fixture.h"

namespace osc::test {
namespace {

std::string text_of(kel_label* l) { return lv_label_get_text(l->obj); }

keyboard_limits limits_of(kel_spinbox_copy_title* box) {
    keyboard_limits l;
    box->spinbox->get_input_limits(&l);
    return l;
}

class CounterWindowTest : public MeterUiTest {
protected:
    kel_counter_set* open() {
        kel_counter_set* w = kel_counter_set::new_del_instance(gScreen());
        cycle();
        return w;
    }
    void flip(kel_switch* s) {
        s->set_checked(!s->is_checked());
        lv_event_send(s->obj, LV_EVENT_VALUE_CHANGED, nullptr);
        cycle();
    }
};

TEST_F(CounterWindowTest, ChoosingReadoutThreeRebindsTheSwitchAndTheModeSelector) {
    kel_counter_set* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(lv_label_get_text(w->get_title_label()->obj), "Counter");
    pick(w->readout_box, 3);
    EXPECT_EQ(counter().get_src(), 3);
    EXPECT_EQ(w->readout, 3);
    flip(w->dis_switch);
    for (int i = 0; i < kel_counter_control::kReadouts; i++)
        EXPECT_EQ(counter().get_dis_switch(i), i == 3 ? 1 : 0) << "readout " << i;
    choose(w->mode_box, kel_counter_control::kPeriod);
    for (int i = 0; i < kel_counter_control::kReadouts; i++)
        EXPECT_EQ(counter().get_mode(i), i == 3 ? kel_counter_control::kPeriod : kel_counter_control::kFrequency);
    // A change from elsewhere reaches the rebuilt controls.
    counter().set_dis_switch(3, false, true);
    cycle();
    EXPECT_FALSE(w->dis_switch->is_checked());
    EXPECT_EQ(kel_counter_set::new_del_instance(gScreen()), nullptr) << "a second call closes the window";
    cycle();
    EXPECT_EQ(kel_counter_set::get_instance(), nullptr);
}

TEST_F(CounterWindowTest, TotalizeShowsTheClearButtonAndTheDigitsStopAtThreeAndSix) {
    kel_counter_set* w = open();
    EXPECT_TRUE(hidden(w->clear_btn));
    EXPECT_FALSE(hidden(w->digits_box));
    choose(w->mode_box, kel_counter_control::kTotalize);
    EXPECT_FALSE(hidden(w->clear_btn));
    EXPECT_TRUE(hidden(w->digits_box));
    choose(w->mode_box, kel_counter_control::kFrequency);
    EXPECT_TRUE(hidden(w->clear_btn));

    struct Step {
        std::uint8_t from;
        std::uint32_t key;
        std::uint8_t to;
    };
    for (const Step& s : {Step{6, KAE_KEY_KNOB_A_RIGHT, 6}, Step{5, KAE_KEY_KNOB_A_RIGHT, 6},
                          Step{3, KAE_KEY_KNOB_A_LEFT, 3}, Step{4, KAE_KEY_KNOB_A_LEFT, 3}}) {
        counter().set_effective_digits(s.from, true);
        cycle();
        turn(w->digits_box, s.key);
        EXPECT_EQ(counter().get_effective_digits(), s.to) << "from " << (int)s.from;
        EXPECT_EQ(std::string(w->digits_box->get_text()), std::to_string(s.to));
    }
}

class CounterTileTest : public MeterUiTest {
protected:
    kel_counter_unit* tile(std::uint8_t readout) {
        auto* t = new kel_counter_unit(gScreen(), readout);
        cycle();
        return t;
    }
};

TEST_F(CounterTileTest, AReadoutSwitchedOnShowsItsTileAndTurnsTheResultAreaOn) {
    m().set_meas_is_on(false, true);
    kel_counter_unit* t = tile(1);
    EXPECT_TRUE(hidden(t));
    counter().set_dis_switch(1, true, true);
    settle();
    EXPECT_FALSE(hidden(t));
    EXPECT_TRUE(m().get_meas_is_on());
    EXPECT_EQ(text_of(t->src1_label), "C2");
    EXPECT_EQ(text_of(t->name_label), "Frequency");
    EXPECT_EQ(t->get_title(), "Counter - Frequency");
    t->close();
}

TEST_F(CounterTileTest, TheHeaderShowsTheWholeTitleWhereItFitsElseTheModeNameStandingStill) {
    kel_counter_unit* t = tile(0);
    counter().set_dis_switch(0, true, true);
    settle();
    struct Case {
        int16_t width; // 0: the room the source label leaves
        const char* text;
    };
    for (const Case& c : {Case{0, "Frequency"}, Case{300, "Counter - Frequency"}}) {
        if (c.width)
            t->name_label->set_width(c.width);
        t->update_title();
        EXPECT_EQ(text_of(t->name_label), c.text) << "width " << c.width;
        lv_obj_update_layout(t->obj);
        EXPECT_LE(t->name_label->get_text_width(), lv_obj_get_content_width(t->name_label->obj))
            << c.text << ": the header's text stands still";
        EXPECT_EQ(t->histogram->get_source_info().title, "Counter - Frequency") << "the miniatures keep the title";
    }
    t->close();
}

TEST_F(CounterTileTest, WithoutAValidResultFrequencyReadsBelowTwoHertzTheOthersDashes) {
    kel_counter_unit* t = tile(2);
    struct Case {
        std::uint8_t mode;
        const char* text;
    };
    counter().set_dis_switch(2, true, true);
    for (const Case& c : {Case{0, "<2Hz"}, Case{1, "---"}, Case{2, "---"}}) {
        counter().set_mode(2, c.mode, true);
        counter().set_disp_count(counter().get_disp_count() + 1, true);
        cycle();
        EXPECT_EQ(text_of(t->value_label), c.text) << "mode " << (int)c.mode;
    }
    t->close();
}

TEST_F(CounterTileTest, AValidFrequencyReadsInHertzWithItsUnitOnTheMiniatures) {
    kel_counter_unit* t = tile(0);
    counter().set_dis_switch(0, true, true);
    counter().update();
    cycle();
    EXPECT_EQ(text_of(t->value_label), "1.0000kHz");
    EXPECT_EQ(t->histogram->get_source_info().unit_text, "Hz");
    counter().set_mode(0, kel_counter_control::kPeriod, true);
    cycle();
    EXPECT_EQ(t->trend->get_source_info().unit_text, "s");
    EXPECT_EQ(text_of(t->name_label), "Period");
    EXPECT_EQ(t->trend->get_source_info().title, "Counter - Period");
    t->close();
}

TEST_F(CounterTileTest, OnlyTheTriggerReadoutRestartsWhenTheTriggerSourceChanges) {
    kel_counter_unit* trig = tile(kel_counter_control::kTriggerReadout);
    kel_counter_unit* ch1 = tile(0);
    EXPECT_EQ(text_of(trig->src1_label), "Trig");
    counter().set_dis_switch(0, true, true);
    counter().set_dis_switch(kel_counter_control::kTriggerReadout, true, true);
    counter().update();
    ASSERT_GT(counter().get_readout(0).statistics.count, 0);
    ASSERT_GT(counter().get_readout(kel_counter_control::kTriggerReadout).statistics.count, 0);
    get_trigger_controller()->set_trigger_src(0, 0, 1, true);
    cycle();
    EXPECT_EQ(counter().get_readout(kel_counter_control::kTriggerReadout).statistics.count, 0);
    EXPECT_GT(counter().get_readout(0).statistics.count, 0);
    trig->close();
    ch1->close();
}

TEST_F(CounterTileTest, ClicksOpenTheWindowOnTheTilesReadoutAndCloseItAgainDeleteSwitchesOff) {
    kel_counter_unit* t = tile(2);
    counter().set_dis_switch(2, true, true);
    cycle();
    t->click_handle();
    cycle();
    ASSERT_NE(kel_counter_set::get_instance(), nullptr);
    EXPECT_EQ(kel_counter_set::get_instance()->readout, 2);
    t->click_handle();
    cycle();
    EXPECT_EQ(kel_counter_set::get_instance(), nullptr);
    t->delete_handle();
    cycle();
    EXPECT_EQ(counter().get_dis_switch(2), 0);
    EXPECT_TRUE(hidden(t));
    t->close();
}

class DvmWindowTest : public MeterUiTest {
protected:
    kel_dvm_set* open() {
        kel_dvm_set* w = kel_dvm_set::new_del_instance(gScreen());
        cycle();
        return w;
    }
};

TEST_F(DvmWindowTest, TheLimitConditionShowsTheLimitBoxesItNeeds) {
    kel_dvm_set* w = open();
    struct Case {
        int condition;
        bool upper, lower;
    };
    for (const Case& c : {Case{2, true, false}, Case{3, false, true}, Case{0, true, true}, Case{1, true, true}}) {
        pick(w->condition_box, c.condition);
        EXPECT_EQ(dvm().get_limit_condition(), c.condition);
        EXPECT_EQ(!hidden(w->upper_box), c.upper) << "condition " << c.condition;
        EXPECT_EQ(!hidden(w->lower_box), c.lower) << "condition " << c.condition;
    }
}

// A selector's choice is read whole: its text ends before the selector's drop-down arrow, for
// every choice ("Below upper" is the longest of the limit conditions) and whichever way it was
// set (the user's pick, the cell from elsewhere).
TEST_F(DvmWindowTest, EverySelectorChoiceStaysClearOfItsArrow) {
    kel_dvm_set* w = open();
    for (kel_drop_btn_title* box : {w->condition_box, w->polarity_box, w->readout_box}) {
        for (int i = 0; i < box->get_count(); ++i) {
            pick(box, i);
            lv_obj_update_layout(box->obj);
            kel_drop_btn* b = box->get_drop_btn();
            ASSERT_NE(b->label, nullptr);
            const int text_right = b->label->obj->coords.x1 + b->get_text_width() - 1;
            EXPECT_LT(text_right, b->arrow->obj->coords.x1) << box->get_text(i);
            EXPECT_LE(b->obj->coords.x2, w->obj->coords.x2) << box->get_text(i) << ": inside the window";
        }
    }
    dvm().set_limit_condition(2, true);
    cycle();
    lv_obj_update_layout(w->condition_box->obj);
    kel_drop_btn* b = w->condition_box->get_drop_btn();
    EXPECT_LT(b->label->obj->coords.x1 + b->get_text_width() - 1, b->arrow->obj->coords.x1) << "set from the cell";
}

TEST_F(DvmWindowTest, TheKeyboardMinimumFollowsTheEditedReadoutsMode) {
    kel_dvm_set* w = open();
    EXPECT_DOUBLE_EQ(limits_of(w->upper_box).min_value, -500);
    EXPECT_DOUBLE_EQ(limits_of(w->lower_box).min_value, -500);
    for (int mode : {1, 2}) {
        choose(w->mode_box, mode);
        EXPECT_DOUBLE_EQ(limits_of(w->upper_box).min_value, 0) << "mode " << mode;
        EXPECT_DOUBLE_EQ(limits_of(w->lower_box).min_value, 0) << "mode " << mode;
    }
    // Another readout in DC: the minimum follows it, then its own mode change.
    pick(w->readout_box, 2);
    EXPECT_EQ(w->readout, 2);
    EXPECT_DOUBLE_EQ(limits_of(w->lower_box).min_value, -500);
    choose(w->mode_box, 1);
    EXPECT_EQ(dvm().get_mode(2), 1);
    EXPECT_DOUBLE_EQ(limits_of(w->lower_box).min_value, 0);
    choose(w->mode_box, 0);
    EXPECT_DOUBLE_EQ(limits_of(w->upper_box).min_value, -500);
}

TEST_F(DvmWindowTest, AnUpperLimitAtOrBelowTheLowerPushesTheLowerBelowIt) {
    kel_dvm_set* w = open();
    dvm().set_lower_limit(true, 2);
    cycle();
    type_value(w->upper_box->spinbox, 1.5);
    EXPECT_DOUBLE_EQ(dvm().get_upper_limit(), 1.5);
    EXPECT_NEAR(dvm().get_lower_limit(), 1.4, 1e-9);
    EXPECT_NEAR(w->lower_box->get_value(), 1.4, 1e-9) << "the box shows the corrected cell";
}

TEST_F(DvmWindowTest, AUnitChangeOfTheEditedChannelRelabelsBothLimitBoxes) {
    kel_dvm_set* w = open();
    pick(w->readout_box, 3);
    EXPECT_EQ(w->upper_box->spinbox->kind, 4);
    channel(3, 1000, 1);  // CH4 now in amperes
    get_y_controller()->get_model(3)->set_unit(1, true);
    cycle();
    EXPECT_EQ(w->upper_box->spinbox->kind, 18);
    EXPECT_EQ(w->lower_box->spinbox->kind, 18);
    EXPECT_EQ(kel_dvm_set::limit_unit_kind(0), 6);
    EXPECT_EQ(kel_dvm_set::limit_unit_kind(16), 5);
    EXPECT_EQ(kel_dvm_set::limit_unit_kind(21), 4);
}

TEST_F(DvmWindowTest, ACurrentProbeReadoutShowsItsValueAndItsMiniaturesInAmperes) {
    channel(0, 1000, 1);
    rig().code = [](int) { return 2048.0 + 500; };
    auto* t = new kel_dvm_unit(gScreen(), 0);
    dvm().set_dis_switch(0, true, true);
    dvm().update();
    cycle();
    const std::string v = text_of(t->value_label);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.back(), 'A') << v;
    EXPECT_EQ(t->histogram->get_source_info().unit_text, "A") << "the miniatures take the channel's unit";
    EXPECT_EQ(text_of(t->name_label), "DC");
    EXPECT_EQ(t->get_title(), "Voltmeter - DC");
    t->close();
}

TEST_F(DvmWindowTest, EachModeNameStandsStillInTheTileHeaderTheLongestInASmallerFont) {
    auto* t = new kel_dvm_unit(gScreen(), 0);
    dvm().set_dis_switch(0, true, true);
    struct Case {
        std::uint8_t mode;
        const char* text;
        bool smaller;
    };
    for (const Case& c : {Case{2, "DC+AC RMS", true}, Case{1, "AC RMS", false}, Case{0, "DC", false}}) {
        dvm().set_mode(0, c.mode, true);
        cycle();
        EXPECT_EQ(text_of(t->name_label), c.text);
        lv_obj_update_layout(t->obj);
        EXPECT_LE(t->name_label->get_text_width(), lv_obj_get_content_width(t->name_label->obj))
            << c.text << ": the header's text stands still";
        const lv_font_t* f = lv_obj_get_style_text_font(t->name_label->obj, LV_PART_MAIN);
        EXPECT_EQ(f != lv_obj_get_style_text_font(t->src1_label->obj, LV_PART_MAIN), c.smaller) << c.text;
    }
    t->close();
}

} // namespace
} // namespace osc::test

namespace osc::test {
namespace {

class MeasMenuWiringTest : public MeterUiTest {
protected:
    void SetUp() override {
        MeterUiTest::SetUp();
        connect_meas_windows();
    }
    void TearDown() override {
        if (kel_meas_app::get_instance())
            kel_meas_app::new_del_instance(gScreen());
        cycle();
        get_meas_app_links() = meas_app_links{};
        get_main_screen_parts().meas = meas_screen_parts{};
        MeterUiTest::TearDown();
    }
};

TEST_F(MeasMenuWiringTest, TheMeasureApplicationTogglesTheMenuWhichReachesTheMeterWindows) {
    auto& app = get_main_screen_parts().meas.toggle_measure;
    ASSERT_TRUE(app);
    app();
    cycle();
    kel_meas_app* w = kel_meas_app::get_instance();
    ASSERT_NE(w, nullptr);
    tap_obj(w->buttons[kel_meas_app::kCounter]);
    cycle();
    EXPECT_NE(kel_counter_set::get_instance(), nullptr);
    kel_meas_app::new_del_instance(gScreen());
    cycle();
    w = kel_meas_app::get_instance();
    ASSERT_NE(w, nullptr) << "the counter window does not coexist; the menu opened again";
    tap_obj(w->buttons[kel_meas_app::kDvm]);
    cycle();
    EXPECT_NE(kel_dvm_set::get_instance(), nullptr);
    EXPECT_EQ(kel_counter_set::get_instance(), nullptr);
    app();
    cycle();
    ASSERT_NE(kel_meas_app::get_instance(), nullptr);
    app();
    cycle();
    EXPECT_EQ(kel_meas_app::get_instance(), nullptr) << "a second use closes the menu";
}

TEST_F(MeasMenuWiringTest, ClearAllLeavesNoItemAndNoReadoutOn) {
    m().set_meas_is_on(true, true);
    for (std::uint8_t item : {0, 1, 2})
        m().add_item(item, 0, 0);
    counter().set_dis_switch(0, true, true);
    counter().set_dis_switch(kel_counter_control::kTriggerReadout, true, true);
    dvm().set_dis_switch(2, true, true);
    ASSERT_EQ(counter().get_counter_open_num(), 2);
    ASSERT_EQ(dvm().get_dvm_open_num(), 1);
    kel_meas_app::new_del_instance(gScreen());
    cycle();
    tap_obj(kel_meas_app::get_instance()->buttons[kel_meas_app::kClear]);
    cycle();
    EXPECT_TRUE(m().get_item_list().empty());
    EXPECT_EQ(counter().get_counter_open_num(), 0);
    EXPECT_EQ(dvm().get_dvm_open_num(), 0);
}

} // namespace
} // namespace osc::test
