#pragma once
// Pictures as objects: drawn in the content area, repeated when the object is larger.
#include "toolkit/lv_draw.h"
#include "toolkit/lv_obj.h"

typedef struct {
    lv_obj_t obj;
    const void* src; // descriptor (kept) or a copied text (file name or symbol)
    lv_point_t offset;
    lv_coord_t w;
    lv_coord_t h;
    uint16_t angle;
    lv_point_t pivot;
    uint16_t zoom;
    uint8_t src_type : 2;
    uint8_t cf : 5;
    uint8_t antialias : 1;
} lv_img_t;

extern const lv_obj_class_t lv_img_class;

lv_obj_t* lv_img_create(lv_obj_t* parent);
// Reads the descriptor's header on every call (also for the same descriptor changed in place).
void lv_img_set_src(lv_obj_t* obj, const void* src);
void lv_img_set_angle(lv_obj_t* obj, int16_t angle); // 0.1 degree about the pivot
void lv_img_set_pivot(lv_obj_t* obj, lv_coord_t x, lv_coord_t y);
void lv_img_set_offset_x(lv_obj_t* obj, lv_coord_t x);
void lv_img_set_offset_y(lv_obj_t* obj, lv_coord_t y);
void lv_img_set_zoom(lv_obj_t* obj, uint16_t zoom);
const void* lv_img_get_src(lv_obj_t* obj);
uint16_t lv_img_get_angle(lv_obj_t* obj);
