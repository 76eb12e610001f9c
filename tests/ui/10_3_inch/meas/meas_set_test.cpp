// The advanced measurement settings window: the threshold source in both modes, the reset of
// the shown source, the unlimited statistics, the amplitude methods with their picture, the
// statistics count knob, the two tabs whatever the texts say, and the exclusion against the
// per-item window.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_checkbox.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "ui/10_3_inch/meas/kel_meas_cell_check_box.h"
#include "ui/10_3_inch/meas/kel_meas_cell_spinbox.h"
#include "ui/10_3_inch/meas/kel_meas_set.h"
#include "ui/10_3_inch/meas/kel_meas_set_item.h"
#include "ui/10_3_inch/meas/kel_meas_set_item_rms_unit.h"
#include "ui/10_3_inch/meas/kel_meas_set_threshold_percent.h"
#include "ui/10_3_inch/meas/kel_meas_set_threshold_value.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_spinbox_copy.h"
#include "widgets/kel_switch.h"
#include "widgets/kel_tabview.h"
#include "tests/ui/10_3_inch/meas/meas_ui_fixture.h"

namespace osc::test {
namespace {

namespace fs = std::filesystem;

class MeasSetTest : public MeasUiTest {
protected:
    void TearDown() override {
        if (kel_meas_set::get_instance())
            kel_meas_set::new_del_instance(gScreen());
        if (kel_meas_set_item::get_instance())
            kel_meas_set_item::new_del_instance(gScreen(), 0);
        for (auto* d : std::vector<kel_meas_set_item_rms_unit*>(kel_meas_set_item_rms_unit::instances))
            d->close();
        MeasUiTest::TearDown();
    }
    kel_meas_set* open() {
        kel_meas_set::new_del_instance(gScreen());
        cycle();
        return kel_meas_set::get_instance();
    }
    void choose(kel_one_check_box* box, int i) {
        box->btns->set_selected(i);
        lv_event_send(box->btns->obj, LV_EVENT_VALUE_CHANGED, nullptr);
        cycle();
    }
    void pick_source(kel_meas_set* w, int s) {
        w->threshold_src_box->set_selected(s);
        lv_event_send(w->threshold_src_box->obj, LV_EVENT_VALUE_CHANGED, nullptr);
        cycle();
    }
    static bool shown(kel_obj* o) { return o && o->obj && !o->has_flag(LV_OBJ_FLAG_HIDDEN); }
    std::string menu_path() {
        for (auto& e : fs::recursive_directory_iterator(root.path()))
            if (e.path().filename() == "Menu.txt" && e.path().parent_path().filename() == "LNG_00")
                return e.path().string();
        return "";
    }
};

TEST_F(MeasSetTest, ThresholdSourceTwoEditsC3InBothModes) {
    m().set_threshold_src(2, false);
    kel_meas_set* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->threshold_src, 2);
    EXPECT_EQ(w->threshold_src_box->get_selected(), 2);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(w->percent_boxes[i]->get_src(), 2);
        EXPECT_EQ(w->value_boxes[i]->get_src(), 2);
        EXPECT_TRUE(shown(w->percent_boxes[i])) << "percent mode";
        EXPECT_FALSE(shown(w->value_boxes[i]));
    }
    choose(w->threshold_type_box, 1);
    EXPECT_EQ(m().get_threshold_type(), 1);
    for (int i = 0; i < 3; i++) {
        EXPECT_FALSE(shown(w->percent_boxes[i]));
        EXPECT_TRUE(shown(w->value_boxes[i])) << "absolute mode";
    }
    turn(w->value_boxes[1], KAE_KEY_KNOB_A_RIGHT);
    EXPECT_DOUBLE_EQ(m().get_threshold_value_mid(2), 0.1) << "the shown box edits C3";
    EXPECT_DOUBLE_EQ(m().get_threshold_value_mid(0), 0) << "C1 unchanged";

    pick_source(w, 3);
    EXPECT_EQ(m().get_threshold_src(), 3);
    EXPECT_EQ(w->value_boxes[0]->get_src(), 3) << "rebuilt for the new source";
    EXPECT_TRUE(shown(w->value_boxes[0]));
    choose(w->threshold_type_box, 0);
    turn(w->percent_boxes[0], KAE_KEY_KNOB_A_LEFT);
    EXPECT_EQ(m().get_threshold_percent_high(3), 89);
    EXPECT_EQ(m().get_threshold_percent_high(2), 90);

    m().set_threshold_src(1, true);  // remote
    cycle();
    EXPECT_EQ(w->threshold_src_box->get_selected(), 1);
    EXPECT_EQ(w->percent_boxes[2]->get_src(), 1);
}

TEST_F(MeasSetTest, ResetRestoresNinetyFiftyTenOfTheShownSourceOnly) {
    for (std::uint8_t s : {0, 1}) {
        m().set_threshold_percent_low(s, 30, false);
        m().set_threshold_percent_mid(s, 60, false);
        m().set_threshold_percent_high(s, 70, false);
    }
    m().set_threshold_src(1, false);
    kel_meas_set* w = open();
    tap_obj(w->reset_btn);
    cycle();
    EXPECT_EQ(m().get_threshold_percent_high(1), 90);
    EXPECT_EQ(m().get_threshold_percent_mid(1), 50);
    EXPECT_EQ(m().get_threshold_percent_low(1), 10);
    EXPECT_STREQ(w->percent_boxes[0]->get_text(), "90 %");
    EXPECT_EQ(m().get_threshold_percent_high(0), 70) << "C1 keeps its levels";
    EXPECT_EQ(m().get_threshold_percent_low(0), 30);
}

TEST_F(MeasSetTest, UnlimitedDisablesTheCountBoxWhichKeepsItsValue) {
    m().set_stati_max_count(250, false);
    kel_meas_set* w = open();
    EXPECT_STREQ(w->stati_count_box->get_text(), "250");
    EXPECT_FALSE(w->stati_count_box->is_disabled());
    tap_obj(w->stati_unlimit_box->btn);
    cycle();
    EXPECT_TRUE(m().get_stati_unlimit());
    EXPECT_TRUE(w->stati_unlimit_box->is_checked());
    EXPECT_TRUE(w->stati_count_box->is_disabled());
    EXPECT_EQ(m().get_stati_max_count(), 250);
    tap_obj(w->stati_unlimit_box->btn);
    cycle();
    EXPECT_FALSE(m().get_stati_unlimit());
    EXPECT_FALSE(w->stati_count_box->is_disabled());
    EXPECT_STREQ(w->stati_count_box->get_text(), "250");
}

TEST_F(MeasSetTest, AmplitudeMethodZeroHidesTopAndBaseAndThePictureFollowsTheMethods) {
    m().set_top_method(1, false);
    m().set_base_method(1, false);
    kel_meas_set* w = open();
    EXPECT_FALSE(shown(w->top_method_box));
    EXPECT_FALSE(shown(w->base_method_box));
    EXPECT_NE(w->threshold_picture_path().find("threshold_normal.png"), std::string::npos)
        << "normal whatever the methods hold";
    choose(w->ampl_method_box, 1);
    EXPECT_TRUE(shown(w->top_method_box));
    EXPECT_TRUE(shown(w->base_method_box));
    EXPECT_NE(w->threshold_picture_path().find("threshold_both.png"), std::string::npos);
    choose(w->top_method_box, 0);
    EXPECT_NE(w->threshold_picture_path().find("threshold_lower.png"), std::string::npos);
    choose(w->base_method_box, 0);
    EXPECT_NE(w->threshold_picture_path().find("threshold_normal.png"), std::string::npos);
    choose(w->top_method_box, 1);
    EXPECT_NE(w->threshold_picture_path().find("threshold_upper.png"), std::string::npos);
    ASSERT_NE(w->threshold_picture->data, nullptr);
    EXPECT_TRUE(w->threshold_picture->data->valid()) << "the generated picture was found";
}

TEST_F(MeasSetTest, CountKnobStopsAtTenAndTenThousandAndAPressAddsOne) {
    kel_meas_set* w = open();
    m().set_stati_max_count(11, true);
    cycle();
    turn(w->stati_count_box, KAE_KEY_KNOB_A_LEFT);
    turn(w->stati_count_box, KAE_KEY_KNOB_A_LEFT);
    EXPECT_EQ(m().get_stati_max_count(), 10);
    EXPECT_STREQ(w->stati_count_box->get_text(), "10");
    turn(w->stati_count_box, KAE_KEY_KNOB_A_PRESS);
    EXPECT_EQ(m().get_stati_max_count(), 11);
    m().set_stati_max_count(9999, true);
    cycle();
    turn(w->stati_count_box, KAE_KEY_KNOB_A_RIGHT);
    turn(w->stati_count_box, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(m().get_stati_max_count(), 10000);
    EXPECT_STREQ(w->stati_count_box->get_text(), "10000");
    type_value(w->stati_count_box->edit, 123.7);
    EXPECT_EQ(m().get_stati_max_count(), 123);
}

TEST_F(MeasSetTest, AreaIndicatorAndItemControlsWriteTheirCells) {
    kel_meas_set* w = open();
    choose(w->meas_area_box, 1);
    EXPECT_EQ(m().get_meas_area(), 1);
    tap_obj(w->indicator_switch->btn);
    cycle();
    EXPECT_TRUE(m().get_indicator_switch());
    m().set_indicator_switch(false, true);
    cycle();
    EXPECT_FALSE(w->indicator_switch->is_checked());
    // Tab 1 holds the per-item settings: dBm asks first here too.
    choose(w->rms_unit_box, 1);
    EXPECT_EQ(kel_meas_set_item_rms_unit::instances.size(), 1u);
    EXPECT_EQ(m().get_rms_unit(), 0);
    EXPECT_TRUE(w->rms_db_ref_box->is_disabled());
    choose(w->clk_edge_box, 2);
    EXPECT_EQ(m().get_setup_hold_clk_edge(), 2);
    type_value(w->burst_time_box->spinbox, 5e-6);
    EXPECT_DOUBLE_EQ(m().get_burst_free_time(), 5e-6);
}

TEST_F(MeasSetTest, ItemWindowAndAdvancedWindowExcludeEachOther) {
    ASSERT_NE(open(), nullptr);
    kel_meas_set_item::new_del_instance(gScreen(), 0);
    cycle();
    EXPECT_EQ(kel_meas_set::get_instance(), nullptr) << "the item window closed the advanced one";
    ASSERT_NE(kel_meas_set_item::get_instance(), nullptr);
    open();
    EXPECT_EQ(kel_meas_set_item::get_instance(), nullptr) << "and the other way round";
    EXPECT_EQ(open_windows(), 1);
    kel_meas_set::new_del_instance(gScreen());
    cycle();
    EXPECT_EQ(kel_meas_set::get_instance(), nullptr) << "the toggle closes it";
}

TEST_F(MeasSetTest, TwoTabsEvenWhenTheTextsNameOneOrNone) {
    const std::string path = menu_path();
    ASSERT_FALSE(path.empty());
    std::stringstream whole;
    whole << std::ifstream(path).rdbuf();
    const std::string original = whole.str();
    auto with_tabs = [&](const std::string& entry) {
        std::string s = original;
        const size_t from = s.find("L2><Tabs>\nL3><Measure>\nL3><Items>\n");
        ASSERT_NE(from, std::string::npos);
        s.replace(from, std::string("L2><Tabs>\nL3><Measure>\nL3><Items>\n").size(), entry);
        std::ofstream(path) << s;
    };
    with_tabs("L2><Tabs>\nL3><Only>\n");
    kel_meas_set* w = open();
    std::ofstream(path) << original;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->tabview->pages.size(), 2u);
    EXPECT_NE(w->rms_unit_box, nullptr);
    EXPECT_EQ(w->rms_unit_box->get_parent_obj()->obj, w->tabview->pages[1]) << "the item controls have a parent";
    EXPECT_STREQ(lv_label_get_text(w->tabview->tab_labels[0]->obj), "Only");
    EXPECT_STREQ(lv_label_get_text(w->tabview->tab_labels[1]->obj), "menu error");
    kel_meas_set::new_del_instance(gScreen());
    cycle();
    w = open();
    EXPECT_STREQ(lv_label_get_text(w->tabview->tab_labels[1]->obj), "Items");
}

TEST_F(MeasSetTest, HelpButtonOpensMeasureHelpWhenTheHookExists) {
    kel_meas_set* w = open();
    tap_obj(w->help_btn);
    cycle();
    EXPECT_EQ(kel_meas_set::get_instance(), w);
    static std::string asked;
    get_help_services().open_help = [](const char* c) { asked = c; };
    tap_obj(w->help_btn);
    cycle();
    EXPECT_EQ(asked, "MEASURE");
}

} // namespace
} // namespace osc::test
