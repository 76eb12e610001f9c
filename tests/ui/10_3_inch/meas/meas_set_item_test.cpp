// The per-item settings window and the dBm confirmation: one dialog, cancel and close put the
// unit box back, confirm stores dBm; the dB reference box follows the unit (also a remote one);
// the idle time's limits; the toggle; the help hook.
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/meas/kel_meas_cell_check_box.h"
#include "ui/10_3_inch/meas/kel_meas_cell_spinbox.h"
#include "ui/10_3_inch/meas/kel_meas_set_item.h"
#include "ui/10_3_inch/meas/kel_meas_set_item_rms_unit.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_spinbox_copy.h"
#include "tests/ui/10_3_inch/meas/meas_ui_fixture.h"

namespace osc::test {
namespace {

using Item = kel_meas_set_item;
using Dialog = kel_meas_set_item_rms_unit;

class MeasItemWindowTest : public MeasUiTest {
protected:
    void TearDown() override {
        if (Item::get_instance())
            Item::new_del_instance(gScreen(), 0);
        for (Dialog* d : std::vector<Dialog*>(Dialog::instances))
            d->close();
        MeasUiTest::TearDown();
    }
    Item* open(std::uint8_t page) {
        Item::new_del_instance(gScreen(), page);
        cycle();
        return Item::get_instance();
    }
    // A user's tap on option i of a check row.
    void tap_option(kel_one_check_box* box, int i) {
        tap_obj(box->btns->get_btn(i));
        cycle();
    }
    // The same choice without the pointer (the dialog's backdrop takes every tap meanwhile).
    void choose(kel_one_check_box* box, int i) {
        box->btns->set_selected(i);
        lv_event_send(box->btns->obj, LV_EVENT_VALUE_CHANGED, nullptr);
        cycle();
    }
    static bool disabled(kel_widget* w) { return w->is_disabled(); }
};

TEST_F(MeasItemWindowTest, DbmAsksOnceAndCancelOrCloseBringsTheBoxBack) {
    Item* w = open(Item::kPageRms);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->rms_unit_box, nullptr);
    EXPECT_EQ(w->burst_time_box, nullptr) << "only the page's controls exist";
    tap_option(w->rms_unit_box, 1);
    ASSERT_EQ(Dialog::instances.size(), 1u);
    EXPECT_EQ(m().get_rms_unit(), 0) << "dBm is not stored before the confirmation";
    EXPECT_EQ(w->rms_unit_box->get_selected(), 1) << "the box shows what was touched";
    choose(w->rms_unit_box, 0);
    choose(w->rms_unit_box, 1);
    EXPECT_EQ(Dialog::instances.size(), 1u) << "a second dBm choice opens no second dialog";

    tap_obj(Dialog::instances.front()->cancel_btn);
    cycle();
    EXPECT_TRUE(Dialog::instances.empty());
    EXPECT_EQ(m().get_rms_unit(), 0);
    EXPECT_EQ(w->rms_unit_box->get_selected(), 0) << "cancel put the box back";

    choose(w->rms_unit_box, 1);
    ASSERT_EQ(Dialog::instances.size(), 1u) << "a new dialog right after the last one went";
    tap_obj(Dialog::instances.front()->close_btn);
    cycle();
    EXPECT_TRUE(Dialog::instances.empty());
    EXPECT_EQ(w->rms_unit_box->get_selected(), 0) << "the close button cancels";

    choose(w->rms_unit_box, 1);
    ASSERT_EQ(Dialog::instances.size(), 1u);
    tap_obj(Dialog::instances.front()->ok_btn);
    cycle();
    EXPECT_TRUE(Dialog::instances.empty());
    EXPECT_EQ(m().get_rms_unit(), 1) << "confirm stores dBm";
    EXPECT_EQ(w->rms_unit_box->get_selected(), 1);
}

TEST_F(MeasItemWindowTest, DialogTextsComeFromItsSection) {
    Dialog::new_instance();
    ASSERT_EQ(Dialog::instances.size(), 1u);
    Dialog* d = Dialog::instances.front();
    EXPECT_STREQ(lv_label_get_text(d->get_title_label()->obj), "RMS in dBm");
    EXPECT_EQ(std::string(lv_label_get_text(d->message_label->obj)),
              "dBm takes the signal as power into a 50 ohm load. Show RMS values in dBm?");
    EXPECT_STREQ(lv_label_get_text(d->ok_btn->get_label()->obj), "Confirm");
    EXPECT_STREQ(lv_label_get_text(d->cancel_btn->get_label()->obj), "Cancel");
    EXPECT_GE(key_lock_holders(), 1) << "the dialog locks the keys";
}

TEST_F(MeasItemWindowTest, DbReferenceIsEnabledOnlyForTheDbUnitAlsoAfterARemoteWrite) {
    Item* w = open(Item::kPageRms);
    EXPECT_TRUE(disabled(w->rms_db_ref_box)) << "unit 0";
    tap_option(w->rms_unit_box, 2);
    EXPECT_EQ(m().get_rms_unit(), 2);
    EXPECT_FALSE(disabled(w->rms_db_ref_box)) << "unit 2";
    m().set_rms_unit(1, true);  // as a remote command writes it
    cycle();
    EXPECT_EQ(w->rms_unit_box->get_selected(), 1);
    EXPECT_TRUE(disabled(w->rms_db_ref_box)) << "unit 1";
    m().set_rms_unit(2, true);
    cycle();
    EXPECT_FALSE(disabled(w->rms_db_ref_box));

    type_value(w->rms_db_ref_box->spinbox, 0.5);
    EXPECT_DOUBLE_EQ(m().get_rms_db_ref_val(), 0.5);
    m().set_rms_db_ref_val(20, true);
    cycle();
    EXPECT_DOUBLE_EQ(w->rms_db_ref_box->get_value(), 20) << "the box follows its cell";
}

TEST_F(MeasItemWindowTest, IdleTimeTakesATenthOfANanosecondAndAHundredSecondsAndNothingOutside) {
    Item* w = open(Item::kPageBurst);
    ASSERT_NE(w->burst_time_box, nullptr);
    EXPECT_EQ(w->rms_unit_box, nullptr);
    struct Typed {
        double typed, stored;
    };
    for (const Typed& t : {Typed{1e-10, 1e-10}, Typed{100, 100}, Typed{250, 100}, Typed{1e-12, 1e-10}, Typed{2e-3, 2e-3}}) {
        type_value(w->burst_time_box->spinbox, t.typed);
        EXPECT_DOUBLE_EQ(m().get_burst_free_time(), t.stored) << t.typed;
        EXPECT_DOUBLE_EQ(w->burst_time_box->get_value(), t.stored) << t.typed;
    }
    keyboard_limits l;
    w->burst_time_box->spinbox->get_input_limits(&l);
    EXPECT_EQ(l.type, 0);
    EXPECT_DOUBLE_EQ(l.max_value, 100);
    EXPECT_DOUBLE_EQ(l.min_value, 1e-10);
    EXPECT_DOUBLE_EQ(l.def_value, 0.001);
    // The digit cursor runs from the 100 s digit to the 1 ps digit.
    EXPECT_EQ(w->burst_time_box->spinbox->max_bit, 2);
    EXPECT_EQ(w->burst_time_box->spinbox->min_bit, -12);
    // A knob step at the top digit keeps within 100 s.
    m().set_burst_free_time(50, true);
    cycle();
    w->burst_time_box->set_sel_bit(2);
    knob(w->burst_time_box->spinbox, KAE_KEY_KNOB_A_RIGHT);
    cycle();
    EXPECT_DOUBLE_EQ(m().get_burst_free_time(), 50) << "50 + 100 s is refused";
    knob(w->burst_time_box->spinbox, KAE_KEY_KNOB_A_LEFT);
    cycle();
    EXPECT_DOUBLE_EQ(m().get_burst_free_time(), 50) << "50 - 100 s is refused";
    w->burst_time_box->set_sel_bit(1);
    knob(w->burst_time_box->spinbox, KAE_KEY_KNOB_A_RIGHT);
    cycle();
    EXPECT_DOUBLE_EQ(m().get_burst_free_time(), 60);

    tap_option(w->burst_level_box, 1);
    EXPECT_EQ(m().get_burst_free_level(), 1);
}

TEST_F(MeasItemWindowTest, SetupHoldPageSetsBothEdges) {
    Item* w = open(Item::kPageSetupHold);
    tap_option(w->clk_edge_box, 2);
    tap_option(w->data_edge_box, 1);
    EXPECT_EQ(m().get_setup_hold_clk_edge(), 2);
    EXPECT_EQ(m().get_setup_hold_data_edge(), 1);
    m().set_setup_hold_clk_edge(0, true);
    cycle();
    EXPECT_EQ(w->clk_edge_box->get_selected(), 0);
}

TEST_F(MeasItemWindowTest, ToggleClosesAnyOpenPageAndOpensNothing) {
    Item* w = open(Item::kPageRms);
    ASSERT_NE(w, nullptr);
    Item::new_del_instance(gScreen(), Item::kPageBurst);
    cycle();
    EXPECT_EQ(Item::get_instance(), nullptr);
    EXPECT_EQ(open_windows(), 0);
    Item* burst = open(Item::kPageBurst);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->page_kind, Item::kPageBurst);
    burst->close();
    cycle();
    EXPECT_EQ(Item::get_instance(), nullptr) << "its close button forgets it too";
    Item* empty = open(7);
    ASSERT_NE(empty, nullptr) << "an unknown page is an empty window";
    EXPECT_EQ(empty->rms_unit_box, nullptr);
    EXPECT_EQ(empty->get_width(), 420);
    EXPECT_EQ(empty->get_height(), 160);
}

TEST_F(MeasItemWindowTest, HelpButtonOpensMeasureHelpOnlyWhenTheHookExists) {
    Item* w = open(Item::kPageRms);
    ASSERT_NE(w->help_btn, nullptr);
    tap_obj(w->help_btn);
    cycle();
    EXPECT_EQ(Item::get_instance(), w) << "no hook: nothing happens";
    static std::vector<std::string> asked;
    asked.clear();
    get_help_services().open_help = [](const char* catalog) { asked.push_back(catalog); };
    tap_obj(w->help_btn);
    cycle();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "MEASURE");
}

} // namespace
} // namespace osc::test
