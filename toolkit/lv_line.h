#pragma once
// Lines through the caller's points (the array is kept, never copied).
#include "toolkit/lv_obj.h"

typedef struct {
    lv_obj_t obj;
    const lv_point_t* point_array;
    uint16_t point_num;
    uint8_t y_inv : 1;
} lv_line_t;

extern const lv_obj_class_t lv_line_class;

lv_obj_t* lv_line_create(lv_obj_t* parent);
void lv_line_set_points(lv_obj_t* obj, const lv_point_t points[], uint16_t point_num);
void lv_line_set_y_invert(lv_obj_t* obj, bool en);
bool lv_line_get_y_invert(const lv_obj_t* obj);
