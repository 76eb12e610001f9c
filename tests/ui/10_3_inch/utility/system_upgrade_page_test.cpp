// The upgrade page over the upgrade model and the board's package-manager and reboot
// stand-ins: the package list as sticks come and go, the choice the stored index makes, the
// package installed being the one shown, the version rows, and the branded instrument.
#include <filesystem>
#include <string>

#include "tests/support/stand_ins.h"
#include "board/api/HotplugCheck.h"
#include "core/mso/ModeDispatcher.h"
#include "board/api/UdiskCheck.h"
#include "tests/support/sim_stick.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_file_box.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_msgbox.h"
#include "plugins/storage/kel_storage_control.h"
#include "ui/10_3_inch/utility/kel_system_upgrade.h"
#include "core/utils/system_info_control.h"
#include "board/api/upgrade_build.h"
#include "plugins/utility/upgrade_model.h"
#include "tests/ui/10_3_inch/utility/utility_fixture.h"

namespace fs = std::filesystem;

namespace osc::test {
namespace {

constexpr const char* kStick = "/run/media/sda1";
constexpr const char* kStorage = "/run/media/mmcblk0p8/storage";

class UpgradePageTest : public UtilityUiTest {
protected:
    void SetUp() override {
        UtilityUiTest::SetUp();
        static const bool made = [] {
            set_upgrade_build(UpgradeBuild::oscillograph);
            create_mode_dispatcher();
            upgrade_model::create();
            system_info_control::create();
            return true;
        }();
        (void)made;
        fs::create_directories(root.host(kStorage));
        kel_storage_control::instance().init();
        kel_storage_control::instance().set_upgrade_file_id(0, false);
        root.write("/var/lib/opkg/status", "talvenoxa_app - 1.0\n");
        HotplugCheck::instance().reset_for_test();
        get_system_info_control()->load_branding();
        drain_prompts();
    }
    void TearDown() override {
        cycle();
        stick.remove();
        UtilityUiTest::TearDown();
        get_system_info_control()->load_branding();
    }
    // A stick named "STICK" holding the given packages, announced as the hot-plug watcher does.
    void insert_stick(std::initializer_list<const char*> files) {
        ASSERT_TRUE(stick.insert());
        for (const char* f : files)
            EXPECT_TRUE(osc::test::write_ipk(root, std::string(kStick) + "/" + f, "pkg", "1"));
        HotplugCheck::instance().set(HotplugCheck::UDISK, true, true);
        cycle();
    }
    static int y_of(kel_obj* o) {
        o->update_layout();
        return o->get_y();
    }

    SimStick stick{root};
};

TEST_F(UpgradePageTest, WithoutPackagesLocalSaysSoAndThePowerBoardRowStaysHidden) {
    auto* page = new kel_system_upgrade(gScreen());
    EXPECT_EQ(page->file_box->get_text(), "No upgrade package");
    tap_obj(page->local_btn);
    EXPECT_EQ(take_prompt(), "No upgrade package found");
    EXPECT_EQ(page->question, nullptr);

    EXPECT_TRUE(hidden(page->row_titles[3]));
    EXPECT_EQ(y_of(page->row_titles[4]), y_of(page->row_titles[2]) + (y_of(page->row_titles[2]) - y_of(page->row_titles[1])))
        << "the system row sits where the power board's would";
    EXPECT_STREQ(lv_label_get_text(page->row_values[0]->obj), "1.0");
    EXPECT_STREQ(lv_label_get_text(page->row_values[2]->obj), "") << "not installed: empty";
    EXPECT_FALSE(hidden(page->online_btn));
    render("utility_upgrade.png");
    page->close();  // with its toolkit object; the wrapper goes at the next cycle
}

TEST_F(UpgradePageTest, AStickRefreshesTheListAndTheShownPackageIsTheOneInstalled) {
    kel_storage_control::instance().set_upgrade_file_id(1, false);
    auto* page = new kel_system_upgrade(gScreen());
    insert_stick({"x_talvenoxa_app_1.2_a.ipk", "y_talvenoxa_app_1.3_a.ipk"});
    ASSERT_EQ(page->options.size(), 2u) << "the page was not touched";
    EXPECT_EQ(page->file_box->get_text(), "STICK:/y_talvenoxa_app_1.3_a.ipk") << "stored index 1: the second";
    render("utility_upgrade_stick.png");

    // The scan left the first package in the model's path; the second is what the user sees.
    tap_obj(page->local_btn);
    ASSERT_NE(page->question, nullptr);
    page->question->send_event(LV_EVENT_READY, nullptr);
    EXPECT_EQ(page->question, nullptr);
    ASSERT_TRUE(get_mode_dispatcher()->run(nullptr));
    EXPECT_NE(root.read("/var/lib/opkg/status").find("y_talvenoxa_app - 1.3"), std::string::npos)
        << root.read("/var/lib/opkg/status");
    EXPECT_EQ(root.read("/var/lib/opkg/status").find("x_talvenoxa_app"), std::string::npos);
    cycle();
    EXPECT_EQ(take_prompt(), "Upgrade succeeded");
    EXPECT_NE(root.read("/sim-state/power.log").find("reboot"), std::string::npos);

    // One package left: the stored index falls back to the first.
    fs::remove(root.host(std::string(kStick) + "/x_talvenoxa_app_1.2_a.ipk"));
    tap_obj(page->refresh_btn);
    ASSERT_EQ(page->options.size(), 1u);
    EXPECT_EQ(page->file_box->get_text(), "STICK:/y_talvenoxa_app_1.3_a.ipk");
    page->close();  // with its toolkit object; the wrapper goes at the next cycle
}

TEST_F(UpgradePageTest, ABrandedInstrumentOffersNoOnlineUpgrade) {
    root.write(BRANDING_FILE_PATH, "Product:Other\n");
    get_system_info_control()->load_branding();
    auto* page = new kel_system_upgrade(gScreen());
    EXPECT_TRUE(hidden(page->online_btn));
    EXPECT_FALSE(hidden(page->refresh_btn));
    EXPECT_GT(page->refresh_btn->get_x(), page->online_btn->get_x()) << "the refresh button keeps its place";
    root.write(BRANDING_FILE_PATH, "");
    page->close();  // with its toolkit object; the wrapper goes at the next cycle
}

} // namespace
} // namespace osc::test
