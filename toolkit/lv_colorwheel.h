#pragma once
// Colour wheels: a ring of hue (or saturation or value) with a knob; pressed or dragged on the
// ring the knob moves, a long press switches the mode unless it is fixed.
#include "toolkit/lv_obj.h"

typedef enum {
    LV_COLORWHEEL_MODE_HUE,
    LV_COLORWHEEL_MODE_SATURATION,
    LV_COLORWHEEL_MODE_VALUE,
} _lv_colorwheel_mode_t;
typedef uint8_t lv_colorwheel_mode_t;

typedef struct {
    lv_obj_t obj;
    lv_color_hsv_t hsv;
    struct {
        lv_point_t pos;
        uint8_t recolor : 1;
    } knob;
    lv_colorwheel_mode_t mode : 2;
    uint8_t mode_fixed : 1;
} lv_colorwheel_t;

extern const lv_obj_class_t lv_colorwheel_class;

lv_obj_t* lv_colorwheel_create(lv_obj_t* parent, bool knob_recolor);
bool lv_colorwheel_set_hsv(lv_obj_t* obj, lv_color_hsv_t hsv);
bool lv_colorwheel_set_rgb(lv_obj_t* obj, lv_color_t color);
void lv_colorwheel_set_mode(lv_obj_t* obj, lv_colorwheel_mode_t mode);
void lv_colorwheel_set_mode_fixed(lv_obj_t* obj, bool fixed);
lv_color_hsv_t lv_colorwheel_get_hsv(lv_obj_t* obj);
lv_color_t lv_colorwheel_get_rgb(lv_obj_t* obj);
lv_colorwheel_mode_t lv_colorwheel_get_color_mode(lv_obj_t* obj);
bool lv_colorwheel_get_color_mode_fixed(lv_obj_t* obj);
