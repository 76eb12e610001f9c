#pragma once
// The object: a node of the tree with class, flags, state, styles and geometry.
#include <cstdint>

#include "toolkit/lv_event.h"
#include "toolkit/lv_style.h"
#include "toolkit/lv_types.h"

enum {
    LV_STATE_DEFAULT = 0x0000,
    LV_STATE_CHECKED = 0x0001,
    LV_STATE_FOCUSED = 0x0002,
    LV_STATE_FOCUS_KEY = 0x0004,
    LV_STATE_EDITED = 0x0008,
    LV_STATE_HOVERED = 0x0010,
    LV_STATE_PRESSED = 0x0020,
    LV_STATE_SCROLLED = 0x0040,
    LV_STATE_DISABLED = 0x0080,
    LV_STATE_USER_1 = 0x1000,
    LV_STATE_USER_2 = 0x2000,
    LV_STATE_USER_3 = 0x4000,
    LV_STATE_USER_4 = 0x8000,
    LV_STATE_ANY = 0xFFFF,
};
typedef uint16_t lv_state_t;

enum {
    LV_PART_MAIN = 0x000000,
    LV_PART_SCROLLBAR = 0x010000,
    LV_PART_INDICATOR = 0x020000,
    LV_PART_KNOB = 0x030000,
    LV_PART_SELECTED = 0x040000,
    LV_PART_ITEMS = 0x050000,
    LV_PART_TICKS = 0x060000,
    LV_PART_CURSOR = 0x070000,
    LV_PART_CUSTOM_FIRST = 0x080000,
    LV_PART_ANY = 0x0F0000,
};
typedef uint32_t lv_part_t;

enum {
    LV_OBJ_FLAG_HIDDEN = (1L << 0),
    LV_OBJ_FLAG_CLICKABLE = (1L << 1),
    LV_OBJ_FLAG_CLICK_FOCUSABLE = (1L << 2),
    LV_OBJ_FLAG_CHECKABLE = (1L << 3),
    LV_OBJ_FLAG_SCROLLABLE = (1L << 4),
    LV_OBJ_FLAG_SCROLL_ELASTIC = (1L << 5),
    LV_OBJ_FLAG_SCROLL_MOMENTUM = (1L << 6),
    LV_OBJ_FLAG_SCROLL_ONE = (1L << 7),
    LV_OBJ_FLAG_SCROLL_CHAIN = (1L << 8),
    LV_OBJ_FLAG_SCROLL_ON_FOCUS = (1L << 9),
    LV_OBJ_FLAG_SNAPPABLE = (1L << 10),
    LV_OBJ_FLAG_PRESS_LOCK = (1L << 11),
    LV_OBJ_FLAG_EVENT_BUBBLE = (1L << 12),
    LV_OBJ_FLAG_GESTURE_BUBBLE = (1L << 13),
    LV_OBJ_FLAG_ADV_HITTEST = (1L << 14),
    LV_OBJ_FLAG_IGNORE_LAYOUT = (1L << 15),
    LV_OBJ_FLAG_FLOATING = (1L << 16),
    LV_OBJ_FLAG_LAYOUT_1 = (1L << 23),
    LV_OBJ_FLAG_LAYOUT_2 = (1L << 24),
    LV_OBJ_FLAG_WIDGET_1 = (1L << 25),
    LV_OBJ_FLAG_WIDGET_2 = (1L << 26),
    LV_OBJ_FLAG_USER_1 = (1L << 27),
    LV_OBJ_FLAG_USER_2 = (1L << 28),
    LV_OBJ_FLAG_USER_3 = (1L << 29),
    LV_OBJ_FLAG_USER_4 = (1L << 30),
};
typedef uint32_t lv_obj_flag_t;
#define LV_OBJ_FLAG_FLEX_IN_NEW_TRACK LV_OBJ_FLAG_LAYOUT_1

typedef uint32_t lv_style_selector_t;

// One entry of an object's style array: shared styles point at the caller's record, local
// and transition styles are owned by the object (allocated with lv_mem_alloc).
typedef struct {
    lv_style_t* style;
    uint32_t selector : 24;
    uint32_t is_local : 1;
    uint32_t is_trans : 1;
} _lv_obj_style_t;

struct _lv_obj_spec_attr_t;
struct _lv_obj_class_t;

typedef struct _lv_obj_t {
    const struct _lv_obj_class_t* class_p;
    struct _lv_obj_t* parent;
    struct _lv_obj_spec_attr_t* spec_attr;
    _lv_obj_style_t* styles;
    void* user_data;
    lv_area_t coords;
    lv_obj_flag_t flags;
    lv_state_t state;
    uint16_t layout_inv : 1;
    uint16_t scr_layout_inv : 1;
    uint16_t skip_trans : 1;
    uint16_t h_layout : 1;
    uint16_t w_layout : 1;
    uint32_t style_cnt;
} lv_obj_t;

typedef enum {
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_EDITABLE_TRUE,
    LV_OBJ_CLASS_EDITABLE_FALSE,
} lv_obj_class_editable_t;

typedef enum {
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_TRUE,
    LV_OBJ_CLASS_GROUP_DEF_FALSE,
} lv_obj_class_group_def_t;

// A class: constructors run base first, destructors derived first; the event handler of the
// most derived class with one is called and passes events on with lv_obj_event_base.
typedef struct _lv_obj_class_t {
    const struct _lv_obj_class_t* base_class;
    void (*constructor_cb)(const struct _lv_obj_class_t* class_p, struct _lv_obj_t* obj);
    void (*destructor_cb)(const struct _lv_obj_class_t* class_p, struct _lv_obj_t* obj);
    void* user_data;
    void (*event_cb)(const struct _lv_obj_class_t* class_p, struct _lv_event_t* e);
    lv_coord_t width_def;
    lv_coord_t height_def;
    uint32_t editable : 2;
    uint32_t group_def : 2;
    uint32_t instance_size : 16;
} lv_obj_class_t;

extern const lv_obj_class_t lv_obj_class;

void lv_init(void);
bool lv_is_initialized(void);
// Drops every display, object, device, group, timer and animation (tests start clean).
void lv_deinit(void);
// True while lv_deinit tears everything down (device callbacks then find objects gone).
bool lv_is_deinit_in_progress(void);

lv_obj_t* lv_obj_create(lv_obj_t* parent);
// Allocates and links an object of class_p; lv_obj_class_init_obj completes it.
lv_obj_t* lv_obj_class_create_obj(const lv_obj_class_t* class_p, lv_obj_t* parent);
void lv_obj_class_init_obj(lv_obj_t* obj);
bool lv_obj_is_editable(lv_obj_t* obj);
bool lv_obj_is_group_def(lv_obj_t* obj);
bool lv_obj_check_type(const lv_obj_t* obj, const lv_obj_class_t* class_p);
bool lv_obj_has_class(const lv_obj_t* obj, const lv_obj_class_t* class_p);
const lv_obj_class_t* lv_obj_get_class(const lv_obj_t* obj);

void lv_obj_del(lv_obj_t* obj);
void lv_obj_clean(lv_obj_t* obj);
void lv_obj_del_async(lv_obj_t* obj);
bool lv_obj_is_valid(const lv_obj_t* obj);

void lv_obj_add_flag(lv_obj_t* obj, lv_obj_flag_t f);
void lv_obj_clear_flag(lv_obj_t* obj, lv_obj_flag_t f);
bool lv_obj_has_flag(const lv_obj_t* obj, lv_obj_flag_t f);
bool lv_obj_has_flag_any(const lv_obj_t* obj, lv_obj_flag_t f);
void lv_obj_add_state(lv_obj_t* obj, lv_state_t state);
void lv_obj_clear_state(lv_obj_t* obj, lv_state_t state);
lv_state_t lv_obj_get_state(const lv_obj_t* obj);
bool lv_obj_has_state(const lv_obj_t* obj, lv_state_t state);

inline void lv_obj_set_user_data(lv_obj_t* obj, void* user_data) {
    obj->user_data = user_data;
}
inline void* lv_obj_get_user_data(lv_obj_t* obj) {
    return obj->user_data;
}

// Tree
void lv_obj_set_parent(lv_obj_t* obj, lv_obj_t* parent);
void lv_obj_move_foreground(lv_obj_t* obj);
void lv_obj_move_background(lv_obj_t* obj);
void lv_obj_move_to_index(lv_obj_t* obj, int32_t index);
lv_obj_t* lv_obj_get_screen(const lv_obj_t* obj);
struct _lv_disp_t* lv_obj_get_disp(const lv_obj_t* obj);
lv_obj_t* lv_obj_get_parent(const lv_obj_t* obj);
// Child by index; a negative index counts from the end (-1: the last).
lv_obj_t* lv_obj_get_child(const lv_obj_t* obj, int32_t id);
uint32_t lv_obj_get_child_cnt(const lv_obj_t* obj);
uint32_t lv_obj_get_index(const lv_obj_t* obj);
struct _lv_group_t* lv_obj_get_group(const lv_obj_t* obj);

// The base class's event handler (press state, checking, focus state, layout upkeep).
void lv_obj_event_cb_base(const lv_obj_class_t* class_p, lv_event_t* e);
