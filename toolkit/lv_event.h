#pragma once
// Event codes and the event record handed to handlers.
#include <cstdint>

#include "toolkit/lv_types.h"

struct _lv_obj_t;

typedef enum {
    LV_EVENT_ALL = 0,
    // Input device events
    LV_EVENT_PRESSED,
    LV_EVENT_PRESSING,
    LV_EVENT_PRESS_LOST,
    LV_EVENT_SHORT_CLICKED,
    LV_EVENT_LONG_PRESSED,
    LV_EVENT_LONG_PRESSED_REPEAT,
    LV_EVENT_CLICKED,
    LV_EVENT_RELEASED,
    LV_EVENT_SCROLL_BEGIN,
    LV_EVENT_SCROLL_END,
    LV_EVENT_SCROLL,
    LV_EVENT_GESTURE,
    LV_EVENT_KEY,
    LV_EVENT_FOCUSED,
    LV_EVENT_DEFOCUSED,
    LV_EVENT_LEAVE,
    LV_EVENT_HIT_TEST,
    // Drawing events
    LV_EVENT_COVER_CHECK,
    LV_EVENT_REFR_EXT_DRAW_SIZE,
    LV_EVENT_DRAW_MAIN_BEGIN,
    LV_EVENT_DRAW_MAIN,
    LV_EVENT_DRAW_MAIN_END,
    LV_EVENT_DRAW_POST_BEGIN,
    LV_EVENT_DRAW_POST,
    LV_EVENT_DRAW_POST_END,
    LV_EVENT_DRAW_PART_BEGIN,
    LV_EVENT_DRAW_PART_END,
    // Special events
    LV_EVENT_VALUE_CHANGED,
    LV_EVENT_INSERT,
    LV_EVENT_REFRESH,
    LV_EVENT_READY,
    LV_EVENT_CANCEL,
    // Other events
    LV_EVENT_DELETE,
    LV_EVENT_CHILD_CHANGED,
    LV_EVENT_SIZE_CHANGED,
    LV_EVENT_STYLE_CHANGED,
    LV_EVENT_LAYOUT_CHANGED,
    LV_EVENT_GET_SELF_SIZE,
    _LV_EVENT_LAST,
} _lv_event_code_t;
typedef uint32_t lv_event_code_t;

typedef struct _lv_event_t {
    struct _lv_obj_t* target;
    struct _lv_obj_t* current_target;
    lv_event_code_t code;
    void* user_data;
    void* param;
    struct _lv_event_t* prev;
    uint8_t deleted : 1;
    uint8_t current_deleted : 1; // the current target itself is gone
} lv_event_t;

typedef void (*lv_event_cb_t)(lv_event_t* e);

// Registered callback of an object (returned by lv_obj_add_event_cb).
typedef struct _lv_event_dsc_t {
    lv_event_cb_t cb;
    void* user_data;
    lv_event_code_t filter;
} lv_event_dsc_t;

// LV_RES_OK, or LV_RES_INV when obj was deleted while the event was handled.
lv_res_t lv_event_send(struct _lv_obj_t* obj, lv_event_code_t event_code, void* param);
struct _lv_obj_t* lv_event_get_target(lv_event_t* e);
struct _lv_obj_t* lv_event_get_current_target(lv_event_t* e);
lv_event_code_t lv_event_get_code(lv_event_t* e);
void* lv_event_get_param(lv_event_t* e);
void* lv_event_get_user_data(lv_event_t* e);
// A new event code after every code registered before (the first is _LV_EVENT_LAST + 1).
uint32_t lv_event_register_id(void);
// The key of a KEY event (the param points at the 32-bit key).
uint32_t lv_event_get_key(lv_event_t* e);
struct _lv_anim_t* lv_event_get_scroll_anim(lv_event_t* e);

lv_event_dsc_t* lv_obj_add_event_cb(struct _lv_obj_t* obj, lv_event_cb_t event_cb, lv_event_code_t filter,
                                    void* user_data);
bool lv_obj_remove_event_cb(struct _lv_obj_t* obj, lv_event_cb_t event_cb);
bool lv_obj_remove_event_cb_with_user_data(struct _lv_obj_t* obj, lv_event_cb_t event_cb,
                                           const void* user_data);
bool lv_obj_remove_event_dsc(struct _lv_obj_t* obj, lv_event_dsc_t* event_dsc);

// Calls the event handler of the base class of class_p (the class handlers' chain).
struct _lv_obj_class_t;
lv_res_t lv_obj_event_base(const struct _lv_obj_class_t* class_p, lv_event_t* e);

// Marks events in progress on obj as deleted (called on deletion).
void _lv_event_mark_deleted(struct _lv_obj_t* obj);
void _lv_event_reset_ids(void);
