// The measurement menu: the toggle, the switches that follow their cells (the result area and the
// snapshot exclude each other), clearing every result, the add button; and the item texts of
// MeasureParam.txt for every item of the item table.
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/meas/kel_meas_app.h"
#include "ui/10_3_inch/meas/kel_meas_set.h"
#include "data/language/language_keyed_texts.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "meas_lib/meas_lib.h"
#include "tests/ui/10_3_inch/meas/meas_ui_fixture.h"
#include "platform/sys_path.h"
#include "tests/support/test_hooks.h"

namespace osc::test {
namespace {

class MeasAppTest : public MeasUiTest {
protected:
    osc::test::TestHooks fakes;
    void TearDown() override {
        if (kel_meas_app::get_instance())
            kel_meas_app::new_del_instance(gScreen());
        if (kel_meas_set::get_instance())
            kel_meas_set::new_del_instance(gScreen());
        get_meas_app_links() = meas_app_links{};
        MeasUiTest::TearDown();
    }
    kel_meas_app* toggle() {
        kel_meas_app::new_del_instance(gScreen());
        cycle();
        return kel_meas_app::get_instance();
    }
    void press(kel_meas_app* w, int i) {
        tap_obj(w->buttons[i]);
        cycle();
    }
};

TEST_F(MeasAppTest, TwoOpensOpenAndCloseTheMenu) {
    kel_meas_app* w = toggle();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->get_x(), 724);
    EXPECT_STREQ(lv_label_get_text(w->buttons[kel_meas_app::kClear]->get_label()->obj), "Clear all");
    EXPECT_EQ(toggle(), nullptr);
    EXPECT_EQ(open_windows(), 0);
}

TEST_F(MeasAppTest, ResultsAndSnapshotExcludeEachOtherOnTheButtons) {
    m().set_snap_is_on(true, true);
    kel_meas_app* w = toggle();
    EXPECT_TRUE(w->buttons[kel_meas_app::kSnap]->is_checked());
    EXPECT_FALSE(w->buttons[kel_meas_app::kMeas]->is_checked());
    press(w, kel_meas_app::kMeas);
    EXPECT_TRUE(m().get_meas_is_on());
    EXPECT_FALSE(m().get_snap_is_on());
    EXPECT_TRUE(w->buttons[kel_meas_app::kMeas]->is_checked());
    EXPECT_FALSE(w->buttons[kel_meas_app::kSnap]->is_checked()) << "the snapshot button followed its cell";
    press(w, kel_meas_app::kStati);
    EXPECT_TRUE(m().get_stati_is_on());
    m().set_stati_is_on(false, true);
    cycle();
    EXPECT_FALSE(w->buttons[kel_meas_app::kStati]->is_checked());
}

TEST_F(MeasAppTest, ClearAllSwitchesTheReadoutsOffAndDropsEveryItem) {
    static int counter_on, dvm_on;
    counter_on = 2;
    dvm_on = 1;
    fakes.install(meas_engine_links().counter.open_num, [] { return counter_on; });
    fakes.install(meas_engine_links().dvm.open_num, [] { return dvm_on; });
    fakes.install(get_meas_app_links().counter_readouts_off, [] { counter_on = 0; });
    fakes.install(get_meas_app_links().dvm_readouts_off, [] { dvm_on = 0; });
    m().set_meas_is_on(true, true);
    for (std::uint8_t item : {0, 1, 2})
        m().add_item(item, 0, 0);
    ASSERT_EQ(m().get_item_list().size(), 3u);
    kel_meas_app* w = toggle();
    press(w, kel_meas_app::kClear);
    EXPECT_TRUE(m().get_item_list().empty());
    EXPECT_EQ(m().get_custom_count(), 0);
    EXPECT_EQ(counter_on, 0);
    EXPECT_EQ(dvm_on, 0);
}

TEST_F(MeasAppTest, AddTurnsTheResultsOnAndAsksForTheAddWindowSettingsToggles) {
    static int add_asked;
    add_asked = 0;
    kel_meas_app* w = toggle();
    press(w, kel_meas_app::kAdd);
    EXPECT_TRUE(m().get_meas_is_on()) << "also without the add window";
    fakes.install(get_meas_app_links().open_meas_add, [](kel_obj*) { add_asked++; });
    press(w, kel_meas_app::kAdd);
    EXPECT_EQ(add_asked, 1);
    press(w, kel_meas_app::kCounter);  // no counter window yet: nothing happens
    press(w, kel_meas_app::kDvm);
    EXPECT_EQ(kel_meas_app::get_instance(), w);
    press(w, kel_meas_app::kSet);
    EXPECT_NE(kel_meas_set::get_instance(), nullptr);
    EXPECT_EQ(kel_meas_app::get_instance(), nullptr) << "the settings window does not coexist: the menu closed";
}

TEST_F(MeasAppTest, EveryItemHasANameAndADescription) {
    const std::string pkg = osc::sys_path("/run/media/mmcblk0p7/oscillograph/language/LNG_00");
    testing::internal::CaptureStdout();
    const int n = load_meassure_info(pkg.c_str());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(n, MEAS_ITEM_COUNT);
    EXPECT_EQ(printed, "") << "no error line";
    for (int i = 0; i < MEAS_ITEM_COUNT; i++) {
        EXPECT_STRNE(get_measure_name(meas_item_table[i].name), "NULL") << meas_item_table[i].name;
        EXPECT_STRNE(get_measure_tip(meas_item_table[i].name), "NULL") << meas_item_table[i].name;
    }
    EXPECT_STREQ(get_measure_name("PK_PK"), "Pk-Pk");
}

} // namespace
} // namespace osc::test
