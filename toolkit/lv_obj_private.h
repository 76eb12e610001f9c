#pragma once
// Private parts of an object that callers never touch.
#include <vector>

#include "toolkit/lv_draw.h"
#include "toolkit/lv_obj.h"
#include "toolkit/lv_obj_scroll.h"

struct _lv_group_t;

struct _lv_obj_spec_attr_t {
    std::vector<lv_obj_t*> children;
    std::vector<lv_event_dsc_t*> events; // removed entries stay as null until compacted
    int event_depth = 0;                 // dispatches in progress over `events`
    bool events_dirty = false;
    bool deleting = false; // DELETE is being sent to the object or its subtree
    struct _lv_group_t* group_p = nullptr;
    lv_point_t scroll{0, 0}; // negative of the scroll position
    lv_coord_t ext_click_pad = 0;
    lv_coord_t ext_draw_size = 0;
    lv_scrollbar_mode_t scrollbar_mode = LV_SCROLLBAR_MODE_AUTO;
    lv_scroll_snap_t scroll_snap_x = LV_SCROLL_SNAP_NONE;
    lv_scroll_snap_t scroll_snap_y = LV_SCROLL_SNAP_NONE;
    lv_dir_t scroll_dir = LV_DIR_ALL;
    // The main part's rectangle descriptor as the styles gave it, for the style count,
    // state and transition setting it was worked out at (count 0: none yet).
    struct {
        lv_draw_rect_dsc_t dsc;
        uint32_t generation = 0;
        lv_state_t state = 0;
        bool skip_trans = false;
    } main_rect;
};

// Registry of live objects, for lv_obj_is_valid.
void _lv_obj_registry_add(lv_obj_t* obj);
void _lv_obj_registry_remove(lv_obj_t* obj);
bool _lv_obj_registry_has(const lv_obj_t* obj);
void _lv_obj_registry_clear();

// Group bookkeeping for deletion.
void _lv_group_obj_deleted(lv_obj_t* obj);
// Input devices forget a deleted object.
void _lv_indev_obj_deleted(lv_obj_t* obj);
// Screens list of the display.
void _lv_disp_screen_add(struct _lv_disp_t* disp, lv_obj_t* scr);
void _lv_disp_screen_remove(struct _lv_disp_t* disp, lv_obj_t* scr);
struct _lv_disp_t* _lv_disp_get_creating();
