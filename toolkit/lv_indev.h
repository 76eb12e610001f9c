#pragma once
// Input devices: pointer and keypad drivers read by a timer (or by the caller's own thread).
#include "toolkit/lv_group.h"
#include "toolkit/lv_obj.h"
#include "toolkit/lv_timer.h"

typedef enum {
    LV_INDEV_TYPE_NONE,
    LV_INDEV_TYPE_POINTER,
    LV_INDEV_TYPE_KEYPAD,
    LV_INDEV_TYPE_BUTTON,
    LV_INDEV_TYPE_ENCODER,
} lv_indev_type_t;

typedef enum {
    LV_INDEV_STATE_RELEASED = 0,
    LV_INDEV_STATE_PRESSED,
} lv_indev_state_t;

typedef struct {
    lv_point_t point;
    uint32_t key;
    uint32_t btn_id;
    int16_t enc_diff;
    lv_indev_state_t state;
    bool continue_reading;
} lv_indev_data_t;

struct _lv_disp_t;

typedef struct _lv_indev_drv_t {
    lv_indev_type_t type;
    void (*read_cb)(struct _lv_indev_drv_t* indev_drv, lv_indev_data_t* data);
    void (*feedback_cb)(struct _lv_indev_drv_t*, uint8_t);
    void* user_data;
    struct _lv_disp_t* disp;
    lv_timer_t* read_timer;
    uint8_t scroll_limit;
    uint8_t scroll_throw;
    uint8_t gesture_min_velocity;
    uint8_t gesture_limit;
    uint16_t long_press_time;
    uint16_t long_press_repeat_time;
} lv_indev_drv_t;

// Processing state of a device. Pointer and keypad state are kept apart.
typedef struct _lv_indev_proc_t {
    lv_indev_state_t state;
    uint8_t long_pr_sent : 1;
    uint8_t reset_query : 1;
    uint8_t disabled : 1;
    uint8_t wait_until_release : 1;
    struct {
        struct {
            lv_point_t act_point;
            lv_point_t last_point;
            lv_point_t last_raw_point;
            lv_point_t vect;
            lv_point_t scroll_sum;
            lv_point_t scroll_throw_vect;
            lv_point_t scroll_throw_vect_ori;
            lv_obj_t* act_obj;
            lv_obj_t* last_obj;
            lv_obj_t* scroll_obj;
            lv_obj_t* last_pressed;
            lv_area_t scroll_area;
            lv_point_t gesture_sum;
            lv_dir_t scroll_dir : 4;
            lv_dir_t gesture_dir : 4;
            uint8_t gesture_sent : 1;
            uint8_t was_pressed : 1; // the last read was a press (a release ends it)
        } pointer;
        struct {
            lv_indev_state_t last_state;
            uint32_t last_key;
        } keypad;
    } types;
    uint32_t pr_timestamp;
    uint32_t longpr_rep_timestamp;
} _lv_indev_proc_t;

typedef struct _lv_indev_t {
    lv_indev_drv_t* driver;
    _lv_indev_proc_t proc;
    lv_obj_t* cursor;
    lv_group_t* group;
    const lv_point_t* btn_points;
} lv_indev_t;

#define LV_INDEV_DEF_READ_PERIOD 30
#define LV_INDEV_DEF_SCROLL_LIMIT 10
#define LV_INDEV_DEF_SCROLL_THROW 10
#define LV_INDEV_DEF_LONG_PRESS_TIME 400
#define LV_INDEV_DEF_LONG_PRESS_REP_TIME 100
#define LV_INDEV_DEF_GESTURE_LIMIT 50
#define LV_INDEV_DEF_GESTURE_MIN_VELOCITY 3

void lv_indev_drv_init(lv_indev_drv_t* driver);
// Registers the driver; the device goes to the head of the device list and gets a read timer.
lv_indev_t* lv_indev_drv_register(lv_indev_drv_t* driver);
void lv_indev_drv_update(lv_indev_t* indev, lv_indev_drv_t* new_drv);
void lv_indev_delete(lv_indev_t* indev);
lv_indev_t* lv_indev_get_next(lv_indev_t* indev);
// Reads the device once (or while it asks to continue) and processes the data. May be called
// from a thread of the caller's own that holds the UI lock; the read callback may release
// the lock while it waits.
void lv_indev_read_timer_cb(lv_timer_t* timer);
void lv_indev_enable(lv_indev_t* indev, bool en);
// The device whose read data is being processed now, else NULL.
lv_indev_t* lv_indev_get_act(void);
// How many pointer presses have ended (been released) so far, of all pointer devices: a check
// that touches the screen waits for the count to grow, and then the touch's handlers have run.
uint32_t tk_indev_pointer_releases(void);
lv_indev_type_t lv_indev_get_type(const lv_indev_t* indev);
void lv_indev_reset(lv_indev_t* indev, lv_obj_t* obj);
void lv_indev_reset_long_press(lv_indev_t* indev);
void lv_indev_set_cursor(lv_indev_t* indev, lv_obj_t* cur_obj);
// The display whose screen the device acts on.
void lv_indev_set_display(lv_indev_t* indev, struct _lv_disp_t* disp);
// Events of the device itself (LV_EVENT_DELETE before it goes); the event's target is the device.
void lv_indev_add_event_cb(lv_indev_t* indev, lv_event_cb_t event_cb, lv_event_code_t filter, void* user_data);
void lv_indev_set_group(lv_indev_t* indev, lv_group_t* group);
void lv_indev_get_point(const lv_indev_t* indev, lv_point_t* point);
lv_dir_t lv_indev_get_gesture_dir(const lv_indev_t* indev);
uint32_t lv_indev_get_key(const lv_indev_t* indev);
lv_dir_t lv_indev_get_scroll_dir(const lv_indev_t* indev);
lv_obj_t* lv_indev_get_scroll_obj(const lv_indev_t* indev);
void lv_indev_get_vect(const lv_indev_t* indev, lv_point_t* point);
void lv_indev_wait_release(lv_indev_t* indev);
lv_obj_t* lv_indev_get_obj_act(void);
lv_timer_t* lv_indev_get_read_timer(lv_indev_t* indev);
lv_obj_t* lv_indev_search_obj(lv_obj_t* obj, lv_point_t* point);

// Pointer read hook of this toolkit (no counterpart in the stock interface): called after
// each read of a pointer device, before the press or release of that read is processed, with
// the device and the touched object: the pressed object while it stays pressed, the object
// just pressed for a release report, otherwise the object under the point or NULL. The
// device is the active one during the call.
typedef void (*tk_pointer_read_hook_t)(lv_indev_t* indev, lv_obj_t* touched);
void tk_indev_set_pointer_read_hook(tk_pointer_read_hook_t hook);

// Scrolling by pointer (internal to the input processing).
void _lv_indev_scroll_handler(_lv_indev_proc_t* proc);
void _lv_indev_scroll_throw_handler(_lv_indev_proc_t* proc);
lv_coord_t lv_indev_scroll_throw_predict(lv_indev_t* indev, lv_dir_t dir);
void _lv_indev_core_deinit(void);
