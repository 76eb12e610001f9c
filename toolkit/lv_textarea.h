#pragma once
// Text areas: a wrapping label in a vertically scrolling box with a cursor shown while focused.
#include "toolkit/lv_obj.h"
#include "toolkit/lv_timer.h"

#define LV_TEXTAREA_CURSOR_LAST (0x7FFF)

typedef struct {
    lv_obj_t obj;
    lv_obj_t* label;
    int32_t cursor_pos; // letter index
    uint8_t cursor_show : 1;
    lv_timer_t* blink;
} lv_textarea_t;

extern const lv_obj_class_t lv_textarea_class;

lv_obj_t* lv_textarea_create(lv_obj_t* parent);
void lv_textarea_set_text(lv_obj_t* obj, const char* txt);
const char* lv_textarea_get_text(const lv_obj_t* obj);
void lv_textarea_add_char(lv_obj_t* obj, uint32_t c);
void lv_textarea_add_text(lv_obj_t* obj, const char* txt);
void lv_textarea_del_char(lv_obj_t* obj);         // before the cursor
void lv_textarea_del_char_forward(lv_obj_t* obj); // after the cursor
void lv_textarea_set_cursor_pos(lv_obj_t* obj, int32_t pos);
uint32_t lv_textarea_get_cursor_pos(const lv_obj_t* obj);
lv_obj_t* lv_textarea_get_label(const lv_obj_t* obj);
void lv_textarea_cursor_right(lv_obj_t* obj);
void lv_textarea_cursor_left(lv_obj_t* obj);
