#pragma once
// Bars: a background (MAIN) and an indicator (INDICATOR) from the start to the value.
#include "toolkit/lv_obj.h"

enum {
    LV_BAR_MODE_NORMAL,
    LV_BAR_MODE_SYMMETRICAL,
    LV_BAR_MODE_RANGE,
};
typedef uint8_t lv_bar_mode_t;

typedef struct {
    lv_obj_t obj;
    int32_t cur_value; // the value set
    int32_t min_value;
    int32_t max_value;
    int32_t start_value;
    int32_t shown_value; // the value drawn (follows cur_value when animated)
    int32_t shown_start;
    lv_area_t indic_area;
    lv_bar_mode_t mode : 2;
} lv_bar_t;

extern const lv_obj_class_t lv_bar_class;

lv_obj_t* lv_bar_create(lv_obj_t* parent);
void lv_bar_set_value(lv_obj_t* obj, int32_t value, lv_anim_enable_t anim);
void lv_bar_set_start_value(lv_obj_t* obj, int32_t start_value, lv_anim_enable_t anim);
void lv_bar_set_range(lv_obj_t* obj, int32_t min, int32_t max);
void lv_bar_set_mode(lv_obj_t* obj, lv_bar_mode_t mode);
int32_t lv_bar_get_value(const lv_obj_t* obj);
int32_t lv_bar_get_start_value(const lv_obj_t* obj);
int32_t lv_bar_get_min_value(const lv_obj_t* obj);
int32_t lv_bar_get_max_value(const lv_obj_t* obj);
lv_bar_mode_t lv_bar_get_mode(lv_obj_t* obj);
// The indicator area of the last draw (for tests and owners drawing on it).
void lv_bar_get_indic_area(lv_obj_t* obj, lv_area_t* area);
