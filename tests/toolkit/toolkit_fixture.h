#pragma once
// A clean toolkit with a 1024 x 600 display, a scripted pointer and a scripted keypad, and a
// tick driven by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/lvgl.h"

namespace osc::test {

struct EventLog {
    struct Entry {
        lv_obj_t* target;
        lv_obj_t* current;
        lv_event_code_t code;
        std::string tag;
    };
    std::vector<Entry> entries;
    std::vector<lv_event_code_t> codes() const {
        std::vector<lv_event_code_t> c;
        for (const auto& e : entries)
            c.push_back(e.code);
        return c;
    }
    std::vector<std::string> tags() const {
        std::vector<std::string> t;
        for (const auto& e : entries)
            t.push_back(e.tag);
        return t;
    }
    void clear() { entries.clear(); }
};

class ToolkitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lv_init();
        lv_disp_drv_init(&disp_drv_);
        disp_drv_.hor_res = 1024;
        disp_drv_.ver_res = 600;
        disp_ = lv_disp_drv_register(&disp_drv_);
        scr_ = lv_disp_get_scr_act(disp_);
        // Geometry and input tests run on bare objects: no theme.
        lv_disp_set_theme(disp_, nullptr);
        lv_obj_remove_style_all(scr_);

        lv_indev_drv_init(&ptr_drv_);
        ptr_drv_.type = LV_INDEV_TYPE_POINTER;
        ptr_drv_.read_cb = [](lv_indev_drv_t* d, lv_indev_data_t* data) {
            auto* self = (ToolkitTest*)d->user_data;
            data->point = self->ptr_point_;
            data->state = self->ptr_state_;
        };
        ptr_drv_.user_data = this;
        pointer_ = lv_indev_drv_register(&ptr_drv_);

        lv_indev_drv_init(&key_drv_);
        key_drv_.type = LV_INDEV_TYPE_KEYPAD;
        key_drv_.read_cb = [](lv_indev_drv_t* d, lv_indev_data_t* data) {
            auto* self = (ToolkitTest*)d->user_data;
            data->key = self->key_;
            data->state = self->key_state_;
        };
        key_drv_.user_data = this;
        keypad_ = lv_indev_drv_register(&key_drv_);
    }

    void TearDown() override {
        // Logs are locals of the test: no recorder may run while the tree is torn down.
        for (uint32_t i = 0; i < disp_->screen_cnt; i++)
            strip_recorders(disp_->screens[i]);
        lv_deinit();
    }

    static void strip_recorders(lv_obj_t* obj) {
        while (lv_obj_remove_event_cb(obj, record_cb)) {
        }
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); i++)
            strip_recorders(lv_obj_get_child(obj, (int32_t)i));
    }

    // One read of the pointer at (x, y), pressed or not.
    void pointer_read(lv_coord_t x, lv_coord_t y, bool pressed) {
        ptr_point_ = {x, y};
        ptr_state_ = pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
        lv_indev_read_timer_cb(ptr_drv_.read_timer);
    }
    void tap(lv_coord_t x, lv_coord_t y) {
        pointer_read(x, y, true);
        pointer_read(x, y, false);
    }
    // Pressed and moved from (x0, y0) to (x1, y1) in `steps` reads, then released there.
    void drag(lv_coord_t x0, lv_coord_t y0, lv_coord_t x1, lv_coord_t y1, int steps) {
        pointer_read(x0, y0, true);
        for (int i = 1; i <= steps; i++)
            pointer_read((lv_coord_t)(x0 + (x1 - x0) * i / steps), (lv_coord_t)(y0 + (y1 - y0) * i / steps),
                         true);
        pointer_read(x1, y1, false);
    }
    void key_read(uint32_t key, bool pressed) {
        key_ = key;
        key_state_ = pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
        lv_indev_read_timer_cb(key_drv_.read_timer);
    }
    void key_press_release(uint32_t key) {
        key_read(key, true);
        key_read(key, false);
    }
    // Advances the tick by ms in steps of `step`, running the timers after each step.
    void run_for(uint32_t ms, uint32_t step = 5) {
        for (uint32_t t = 0; t < ms; t += step) {
            lv_tick_inc(step);
            lv_timer_handler();
        }
    }
    // Lets pending animations and throws finish (pointer reads keep the last state).
    void settle(uint32_t ms = 1000) { run_for(ms); }

    static void record_cb(lv_event_t* e) {
        auto* log = (EventLog*)lv_event_get_user_data(e);
        log->entries.push_back(
            {lv_event_get_target(e), lv_event_get_current_target(e), lv_event_get_code(e), ""});
    }
    void record(lv_obj_t* obj, EventLog* log, lv_event_code_t filter = LV_EVENT_ALL) {
        lv_obj_add_event_cb(obj, record_cb, filter, log);
    }

    lv_disp_drv_t disp_drv_;
    lv_disp_t* disp_ = nullptr;
    lv_obj_t* scr_ = nullptr;
    lv_indev_drv_t ptr_drv_;
    lv_indev_t* pointer_ = nullptr;
    lv_indev_drv_t key_drv_;
    lv_indev_t* keypad_ = nullptr;
    lv_point_t ptr_point_{0, 0};
    lv_indev_state_t ptr_state_ = LV_INDEV_STATE_RELEASED;
    uint32_t key_ = 0;
    lv_indev_state_t key_state_ = LV_INDEV_STATE_RELEASED;
};

// Events of input and focus only (drawing, style and layout events left out).
inline bool is_input_event(lv_event_code_t c) {
    return c <= LV_EVENT_LEAVE || c == LV_EVENT_VALUE_CHANGED || c == LV_EVENT_READY || c == LV_EVENT_CANCEL;
}

} // namespace osc::test
