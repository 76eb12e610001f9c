#include "toolkit/lv_tileview.h"

#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_scroll.h"

namespace {
void tileview_constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_obj_set_size(obj, LV_PCT(100), LV_PCT(100));
    lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLL_ONE);
    lv_obj_set_scroll_snap_x(obj, LV_SCROLL_SNAP_CENTER);
    lv_obj_set_scroll_snap_y(obj, LV_SCROLL_SNAP_CENTER);
    lv_obj_set_scrollbar_mode(obj, LV_SCROLLBAR_MODE_OFF);
}

void tile_constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_obj_set_size(obj, LV_PCT(100), LV_PCT(100));
    lv_obj_add_flag(obj, LV_OBJ_FLAG_SNAPPABLE);
}
} // namespace

const lv_obj_class_t lv_tileview_class = {&lv_obj_class,
                                          tileview_constructor,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          LV_PCT(100),
                                          LV_PCT(100),
                                          LV_OBJ_CLASS_EDITABLE_INHERIT,
                                          LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                          sizeof(lv_tileview_t)};

const lv_obj_class_t lv_tileview_tile_class = {&lv_obj_class,
                                               tile_constructor,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               LV_PCT(100),
                                               LV_PCT(100),
                                               LV_OBJ_CLASS_EDITABLE_INHERIT,
                                               LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                               sizeof(lv_tileview_tile_t)};

lv_obj_t* lv_tileview_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_tileview_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

lv_obj_t* lv_tileview_add_tile(lv_obj_t* tv, uint8_t col_id, uint8_t row_id, lv_dir_t dir) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_tileview_tile_class, tv);
    lv_obj_class_init_obj(obj);
    // Each tile sits one view further for each column and row.
    lv_obj_set_pos(obj, LV_PCT(col_id * 100), LV_PCT(row_id * 100));
    ((lv_tileview_tile_t*)obj)->dir = dir;
    auto* t = (lv_tileview_t*)tv;
    if (!t->tile_act) {
        t->tile_act = obj;
        lv_obj_set_scroll_dir(tv, dir);
    }
    return obj;
}

lv_obj_t* lv_tileview_get_tile_active(lv_obj_t* obj) {
    return ((lv_tileview_t*)obj)->tile_act;
}
