#include "widgets/kel_touch_test.h"

#include "data/language/LanguageDialogContent.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/utility/kel_utility_control.h"
#include "widgets/keyboard_test_table.h"
#include "toolkit/lvgl.h"
#include "base/panel_keys.h"

#include <mutex>
#include <string>

namespace {
// Recursive: closing the screen while holding it runs its delete handler, which takes it again.
std::recursive_mutex g_mtx;
kel_touch_test* g_test = nullptr;

std::string picture(const char* name) { return std::string(kPictureDir) + name; }
void set_state(std::uint8_t v) { kel_utility_control::instance().set_keyboard_test_state(v, true); }
} // namespace

kel_touch_test* kel_touch_test_new(kel_obj* parent) {
    std::lock_guard<std::recursive_mutex> l(g_mtx);
    if (g_test) {
        g_test->close();
        g_test = nullptr;
        return nullptr;
    }
    g_test = new kel_touch_test(parent);
    return g_test;
}

bool kel_touch_test_is_open() {
    std::lock_guard<std::recursive_mutex> l(g_mtx);
    return g_test != nullptr;
}

void kel_touch_test_close() {
    std::lock_guard<std::recursive_mutex> l(g_mtx);
    if (g_test) {
        g_test->close();
        g_test = nullptr;
    }
}

kel_touch_test::kel_touch_test(kel_obj* parent) : kel_img(gScreen(), picture(kTestBackground).c_str()) {
    set_state(1);
    if (!obj)
        return;
    add_event(LV_EVENT_DELETE, this, &kel_touch_test::cb_deleted);
    set_size(1024, 600);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    lv_group_focus_obj(obj);
    if (parent && parent->obj) {
        lv_obj_set_parent(obj, parent->obj);
    } else {
        // An opaque backdrop on the top layer hides everything below; closing the screen takes
        // the backdrop with it.
        lv_obj_t* backdrop = lv_obj_create(lv_layer_top());
        lv_obj_remove_style_all(backdrop);
        lv_obj_set_size(backdrop, LV_PCT(100), LV_PCT(100));
        lv_obj_set_style_bg_color(backdrop, lv_palette_main(LV_PALETTE_GREY), 0);
        lv_obj_set_style_bg_opa(backdrop, 255, 0);
        lv_obj_clear_flag(backdrop, LV_OBJ_FLAG_GESTURE_BUBBLE);
        lv_obj_add_flag(obj, LV_OBJ_FLAG_WIDGET_1);
        lv_obj_set_parent(obj, backdrop);
    }
    lv_coord_t x = 0, y = 0;
    for (int i = 0; i < kTouchCells; ++i) {
        kel_img* c = new kel_img(this, picture(kTouchOffPicture).c_str());
        c->set_pos((int16_t)x, (int16_t)y);
        c->clear_flag(LV_OBJ_FLAG_HIDDEN);
        c->clear_flag(LV_OBJ_FLAG_CLICKABLE);
        c->clear_flag(LV_OBJ_FLAG_CLICK_FOCUSABLE);
        cells.push_back(c);
        x += c->get_width();
        if ((i + 1) % kTouchCellsPerRow == 0) {
            x = 0;
            y += c->get_height();
        }
    }
    touched.assign(cells.size(), false);
    const std::string title = LanguageDialogContent::instance().get_text("DIALOG_CONTENT_SELF_TEST_PROMPT");
    title_label = new kel_label(this, 20, title.c_str());
    if (title_label->obj)
        lv_obj_center(title_label->obj);
    add_event(LV_EVENT_PRESSING, this, &kel_touch_test::cb_pressing);
    add_event(LV_EVENT_KEY, this, &kel_touch_test::cb_event_key);
}

kel_touch_test::~kel_touch_test() = default;

void kel_touch_test::cb_deleted(kas_event_t*) {
    {
        std::lock_guard<std::recursive_mutex> l(g_mtx);
        if (g_test == this)
            g_test = nullptr;
    }
    set_state(0);
}

void kel_touch_test::cb_pressing(kas_event_t*) {
    lv_point_t p{0, 0};
    lv_indev_get_point(lv_indev_get_act(), &p);
    handle_press(p.x, p.y);
}

void kel_touch_test::handle_press(lv_coord_t x, lv_coord_t y) {
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i]->obj)
            continue;
        lv_area_t a;
        lv_obj_get_coords(cells[i]->obj, &a);
        if (x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2) {
            if (!touched[i])
                cells[i]->set_src(picture(kTouchOnPicture).c_str());
            touched[i] = true;
            return;
        }
    }
}

void kel_touch_test::cb_event_key(kas_event_t*) { handle_key(lv_indev_get_key(lv_indev_get_act()) & 0xFFFF); }

void kel_touch_test::handle_key(std::uint32_t key) {
    if (key != KAE_KEY_RUN_STOP || ++run_stop_count_ < 3)
        return;
    run_stop_count_ = 0;
    std::lock_guard<std::recursive_mutex> l(g_mtx);
    if (g_test == this)
        g_test = nullptr;
    close();
}
