#pragma once
// Rollers: options one under another, the middle row selected; dragged or stepped by keys.
#include "toolkit/lv_obj.h"

#define LV_ROLLER_INF_PAGES 7

enum {
    LV_ROLLER_MODE_NORMAL,
    LV_ROLLER_MODE_INFINITE, // past the last option comes the first again
};
typedef uint8_t lv_roller_mode_t;

typedef struct {
    lv_obj_t obj;
    lv_obj_t* label;
    uint16_t option_cnt; // real options (not the repeated pages)
    uint16_t sel_opt_id; // index in the label's (repeated) option list
    lv_roller_mode_t mode : 1;
    uint8_t moved : 1;
    lv_coord_t press_label_y;
} lv_roller_t;

extern const lv_obj_class_t lv_roller_class;

lv_obj_t* lv_roller_create(lv_obj_t* parent);
void lv_roller_set_options(lv_obj_t* obj, const char* options,
                           lv_roller_mode_t mode); // "\n"-separated, copied
void lv_roller_set_selected(lv_obj_t* obj, uint16_t sel_opt, lv_anim_enable_t anim);
void lv_roller_set_visible_row_count(lv_obj_t* obj, uint8_t row_cnt);
uint16_t lv_roller_get_selected(const lv_obj_t* obj);
// The selected option cut to buf_size - 1 bytes, always terminated.
void lv_roller_get_selected_str(const lv_obj_t* obj, char* buf, uint32_t buf_size);
const char* lv_roller_get_options(const lv_obj_t* obj);
uint16_t lv_roller_get_option_cnt(const lv_obj_t* obj);
