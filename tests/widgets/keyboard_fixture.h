#pragma once
// The window fixture plus an input group and a scripted touch, for driving keyboards by taps.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "board/input/KeyPanelUart.h"
#include "data/language/LanguagePromptMessage.h"
#include "core/panel_leds/PanelLedControl.h"
#include "board/sim/panel/SimInputApi.h"
#include "board/sim/panel/SimPanel.h"
#include "data/language/PromptManager.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_matrix_btns.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"
#include "toolkit/tk_mem_disp.h"
#include "tests/widgets/window_fixture.h"

namespace osc::test {

class KeyboardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        group = lv_group_create();
        lv_group_set_default(group);
        lv_indev_drv_init(&ptr_drv);
        ptr_drv.type = LV_INDEV_TYPE_POINTER;
        ptr_drv.user_data = this;
        ptr_drv.read_cb = [](lv_indev_drv_t* d, lv_indev_data_t* data) {
            auto* self = (KeyboardTest*)d->user_data;
            data->point = self->point;
            data->state = self->pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
        };
        pointer = lv_indev_drv_register(&ptr_drv);
        drain_prompts();
    }
    void TearDown() override {
        drain_prompts();
        WindowTest::TearDown();
    }
    void read(lv_coord_t x, lv_coord_t y, bool down) {
        point = {x, y};
        pressed = down;
        lv_indev_read_timer_cb(ptr_drv.read_timer);
    }
    void tap(lv_coord_t x, lv_coord_t y) {
        read(x, y, true);
        read(x, y, false);
    }
    // Taps the middle of an object as the screen shows it.
    void tap_obj(kel_obj* o) {
        ASSERT_NE(o, nullptr);
        ASSERT_NE(o->obj, nullptr);
        lv_obj_update_layout(lv_disp_get_scr_act(disp));
        lv_obj_update_layout(lv_disp_get_layer_top(disp));
        lv_area_t a;
        lv_obj_get_coords(o->obj, &a);
        tap((lv_coord_t)((a.x1 + a.x2) / 2), (lv_coord_t)((a.y1 + a.y2) / 2));
    }
    // Taps the key of m that shows caption.
    void tap_key(kel_matrix_btns* m, const char* caption) {
        ASSERT_NE(m, nullptr);
        for (uint8_t i = 0; i < m->get_count(); i++) {
            const char* t = m->get_btn_text(i);
            if (t && std::strcmp(t, caption) == 0)
                return tap_obj(m->get_btn(i));
        }
        FAIL() << "no key " << caption;
    }
    // The newest queued prompt text ("" without one); the queue is emptied.
    static std::string take_prompt() {
        PromptItem item;
        return PromptManager::instance().pop_all(&item, false) ? item.text : std::string();
    }
    static void drain_prompts() {
        PromptItem item;
        PromptManager::instance().pop_all(&item, false);
        PromptManager::instance().pop_all(&item, true);
    }
    // The English text of a prompt id.
    static std::string prompt_text(const char* key) {
        return LanguagePromptMessage::instance().get_text(key);
    }

    // Draws the screen and writes it below the build folder as name; the path, "" on failure.
    std::string render_png(const char* name) {
        const std::string dir = std::string(OSC_BUILD_DIR) + "/keyboard_gallery";
        std::system(("mkdir -p '" + dir + "'").c_str());
        lv_refr_now(disp);
        const std::string path = dir + "/" + name;
        return osc::toolkit::write_png(path, (const lv_color_t*)ui_plane_pixels(), kUiHorRes, kUiVerRes) ? path : "";
    }
    static uint32_t screen_px(lv_coord_t x, lv_coord_t y) {
        return ui_plane_pixels()[(size_t)y * kUiHorRes + x] & 0xFFFFFF;
    }

    lv_group_t* group = nullptr;
    lv_indev_drv_t ptr_drv;
    lv_indev_t* pointer = nullptr;
    lv_point_t point{0, 0};
    bool pressed = false;
};

// The simulated key panel records the LED frames the instrument sends.
class KeyboardLedTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        ASSERT_TRUE(osc::sim::start_sim_panel());
        ASSERT_NE(create_key_panel(), nullptr);
        set_panel_led_state_source({[] { return PanelLedState{}; }});
        ASSERT_NE(PanelLedControl::create(), nullptr);
    }
    void TearDown() override {
        set_panel_led_state_source({});
        destroy_key_panel();
        osc::sim::stop_sim_panel();
        KeyboardTest::TearDown();
    }
    // The last value the panel received for LED 37 (-1: none), waiting up to two seconds.
    static int knob_led_frame(int expected) {
        const uint8_t id = PanelLedControl::instance()->led_id(37);
        int last = -1;
        for (int i = 0; i < 2000; i++) {
            last = -1;
            for (const auto& f : osc::sim::sim_panel().led_frames())
                if (f.bytes.size() >= 5 && f.bytes[3] == id)
                    last = f.bytes[4];
            if (last == expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return last;
    }
};

// Counts the custom "keyboard", LV_EVENT_VALUE_CHANGED and LV_EVENT_DELETE events of the objects
// it watches; its callbacks leave the objects that still live when it goes.
struct EventCounter {
    int keyboard = 0;
    int value_changed = 0;
    int deleted = 0;
    int clicked = 0;
    std::vector<lv_obj_t*> watched;
    void watch(kel_obj* o) {
        if (!o || !o->obj)
            return;
        lv_obj_add_event_cb(o->obj, on_event, LV_EVENT_ALL, this);
        watched.push_back(o->obj);
    }
    ~EventCounter() {
        for (lv_obj_t* o : watched)
            if (lv_obj_is_valid(o))
                lv_obj_remove_event_cb_with_user_data(o, on_event, this);
    }
    static void on_event(lv_event_t* e) {
        auto* self = (EventCounter*)lv_event_get_user_data(e);
        const uint32_t code = lv_event_get_code(e);
        if (code == get_event_keyboard())
            self->keyboard++;
        else if (code == LV_EVENT_VALUE_CHANGED)
            self->value_changed++;
        else if (code == LV_EVENT_DELETE)
            self->deleted++;
        else if (code == LV_EVENT_CLICKED)
            self->clicked++;
    }
};

} // namespace osc::test
