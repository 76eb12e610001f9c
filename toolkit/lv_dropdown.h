#pragma once
// Drop-down lists: a button showing the selected option and a list opened on a click.
#include "toolkit/lv_obj.h"

#define LV_DROPDOWN_POS_LAST 0xFFFF

typedef struct {
    lv_obj_t obj;
    lv_obj_t* list;   // exists while open
    const char* text; // fixed button text, or NULL to show the selected option
    char* options;
    uint16_t option_cnt;
    uint16_t sel_opt_id;
    uint16_t sel_opt_id_orig;
    uint16_t pr_opt_id;
    lv_dir_t dir : 4;
} lv_dropdown_t;

typedef struct {
    lv_obj_t obj;
    lv_obj_t* dropdown;
    lv_obj_t* label;
} lv_dropdown_list_t;

extern const lv_obj_class_t lv_dropdown_class;
extern const lv_obj_class_t lv_dropdownlist_class;

lv_obj_t* lv_dropdown_create(lv_obj_t* parent);
void lv_dropdown_set_text(lv_obj_t* obj, const char* txt);
void lv_dropdown_set_options(lv_obj_t* obj, const char* options); // "\n"-separated, copied
void lv_dropdown_add_option(lv_obj_t* obj, const char* option, uint32_t pos);
void lv_dropdown_clear_options(lv_obj_t* obj);
void lv_dropdown_set_selected(lv_obj_t* obj, uint16_t sel_opt);
void lv_dropdown_set_dir(lv_obj_t* obj, lv_dir_t dir);
lv_obj_t* lv_dropdown_get_list(lv_obj_t* obj);
const char* lv_dropdown_get_text(lv_obj_t* obj);
const char* lv_dropdown_get_options(const lv_obj_t* obj);
uint16_t lv_dropdown_get_selected(const lv_obj_t* obj);
uint16_t lv_dropdown_get_option_cnt(const lv_obj_t* obj);
// The selected option cut to buf_size - 1 bytes, always terminated.
void lv_dropdown_get_selected_str(const lv_obj_t* obj, char* buf, uint32_t buf_size);
void lv_dropdown_open(lv_obj_t* obj);
void lv_dropdown_close(lv_obj_t* obj);
