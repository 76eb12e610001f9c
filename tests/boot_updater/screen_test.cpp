// The upgrade screen: popups, the screen log and an installation from the button to the reboot.
#include <chrono>
#include <filesystem>
#include <thread>

#include "boot_updater/src/ui/src/lvglPopup.h"
#include "toolkit/lv_freetype.h"
#include "boot_updater/src/ui/src/updater_texts.h"
#include "tests/boot_updater/updater_fixture.h"
#include "plugins/app_upgrade/upgrade_core.h"

namespace osc::test {
namespace {

class ScreenTest : public UpdaterTest {
  protected:
    void SetUp() override {
        UpdaterTest::SetUp();
        lv_init();
        lv_fs_stdio_set_path_hook(osc::sys_path);
        disp_ = lv_linux_drm_create();
        lv_linux_drm_set_file(disp_, "/dev/dri/card0", -1);
    }
    // Passes until cond holds (the worker runs on a thread of its own), at most about 20 s.
    template <typename Cond>
    bool pass_until(Cond cond) {
        for (int i = 0; i < 2000; i++) {
            pass();
            if (cond())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void click(lv_obj_t* obj) { lv_event_send(obj, LV_EVENT_CLICKED, nullptr); }
    lv_display_t* disp_ = nullptr;
};

int g_popup_clicks = 0;

TEST_F(ScreenTest, PopupFadesInAndOutAndKeepsItsSize) {
    LvglPopup popup(nullptr);
    EXPECT_EQ(lv_obj_get_parent(popup.getContainer()), lv_screen_active());
    popup.setTitle(" ").setContent("text").setButtonText("OK").setSize(300, 200);
    EXPECT_FALSE(popup.isVisible());
    popup.show(true);
    EXPECT_TRUE(popup.isVisible());
    run_for(360);
    lv_obj_update_layout(lv_screen_active());
    EXPECT_EQ(lv_obj_get_width(popup.getContainer()), 300);
    EXPECT_EQ(lv_obj_get_height(popup.getContainer()), 200);
    EXPECT_EQ(lv_obj_get_style_opa(popup.getContainer(), 0), 255);

    // No callback: the click only fades the box out; it stays visible until the fade ends.
    click(popup.getButton());
    run_for(100);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_FALSE(lv_obj_has_flag(popup.getBackground(), LV_OBJ_FLAG_HIDDEN));
    run_for(140);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_TRUE(lv_obj_has_flag(popup.getBackground(), LV_OBJ_FLAG_HIDDEN));

    g_popup_clicks = 0;
    popup.setButtonCallback([](lv_event_t*) { g_popup_clicks++; });
    popup.show(false);
    click(popup.getButton());
    EXPECT_EQ(g_popup_clicks, 1);
}

TEST_F(ScreenTest, LogLinesKeepTheirOrderAreCutTo255AndWaitForTheWindow) {
    // Written before the window exists: kept for it.
    printf_to_spangroup("%s\n", "early one");
    printf_to_spangroup("%s\n", "early two");
    init_main_window();
    std::string long_line(300, 'x');
    printf_to_spangroup("%s", long_line.c_str());
    std::thread worker([] {
        for (int i = 0; i < 50; i++)
            printf_to_spangroup("worker %d\n", i);
    });
    worker.join();
    EXPECT_TRUE(span_texts().empty()) << "lines appear at the UI thread's next pass";
    pass();
    std::vector<std::string> lines = span_texts();
    ASSERT_EQ(lines.size(), 53u);
    EXPECT_EQ(lines[0], "early one\n");
    EXPECT_EQ(lines[1], "early two\n");
    EXPECT_EQ(lines[2], std::string(255, 'x'));
    for (int i = 0; i < 50; i++)
        ASSERT_EQ(lines[3 + i], "worker " + std::to_string(i) + "\n");
    run_for(1000);
    lv_obj_t* box = lv_obj_get_parent(get_main_win_obj()->spangroup);
    EXPECT_GT(lv_obj_get_scroll_y(box), 0);
    EXPECT_EQ(lv_obj_get_scroll_bottom(box), 0) << "scrolled to the end";
}

class InstallTest : public ScreenTest {
  protected:
    void start(const std::vector<std::string>& packages) {
        stick(packages);
        lv_deinit();
        ASSERT_EQ(updater_start(), 0);
        lv_tick_set_cb(nullptr);
        pass();
    }
    bool result_shown() {
        main_win_obj* m = get_main_win_obj();
        return m->popup->isVisible() || m->popup_error->isVisible();
    }
};

TEST_F(InstallTest, NewerVersionInstallsShowsSuccessAndOkReboots) {
    root_.write("/var/lib/opkg/status", "talvenoxa_app - 1.2.2\n");
    start({"talvenoxa_app_1.2.3_arm.ipk"});
    main_win_obj* m = get_main_win_obj();
    size_t before = span_texts().size();
    click(m->button);
    EXPECT_FALSE(lv_obj_has_flag(get_busy_animation(), LV_OBJ_FLAG_HIDDEN)) << "animation shown";
    EXPECT_TRUE(lv_obj_has_state(m->button, LV_STATE_DISABLED));
    EXPECT_FALSE(lv_obj_has_flag(m->button, LV_OBJ_FLAG_CLICKABLE));
    ASSERT_TRUE(pass_until([&] { return result_shown(); }));
    EXPECT_TRUE(m->popup->isVisible());
    EXPECT_FALSE(m->popup_error->isVisible());
    EXPECT_EQ(m->upgread_status, 0);
    EXPECT_LT(lv_obj_get_style_opa(m->popup->getContainer(), 0), 255) << "fading in";
    EXPECT_FALSE(lv_obj_has_state(m->button, LV_STATE_DISABLED));
    EXPECT_TRUE(lv_obj_has_flag(get_busy_animation(), LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(root_.read("/var/lib/opkg/status"), "talvenoxa_app - 1.2.3\n");

    // The engine's lines reached the log after the package line, in the order written.
    pass();
    std::vector<std::string> lines = span_texts();
    ASSERT_GT(lines.size(), before);
    std::string all;
    for (const auto& l : lines)
        all += l;
    size_t install = all.find("Installing talvenoxa_app (1.2.3) on root.");
    size_t configure = all.find("Configuring talvenoxa_app.");
    ASSERT_NE(install, std::string::npos);
    ASSERT_NE(configure, std::string::npos);
    EXPECT_LT(install, configure);

    run_for(400);
    click(m->popup->getButton());
    EXPECT_NE(root_.read("/sim-state/power.log").find("reboot \n"), std::string::npos);
    EXPECT_TRUE(LogLines::has("operator(): runing restart command"));
}

// After an install the version box shows what is installed now, the step says how it ended,
// and every box of the screen lies whole on the 1024 x 600 screen.
TEST_F(InstallTest, VersionsRefreshedAndEveryBoxOnTheScreen) {
    root_.write("/var/lib/opkg/status", "talvenoxa_app - 1.2.2\n");
    start({"talvenoxa_app_1.2.3_arm.ipk"});
    main_win_obj* m = get_main_win_obj();
    auto first_version = [&] { return std::string(lv_label_get_text(lv_obj_get_child(m->win, 0))); };
    EXPECT_EQ(first_version(), "app: 1.2.2");
    click(m->button);
    ASSERT_TRUE(pass_until([&] { return result_shown(); }));
    pass();
    EXPECT_EQ(first_version(), "app: 1.2.3");
    EXPECT_EQ(lv_obj_get_child_cnt(m->win), 6u);
    EXPECT_STREQ(lv_label_get_text(m->progress_label), "Upgrade successful.");

    for (lv_obj_t* o : {m->roller, m->button, m->win, lv_obj_get_parent(m->spangroup), m->progress_label,
                        m->progress_bar}) {
        lv_area_t a;
        lv_obj_get_coords(o, &a);
        EXPECT_GE(a.y1, 0);
        EXPECT_LE(a.y2, 599);
        EXPECT_GE(a.x1, 0);
        EXPECT_LE(a.x2, 1023);
    }
    // The six version lines fit their box without scrolling.
    EXPECT_LE(lv_obj_get_scroll_bottom(m->win), 0);
}

// Each cause of a failure has its own text.
TEST(FailureText, OnePerCause) {
    const std::pair<uint8_t, const char*> cases[] = {
        {upgrade_core::EXIST, "The same version cannot be upgraded."},
        {upgrade_core::ERROR, "Upgrade package damage."},
        {upgrade_core::TIMEROUT, "did not finish in time"},
        {upgrade_core::FLASH_FAILED, "The microcontroller was not flashed."},
        {255, "No upgrade package was selected."},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        EXPECT_NE(std::string(failure_text(code)).find(text), std::string::npos);
        EXPECT_EQ(std::string(failure_text(code)).rfind("Upgrade failure.\n", 0), 0u);
    }
}

TEST_F(InstallTest, WithTheUpdateFlagTheRebootGoesToRecovery) {
    root_.write("/run/media/mmcblk0p8/updateflag", "");
    start({"talvenoxa_app_1.2.3_arm.ipk"});
    get_main_win_obj()->popup->show(false);
    click(get_main_win_obj()->popup->getButton());
    EXPECT_NE(root_.read("/sim-state/power.log").find("reboot recovery"), std::string::npos);
}

TEST_F(InstallTest, SameVersionOrNoPackageShowsTheFailureAndEnablesTheButton) {
    root_.write("/var/lib/opkg/status", "talvenoxa_app - 1.2.3\n");
    start({"talvenoxa_app_1.2.3_arm.ipk"});
    main_win_obj* m = get_main_win_obj();
    click(m->button);
    ASSERT_TRUE(pass_until([&] { return result_shown(); }));
    EXPECT_TRUE(m->popup_error->isVisible());
    EXPECT_EQ(m->upgread_status, 2);
    EXPECT_FALSE(lv_obj_has_state(m->button, LV_STATE_DISABLED));
    EXPECT_TRUE(lv_obj_has_flag(m->button, LV_OBJ_FLAG_CLICKABLE));
    run_for(400);
    click(m->popup_error->getButton());
    EXPECT_TRUE(LogLines::has("upgread error!!!!"));
    EXPECT_EQ(root_.read("/sim-state/power.log"), "");
    lv_deinit();

    std::filesystem::remove_all(root_.host("/run/media/sda1"));
    start({"readme.txt"});
    m = get_main_win_obj();
    click(m->button);
    ASSERT_TRUE(pass_until([&] { return result_shown(); }));
    EXPECT_TRUE(m->popup_error->isVisible());
    EXPECT_EQ(m->upgread_status, 255);
}

TEST_F(InstallTest, AnInstallThatFailedWithAnErrorLeavesTheInstallingState) {
    start({"talvenoxa_app_1.2.3_arm.ipk"});
    main_win_obj* m = get_main_win_obj();
    lv_obj_add_state(m->button, LV_STATE_DISABLED);
    lv_set_lottie_visible(true);
    std::thread worker([] {
        upgrade_result_cb(syscall_mgr::SyscallResult<int>(syscall_mgr::Status::ERROR, 0, "Exception: boom"));
    });
    worker.join();
    pass();
    EXPECT_TRUE(m->popup_error->isVisible());
    EXPECT_FALSE(lv_obj_has_state(m->button, LV_STATE_DISABLED));
    EXPECT_TRUE(lv_obj_has_flag(get_busy_animation(), LV_OBJ_FLAG_HIDDEN));
}

// A package whose name holds a newline is one roller row, shown escaped, and the installation
// is handed the file's own path.
TEST_F(InstallTest, ANameWithANewlineIsOneEscapedRowAndInstallsByItsOwnPath) {
    start({"talvenoxa_app_1.2.3\n_arm.ipk", "talvenoxa_app_1.2.4_arm.ipk"});
    main_win_obj* m = get_main_win_obj();
    ASSERT_EQ(lv_roller_get_option_cnt(m->roller), 2u);
    const std::string options = lv_roller_get_options(m->roller);
    EXPECT_NE(options.find("/run/media/sda1/talvenoxa_app_1.2.3\\n_arm.ipk"), std::string::npos) << options;
    const std::size_t row = options.find("\\n_arm") < options.find("1.2.4") ? 0 : 1;
    lv_roller_set_selected(m->roller, static_cast<uint16_t>(row), LV_ANIM_OFF);
    longSystemCall(42, "not sync call");
    const std::string log = root_.read("/sim-state/opkg.log");
    EXPECT_NE(log.find(root_.host("/run/media/sda1/talvenoxa_app_1.2.3\n_arm.ipk")), std::string::npos) << log;
}

TEST_F(InstallTest, ALongPackagePathIsHandedOverCutTo511Characters) {
    std::string name = "talvenoxa_app_" + std::string(600, 'y') + "_1.2.3_arm.ipk";
    std::string path = "/run/media/sda1/" + name;
    start({});
    update_roller_options(get_main_win_obj()->roller, path.c_str());
    EXPECT_NE(longSystemCall(42, "not sync call"), 0) << "no such file on the stick";
    // The package manager was asked for exactly the first 511 characters.
    std::string log = root_.read("/sim-state/opkg.log");
    EXPECT_NE(log.find(root_.host(path.substr(0, 511)) + "\n"), std::string::npos) << log;
}

// A glyph's size and coverage bytes ({} when the font has no answer).
std::vector<uint8_t> glyph(const lv_font_t* font, uint32_t ch) {
    lv_font_glyph_dsc_t g{};
    if (!lv_font_get_glyph_dsc(font, &g, ch, 0))
        return {};
    std::vector<uint8_t> out = {(uint8_t)g.box_w, (uint8_t)g.box_h};
    const uint8_t* bitmap = lv_font_get_glyph_bitmap(font, ch);
    if (bitmap)
        out.insert(out.end(), bitmap, bitmap + (size_t)g.box_w * g.box_h);
    return out;
}

// The screen speaks the language the instrument recorded, from the language packages; English
// where nothing usable is recorded.
TEST_F(InstallTest, TextsFollowTheInstrumentsLanguage) {
    const std::string menu_dir = "/run/media/mmcblk0p7/oscillograph/language/";
    root_.write(menu_dir + "LNG_00/Menu.txt", source_file("assets/language/LNG_00/Menu.txt"));
    root_.write(menu_dir + "LNG_01/Menu.txt", source_file("assets/language/LNG_01/Menu.txt"));
    root_.write(menu_dir + "LNG_02/Menu.txt", "<MENU SYSTEM_UPDATE>\nL1><Upgrade>\n</MENU SYSTEM_UPDATE>\n");
    const char* wqy = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    const bool have_font = std::filesystem::exists(wqy);
    if (have_font)
        std::filesystem::copy_file(wqy, root_.host("/update/update_font.ttc"));
    struct Case {
        const char* recorded; // nullptr: no record
        const char* button;
        const char* ok;
        const char* failure;
        const char* version;
    };
    const Case cases[] = {
        {nullptr, "Upgrades", "OK", "Upgrade failure.\n The same version cannot be upgraded.", "kernel: uninstalled"},
        {"LNG_01\n", "升级", "确定", "升级失败。\n 相同版本不能升级。", "kernel: 未安装"},
        {"LNG_00\n", "Upgrades", "OK", "Upgrade failure.\n The same version cannot be upgraded.", "kernel: uninstalled"},
        // A package without the updater's section, and a record that names no package folder.
        {"LNG_02\n", "Upgrades", "OK", "Upgrade failure.\n The same version cannot be upgraded.", "kernel: uninstalled"},
        {"../../../../update\n", "Upgrades", "OK", "Upgrade failure.\n The same version cannot be upgraded.",
         "kernel: uninstalled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded ? c.recorded : "no record");
        std::filesystem::remove(root_.host(menu_dir + "active.txt"));
        if (c.recorded)
            root_.write(menu_dir + "active.txt", c.recorded);
        root_.write("/var/lib/opkg/status", "talvenoxa_app - 1.2.3\n");
        std::filesystem::remove_all(root_.host("/run/media/sda1"));
        start({"talvenoxa_app_1.2.3_arm.ipk"});
        main_win_obj* m = get_main_win_obj();
        EXPECT_STREQ(lv_label_get_text(lv_obj_get_child(m->button, 0)), c.button);
        EXPECT_STREQ(lv_label_get_text(lv_obj_get_child(m->win, 1)), c.version);
        click(m->button);
        ASSERT_TRUE(pass_until([&] { return result_shown(); }));
        EXPECT_TRUE(m->popup_error->isVisible());
        lv_obj_t* box = m->popup_error->getContainer();
        EXPECT_STREQ(lv_label_get_text(lv_obj_get_child(box, 1)), c.failure);
        EXPECT_STREQ(lv_label_get_text(lv_obj_get_child(m->popup_error->getButton(), 0)), c.ok);
        // The popup's font has the characters: none of them is drawn as the box of a missing one
        // (a private-use code point has no glyph in any face).
        if (have_font) {
            const lv_font_t* font = lv_obj_get_style_text_font(lv_obj_get_child(box, 1), 0);
            const std::vector<uint8_t> missing = glyph(font, 0xE000);
            for (uint32_t ch : {0x5347u, 0x7EA7u, 0x5931u, 0x8D25u}) { // 升级失败
                const std::vector<uint8_t> drawn = glyph(font, ch);
                EXPECT_FALSE(drawn.empty()) << std::hex << ch;
                EXPECT_NE(drawn, missing) << std::hex << ch;
            }
        }
    }
    if (!have_font)
        GTEST_SKIP() << "fonts-wqy-microhei is not installed: the glyphs were not checked";
}

} // namespace
} // namespace osc::test
