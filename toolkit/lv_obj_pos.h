#pragma once
// Position, size, alignment and layout of objects. Positions are relative to the parent's
// content area (inside its padding and border) with the parent's scroll included.
#include "toolkit/lv_obj.h"

void lv_obj_set_pos(lv_obj_t* obj, lv_coord_t x, lv_coord_t y);
void lv_obj_set_x(lv_obj_t* obj, lv_coord_t x);
void lv_obj_set_y(lv_obj_t* obj, lv_coord_t y);
void lv_obj_set_size(lv_obj_t* obj, lv_coord_t w, lv_coord_t h);
void lv_obj_set_width(lv_obj_t* obj, lv_coord_t w);
void lv_obj_set_height(lv_obj_t* obj, lv_coord_t h);
void lv_obj_set_content_width(lv_obj_t* obj, lv_coord_t w);
void lv_obj_set_content_height(lv_obj_t* obj, lv_coord_t h);
void lv_obj_set_layout(lv_obj_t* obj, uint32_t layout);
bool lv_obj_is_layout_positioned(const lv_obj_t* obj);
void lv_obj_mark_layout_as_dirty(lv_obj_t* obj);
void lv_obj_update_layout(const lv_obj_t* obj);
void lv_obj_set_align(lv_obj_t* obj, lv_align_t align);
void lv_obj_align(lv_obj_t* obj, lv_align_t align, lv_coord_t x_ofs, lv_coord_t y_ofs);
void lv_obj_align_to(lv_obj_t* obj, const lv_obj_t* base, lv_align_t align, lv_coord_t x_ofs,
                     lv_coord_t y_ofs);
inline void lv_obj_center(lv_obj_t* obj) {
    lv_obj_align(obj, LV_ALIGN_CENTER, 0, 0);
}

void lv_obj_get_coords(const lv_obj_t* obj, lv_area_t* coords);
lv_coord_t lv_obj_get_x(const lv_obj_t* obj);
lv_coord_t lv_obj_get_x2(const lv_obj_t* obj);
lv_coord_t lv_obj_get_y(const lv_obj_t* obj);
lv_coord_t lv_obj_get_y2(const lv_obj_t* obj);
lv_coord_t lv_obj_get_width(const lv_obj_t* obj);
lv_coord_t lv_obj_get_height(const lv_obj_t* obj);
lv_coord_t lv_obj_get_content_width(const lv_obj_t* obj);
lv_coord_t lv_obj_get_content_height(const lv_obj_t* obj);
void lv_obj_get_content_coords(const lv_obj_t* obj, lv_area_t* area);
lv_coord_t lv_obj_get_self_width(lv_obj_t* obj);
lv_coord_t lv_obj_get_self_height(lv_obj_t* obj);
// Asks the object for its own content size again (GET_SELF_SIZE); true when it changed.
bool lv_obj_refresh_self_size(lv_obj_t* obj);
// Recomputes size and position from the styles; true when the size changed.
bool lv_obj_refr_size(lv_obj_t* obj);
void lv_obj_refr_pos(lv_obj_t* obj);
// Moves the object's coordinates (and its children) without touching its style position.
void lv_obj_move_to(lv_obj_t* obj, lv_coord_t x, lv_coord_t y);
void lv_obj_move_children_by(lv_obj_t* obj, lv_coord_t x_diff, lv_coord_t y_diff, bool ignore_floating);
void lv_obj_set_ext_click_area(lv_obj_t* obj, lv_coord_t size);
void lv_obj_get_click_area(const lv_obj_t* obj, lv_area_t* area);
bool lv_obj_hit_test(lv_obj_t* obj, const lv_point_t* point);
lv_coord_t lv_clamp_width(lv_coord_t width, lv_coord_t min_width, lv_coord_t max_width, lv_coord_t ref_width);
lv_coord_t lv_clamp_height(lv_coord_t height, lv_coord_t min_height, lv_coord_t max_height,
                           lv_coord_t ref_height);

// Drawing seams completed by the renderer.
void lv_obj_invalidate(const lv_obj_t* obj);
void lv_obj_invalidate_area(const lv_obj_t* obj, const lv_area_t* area);
bool lv_obj_area_is_visible(const lv_obj_t* obj, lv_area_t* area);
bool lv_obj_is_visible(const lv_obj_t* obj);
void lv_obj_refresh_ext_draw_size(lv_obj_t* obj);
lv_coord_t _lv_obj_get_ext_draw_size(const lv_obj_t* obj);

// Parameter of LV_EVENT_HIT_TEST (objects with LV_OBJ_FLAG_ADV_HITTEST).
typedef struct {
    const lv_point_t* point;
    bool res;
} lv_hit_test_info_t;
