#pragma once
// Arcs: a background arc (MAIN), a value arc (INDICATOR) and a knob (KNOB).
#include "toolkit/lv_obj.h"

enum {
    LV_ARC_MODE_NORMAL,
    LV_ARC_MODE_SYMMETRICAL,
    LV_ARC_MODE_REVERSE,
};
typedef uint8_t lv_arc_mode_t;

typedef struct {
    lv_obj_t obj;
    uint16_t rotation;
    uint16_t indic_angle_start;
    uint16_t indic_angle_end;
    uint16_t bg_angle_start;
    uint16_t bg_angle_end;
    int16_t value;
    int16_t min_value;
    int16_t max_value;
    uint8_t dragging : 1;
    uint8_t type : 2;
} lv_arc_t;

extern const lv_obj_class_t lv_arc_class;

lv_obj_t* lv_arc_create(lv_obj_t* parent);
void lv_arc_set_start_angle(lv_obj_t* obj, uint16_t start);
void lv_arc_set_end_angle(lv_obj_t* obj, uint16_t end);
void lv_arc_set_angles(lv_obj_t* obj, uint16_t start, uint16_t end);
void lv_arc_set_bg_start_angle(lv_obj_t* obj, uint16_t start);
void lv_arc_set_bg_end_angle(lv_obj_t* obj, uint16_t end);
void lv_arc_set_bg_angles(lv_obj_t* obj, uint16_t start, uint16_t end);
void lv_arc_set_rotation(lv_obj_t* obj, uint16_t rotation);
void lv_arc_set_mode(lv_obj_t* obj, lv_arc_mode_t type);
void lv_arc_set_value(lv_obj_t* obj, int16_t value);
void lv_arc_set_range(lv_obj_t* obj, int16_t min, int16_t max);
int16_t lv_arc_get_value(const lv_obj_t* obj);
int16_t lv_arc_get_min_value(const lv_obj_t* obj);
int16_t lv_arc_get_max_value(const lv_obj_t* obj);
uint16_t lv_arc_get_bg_angle_start(lv_obj_t* obj);
uint16_t lv_arc_get_bg_angle_end(lv_obj_t* obj);
uint16_t lv_arc_get_angle_start(lv_obj_t* obj);
uint16_t lv_arc_get_angle_end(lv_obj_t* obj);
