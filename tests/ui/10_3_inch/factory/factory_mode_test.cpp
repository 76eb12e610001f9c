// Factory mode on the memory display with the board's stand-ins: the factory application's
// start, the watermark, the marker, leaving it; the calibration dialog and the start-up
// notices; the main screen's hooks into the utility options.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/calibrate/Calibration.h"
#include "ui/10_3_inch/main_ui/default_setup.h"
#include "ui/10_3_inch/factory/factory_mode.h"
#include "ui/10_3_inch/factory/factory_wiring.h"
#include "base/global_mutexes.h"
#include "tests/widgets/keyboard_fixture.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/factory/kel_cali_dialog_win.h"
#include "ui/10_3_inch/factory/kel_factory_mode_logo.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/factory/kel_tip_cali_dialog_win.h"
#include "plugins/utility/kel_utility_control.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "base/named_lock.h"
#include "plugins/scpi/scpi_app/scpi_factory_state.h"
#include "tests/support/stand_ins.h"

namespace osc::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppLog = "/sim-state/factory_app.log";
constexpr const char* kMountLog = "/sim-state/mount.log";

bool is_hidden(kel_obj* o) { return lv_obj_has_flag(o->obj, LV_OBJ_FLAG_HIDDEN); }

class UiCycleTest : public KeyboardTest {
protected:
    void cycle() {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "cycle");
        kel_obj::exeListUpdate();
        lv_refr_now(disp);
        obj_destroy_release();
    }
    void render(const char* name) {
        cycle();
        const std::string path = render_png(name);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(std::system(("pngcheck -q '" + path + "' >/dev/null").c_str()), 0) << path;
    }
};

class FactoryModeTest : public UiCycleTest {
protected:
    void SetUp() override {
        UiCycleTest::SetUp();
        ASSERT_TRUE(install_stand_ins(root));
        for (const char* p : {kAppLog, kMountLog, kFactoryMarkerPath, kFactoryAppPath})
            fs::remove(root.host(p));
        factory_mode_links().serial = [this] { return serial; };
        factory_mode_links().end_process = [this] { ++ends; };
    }
    void TearDown() override {
        factory_mode_links().end_process = nullptr;
        exit_factory_mode(false);
        cycle();
        factory_mode_links() = FactoryModeLinks{};
        UiCycleTest::TearDown();
    }
    void install_app() {
        fs::create_directories(fs::path(root.host(kFactoryAppPath)).parent_path());
        fs::copy_file(root.host("/sim-bin/factory_app"), root.host(kFactoryAppPath), fs::copy_options::overwrite_existing);
    }
    std::string app_log() const { return root.read(kAppLog); }
    std::size_t logos() const { return kel_factory_mode_logo::list().size(); }

    std::string serial = "TVX2401;0001 $(reboot) `id` | x";
    int ends = 0;
};

TEST_F(FactoryModeTest, TheApplicationGetsTheSerialAsItsOnlyArgumentAndOneWatermarkShows) {
    install_app();
    open_factory_mode();
    const std::string once = "argc 1\narg " + serial + "\n";
    EXPECT_EQ(app_log(), once) << "the serial arrives as one argument, unchanged";
    ASSERT_EQ(logos(), 1u);
    EXPECT_TRUE(factory_mode_on());
    kel_factory_mode_logo* logo = kel_factory_mode_logo::list().front();
    EXPECT_EQ(lv_obj_get_parent(logo->obj), lv_disp_get_layer_top(disp));
    EXPECT_FALSE(lv_obj_has_flag(logo->obj, LV_OBJ_FLAG_CLICKABLE)) << "touches pass through";
    const std::string mounts = root.read(kMountLog);
    const std::string part = root.host("/run/media/mmcblk0p7");
    EXPECT_EQ(mounts, "remount " + part + " remount,rw\nremount " + part + " remount,ro\n");
    render("factory_mode.png");

    open_factory_mode();
    EXPECT_EQ(app_log(), once + once) << "it runs again";
    EXPECT_EQ(logos(), 1u) << "still one watermark";
}

TEST_F(FactoryModeTest, WithoutTheApplicationNothingHappens) {
    open_factory_mode();
    EXPECT_EQ(app_log(), "");
    EXPECT_EQ(logos(), 0u);
    EXPECT_EQ(root.read(kMountLog), "");
}

TEST_F(FactoryModeTest, WatermarkPlacesStayInTheirArea) {
    for (unsigned seed = 0; seed < 2000; ++seed) {
        const auto [x, y] = factory_logo_position(seed * 2654435761u);
        ASSERT_GE(x, 0);
        ASSERT_LE(x, 1154);
        ASSERT_GE(y, 0);
        ASSERT_LE(y, 755);
    }
    install_app();
    open_factory_mode();
    const auto [x, y] = factory_logo_position(7);
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        kel_factory_mode_logo::move_all(x, y);
    }
    cycle();
    EXPECT_EQ(kel_factory_mode_logo::list().front()->get_x(), x);
}

// Leaving: the watermark goes; only with the marker present is it removed and the program
// ended (in order, through the link), and only when asked to.
TEST_F(FactoryModeTest, LeavingRemovesTheMarkerAndEndsOnlyWhenAsked) {
    struct Case {
        const char* name;
        bool marker, end;
        int ends;
    };
    const Case cases[] = {
        {"no marker, end asked: the program goes on", false, true, 0},
        {"marker, no end", true, false, 0},
        {"marker, end", true, true, 1},
    };
    install_app();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ends = 0;
        if (c.marker)
            root.write(kFactoryMarkerPath, "");
        open_factory_mode();
        exit_factory_mode(c.end);
        EXPECT_FALSE(factory_mode_on());
        cycle();
        EXPECT_EQ(logos(), 0u);
        EXPECT_FALSE(root.exists(kFactoryMarkerPath));
        EXPECT_EQ(ends, c.ends);
    }
}

TEST_F(FactoryModeTest, TheMarkerEntersFactoryModeAtStart) {
    install_app();
    check_factory_marker();
    EXPECT_EQ(app_log(), "");
    EXPECT_EQ(logos(), 0u);
    root.write(kFactoryMarkerPath, "anything");
    check_factory_marker();
    EXPECT_EQ(app_log(), "argc 1\narg " + serial + "\n");
    EXPECT_EQ(logos(), 1u);
    EXPECT_TRUE(root.exists(kFactoryMarkerPath)) << "entering keeps it";
}

// A remote command enters factory mode holding "mtxMainThread": the watermark waits for the
// UI lock after it (the order checker of the test program aborts on the reverse).
TEST_F(FactoryModeTest, FromARemoteThreadTheWatermarkWaitsForTheUiLock) {
    install_app();
    std::atomic<bool> done{false};
    named_lock<timed_recursive_mutex> ui(mtx_lvgl, "mtx_lvgl", "test");
    std::thread remote([&] {
        named_lock<timed_recursive_mutex> g(mtxMainThread, "mtxMainThread", "remote");
        open_factory_mode();
        done = true;
    });
    for (int i = 0; i < 500 && app_log().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(app_log(), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    EXPECT_EQ(logos(), 0u) << "no watermark made without the UI lock";
    ui.unlock();
    remote.join();
    EXPECT_EQ(logos(), 1u);
}

TEST_F(FactoryModeTest, DefaultSetupRemovesTheApplicationAndLeaves) {
    connect_factory_mode();
    factory_mode_links().serial = [this] { return serial; };
    factory_mode_links().end_process = [this] { ++ends; };
    default_setup_steps& d = get_default_setup_steps();
    install_app();
    root.write(kFactoryMarkerPath, "");
    open_factory_mode();
    ASSERT_TRUE(d.factory_mode && d.factory_mode());
    d.remove_factory_app();
    EXPECT_FALSE(root.exists(kFactoryAppPath));
    d.close_factory_mode(true);
    EXPECT_FALSE(d.factory_mode());
    EXPECT_FALSE(root.exists(kFactoryMarkerPath));
    EXPECT_EQ(ends, 1);
    d = default_setup_steps{};
    get_main_screen_parts() = main_screen_parts{};
}

// ---------------------------------------------------------------- calibration dialog

class CaliDialogTest : public UiCycleTest {
protected:
    void SetUp() override {
        UiCycleTest::SetUp();
        calibration_init();
        cal = get_calibration();
        ASSERT_NE(cal, nullptr);
        settle();
        cal->set_calibration_status(false, false);
    }
    void TearDown() override {
        if (kel_cali_dialog_win* d = kel_cali_dialog_win::instance())
            d->close();
        cycle();
        settle();
        cal->set_calibration_status(false, false);
        UiCycleTest::TearDown();
    }
    // Withdraws a pending request as the acquisition thread would take it: nothing runs.
    void settle() {
        cal->stop_calibration();
        calibration_handler(nullptr);
    }
    kel_cali_dialog_win* dialog() const { return kel_cali_dialog_win::instance(); }
    std::string message() const { return lv_label_get_text(dialog()->message_label->obj); }
    void press(kel_btn* b) { lv_event_send(b->obj, LV_EVENT_CLICKED, nullptr); }

    Calibration* cal = nullptr;
};

TEST_F(CaliDialogTest, OkStartsTheCalibrationOfItsKindAndTheEndClosesIt) {
    struct Case {
        int kind, mode;
    };
    for (const Case c : {Case{1, eCaliMode_Auto}, Case{5, eCaliMode_La}, Case{8, eCaliMode_8}}) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(kel_cali_dialog_win::open(c.kind));
        EXPECT_FALSE(kel_cali_dialog_win::open(1)) << "one at a time";
        kel_cali_dialog_win* d = dialog();
        EXPECT_EQ(d->kind(), c.kind);
        EXPECT_STREQ(lv_label_get_text(d->get_title_label()->obj), "Calibration");
        EXPECT_EQ(message(), "Remove all signals from the inputs");
        press(d->ok_btn);
        EXPECT_EQ(cal->get_calibration_mode(), c.mode);
        EXPECT_EQ(message(), "Calibrating...");
        EXPECT_TRUE(is_hidden(d->ok_btn));
        EXPECT_TRUE(is_hidden(d->cancel_btn));
        EXPECT_TRUE(is_hidden(d->help_btn));
        if (c.kind == 1)
            render("cali_dialog_running.png");
        // The run starts and ends.
        settle();
        cal->set_calibration_status(true, false);
        cycle();
        EXPECT_EQ(dialog(), d);
        cal->set_calibration_status(false, true);
        cycle();
        EXPECT_EQ(dialog(), nullptr);
    }
}

TEST_F(CaliDialogTest, StartedDuringARunningCalibrationItStaysButtonlessUntilThatEnds) {
    cal->set_calibration_status(true, false);
    ASSERT_TRUE(kel_cali_dialog_win::open(1));
    kel_cali_dialog_win* d = dialog();
    press(d->ok_btn);
    EXPECT_EQ(cal->get_calibration_mode(), 0) << "the core refuses a second start";
    EXPECT_EQ(message(), "Calibrating...");
    d->on_cancel();
    cycle();
    EXPECT_EQ(dialog(), d) << "cancel keeps it while a calibration runs";
    EXPECT_TRUE(is_hidden(d->ok_btn));
    EXPECT_TRUE(is_hidden(d->cancel_btn));
    cal->set_calibration_status(false, true);
    cycle();
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(CaliDialogTest, CancelHelpAndTheStartedForm) {
    ASSERT_TRUE(kel_cali_dialog_win::open(1));
    press(dialog()->cancel_btn);
    cycle();
    EXPECT_EQ(dialog(), nullptr) << "cancel closes with no calibration running";

    static const char* g_help = nullptr;
    get_window_services().open_help = [](const char* catalog) { g_help = catalog; };
    ASSERT_TRUE(kel_cali_dialog_win::open(1));
    dialog()->on_help();
    cycle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_STREQ(g_help, "UTLITY");

    ASSERT_TRUE(kel_cali_dialog_win::open_started(8));
    kel_cali_dialog_win* d = dialog();
    EXPECT_FALSE(is_hidden(d->ok_btn));
    EXPECT_TRUE(is_hidden(d->cancel_btn));
    EXPECT_TRUE(is_hidden(d->help_btn));
    cycle();
    lv_area_t ok{}, win{};
    lv_obj_get_coords(d->ok_btn->obj, &ok);
    lv_obj_get_coords(d->background->obj, &win);
    EXPECT_NEAR((ok.x1 + ok.x2) / 2, (win.x1 + win.x2) / 2, 1) << "OK in the middle";
    EXPECT_EQ(win.y2 - ok.y2, 10);
}

TEST_F(CaliDialogTest, StartUpNoticesCloseThemselves) {
    connect_factory_mode();
    get_main_screen_parts().factory.create_cali_tips();
    EXPECT_NE(kel_tip_cali_dialog_win::instance(), nullptr);
    cycle();
    EXPECT_EQ(kel_tip_cali_dialog_win::instance(), nullptr);
    EXPECT_TRUE(window_vec().empty());
    EXPECT_EQ(key_lock_holders(), 0);
    factory_mode_links() = FactoryModeLinks{};
    get_default_setup_steps() = default_setup_steps{};
    get_main_screen_parts() = main_screen_parts{};
}

// The main screen reads the key test and the touch lock from the utility options and clears
// the remote factory flag before the window opens locally.
TEST(FactoryWiring, MainScreenHooksReachTheUtilityOptions) {
    connect_factory_mode();
    factory_screen_parts& p = get_main_screen_parts().factory;
    kel_utility_control& u = kel_utility_control::instance();
    ASSERT_TRUE(p.touch_state && p.set_touch_state && p.keyboard_test_state && p.clear_remote_factory_flag);
    p.set_touch_state(1, false);
    EXPECT_EQ(u.get_touch_state(), 1);
    EXPECT_EQ(p.touch_state(), 1);
    p.set_touch_state(0, false);
    EXPECT_EQ(p.touch_state(), 0);
    u.set_keyboard_test_state(1, false);
    EXPECT_EQ(p.keyboard_test_state(), 1);
    u.set_keyboard_test_state(0, false);
    EXPECT_EQ(p.keyboard_test_state(), 0);
    scpi_factory_set_flag(1);
    p.clear_remote_factory_flag();
    EXPECT_FALSE(scpi_factory_enabled());
    factory_mode_links() = FactoryModeLinks{};
    get_default_setup_steps() = default_setup_steps{};
    p = factory_screen_parts{};
}

} // namespace
} // namespace osc::test
