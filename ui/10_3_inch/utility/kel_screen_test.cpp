#include "ui/10_3_inch/utility/kel_screen_test.h"

#include <mutex>

#include "data/language/LanguageDialogContent.h"
#include "core/panel_leds/PanelLedControl.h"
#include "widgets/keyboard_test_table.h"
#include "data/lvgl_interface/kel_label.h"
#include "plugins/utility/kel_utility_control.h"
#include "toolkit/lvgl.h"
#include "base/panel_keys.h"

namespace {

std::recursive_mutex g_mtx;  // the instance pointer; closing runs the destructor under it
kel_screen_test* g_instance = nullptr;

constexpr const char* kBackground = "/run/media/mmcblk0p7/oscillograph/picture_suc/self_test/screen_test/black.png";
constexpr int kWhite = 4;

void set_led_test(bool on) {
    if (PanelLedControl* leds = PanelLedControl::instance())
        leds->set_test_mode(on);
}

} // namespace

kel_screen_test* kel_screen_test::new_del_instance(kel_obj* parent) {
    std::lock_guard<std::recursive_mutex> g(g_mtx);
    if (g_instance) {
        kel_screen_test* t = g_instance;
        g_instance = nullptr;
        t->close();
        return nullptr;
    }
    g_instance = new kel_screen_test(parent);
    return g_instance;
}

bool kel_screen_test::is_open() {
    std::lock_guard<std::recursive_mutex> g(g_mtx);
    return g_instance != nullptr;
}

kel_screen_test* kel_screen_test::instance() {
    std::lock_guard<std::recursive_mutex> g(g_mtx);
    return g_instance;
}

void kel_screen_test::close_instance() {
    std::lock_guard<std::recursive_mutex> g(g_mtx);
    if (g_instance) {
        kel_screen_test* t = g_instance;
        g_instance = nullptr;
        t->close();
    }
}

kel_screen_test::kel_screen_test(kel_obj* parent) : kel_img(parent, kBackground) {
    kel_utility_control::instance().set_keyboard_test_state(1, true);
    set_led_test(true);
    if (obj)
        lv_group_focus_obj(obj);
    build();
}

kel_screen_test::~kel_screen_test() {
    {
        std::lock_guard<std::recursive_mutex> g(g_mtx);
        if (g_instance == this)
            g_instance = nullptr;
    }
    kel_utility_control::instance().set_keyboard_test_state(0, true);
    set_led_test(false);
}

void kel_screen_test::build() {
    if (!obj)
        return;
    picture = new kel_img(this, kPictures[colour_]);
    add_event(LV_EVENT_KEY, this, &kel_screen_test::cb_key);
    LanguageDialogContent& t = LanguageDialogContent::instance();
    prompt1 = new kel_label(this, 16, t.get_text("DIALOG_CONTENT_SELF_TEST_PROMPT").c_str());
    prompt1->set_pos(100, 100);
    prompt1->update_layout();
    prompt2 = new kel_label(this, 16, t.get_text("DIALOG_CONTENT_SCREEN_TEST_PROMT").c_str());
    prompt2->set_pos(100, (int16_t)(prompt1->get_y() + prompt1->get_height()));
    add_flag(LV_OBJ_FLAG_CLICKABLE);
    add_event(LV_EVENT_CLICKED, this, &kel_screen_test::cb_click);
    picture->add_flag(LV_OBJ_FLAG_CLICKABLE);
    picture->add_event(LV_EVENT_CLICKED, this, &kel_screen_test::cb_click);
}

void kel_screen_test::cb_key(kas_event_t*) { handle_key(lv_indev_get_key(lv_indev_get_act()) & 0xFFFF); }

void kel_screen_test::cb_click(kas_event_t*) {
    if (obj)
        lv_group_focus_obj(obj);
}

void kel_screen_test::handle_key(std::uint32_t key) {
    if (key == KAE_KEY_RUN_STOP && ++run_stop_count_ == 3) {
        close_instance();
        return;
    }
    colour_ = (colour_ + 1) % kColours;
    const std::uint32_t c = colour_ == kWhite ? 0xFF000000u : 0xFFFFFFFFu;
    if (prompt1)
        prompt1->set_text_color(c);
    if (prompt2)
        prompt2->set_text_color(c);
    if (picture)
        picture->set_src(kPictures[colour_]);
}
