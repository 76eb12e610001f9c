#pragma once
// Scrolling of an object's content.
#include "toolkit/lv_obj.h"

typedef enum {
    LV_SCROLLBAR_MODE_OFF,
    LV_SCROLLBAR_MODE_ON,
    LV_SCROLLBAR_MODE_ACTIVE,
    LV_SCROLLBAR_MODE_AUTO,
} _lv_scrollbar_mode_t;
typedef uint8_t lv_scrollbar_mode_t;

typedef enum {
    LV_SCROLL_SNAP_NONE,
    LV_SCROLL_SNAP_START,
    LV_SCROLL_SNAP_END,
    LV_SCROLL_SNAP_CENTER,
} _lv_scroll_snap_t;
typedef uint8_t lv_scroll_snap_t;

void lv_obj_set_scrollbar_mode(lv_obj_t* obj, lv_scrollbar_mode_t mode);
void lv_obj_set_scroll_dir(lv_obj_t* obj, lv_dir_t dir);
void lv_obj_set_scroll_snap_x(lv_obj_t* obj, lv_scroll_snap_t align);
void lv_obj_set_scroll_snap_y(lv_obj_t* obj, lv_scroll_snap_t align);
lv_scrollbar_mode_t lv_obj_get_scrollbar_mode(const lv_obj_t* obj);
lv_dir_t lv_obj_get_scroll_dir(const lv_obj_t* obj);
lv_scroll_snap_t lv_obj_get_scroll_snap_x(const lv_obj_t* obj);
lv_scroll_snap_t lv_obj_get_scroll_snap_y(const lv_obj_t* obj);

// Scroll position: how far the content is scrolled right (x) or down (y).
lv_coord_t lv_obj_get_scroll_x(const lv_obj_t* obj);
lv_coord_t lv_obj_get_scroll_y(const lv_obj_t* obj);
// Content hidden beyond each edge (negative when scrolled past an edge).
lv_coord_t lv_obj_get_scroll_top(lv_obj_t* obj);
lv_coord_t lv_obj_get_scroll_bottom(lv_obj_t* obj);
lv_coord_t lv_obj_get_scroll_left(lv_obj_t* obj);
lv_coord_t lv_obj_get_scroll_right(lv_obj_t* obj);
void lv_obj_get_scroll_end(lv_obj_t* obj, lv_point_t* end);

void lv_obj_scroll_by(lv_obj_t* obj, lv_coord_t x, lv_coord_t y, lv_anim_enable_t anim_en);
void lv_obj_scroll_to(lv_obj_t* obj, lv_coord_t x, lv_coord_t y, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_x(lv_obj_t* obj, lv_coord_t x, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_y(lv_obj_t* obj, lv_coord_t y, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_view(lv_obj_t* obj, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_view_recursive(lv_obj_t* obj, lv_anim_enable_t anim_en);
bool lv_obj_is_scrolling(const lv_obj_t* obj);
void lv_obj_update_snap(lv_obj_t* obj, lv_anim_enable_t anim_en);
void lv_obj_get_scrollbar_area(lv_obj_t* obj, lv_area_t* hor, lv_area_t* ver);
void lv_obj_scrollbar_invalidate(lv_obj_t* obj);
void lv_obj_readjust_scroll(lv_obj_t* obj, lv_anim_enable_t anim_en);

// Moves the content by (x, y) at once and sends SCROLL.
lv_res_t _lv_obj_scroll_by_raw(lv_obj_t* obj, lv_coord_t x, lv_coord_t y);
