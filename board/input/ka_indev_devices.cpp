#include "board/input/ka_indev_devices.h"

#include "board/input/KeyInputLogic.h"
#include "board/input/MouseReader.h"
#include "base/global_mutexes.h"
#include "board/api/input_queues.h"
#include "data/lvgl_interface/ui_startup.h"

#include <atomic>

// ---------------------------------------------------------------- keys

void ka_indev_keyUart::init() {
    key_panel_ = get_key_panel();
    if (!key_panel_)
        LV_LOG_ERROR("key_panel is null");
}

void ka_indev_keyUart::read_data(lv_indev_drv_t*, lv_indev_data_t* data) {
    if (!key_panel_) {
        data->state = LV_INDEV_STATE_RELEASED;
        return;
    }
    const KeyInput in = read_key_input(key_panel_);
    LV_LOG_USER("pop");
    data->state = static_cast<lv_indev_state_t>(in.state);
    data->key = in.key;
}

bool ka_indev_keyUart::is_empty() { return key_queue().empty(); }

// ---------------------------------------------------------------- touch

namespace {
void (*g_press_windows)(int, int) = nullptr;
void (*g_press_lists)(int, int) = nullptr;
void (*g_press_popups)(int, int) = nullptr;
std::atomic<ka_indev_mouse*> g_mouse{nullptr};
} // namespace

void ka_indev_touch::set_press_hooks(void (*windows)(int, int), void (*lists)(int, int),
                                     void (*popups)(int, int)) {
    g_press_windows = windows;
    g_press_lists = lists;
    g_press_popups = popups;
}

void ka_indev_touch::read_data(lv_indev_drv_t*, lv_indev_data_t* data) {
    const TouchInputLogic::Pointer p = logic_.read();
    data->point.x = static_cast<lv_coord_t>(p.x);
    data->point.y = static_cast<lv_coord_t>(p.y);
    data->state = p.pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
}

bool ka_indev_touch::is_empty() { return logic_.is_empty(); }

void ka_indev_touch::after_read(lv_indev_data_t* data) {
    const bool pressed = data->state == LV_INDEV_STATE_PRESSED;
    if (pressed && !was_pressed_) {
        if (g_press_windows)
            g_press_windows(data->point.x, data->point.y);
        if (g_press_lists)
            g_press_lists(data->point.x, data->point.y);
        if (g_press_popups)
            g_press_popups(data->point.x, data->point.y);
    }
    was_pressed_ = pressed;
}

// ---------------------------------------------------------------- mouse

ka_indev_mouse::ka_indev_mouse() {
    cursor_ = lv_img_create(lv_scr_act());
    if (const lv_img_dsc_t* pic = mouse_picture(0))
        lv_img_set_src(cursor_, pic);
    Install(ka_indev::indev_read_cb, LV_INDEV_TYPE_POINTER);
    if (indev_)
        lv_indev_set_cursor(indev_, cursor_);
    hidden_ = true;
    lv_obj_add_flag(cursor_, LV_OBJ_FLAG_HIDDEN);
}

void ka_indev_mouse::set_cursor_hidden(bool hidden) {
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    if (!cursor_)
        return;
    if (hidden)
        lv_obj_add_flag(cursor_, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_clear_flag(cursor_, LV_OBJ_FLAG_HIDDEN);
}

void ka_indev_mouse::read_data(lv_indev_drv_t*, lv_indev_data_t* data) {
    MousePosition pos;
    mouse_queue().pop(&pos);
    // The pointer follows one read behind, as the status bar's coordinates do.
    data->point.x = static_cast<lv_coord_t>(last_x_);
    data->point.y = static_cast<lv_coord_t>(last_y_);
    if (const auto& moved = mouse_position_hook().moved)
        moved(last_x_, last_y_);
    last_x_ = pos.x;
    last_y_ = pos.y;
    data->state = LV_INDEV_STATE_RELEASED;
}

MousePositionSink& mouse_position_hook() {
    static MousePositionSink sink;
    return sink;
}

bool ka_indev_mouse::is_empty() { return mouse_queue().empty(); }

ka_indev_mouse* get_ka_indev_mouse() { return g_mouse.load(); }

ka_indev_mouse* create_ka_indev_mouse() {
    if (ka_indev_mouse* m = g_mouse.load())
        return m;
    auto* m = new ka_indev_mouse();  // lives for the process
    g_mouse.store(m);
    return m;
}

// The reader thread shows and hides the cursor; it runs without the UI lock. Before the device
// exists there is no cursor to show.
MouseCursor ka_indev_mouse_cursor() {
    return {
        .set_hidden = [](bool hidden) {
            if (ka_indev_mouse* mm = g_mouse.load()) {
                mtx_lvgl.lock();
                mm->set_cursor_hidden(hidden);
                mtx_lvgl.unlock();
            }
        },
    };
}
