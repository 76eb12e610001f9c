#pragma once
// The instrument's LVGL input devices. Each registers an LVGL input device but is driven by a
// thread of its own, which blocks on the device's queue with no lock held and handles every
// event holding "mtxMainThread" and then "mtx_lvgl".
#include "toolkit/lvgl.h"

#include <atomic>

// A read timer filled like LVGL's own but never linked into its timer list.
lv_timer_t* ka_timer_create(void* owner, lv_timer_cb_t callback, uint32_t period_ms, void* user_data);
// LVGL's registration, except that the device's read timer comes from ka_timer_create.
lv_indev_t* ka_indev_drv_register(void* owner, lv_indev_drv_t* drv);

class ka_indev {
public:
    virtual ~ka_indev();
    virtual void init() = 0;
    virtual void read_data(lv_indev_drv_t* drv, lv_indev_data_t* data) = 0;
    virtual void run();
    virtual bool is_empty() = 0;
    virtual void after_read(lv_indev_data_t* data) {}

    // Registers the device (1 pointer, 2 keypad); the device stays null without a display.
    void Install(void (*read_cb)(lv_indev_drv_t*, lv_indev_data_t*), int type);
    lv_indev_t* indev() const { return indev_; }
    lv_timer_t* read_timer() const { return read_timer_; }
    // One pass of the device loop (the locks held by the caller); tests drive it.
    void process_once();
    // run() returns after the pass under way (the program's threads run to its end; a test
    // stops its thread before the device dies).
    void stop() { stopping_.store(true); }

    static void indev_read_cb(lv_indev_drv_t* drv, lv_indev_data_t* data);

protected:
    lv_indev_drv_t drv_{};
    lv_indev_t* indev_ = nullptr;
    lv_timer_t* read_timer_ = nullptr;
    std::atomic<bool> stopping_{false};
};

// Sends one queued gesture with the custom "gesture" event to the touched object; installed
// as the toolkit's pointer read hook.
void install_gesture_hook();
