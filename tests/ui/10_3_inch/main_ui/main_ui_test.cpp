// The main screen as start-up builds it, driven through the front-panel path: the key-panel
// simulator's pseudo-terminal, the key-panel reader, the keypad input device and the screen's
// key event; results read back through the controllers.
#include "core/channel_order/ChannelOrder.h"
#include "board/input/KeyPanelUart.h"
#include "data/language/LanguagePromptMessage.h"
#include "data/language/PromptManager.h"
#include "core/channel_board/ProbeControl.h"
#include "board/sim/panel/SimInputApi.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/acquire/AcquireControl.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/hardware/DeferredActions.h"
#include "base/global_mutexes.h"
#include "board/api/input_queues.h"
#include "board/input/ka_indev_devices.h"
#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_dock_window.h"
#include "ui/10_3_inch/main_ui/kel_default_set.h"
#include "ui/10_3_inch/main_ui/kel_home_shortcut.h"
#include "ui/10_3_inch/main_ui/kel_main_ui.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/main_ui/kel_top_bar.h"
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"
#include "data/language/language_package.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "ui/10_3_inch/main_ui/main_screen_watchers.h"
#include "ui/10_3_inch/toolbar/app_table.h"
#include "plugins/navigation/kel_navigation_control.h"
#include "plugins/pass_fail/PassFailControl.h"
#include "widgets/kel_speed_show.h"
#include "widgets/kel_timebase_mode.h"
#include "platform/mono_clock.h"
#include "data/sys_param/sys_param.h"
#include "platform/sys_path.h"
#include "tests/support/temp_root.h"
#include "usr_lib/window_services.h"
#include "tests/support/window_services_reset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A dock window that notes each key it sees and the sweep mode at that moment.
class KeyWitness : public kel_dock_window {
public:
    KeyWitness() : kel_dock_window("EVENT_LIST_MARK") {}
    void handle_key(uint32_t k) override {
        keys.push_back(k);
        sweep_seen.push_back(get_trigger_controller()->get_trigger_mode(0));
    }
    std::vector<uint32_t> keys;
    std::vector<int> sweep_seen;
};

// Stand-ins for the summary button and toolbar buttons of later parts: each counts clicks.
std::map<lv_obj_t*, int> g_clicks;
kel_obj* g_t_button = nullptr;
kel_obj* g_tools[20] = {};
int g_rebuilds = 0, g_histogram_clears = 0;
kel_obj* clickable(kel_obj* parent) {
    auto* o = new kel_img(parent, 20, 20, 0xFF808080);
    lv_obj_add_event_cb(o->obj, [](lv_event_t* e) { g_clicks[lv_event_get_target(e)]++; }, LV_EVENT_CLICKED, nullptr);
    return o;
}

class MainScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = new osc::test::TempRoot();
        const std::string cmd = "bash " + std::string(OSC_SOURCE_DIR) + "/assets/install-assets.sh " + root->path() +
                                " " + std::string(OSC_BUILD_DIR) + " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::filesystem::create_directories(root->host("/run/media/mmcblk0p7"));
        load_language_texts();
        // The controllers the keys act on, as the core initialisation creates them.
        create_y_controller();
        create_x_controller();
        create_trigger_control();
        create_acquire_controller();
        ASSERT_TRUE(osc::sim::start_sim_panel());
        key_queue().clear();
        create_key_panel();
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_init();
        lv_port_disp_init();
        register_custom_events();
        gScreen_reset_for_test();
        reset_window_services();
        // Start-up's key path: keypad device, default group holding the screen.
        ka_indev_keyUart& dev = ka_indev_keyUart::instance();
        dev.Install(ka_indev::indev_read_cb, LV_INDEV_TYPE_KEYPAD);
        lv_group_t* g = lv_group_create();
        lv_group_set_default(g);
        lv_indev_set_group(dev.indev(), g);
        lv_group_add_obj(g, lv_scr_act());
        boot_logo_obj = lv_obj_create(lv_scr_act());
        auto& p = get_main_screen_parts();
        p.top_bar.create_t_button = [](kel_obj* bar) { return g_t_button = clickable(bar); };
        // Toolbar buttons exist whether or not the toolbar shows them.
        p.toolbar.toolbar_button = [](int id) -> kel_obj* {
            if (!g_tools[id]) {
                g_tools[id] = clickable(gScreen());
                g_tools[id]->set_hidden(true);
            }
            return g_tools[id];
        };
        p.utility.rebuild_if_open = [] { g_rebuilds++; };
        p.area_histogram.clear_histogram = [] { g_histogram_clears++; };
        // The watchers as start-up connects them.
        connect_main_screen_watchers();
        create_main_ui();
    }
    static void TearDownTestSuite() {
        {
            std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
            obj_destroy_release();
            lv_deinit();
            obj_destroy_release();
            gScreen_reset_for_test();
            kasv_font_manager::instance().reset_for_test();
        }
        destroy_key_panel();
        osc::sim::stop_sim_panel();
        key_queue().clear();
        get_main_screen_parts() = main_screen_parts{};
        delete root;
    }
    void SetUp() override {
        drain_prompts();
        ChannelOrder::instance().select_channel(0);
    }
    void TearDown() override {
        auto& f = get_main_screen_parts().factory;
        f.toggle_factory_cali = nullptr;
        f.clear_remote_factory_flag = nullptr;
    }

    // Hands every queued key event to the screen, as the key thread does.
    static void deliver() {
        ka_indev_keyUart& dev = ka_indev_keyUart::instance();
        while (!key_queue().empty()) {
            mtxMainThread.lock();
            mtx_lvgl.lock();
            dev.process_once();
            mtx_lvgl.unlock();
            mtxMainThread.unlock();
        }
    }
    // One press of a front-panel key on the simulated panel: its press and release records
    // read from the pseudo-terminal by the key-panel reader, then handed to the screen in order.
    static void press(uint8_t code) {
        ASSERT_TRUE(osc::sim::press_key(code));
        std::vector<KeyEvent> records;
        for (int i = 0; i < 200 && records.size() < 2; ++i) {
            create_key_panel()->read_once();
            KeyEvent r;
            while (key_queue().try_pop(&r))
                records.push_back(r);
        }
        ASSERT_EQ(records.size(), 2u) << "key " << (int)code;
        EXPECT_EQ(records[0].code, code);
        for (const KeyEvent& r : records)
            KeyPanel::push_key_event(r.code, r.state, r.speed);
        deliver();
    }
    // A knob event with the detent count the panel reader would give a fast turn.
    static void knob(uint8_t code, uint32_t speed) {
        KeyPanel::push_key_event(code, 1, speed);
        KeyPanel::push_key_event(0, 0, 1); // the release of the last code
        deliver();
    }
    static std::string last_prompt() {
        PromptItem item;
        return PromptManager::instance().pop_all(&item, false) ? item.text : std::string();
    }
    static void drain_prompts() {
        PromptItem item;
        PromptManager::instance().pop_all(&item, false);
        PromptManager::instance().pop_all(&item, true);
    }
    static std::string prompt_text(int id) {
        return LanguagePromptMessage::instance().get_text(prompt_message_key(id));
    }

    static osc::test::TempRoot* root;
    YControl* y = get_y_controller();
    TriggerControl* t = get_trigger_controller();
};
osc::test::TempRoot* MainScreen::root = nullptr;

TEST_F(MainScreen, BuiltOnceWithBarButtonAndWaveformArea) {
    ASSERT_NE(main_ui_instance, nullptr);
    EXPECT_EQ(boot_logo_obj, nullptr) << "the boot logo is closed";
    ASSERT_NE(main_ui_instance->top_bar, nullptr);
    EXPECT_EQ(main_ui_instance->top_bar->get_x(), 0);
    EXPECT_EQ(main_ui_instance->top_bar->get_y(), 0);
    ASSERT_NE(main_ui_instance->top_bar->apps, nullptr);
    EXPECT_EQ(main_ui_instance->top_bar->apps->get_x(), 968);
    ASSERT_NE(root_dock_cont, nullptr);
    int16_t x, yy, w, h;
    root_dock_cont->get_pos_size(&x, &yy, &w, &h);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(yy, 44);
    EXPECT_EQ(w, 1006);
    EXPECT_EQ(h, 463);
    auto* main_win = dynamic_cast<kel_wave_dock_win*>(root_dock_cont->window);
    ASSERT_NE(main_win, nullptr);
    EXPECT_EQ(main_win->wave_w, 1000);
    EXPECT_EQ(main_win->wave_h, 424);
}

// Every wrapper of the given type in the tree under o.
template <class T>
int count_in_tree(lv_obj_t* o) {
    int n = 0;
    auto* back = static_cast<kel_obj_backref*>(lv_obj_get_user_data(o));
    if (back && dynamic_cast<T*>(back->owner))
        n++;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(o); i++)
        n += count_in_tree<T>(lv_obj_get_child(o, (int32_t)i));
    return n;
}

TEST_F(MainScreen, HoldsOneTimebaseWatcherAndOneSpeedIndicator) {
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    EXPECT_EQ(count_in_tree<kel_timebase_mode>(lv_scr_act()), 1);
    EXPECT_EQ(count_in_tree<kel_speed_show>(lv_scr_act()), 1);
}

TEST_F(MainScreen, RendersToAPng) {
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_refr_now(lv_disp_get_default());
    }
    const uint32_t* px = ui_plane_pixels();
    std::vector<uint32_t> frame(px, px + 1024 * 600);
    ASSERT_EQ(save_png_file(1024, 600, (const uint8_t*)frame.data(), "/main_screen.png"), 0);
    EXPECT_EQ(std::system(("pngcheck -q " + root->host("/main_screen.png") + " >/dev/null").c_str()), 0);
    if (const char* keep = std::getenv("OSC_KEEP_TEST_SCREEN"))
        std::filesystem::copy_file(root->host("/main_screen.png"), keep, std::filesystem::copy_options::overwrite_existing);
    auto rgb = [&](int x, int yy) { return frame[(size_t)yy * 1024 + x] & 0xFFFFFF; };
    EXPECT_EQ(rgb(600, 20), 0x16181Cu) << "top bar";
    EXPECT_NE(rgb(990, 20), 0x16181Cu) << "APPS button over the bar's right end";
    EXPECT_EQ(rgb(250, 60), 0x1E5A96u) << "focused title of the main waveform window";
}

TEST_F(MainScreen, LogoFallsBackToTheCustomizedPicture) {
    const std::string logo = root->host(kLogoPic);
    std::filesystem::remove_all(logo);
    EXPECT_STREQ(kel_top_bar::logo_path(), kCustomizedLogoPic);
    std::filesystem::create_directories(logo); // a directory of that name counts
    EXPECT_STREQ(kel_top_bar::logo_path(), kLogoPic);
    std::filesystem::remove_all(logo);
}

TEST_F(MainScreen, VerticalScaleMovesOneStepWhateverTheSpeed) {
    YModel* m = y->get_model(0);
    y->set_scale_value(0, false, 0.1);
    const int before = m->get_scale();
    knob(142, 5);
    EXPECT_EQ(m->get_scale(), before + 1);
    knob(143, 5);
    EXPECT_EQ(m->get_scale(), before);
}

TEST_F(MainScreen, VerticalPositionFiveDetentsIs47Units) {
    YModel* m = y->get_model(0);
    m->set_active(true, false); // the knob moves only an open current channel
    m->set_position(0, false);
    knob(146, 5);
    EXPECT_EQ(m->get_position(), 47);
    knob(145, 5);
    EXPECT_EQ(m->get_position(), 0);
}

TEST_F(MainScreen, ChannelKeySelectsAnOpenChannelThenClosesIt) {
    y->get_model(0)->set_active(true, false);
    y->get_model(1)->set_active(true, false);
    ChannelOrder::instance().select_channel(0);
    press(KAE_KEY_CH2);
    EXPECT_TRUE(y->get_model(1)->get_active());
    EXPECT_EQ(ChannelOrder::instance().selected(), 1);
    press(KAE_KEY_CH2);
    EXPECT_FALSE(y->get_model(1)->get_active());
    press(KAE_KEY_CH2);
    EXPECT_TRUE(y->get_model(1)->get_active()) << "a closed channel opens";
}

TEST_F(MainScreen, ChannelKeyRefusedDuringPassFail) {
    PassFailControl::create_instance();
    PassFailControl* pf = PassFailControl::instance();
    pf->set_run_stop(1, false);
    ASSERT_TRUE(pf->is_running());
    y->get_model(2)->set_active(false, false);
    press(KAE_KEY_CH3);
    EXPECT_FALSE(y->get_model(2)->get_active());
    EXPECT_EQ(last_prompt(), prompt_text(42));
    pf->set_run_stop(0, false);
    press(KAE_KEY_CH3);
    EXPECT_TRUE(y->get_model(2)->get_active()) << "a stopped test lets the key through";
}

TEST_F(MainScreen, SourceKeyCyclesAnalogChannelsAndExternalGoesToCh1) {
    struct Case {
        uint8_t from, to;
    } cases[] = {{20, 0}, {0, 1}, {3, 0}, {12, 0}};
    for (const auto& c : cases) {
        t->set_trigger_src(0, 0, c.from, false);
        press(81);
        EXPECT_EQ(t->get_trigger_src(0, 0), c.to) << (int)c.from;
    }
}

TEST_F(MainScreen, SweepKeyGoesSingleAutoNormalAuto) {
    t->set_trigger_mode(0, 2, false);
    std::vector<int> seen;
    for (int i = 0; i < 3; i++) {
        press(67);
        seen.push_back(t->get_trigger_mode(0));
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0}));
}

TEST_F(MainScreen, SlopeKeyOnlyForTheEdgeType) {
    t->set_trigger_type(0, TRIG_TYPE_PULSE, false);
    const int p = t->get_polarity(0, 0);
    press(83);
    EXPECT_EQ(t->get_polarity(0, 0), p);
    t->set_trigger_type(0, TRIG_TYPE_EDGE, false);
    t->set_polarity(0, 0, 2, false);
    press(83);
    EXPECT_EQ(t->get_polarity(0, 0), 0);
    press(83);
    EXPECT_EQ(t->get_polarity(0, 0), 1);
}

TEST_F(MainScreen, LevelPushTogglesTheLevelOrCyclesTheSourceRows) {
    t->set_trigger_type(0, TRIG_TYPE_SLOPE, false);
    t->set_trigger_level_select(0, 0, false);
    press(138);
    EXPECT_EQ(t->get_trigger_level_select(0), 1);
    press(138);
    EXPECT_EQ(t->get_trigger_level_select(0), 0);
    t->set_trigger_type(0, TRIG_TYPE_SPI, false);
    t->set_trigger_src_select(0, false);
    std::vector<int> rows;
    for (int i = 0; i < 3; i++) {
        press(138);
        rows.push_back(t->get_trigger_src_select(0));
    }
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 0}));
    t->set_trigger_type(0, TRIG_TYPE_EDGE, false);
}

TEST_F(MainScreen, ClearRemovesTheTemporaryCsvUnderTheRoot) {
    const std::string csv = osc::sys_path(kTempCsvPath);
    std::ofstream(csv) << "1,2\n";
    std::ofstream(root->host("/TEMP.CSV.keep")) << "x";
    press(20);
    EXPECT_FALSE(std::filesystem::exists(csv));
    EXPECT_TRUE(std::filesystem::exists(root->host("/TEMP.CSV.keep")));
    press(20); // no file: nothing to do, no failure
    EXPECT_FALSE(std::filesystem::exists(csv));
}

TEST_F(MainScreen, FocusedDockWindowSeesTheKeyFirst) {
    KeyWitness* w;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        w = new KeyWitness();
        (new kel_dock_cont(w))->append_to_root_cont();
    }
    ASSERT_EQ(focus_win, w);
    t->set_trigger_mode(0, 1, false);
    knob(67, 3);
    ASSERT_EQ(w->keys.size(), 1u);
    EXPECT_EQ(w->keys[0], 67u | (3u << 16)) << "the full key value";
    EXPECT_EQ(w->sweep_seen[0], 1) << "before the screen's own handling";
    EXPECT_EQ(t->get_trigger_mode(0), 0);
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        w->close();
        obj_destroy_release();
    }
    EXPECT_NE(focus_win, nullptr);
}

TEST_F(MainScreen, FactorySequenceWithinTheGapOpensCalibrationOnce) {
    osc::ScopedFakeClock clock;
    int opened = 0, flag_cleared = 0;
    auto& f = get_main_screen_parts().factory;
    f.toggle_factory_cali = [&] { opened++; };
    f.clear_remote_factory_flag = [&] { flag_cleared++; };
    const auto seq = FactoryKeySequence::default_sequence();
    // Each press 999 ms after the previous one: complete.
    for (uint16_t k : seq) {
        clock->advance_ms(999);
        main_ui_instance->watch_factory_sequence(k);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(flag_cleared, 1);
    // A gap of 1000 ms before the third press restarts the count; that press is the
    // sequence's first key, so it counts as a new first one.
    ASSERT_EQ(seq[2], seq[0]);
    for (size_t i = 0; i < seq.size(); i++) {
        clock->advance_ms(i == 2 ? 1000 : 10);
        main_ui_instance->watch_factory_sequence(seq[i]);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(main_ui_instance->factory_sequence.count(), (int)seq.size() - 2);
}

TEST_F(MainScreen, TopBarKeysClickTheirButtons) {
    struct Case {
        uint8_t key;
        int tool; // -1: the T button
    } cases[] = {{32, -1}, {1, 17}, {2, 8}, {18, 0}, {19, 1}, {35, 7}, {49, 5}, {99, 15}};
    for (const auto& c : cases) {
        g_clicks.clear();
        press(c.key);
        kel_obj* target = c.tool < 0 ? g_t_button : g_tools[c.tool];
        ASSERT_NE(target, nullptr) << (int)c.key;
        EXPECT_EQ(g_clicks[target->obj], 1) << (int)c.key;
        EXPECT_EQ(g_clicks.size(), 1u) << (int)c.key;
    }
    g_clicks.clear();
    press(32);
    press(32);
    EXPECT_EQ(g_clicks[g_t_button->obj], 2) << "each press is one click (open, then close)";
    EXPECT_EQ(main_ui_instance->top_bar->handle_key(80), nullptr) << "no H button yet: nothing clicked";
}

TEST_F(MainScreen, LanguageChangeRebuildsTheUtilityWindow) {
    const int before = g_rebuilds;
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    gScreen()->send_event(get_event_update(), nullptr);
    EXPECT_EQ(g_rebuilds, before + 1);
}

TEST_F(MainScreen, ChannelPositionOrScaleChangeRestartsTheAreaHistogram) {
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        kel_obj::exeListUpdate(); // what earlier tests left queued
    }
    const int before = g_histogram_clears;
    YModel* m = y->get_model(3);
    m->set_position((int16_t)(m->get_position() + 10), true);
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        kel_obj::exeListUpdate();
    }
    EXPECT_EQ(g_histogram_clears, before + 1);
}

TEST_F(MainScreen, HorizontalPositionKeysStopNavigationPlayback) {
    kel_navigation_control& n = kel_navigation_control::instance();
    n.init();
    n.set_play_status(1, false);
    knob(134, 1);
    EXPECT_EQ(n.get_play_status(), 0);
    n.set_play_status(1, false);
    press(81); // any other key leaves playback alone
    EXPECT_EQ(n.get_play_status(), 1);
    n.set_play_status(0, false);
}

// The trigger-level knob on a digital source moves the threshold of that source's byte (D0..D7
// or D8..D15) by 20 mV a detent, and only a custom one; the controller's setter clamps it.
TEST_F(MainScreen, LevelKnobOnADigitalSourceMovesItsBytesCustomThreshold) {
    Logic_Analyzer_Control* la = get_logic_analyzer_control();
    ASSERT_NE(la, nullptr);
    struct Case {
        const char* name;
        uint8_t source;
        bool low_custom, high_custom;
        int from;
        uint8_t key;
        uint32_t detents;
        int low, high;
    } cases[] = {
        {"low byte up", 4, true, false, 1400, KAE_KEY_TRIG_LEVEL_RIGHT, 2, 1440, 1400},
        {"high byte down", 12, false, true, 1400, KAE_KEY_TRIG_LEVEL_LEFT, 3, 1400, 1340},
        {"last digital source", 19, false, true, 1400, KAE_KEY_TRIG_LEVEL_RIGHT, 1, 1400, 1420},
        {"a preset threshold stays", 11, false, true, 1400, KAE_KEY_TRIG_LEVEL_RIGHT, 1, 1400, 1400},
        {"clamped at the top", 4, true, false, 19990, KAE_KEY_TRIG_LEVEL_RIGHT, 5, 20000, 1400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        la->set_threshold_l8_is_custom(0, c.low_custom, false);
        la->set_threshold_h8_is_custom(0, c.high_custom, false);
        la->set_l8_channel_threshold(0, c.source < 12 ? c.from : 1400, false);
        la->set_h8_channel_threshold(0, c.source < 12 ? 1400 : c.from, false);
        t->set_trigger_src(0, 0, c.source, false);
        ASSERT_EQ(t->get_trigger_src(0, 0), c.source);
        knob(c.key, c.detents);
        EXPECT_EQ(la->get_l8_channel_threshold(0), c.low);
        EXPECT_EQ(la->get_h8_channel_threshold(0), c.high);
    }
    la->set_threshold_l8_is_custom(0, 0, false);
    la->set_threshold_h8_is_custom(0, 0, false);
    la->set_l8_channel_threshold(0, 1400, false);
    la->set_h8_channel_threshold(0, 1400, false);
    t->set_trigger_src(0, 0, 0, false);
}

TEST_F(MainScreen, ProbeHeadButtonRunsItsFunction) {
    ProbeControl::instance().set_probe_key_function(1, 1, false); // the second head: single
    t->set_trigger_mode(0, 0, false);
    press(89); // the first head's function is not single
    EXPECT_NE(t->get_trigger_mode(0), 2);
    press(90);
    EXPECT_EQ(t->get_trigger_mode(0), 2);
    t->set_trigger_mode(0, 0, false);
}

// The keys no other case presses, by the codes the panel sends: each reaches its own handler
// and no other one.
TEST_F(MainScreen, RemainingPanelKeysReachTheirHandlers) {
    std::vector<std::string> seen;
    int touch = 0;
    auto& p = get_main_screen_parts();
    p.horiz.toggle_analyze = [&] { seen.push_back("analyze"); };
    p.utility.quick_mode = [] { return 0; };
    p.storage.save_screenshot_now = [&] { seen.push_back("screenshot"); };
    p.factory.touch_state = [&] { return touch; };
    p.factory.set_touch_state = [&](int v, bool) {
        touch = v;
        seen.push_back("touch lock");
    };
    p.bott_bar.dispatch_mouse_scroll = [&](uint16_t code, int, int) { seen.push_back("wheel " + std::to_string(code)); };
    struct Case {
        uint8_t key;
        std::vector<std::string> handlers;
    } cases[] = {
        {16, {"analyze"}},
        {17, {"screenshot"}},
        {34, {"touch lock"}},
        {95, {"wheel 95"}},
        {96, {"wheel 96"}},
        {68, {}}, // force trigger: a controller action, none of the hooks
    };
    for (const Case& c : cases) {
        seen.clear();
        press(c.key);
        EXPECT_EQ(seen, c.handlers) << "key " << (int)c.key;
    }
    p.horiz = horiz_screen_parts{};
    p.utility.quick_mode = nullptr;
    p.storage = storage_screen_parts{};
    p.factory.touch_state = nullptr;
    p.factory.set_touch_state = nullptr;
    p.bott_bar = bott_bar_screen_parts{};
}

// The AUTO key leaves no auto-set window open, whether one was open or not, and hands the
// autoset to the acquisition thread; the Default key opens the default-setup question and a
// second press closes it. Both windows are the main screen's own.
TEST_F(MainScreen, AutoAndDefaultKeysUseTheScreensOwnWindows) {
    auto release = [] {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        obj_destroy_release();
    };
    for (bool open_before : {false, true}) {
        SCOPED_TRACE(open_before ? "a window open" : "none open");
        deferred_actions().run_pending();
        if (open_before) {
            std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
            auto_set_toggle(gScreen());
        }
        ASSERT_EQ(auto_set_windows().size(), open_before ? 1u : 0u);
        press(KAE_KEY_AUTO);
        release();
        EXPECT_TRUE(auto_set_windows().empty());
        EXPECT_EQ(deferred_actions().pending(), 1u) << "the autoset waits for the acquisition thread";
        deferred_actions().run_pending();
    }
    press(KAE_KEY_DEFAULT);
    EXPECT_EQ(default_set_windows().size(), 1u);
    press(KAE_KEY_DEFAULT);
    release();
    EXPECT_TRUE(default_set_windows().empty());
}

// Every application but the area drawing (whose button switches the gesture aim itself) runs a
// member of its own; ids outside the table run nothing.
TEST(MainScreenApps, EachApplicationHasAFamilyMemberOfItsOwn) {
    main_screen_parts p;
    std::set<const std::function<void()>*> seen;
    for (int id = 0; id < kAppCount; ++id) {
        const std::function<void()>* f = main_screen_app_action(p, id);
        EXPECT_EQ(f == nullptr, id == kAreaDrawApp) << id;
        if (f) {
            EXPECT_TRUE(seen.insert(f).second) << "id " << id << " shares its member";
        }
    }
    EXPECT_EQ(main_screen_app_action(p, -1), nullptr);
    EXPECT_EQ(main_screen_app_action(p, kAppCount), nullptr);
}

TEST_F(MainScreen, TimebaseKnobAndSingleKeyReachTheirHandlers) {
    XControl* x = get_x_controller();
    // The timebase knob's handler names its direction on the console.
    testing::internal::CaptureStdout();
    knob(130, 1);
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("KAE_KEY_TIMEBASE_LEFT"), std::string::npos) << out;
    testing::internal::CaptureStdout();
    knob(131, 1);
    std::fflush(stdout);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("KAE_KEY_TIMEBASE_RIGHT"), std::string::npos) << out;
    const int current = ChannelOrder::instance().get_current_channel();
    const bool fine = x->get_fine_tuning(current, false);
    press(132);
    EXPECT_NE(x->get_fine_tuning(current, false), fine) << "the timebase knob pressed toggles fine tuning";
    press(132);
    EXPECT_EQ(x->get_fine_tuning(current, false), fine);
    t->set_trigger_mode(0, 0, false);
    press(82);
    EXPECT_EQ(t->get_trigger_mode(0), 2) << "single";
    t->set_trigger_mode(0, 0, false);
}

TEST(FactoryKeySequence, WrongKeyRestartsAndMayStartANewSequence) {
    FactoryKeySequence s;
    s.set_sequence({1, 2, 3});
    EXPECT_FALSE(s.feed(1, 0));
    EXPECT_FALSE(s.feed(1, 10)); // wrong as second, right as a new first
    EXPECT_EQ(s.count(), 1);
    EXPECT_FALSE(s.feed(2, 20));
    EXPECT_TRUE(s.feed(3, 30));
    EXPECT_EQ(s.count(), 0);
    s.set_sequence({});
    EXPECT_FALSE(s.feed(1, 40)) << "an empty sequence never completes";
}

} // namespace
