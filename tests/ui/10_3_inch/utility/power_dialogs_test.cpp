// The power-off dialog against the simulated power board on a test clock, the power-on
// behaviour reaching the board whoever changes it, the screen test and the factory restore.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "board/sim/power_board/SimPowerBoard.h"
#include "tests/support/eventually.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/utility/kel_factory_restore_dialog_win.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/utility/kel_power_on_watch.h"
#include "ui/10_3_inch/utility/kel_powerctl_dialog_win.h"
#include "ui/10_3_inch/utility/kel_screen_test.h"
#include "widgets/keyboard_test_table.h"
#include "plugins/utility/kel_utility_control.h"
#include "platform/mono_clock.h"
#include "base/panel_keys.h"
#include "core/utils/power_control.h"
#include "platform/sys_path.h"
#include "data/language/utility_basic_control.h"
#include "tests/ui/10_3_inch/utility/utility_fixture.h"

namespace osc::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

constexpr const char* kPowerLog = "/sim-state/power.log";

sim::SimPowerBoard::Config quiet_board() {
    sim::SimPowerBoard::Config c;
    c.power_on_at_start = false;
    return c;
}

class PowerDialogTest : public UtilityUiTest {
protected:
    void SetUp() override {
        UtilityUiTest::SetUp();
        fs::remove(root.host(kPowerLog));
        osc::set_clock(&clock);
        ASSERT_TRUE(board.start());
        PowerControl::init();
        pc.set_frame_consumer(nullptr);
        pc.set_power_off_dialog_opener([] { kel_powerctl_dialog_win::new_instance(); });
        // The confirmed power-off keeps both locks for good; here its thread gives them back.
        kel_powerctl_dialog_win::power_off_action() = [this] {
            pc.power_off(true);
            mtx_lvgl.unlock();
            mtxMainThread.unlock();
            ++power_offs;
        };
    }
    void TearDown() override {
        {
            named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "teardown");
            if (kel_powerctl_dialog_win* d = kel_powerctl_dialog_win::instance())
                d->close();
            kel_screen_test::close_instance();
        }
        cycle();
        pc.shutdown();
        pc.set_power_off_dialog_opener(nullptr);
        pc.set_frame_consumer(PowerControl::consume_drawn_frame);
        board.stop();
        osc::set_clock(nullptr);
        UtilityUiTest::TearDown();
    }
    kel_powerctl_dialog_win* dialog() { return kel_powerctl_dialog_win::instance(); }
    std::string ok_text() {
        kel_powerctl_dialog_win* d = dialog();
        return d ? lv_label_get_text(d->ok_btn->get_label()->obj) : "(closed)";
    }
    Lines lines() {
        Lines out;
        for (const auto& l : board.received())
            out.push_back(l.text);
        return out;
    }
    void open_by_board() {
        ASSERT_TRUE(board.send_power_off());
        ASSERT_TRUE(eventually([this] { return dialog() != nullptr; }));
        cycle();
    }
    // One second of the countdown: the worker lowers the cell, the UI shows it.
    void tick(unsigned expect) {
        clock.advance_ms(1000);
        ASSERT_TRUE(eventually([&] { return pc.get_timeout() == expect; })) << expect;
        cycle();
    }

    osc::FakeClock clock;
    sim::SimPowerBoard board{quiet_board()};
    PowerControl& pc = PowerControl::instance();
    std::atomic<int> power_offs{0};
};

TEST_F(PowerDialogTest, CountdownEndsInOnePowerOffASecondAfterThePowerOffScreen) {
    open_by_board();
    EXPECT_EQ(ok_text(), "OK( 5 )");
    render("power_off_dialog.png");
    tick(4);
    EXPECT_EQ(ok_text(), "OK( 4 )");
    for (unsigned n : {3u, 2u, 1u})
        tick(n);
    EXPECT_EQ(ok_text(), "OK( 1 )");
    tick(0);
    EXPECT_EQ(dialog(), nullptr) << "the dialog closed at 0";
    kel_obj* screen = kel_powerctl_dialog_win::power_off_screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(lv_obj_get_parent(screen->obj), lv_disp_get_layer_top(disp));
    render("power_off_screen.png");
    EXPECT_TRUE(lines().empty()) << "nothing is sent before the second has passed";

    clock.advance_ms(1000);
    ASSERT_TRUE(eventually([this] { return power_offs.load() == 1; }));
    // The power-off wrote its three lines before it ran; the board reads them off the serial
    // line on its own thread, so they are looked at once it has them all.
    ASSERT_TRUE(board.wait_lines(3, int(ceiling(std::chrono::milliseconds(5000)).count())));
    EXPECT_EQ(lines(), (Lines{"power off <3>\n", "power off <3>\n", "power off <3>\n"}));
    EXPECT_EQ(root.read(kPowerLog), "halt -d -i -p -n\n");
    // Its worker stopped after the one call.
    clock.advance_ms(5000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(power_offs.load(), 1);
    EXPECT_EQ(root.read(kPowerLog), "halt -d -i -p -n\n");
    named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
    screen->close();
}

TEST_F(PowerDialogTest, CancelKeepsTheInstrumentOnAndTheNextRequestCountsFromFive) {
    open_by_board();
    tick(4);
    tap_obj(dialog()->cancel_btn);
    cycle();
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_TRUE(board.wait_lines(3, 5000));
    EXPECT_EQ(lines(), (Lines{"power off cancel\n", "power off cancel\n", "power off cancel\n"}));
    clock.advance_ms(10000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(power_offs.load(), 0);
    EXPECT_EQ(root.read(kPowerLog), "");

    open_by_board();
    EXPECT_EQ(ok_text(), "OK( 5 )");
    EXPECT_EQ(pc.get_timeout(), 5u);
}

TEST_F(PowerDialogTest, ASecondRequestChangesNothingAndOneClosesTheScreenTest) {
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        ASSERT_NE(kel_screen_test::new_del_instance(gScreen()), nullptr);
    }
    open_by_board();
    EXPECT_FALSE(kel_screen_test::is_open()) << "the power-off dialog closes the screen test";
    tick(4);
    kel_powerctl_dialog_win* first = dialog();
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        EXPECT_FALSE(kel_powerctl_dialog_win::new_instance());
    }
    EXPECT_EQ(dialog(), first);
    EXPECT_EQ(ok_text(), "OK( 4 )");
}

TEST_F(PowerDialogTest, PowerOnBehaviourReachesTheBoardOnEveryChangeWithoutThePage) {
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        new kel_power_on_watch(gScreen());
    }
    cycle();
    EXPECT_TRUE(lines().empty()) << "nothing without a change";
    const struct {
        std::uint8_t mode;
        const char* line;
    } cases[] = {{2, "RESTORE_LAST_STATE\n"}, {0, "ALWAYS_OPEN\n"}, {1, "ALWAYS_CLOSED\n"}};
    std::size_t n = 0;
    for (const auto& c : cases) {
        // As an SCPI or web request changes it: the cell, notified, no page open.
        utility_basic_control::instance().set_power_on_status(c.mode, true);
        cycle();
        ASSERT_TRUE(board.wait_lines(++n, 5000)) << c.line;
        EXPECT_EQ(lines().back(), c.line);
    }
    EXPECT_EQ(lines().size(), 3u) << "once per change";
}

// ---- screen test ----

class ScreenTest : public UtilityUiTest {
protected:
    void TearDown() override {
        {
            named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "teardown");
            kel_screen_test::close_instance();
        }
        cycle();
        UtilityUiTest::TearDown();
    }
    static std::uint32_t label_colour(kel_label* l) {
        return lv_color_to32(lv_obj_get_style_text_color(l->obj, LV_PART_MAIN)) | 0xFF000000u;
    }
};

TEST_F(ScreenTest, KeysStepTheColoursAndTheThirdRunStopEndsIt) {
    kel_screen_test* t = nullptr;
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        t = kel_screen_test::new_del_instance(gScreen());
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(kel_utility_control::instance().get_keyboard_test_state(), 1) << "the main screen ignores keys";
    EXPECT_EQ(t->colour(), 0);
    render("screen_test_red.png");
    const struct {
        int colour;
        std::uint32_t label;
    } steps[] = {{1, 0xFFFFFFFF}, {2, 0xFFFFFFFF}, {3, 0xFFFFFFFF}, {4, 0xFF000000}, {0, 0xFFFFFFFF}};
    for (const auto& s : steps) {
        t->handle_key(10);
        EXPECT_EQ(t->colour(), s.colour);
        EXPECT_EQ(label_colour(t->prompt1), s.label) << s.colour;
        EXPECT_EQ(label_colour(t->prompt2), s.label) << s.colour;
    }
    t->handle_key(KAE_KEY_RUN_STOP);
    t->handle_key(KAE_KEY_RUN_STOP);
    EXPECT_EQ(t->colour(), 2) << "the first two RUN/STOP presses step the colour";
    EXPECT_TRUE(kel_screen_test::is_open());
    t->handle_key(KAE_KEY_RUN_STOP);
    EXPECT_FALSE(kel_screen_test::is_open());
    cycle();
    EXPECT_EQ(kel_utility_control::instance().get_keyboard_test_state(), 0) << "keys work again";
}

TEST_F(ScreenTest, OpeningItWhenOpenClosesIt) {
    named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
    ASSERT_NE(kel_screen_test::new_del_instance(gScreen()), nullptr);
    EXPECT_EQ(kel_screen_test::new_del_instance(gScreen()), nullptr);
    EXPECT_FALSE(kel_screen_test::is_open());
}

// ---- factory restore ----

TEST(FactoryRestore, EmptiesTheStorageFolderInProcessKeepingTheThreeFolders) {
    TempRoot root;
    osc::set_sys_root(root.path());
    const fs::path s = sys_path(kLocalStorageDir);
    const fs::path outside = fs::path(root.path()) / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "x";
    for (const char* d : {"picture/sub", "wave", "setting", "other/deep", "a b; rm -rf x"})
        fs::create_directories(s / d);
    for (const char* f : {"picture/p.png", "picture/sub/q.png", "wave/w.bin", "setting/s.set", "loose.txt",
                          "other/deep/f", "-rf", "\"quoted\""})
        std::ofstream(s / f) << "x";
    fs::create_directory_symlink(outside, s / "link_out");
    fs::create_directory_symlink(outside, s / "wave" / "link_in");

    int resets = 0;
    factory_restore_links().reset_web_password = [&] { ++resets; };
    factory_restore();
    factory_restore_links() = FactoryRestoreLinks{};

    std::set<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(s))
        left.insert(fs::relative(e.path(), s).string());
    EXPECT_EQ(left, (std::set<std::string>{"picture", "setting", "wave"}));
    EXPECT_TRUE(fs::exists(outside / "keep.txt")) << "links are removed, not followed";
    EXPECT_EQ(resets, 1) << "the front-panel restore puts the web password back";
}

} // namespace
} // namespace osc::test
