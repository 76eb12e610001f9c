#pragma once
// Tile views: a scrollable object whose children (tiles) each fill it, laid out on a grid of
// columns and rows; scrolling snaps to a tile.
#include "toolkit/lv_obj.h"

typedef struct {
    lv_obj_t obj;
    lv_obj_t* tile_act;
} lv_tileview_t;

typedef struct {
    lv_obj_t obj;
    lv_dir_t dir; // where the user may scroll from this tile
} lv_tileview_tile_t;

extern const lv_obj_class_t lv_tileview_class;
extern const lv_obj_class_t lv_tileview_tile_class;

lv_obj_t* lv_tileview_create(lv_obj_t* parent);
lv_obj_t* lv_tileview_add_tile(lv_obj_t* tv, uint8_t col_id, uint8_t row_id, lv_dir_t dir);
lv_obj_t* lv_tileview_get_tile_active(lv_obj_t* obj);
