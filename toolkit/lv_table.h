#pragma once
// Tables: rows and columns of text cells drawn in the ITEMS part; scrollable.
#include "toolkit/lv_obj.h"

#define LV_TABLE_CELL_NONE 0xFFFF

enum {
    LV_TABLE_CELL_CTRL_MERGE_RIGHT = 1 << 0,
    LV_TABLE_CELL_CTRL_TEXT_CROP = 1 << 1,
    LV_TABLE_CELL_CTRL_CUSTOM_1 = 1 << 4,
    LV_TABLE_CELL_CTRL_CUSTOM_2 = 1 << 5,
    LV_TABLE_CELL_CTRL_CUSTOM_3 = 1 << 6,
    LV_TABLE_CELL_CTRL_CUSTOM_4 = 1 << 7,
};
typedef uint8_t lv_table_cell_ctrl_t;

typedef struct {
    lv_obj_t obj;
    uint16_t col_cnt;
    uint16_t row_cnt;
    char** cell_data; // each cell: a control byte, then the text
    lv_coord_t* row_h;
    lv_coord_t* col_w;
    uint16_t col_act;
    uint16_t row_act;
} lv_table_t;

extern const lv_obj_class_t lv_table_class;

lv_obj_t* lv_table_create(lv_obj_t* parent);
// Grows the table when row or col lies past its size.
void lv_table_set_cell_value(lv_obj_t* obj, uint16_t row, uint16_t col, const char* txt);
void lv_table_set_cell_value_fmt(lv_obj_t* obj, uint16_t row, uint16_t col, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
void lv_table_set_row_cnt(lv_obj_t* obj, uint16_t row_cnt);
void lv_table_set_col_cnt(lv_obj_t* obj, uint16_t col_cnt);
void lv_table_set_col_width(lv_obj_t* obj, uint16_t col_id, lv_coord_t w);
void lv_table_add_cell_ctrl(lv_obj_t* obj, uint16_t row, uint16_t col, lv_table_cell_ctrl_t ctrl);
void lv_table_clear_cell_ctrl(lv_obj_t* obj, uint16_t row, uint16_t col, lv_table_cell_ctrl_t ctrl);
const char* lv_table_get_cell_value(lv_obj_t* obj, uint16_t row, uint16_t col); // "" outside
uint16_t lv_table_get_row_cnt(lv_obj_t* obj);
uint16_t lv_table_get_col_cnt(lv_obj_t* obj);
lv_coord_t lv_table_get_col_width(lv_obj_t* obj, uint16_t col);
bool lv_table_has_cell_ctrl(lv_obj_t* obj, uint16_t row, uint16_t col, lv_table_cell_ctrl_t ctrl);
void lv_table_get_selected_cell(lv_obj_t* obj, uint16_t* row, uint16_t* col);
