// The pass/fail settings, result, monitor, load and save windows on the memory display, over
// the simulated board's timebase, vertical and acquisition objects and the pass/fail controller
// on the simulated comparator.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/acquire/AcquireControl.h"
#include "core/hardware/DeferredActions.h"
#include "data/language/PromptManager.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "tests/ui/10_3_inch/cursor/board_assets.h"
#include "tests/plugins/cursor/cursor_rig.h"
#include "data/language/dialog_content.h"
#include "base/global_mutexes.h"
#include "base/named_lock.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/pass_fail/kel_passfail_files.h"
#include "ui/10_3_inch/pass_fail/kel_passfail_monitor.h"
#include "ui/10_3_inch/pass_fail/kel_passfail_result.h"
#include "ui/10_3_inch/pass_fail/kel_passfail_set.h"
#include "widgets/kel_path_box.h"
#include "widgets/kel_switch.h"
#include "widgets/kel_table.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "plugins/pass_fail/PassFailScreenshotLinks.h"
#include "tests/plugins/pass_fail/pass_fail_rig.h"
#include "ui/10_3_inch/pass_fail/pass_fail_windows.h"
#include "plugins/storage/storage.h"
#include "tests/widgets/window_fixture.h"
#include "core/horizontal/x_scale_table.h"
#include "tests/support/test_hooks.h"

namespace osc::test {
namespace {

using S = kel_passfail_set;

class PassFailWindowsTest : public WindowTest {
protected:
    osc::test::TestHooks fakes;
    void SetUp() override {
        WindowTest::SetUp();
        cursor = std::make_unique<CursorRig>();
        ASSERT_TRUE(install_board_assets());
        pf = std::make_unique<PassFailRig>();
        acq = get_acquire_controller();
        acq->set_acq_status(1, false);
        // The comparator's counters as the tests set them.
        fakes.install(pass_fail_env().read_reg, [this](std::uint16_t r) {
            auto it = regs.find(r);
            return it == regs.end() ? pf->fpga.read(r) : it->second;
        });
        drain_prompts();
    }
    void TearDown() override {
        close_passfail_results();
        while (!S::open_windows().empty())
            toggle_passfail_set();
        deliver();
        acq->set_acq_status(0, false);
        pf.reset();
        cursor.reset();
        WindowTest::TearDown();
    }
    static PassFailControl& c() { return *PassFailControl::instance(); }
    // UI passes as the UI thread runs them ("mtx_lvgl" held): queued updates, timers,
    // deferred destructions.
    void deliver() {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "deliver");
        for (int i = 0; i < 2; ++i) {
            kel_obj::exeListUpdate();
            lv_timer_handler();
            obj_destroy_release();
        }
    }
    static void drain_prompts() {
        PromptItem item;
        PromptManager::instance().pop_all(&item, false);
        PromptManager::instance().pop_all(&item, true);
    }
    static std::string last_prompt() {
        PromptItem item;
        return PromptManager::instance().pop_all(&item, false) ? item.text : std::string();
    }
    static std::string prompt_text(int id) {
        drain_prompts();
        show_prompt(id, 2, 6, 5);
        return last_prompt();
    }
    S* open_settings() {
        toggle_passfail_set();
        return S::open_windows().empty() ? nullptr : S::open_windows().front();
    }
    static void knob(kel_obj* box, bool up) {
        auto* k = static_cast<kel_knob_box*>(box);
        k->event_value = up ? kel_knob_box::kStepUp : kel_knob_box::kStepDown;
        k->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static void type(kel_obj* box, double value) {
        auto* k = static_cast<kel_knob_box*>(box);
        k->get_edit()->set_input_value(value);
        k->send_event(get_event_keyboard(), nullptr);
    }
    void counts(std::uint32_t pass, std::uint32_t fail, bool stopped = false) {
        regs[pass_fail_reg::pass_low] = pass & 0xFFFF;
        regs[pass_fail_reg::pass_high] = pass >> 16;
        regs[pass_fail_reg::fail_low] = fail & 0xFFFF;
        regs[pass_fail_reg::fail_high] = fail >> 16;
        regs[pass_fail_reg::stopped] = stopped ? 1 : 0;
        c().poll_results();
    }
    // Enabled with a template built from CH1.
    void enable() {
        c().set_operation(1, true);
        ASSERT_TRUE(c().is_template_ready());
    }
    static std::string local(const std::string& display) { return display_path_to_real(display); }

    std::unique_ptr<CursorRig> cursor;
    std::unique_ptr<PassFailRig> pf;
    AcquireControl* acq = nullptr;
    std::map<std::uint16_t, std::uint16_t> regs;
};

TEST_F(PassFailWindowsTest, PulseWidthKnobStepsWithTheWidthAndStaysInRange) {
    S* w = open_settings();
    ASSERT_NE(w, nullptr);
    const struct {
        float start;
        float expected_step;
    } cases[] = {
        {PassFailControl::kMaxPulseCounts, 0},  // 1.5 s: the maximum holds
        {156250.0f, 1},                          // 1 ms
        {156250000.0f, 312},                     // 1.0 s
    };
    for (const auto& k : cases) {
        c().set_pulse_width(k.start);
        const float before = c().GetPassFailPulseWidth();
        knob(w->control(S::kPulseWidth), true);
        // Counts near 1 s are floats spaced 16 apart.
        EXPECT_NEAR(c().GetPassFailPulseWidth() - before, k.expected_step, 16) << k.start;
    }
    c().set_pulse_width(PassFailControl::kMaxPulseCounts);
    knob(w->control(S::kPulseWidth), true);
    EXPECT_EQ(c().GetPassFailPulseWidth(), PassFailControl::kMaxPulseCounts);

    // Typed seconds become counts of 6.4 ns.
    type(w->control(S::kPulseWidth), 1e-6);
    EXPECT_NEAR(c().GetPassFailPulseWidth(), 156.25, 0.01);
    EXPECT_STRNE(static_cast<kel_knob_box*>(w->control(S::kPulseWidth))->get_text(), "");
}

TEST_F(PassFailWindowsTest, ThresholdKnobWrapsAndTypedValuesAreClamped) {
    S* w = open_settings();
    ASSERT_NE(w, nullptr);
    kel_obj* box = w->control(S::kThreshold);
    c().set_threshold(60000);
    knob(box, true);
    EXPECT_EQ(c().get_threshold(), 1);
    knob(box, false);
    EXPECT_EQ(c().get_threshold(), 60000);
    EXPECT_STREQ(static_cast<kel_knob_box*>(box)->get_text(), "60000");

    const struct {
        double typed;
        int stored;
    } cases[] = {{0, 1}, {70000, 60000}, {-5, 1}, {12.9, 12}};
    for (const auto& k : cases) {
        type(box, k.typed);
        EXPECT_EQ(c().get_threshold(), k.stored) << k.typed;
    }
}

TEST_F(PassFailWindowsTest, RunNeedsTheTemplateChannelAndFollowsTheAcquisition) {
    enable();
    S* w = open_settings();
    ASSERT_NE(w, nullptr);
    auto* op = static_cast<kel_one_check_box*>(w->control(S::kOperation));
    const std::string warning = prompt_text(53);
    drain_prompts();

    // A template taken from REFA, which is off by the time RUN is pressed: the warning, the
    // box back at STOP.
    pf->ref_active[0] = true;
    c().set_template_src(4);
    ASSERT_TRUE(c().is_template_ready());
    drain_prompts();
    op->set_selected(1);
    op->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(last_prompt(), warning);
    EXPECT_EQ(op->get_selected(), 0);
    EXPECT_FALSE(c().is_running());

    // From CH1 it runs, and the settings that shape the mask look disabled meanwhile.
    pf->ref_active[0] = false;
    c().set_template_src(0);
    enable();
    op->set_selected(1);
    op->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_TRUE(c().is_running());
    deliver();
    for (int row : {S::kSource, S::kTemplateSource, S::kCreate, S::kLoad, S::kSave, S::kPulseWidth, S::kVDot,
                    S::kHDot})
        EXPECT_TRUE(w->looks_disabled(row)) << row;
    EXPECT_FALSE(w->looks_disabled(S::kThreshold));

    // Stopping the acquisition stops the test at the next refresh of the enable switch.
    acq->set_acq_status(0, true);
    deliver();
    EXPECT_FALSE(c().is_running());
    EXPECT_FALSE(w->looks_disabled(S::kSave));
}

TEST_F(PassFailWindowsTest, RollModeDisablesTheSwitchAndTheMonitorSwitchesTheTestOff) {
    enable();
    auto* monitor = new kel_passfail_monitor(gScreen());
    S* w = open_settings();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->looks_disabled(S::kEnable));
    cursor->x->set_scale_index(0, kXScaleScanCeiling + 3, false, true);
    acq->set_acq_status(ACQ_STATUS_SCAN, false);
    deliver();
    w->refresh_enable();
    EXPECT_TRUE(w->looks_disabled(S::kEnable));
    EXPECT_TRUE(w->looks_disabled(S::kOperation));
    monitor->on_update();
    EXPECT_EQ(c().get_onoff(), 0);
}

TEST_F(PassFailWindowsTest, ResultShowsCountsAndTheFailRatioInItsColour) {
    open_passfail_result();
    kel_passfail_result* r = current_passfail_result();
    ASSERT_NE(r, nullptr);
    const struct {
        std::uint32_t pass, fail;
        const char *total, *ratio;
        std::uint32_t colour;
    } cases[] = {
        {7, 3, "10 wfm", "0.3000000", kel_passfail_result::kYellow},
        {999999, 1, "1000000 wfm", "0.0000010", kel_passfail_result::kGreen},
        {999996, 4, "1000000 wfm", "0.0000040", kel_passfail_result::kYellow},
        {5, 0, "5 wfm", "0.0000000", kel_passfail_result::kGreen},
        {0xFFFFFFF0u, 0x20, ">= 4294967295 wfm", "0.0000000", kel_passfail_result::kGreen},
    };
    for (const auto& k : cases) {
        counts(k.pass, k.fail);
        r->refresh();
        kel_table* t = r->get_table();
        EXPECT_STREQ(t->get_cell_text(0, 1), k.total);
        char pass[32], fail[32];
        std::snprintf(pass, sizeof pass, "%u wfm", k.pass);
        std::snprintf(fail, sizeof fail, "%u wfm", k.fail);
        EXPECT_STREQ(t->get_cell_text(1, 1), pass);
        EXPECT_STREQ(t->get_cell_text(2, 1), fail);
        if (k.fail < 0x20)
            EXPECT_STREQ(t->get_cell_text(3, 1), k.ratio);
        if (k.fail < 0x20)
            EXPECT_EQ(r->ratio_colour(), k.colour) << k.pass;
        EXPECT_EQ(r->get_height(), t->get_height() + 46);
    }
}

TEST_F(PassFailWindowsTest, StopFlagStopsRunAndAcquisitionOnceWithOneScreenshot) {
    int screenshots = 0;
    fakes.install(pass_fail_screenshot_links().save_screenshot_now, [&] { ++screenshots; });
    fakes.install(pass_fail_env().save_screenshot, [] { pass_fail_screenshot_links().save_screenshot_now(); });
    c().set_screenshot(1);
    enable();
    c().set_run_stop(1, true);
    ASSERT_TRUE(c().is_running());
    auto* monitor = new kel_passfail_monitor(gScreen());
    monitor->on_update();
    ASSERT_NE(current_passfail_result(), nullptr);
    connect_pass_fail_windows();

    counts(4, 6, true);
    refresh_pass_fail_status();
    EXPECT_FALSE(c().is_running());
    deferred_actions().run_pending();
    EXPECT_EQ(acq->get_acq_status(), ACQ_STATUS_STOP);
    // The next frames save the one requested picture.
    c().take_requested_screenshot();
    c().take_requested_screenshot();
    refresh_pass_fail_status();
    EXPECT_EQ(screenshots, 1);

    // The toolbar's entry toggles the settings window.
    get_main_screen_parts().pass_fail.toggle_pass_fail();
    EXPECT_EQ(S::open_windows().size(), 1u);
    get_main_screen_parts().pass_fail.toggle_pass_fail();
    EXPECT_TRUE(S::open_windows().empty());
    get_main_screen_parts().pass_fail = pass_fail_screen_parts{};
}

TEST_F(PassFailWindowsTest, ClosingTheResultStopsAndSwitchingOffCloses) {
    enable();
    c().set_run_stop(1, true);
    auto* monitor = new kel_passfail_monitor(gScreen());
    monitor->on_update();
    kel_passfail_result* r = current_passfail_result();
    ASSERT_NE(r, nullptr);
    r->on_close();
    r->close();
    EXPECT_EQ(c().get_operation(), 0);
    deliver();
    monitor->on_update();
    EXPECT_EQ(current_passfail_result(), nullptr);

    c().set_run_stop(1, true);
    monitor->on_update();
    ASSERT_NE(current_passfail_result(), nullptr);
    c().set_operation(0, true);
    monitor->on_update();
    EXPECT_EQ(current_passfail_result(), nullptr);
}

TEST_F(PassFailWindowsTest, SaveRefusesBadNamesAndMissingFoldersAndSuffixesExistingNames) {
    enable();
    const std::string path_prompt = prompt_text(78);
    std::filesystem::create_directories(local("Local:/wave"));
    auto save = [&](const char* folder, const char* name) {
        c().set_save_path(folder);
        auto* w = new kel_passfail_save(gScreen());
        w->get_name_box()->set_text(name); // typed over the remembered name
        drain_prompts();
        w->on_save();
        const std::string text = last_prompt();
        deliver();
        return text;
    };
    for (const char* bad : {"", "../up", "a/b", ".."})
        EXPECT_EQ(save("Local:/wave", bad), path_prompt) << bad;
    EXPECT_FALSE(std::filesystem::exists(local("Local:/up.tmp")));
    EXPECT_FALSE(std::filesystem::exists(local("Local:/wave/.tmp")));
    EXPECT_EQ(save("Local:/missing", "t1"), path_prompt);

    const std::string first = save("Local:/wave", "t1");
    EXPECT_EQ(first, get_dialog_content(40) + " Local:/wave/t1.tmp");
    ASSERT_TRUE(std::filesystem::exists(local("Local:/wave/t1.tmp")));
    EXPECT_EQ(std::filesystem::file_size(local("Local:/wave/t1.tmp")), 8036u);
    const std::string second = save("Local:/wave", "t1");
    EXPECT_NE(second, first);
    EXPECT_EQ(second.rfind(get_dialog_content(40) + " Local:/wave/t1_", 0), 0u) << second;
    // The saved settings come back through the settings window after the save.
    EXPECT_EQ(S::open_windows().size(), 1u);
}

TEST_F(PassFailWindowsTest, SavedTemplateLoadsBackThroughTheLoadWindow) {
    enable();
    std::filesystem::create_directories(local("Local:/wave"));
    c().set_threshold(321);
    c().set_v_dot(7);
    c().set_stop_type(1);
    c().set_save_path("Local:/wave");
    c().set_save_name("back");
    auto* s = new kel_passfail_save(gScreen());
    s->on_save();
    deliver();
    ASSERT_TRUE(std::filesystem::exists(local("Local:/wave/back.tmp")));
    c().set_threshold(5);
    c().set_v_dot(2);
    c().set_stop_type(0);

    auto* l = new kel_passfail_load(gScreen());
    l->get_path_box()->set_text("Local:/wave/back.tmp");
    l->on_load();
    EXPECT_EQ(c().get_threshold(), 321);
    EXPECT_EQ(c().get_v_dot(), 7);
    EXPECT_EQ(c().get_stop_type(), 1);
    EXPECT_EQ(std::string(c().model()->get_text(PfCell::load_name)), local("Local:/wave/back.tmp"));
    deliver();

    // A refused load records nothing.
    std::ofstream(local("Local:/wave/bad.tmp")) << "short";
    auto* bad = new kel_passfail_load(gScreen());
    bad->get_path_box()->set_text("Local:/wave/bad.tmp");
    bad->on_load();
    EXPECT_EQ(std::string(c().model()->get_text(PfCell::load_name)), local("Local:/wave/back.tmp"));
    EXPECT_EQ(c().get_threshold(), 321);
}

TEST_F(PassFailWindowsTest, APressOutsideWithinTheWaveformAreaClosesTheSettingsLoadAndSaveWindows) {
    // The load and save windows leave by an outside press as by their close button: the
    // settings window comes back.
    struct Case {
        const char* name;
        void (*open)();
        std::size_t (*count)();
        std::size_t settings_after;
    } const cases[] = {
        {"PASS_FAIL", [] { toggle_passfail_set(); }, [] { return S::open_windows().size(); }, 0},
        {"PASS_LOAD", [] { new kel_passfail_load(gScreen()); }, [] { return kel_passfail_load::open_windows().size(); }, 1},
        {"PASS_SAVE", [] { new kel_passfail_save(gScreen()); }, [] { return kel_passfail_save::open_windows().size(); }, 1},
    };
    for (const Case& k : cases) {
        while (!S::open_windows().empty())
            toggle_passfail_set();
        deliver();
        k.open();
        deliver();
        ASSERT_EQ(k.count(), 1u) << k.name;
        window_press_dispatch(5, 560);
        deliver();
        EXPECT_EQ(k.count(), 1u) << k.name << ": below the waveform area";
        window_press_dispatch(5, 300);
        deliver();
        EXPECT_EQ(k.count(), 0u) << k.name;
        EXPECT_EQ(S::open_windows().size(), k.settings_after) << k.name << ": the settings window after it";
    }
}

TEST_F(PassFailWindowsTest, HelpOpensThePassPage) {
    static std::string opened;
    fakes.install(get_help_services().open_help, [](const char* catalog) { opened = catalog; });
    S* w = open_settings();
    ASSERT_NE(w, nullptr);
    kel_window* windows[] = {w, new kel_passfail_load(gScreen()), new kel_passfail_save(gScreen())};
    for (kel_window* k : windows) {
        opened.clear();
        k->on_help();
        EXPECT_EQ(opened, "PASS");
    }
}

} // namespace
} // namespace osc::test
