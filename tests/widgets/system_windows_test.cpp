// The self-test screens (key, LED and touch) with keys from a keypad input device and LED frames
// read back from the simulated key panel, and the network and probe settings windows over their
// cells.
#include "board/api/HotplugCheck.h"
#include "core/panel_leds/PanelLedControl.h"
#include "runtime_utils/PrivateConfig.h"
#include "core/channel_board/ProbeControl.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_keyboard_test.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_net_set.h"
#include "widgets/kel_probe_set.h"
#include "widgets/kel_switch.h"
#include "widgets/kel_touch_test.h"
#include "plugins/utility/kel_utility_control.h"
#include "tests/widgets/keyboard_fixture.h"
#include "widgets/keyboard_test_table.h"
#include "base/panel_keys.h"
#include "board/api/utility_network_control.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// A keypad on the fixture's group: each key is one press and one release read.
class SelfTestScreens : public osc::test::KeyboardLedTest {
protected:
    void SetUp() override {
        KeyboardLedTest::SetUp();
        lv_indev_drv_init(&key_drv);
        key_drv.type = LV_INDEV_TYPE_KEYPAD;
        key_drv.user_data = this;
        key_drv.read_cb = [](lv_indev_drv_t* d, lv_indev_data_t* data) {
            auto* self = (SelfTestScreens*)d->user_data;
            data->key = self->key;
            data->state = self->key_down ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
        };
        keypad = lv_indev_drv_register(&key_drv);
        lv_indev_set_group(keypad, group);
        kel_utility_control::instance().set_keyboard_test_state(0, false);
    }
    void TearDown() override {
        kel_keyboard_test_close();
        kel_touch_test_close();
        obj_destroy_release();
        KeyboardLedTest::TearDown();
    }
    void keys(const std::vector<uint32_t>& codes) {
        for (uint32_t c : codes) {
            key = c;
            key_down = true;
            lv_indev_read_timer_cb(key_drv.read_timer);
            key_down = false;
            lv_indev_read_timer_cb(key_drv.read_timer);
            obj_destroy_release();
        }
    }
    static int test_state() { return kel_utility_control::instance().get_keyboard_test_state(); }
    static int lit_leds() {
        int n = 0;
        for (int i = 0; i < PANEL_LED_COUNT; ++i)
            n += PanelLedControl::instance()->get_led(i);
        return n;
    }
    // Whether the panel received the frame, waiting up to two seconds.
    static bool panel_got(const std::vector<uint8_t>& frame) {
        for (int i = 0; i < 2000; i++) {
            for (const auto& f : osc::sim::sim_panel().led_frames())
                if (f.bytes == frame)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    lv_indev_drv_t key_drv;
    lv_indev_t* keypad = nullptr;
    uint32_t key = 0;
    bool key_down = false;
};

TEST_F(SelfTestScreens, KeyTestOpensOnceAndTheSecondCallClosesIt) {
    kel_keyboard_test* t = kel_keyboard_test_new(gScreen(), 0);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(kel_keyboard_test_is_open());
    EXPECT_EQ(test_state(), 1);
    EXPECT_TRUE(PanelLedControl::instance()->test_mode());
    EXPECT_EQ(kel_keyboard_test_new(gScreen(), 0), nullptr);
    EXPECT_FALSE(kel_keyboard_test_is_open());
    EXPECT_EQ(test_state(), 0);
    EXPECT_FALSE(PanelLedControl::instance()->test_mode());
}

TEST_F(SelfTestScreens, OnlyThreeRunStopPressesInARowEndTheKeyTest) {
    struct Case {
        const char* name;
        std::vector<uint32_t> codes;
        bool still_open;
    } cases[] = {
        {"interrupted", {64, 18, 64, 64}, true},
        {"three in a row", {64, 64, 64}, false},
        {"interrupted then three", {64, 64, 18, 64, 64, 64}, false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(kel_keyboard_test_new(gScreen(), 0), nullptr) << c.name;
        keys(c.codes);
        EXPECT_EQ(kel_keyboard_test_is_open(), c.still_open) << c.name;
        EXPECT_EQ(test_state(), c.still_open ? 1 : 0) << c.name;
        kel_keyboard_test_close();
        obj_destroy_release();
    }
}

TEST_F(SelfTestScreens, KeyModeMarksAKeyOnItsFirstPressAndClearsItOnTheNext) {
    kel_keyboard_test* t = kel_keyboard_test_new(gScreen(), 0);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->key_imgs.count(129) && t->key_imgs.count(128));
    ASSERT_TRUE(t->led_imgs.count(37));
    EXPECT_TRUE(t->led_imgs.at(37)->has_flag(LV_OBJ_FLAG_HIDDEN)) << "LED-only pictures hide in key mode";
    keys({129, 128});
    EXPECT_STREQ(t->record_picture(4), "l_knob_check") << "knob A pressed";
    EXPECT_STREQ(t->record_picture(5), "l_right_check") << "knob A clockwise";
    EXPECT_STREQ(t->record_picture(6), "rotate") << "the LED-only row shares the code but is no key";
    keys({129, 200});
    EXPECT_STREQ(t->record_picture(4), "mpp_a");
}

TEST_F(SelfTestScreens, LedModeStepsFromAllOnToAllOffAndDrivesRunStopThroughThePanel) {
    kel_keyboard_test* t = kel_keyboard_test_new(gScreen(), 1);
    ASSERT_NE(t, nullptr);
    keys({KAE_KEY_KNOB_A_LEFT});
    EXPECT_EQ(t->led_pos, kLedPosAllOn);
    EXPECT_EQ(lit_leds(), PANEL_LED_COUNT);
    keys({KAE_KEY_KNOB_A_LEFT});
    EXPECT_EQ(t->led_pos, kLedPosAllOff);
    EXPECT_EQ(lit_leds(), 0);

    keys({KAE_KEY_KNOB_A_RIGHT, KAE_KEY_KNOB_A_RIGHT, KAE_KEY_KNOB_A_RIGHT, KAE_KEY_KNOB_A_RIGHT,
          KAE_KEY_KNOB_A_RIGHT}); // 24 -> 25, 0, 1, 2, 3
    EXPECT_EQ(t->led_pos, 3);
    EXPECT_STREQ(t->record_picture(kRunStopRecord), "stop_check");
    EXPECT_EQ(lit_leds(), 0) << "the Run/Stop LED goes by the key-panel command, not the LED state";
    EXPECT_TRUE(panel_got({0x55, 0x06, 0x00, 0x0C, 0x01, '\n'}));

    keys({KAE_KEY_KNOB_A_RIGHT}); // position 4: record 15, the Single LED
    EXPECT_EQ(PanelLedControl::instance()->get_led(kKeyTestTable[15].led_id), 1);
    EXPECT_EQ(lit_leds(), 1);
}

TEST_F(SelfTestScreens, TouchedLedPictureTogglesItsLedAndMovesTheKnobPosition) {
    kel_keyboard_test* t = kel_keyboard_test_new(gScreen(), 1);
    ASSERT_NE(t, nullptr);
    const int ch1 = 33;  // record of the CH1 key with its LED
    t->handle_led_clicked(ch1);
    EXPECT_EQ(PanelLedControl::instance()->get_led(kKeyTestTable[ch1].led_id), 1);
    EXPECT_EQ(t->led_pos, 10) << "CH1 is entry 10 of the knob order";
    t->handle_led_clicked(ch1);
    EXPECT_EQ(PanelLedControl::instance()->get_led(kKeyTestTable[ch1].led_id), 0);
}

TEST_F(SelfTestScreens, TouchTestCountsEveryRunStopAndMarksTouchedCells) {
    kel_touch_test* t = kel_touch_test_new(nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(test_state(), 1);
    ASSERT_EQ(t->cells.size(), (size_t)kTouchCells);
    lv_obj_update_layout(lv_disp_get_layer_top(disp));
    lv_area_t a;
    lv_obj_get_coords(t->cells[17]->obj, &a);
    t->handle_press(a.x2, a.y2);  // the corner belongs to the cell
    EXPECT_TRUE(t->touched[17]);
    EXPECT_EQ(std::count(t->touched.begin(), t->touched.end(), true), 1);

    keys({64, 18, 64});
    EXPECT_TRUE(kel_touch_test_is_open());
    keys({64});
    EXPECT_FALSE(kel_touch_test_is_open()) << "the third Run/Stop since opening ends it";
    EXPECT_EQ(test_state(), 0);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_disp_get_layer_top(disp)), 0u) << "the backdrop went with it";
}

TEST_F(SelfTestScreens, SecondTouchTestCallClosesIt) {
    ASSERT_NE(kel_touch_test_new(nullptr), nullptr);
    EXPECT_EQ(kel_touch_test_new(nullptr), nullptr);
    EXPECT_FALSE(kel_touch_test_is_open());
}

class SettingsWindows : public osc::test::WindowTest {
protected:
    void TearDown() override {
        if (net_set_instance())
            net_set_toggle(nullptr);
        if (probe_set_instance())
            probe_set_toggle(nullptr, 0);
        obj_destroy_release();
        net_set_wifi_panel_factory() = {};
        PrivateConfig::instance().load("/no/such/file");
        WindowTest::TearDown();
    }
    static kel_net_set* open_net() {
        net_set_toggle(gScreen());
        return net_set_instance();
    }
};

TEST_F(SettingsWindows, ConnectionStateShowsItsIconAndText) {
    struct Case {
        int state;
        const char* icon;
        const char* text;
    } cases[] = {
        {0, "main_ui/status_bar/no_net.png", "Not connected"},
        {1, "main_ui/status_bar/net_off_nor.png", "Connected"},
        {2, "wifi/signal_4.png", "Connected"},
    };
    kel_net_set* w = open_net();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        utility_network_control::instance().set_network_status(c.state, false);
        w->update_network_status();
        EXPECT_NE(std::string(w->icon_path).find(c.icon), std::string::npos) << c.state;
        EXPECT_STREQ(lv_label_get_text(w->status_label->obj), c.text) << c.state;
    }
}

TEST_F(SettingsWindows, WifiDisabledByTheProductShowsOnlyTheState) {
    PrivateConfig::instance().parse(R"({"Optional":{"WiFi":"Disable"}})");
    int panels = 0;
    net_set_wifi_panel_factory() = {[&](kel_obj*) -> kel_obj* { ++panels; return nullptr; }};
    utility_network_control::instance().set_wifi_swicth(1, false);
    kel_net_set* w = open_net();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->wifi_switch, nullptr);
    EXPECT_EQ(w->wifi_btn, nullptr);
    EXPECT_EQ(w->wifi_area, nullptr);
    w->update_wifi_switch();
    EXPECT_EQ(panels, 0);
    utility_network_control::instance().set_wifi_swicth(0, false);
}

TEST_F(SettingsWindows, WifiOffFallsBackToTheCableState) {
    for (bool cable : {true, false}) {
        HotplugCheck::instance().set_network_status(cable, false);
        utility_network_control::instance().set_network_status(2, false);
        kel_net_set* w = open_net();
        ASSERT_NE(w, nullptr);
        w->wifi_switch->set_checked(false);
        w->cb_wifi_switch_changed();
        EXPECT_EQ(utility_network_control::instance().get_network_status(), cable ? 1 : 0) << cable;
        EXPECT_EQ(utility_network_control::instance().get_wifi_status(), 0);
        net_set_toggle(nullptr);
        obj_destroy_release();
    }
}

TEST_F(SettingsWindows, WifiOnBuildsOnePanelAndOffClosesIt) {
    int panels = 0;
    net_set_wifi_panel_factory() = {[&](kel_obj* area) -> kel_obj* {
        ++panels;
        return new kel_label(area, 16, "panel");
    }};
    utility_network_control::instance().set_wifi_swicth(0, false);
    kel_net_set* w = open_net();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->wifi_panel, nullptr);
    utility_network_control::instance().set_wifi_swicth(1, false);
    w->update_wifi_switch();
    w->update_wifi_switch();
    EXPECT_EQ(panels, 1);
    EXPECT_NE(w->wifi_panel, nullptr);
    utility_network_control::instance().set_wifi_swicth(0, false);
    w->update_wifi_switch();
    EXPECT_EQ(w->wifi_panel, nullptr);
    EXPECT_FALSE(w->wifi_switch->is_checked());
}

TEST_F(SettingsWindows, ProbeWindowFollowsAndWritesTheChannelsProbeCells) {
    ProbeControl& p = ProbeControl::instance();
    p.set_probe_led_state(2, 1, false);
    p.set_probe_key_function(2, 3, false);
    kel_probe_set* w = probe_set_toggle(gScreen(), 2);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->led_switch->is_checked());
    EXPECT_EQ(w->key_function->get_selected(), 3);
    EXPECT_STREQ(lv_label_get_text(w->info_caption[3]->obj), "Attenuation");
    w->led_switch->set_checked(false);
    lv_event_send(w->led_switch->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(p.get_probe_led_state(2), 0);
    EXPECT_EQ(p.get_probe_led_state(1), 0);
    EXPECT_EQ(probe_set_toggle(gScreen(), 2), nullptr);
    EXPECT_EQ(probe_set_instance(), nullptr);
}

} // namespace
