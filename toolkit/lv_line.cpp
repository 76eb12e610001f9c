#include "toolkit/lv_line.h"

#include <vector>

#include "toolkit/lv_draw.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_scroll.h"
#include "toolkit/lv_obj_style.h"

namespace {
lv_line_t* Ln(const lv_obj_t* o) {
    return (lv_line_t*)o;
}

void event_cb(const lv_obj_class_t* cls, lv_event_t* e) {
    if (lv_obj_event_base(cls, e) != LV_RES_OK)
        return;
    lv_obj_t* obj = lv_event_get_current_target(e);
    if (lv_event_get_target(e) != obj)
        return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_line_t* line = Ln(obj);
    if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        auto* s = (lv_coord_t*)lv_event_get_param(e);
        lv_coord_t w = lv_obj_get_style_line_width(obj, LV_PART_MAIN);
        if (w > *s)
            *s = w;
    } else if (code == LV_EVENT_GET_SELF_SIZE) {
        auto* p = (lv_point_t*)lv_event_get_param(e);
        lv_coord_t w = 0, h = 0;
        for (uint16_t i = 0; i < line->point_num; i++) {
            w = LV_MAX(line->point_array[i].x, w);
            h = LV_MAX(line->point_array[i].y, h);
        }
        lv_coord_t lw = lv_obj_get_style_line_width(obj, LV_PART_MAIN);
        p->x = (lv_coord_t)(w + lw);
        p->y = (lv_coord_t)(h + lw);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        if (line->point_num < 2 || !line->point_array)
            return;
        lv_draw_line_dsc_t d;
        lv_draw_line_dsc_init(&d);
        lv_obj_init_draw_line_dsc(obj, LV_PART_MAIN, &d);
        lv_coord_t x_ofs = (lv_coord_t)(obj->coords.x1 - lv_obj_get_scroll_x(obj));
        lv_coord_t y_ofs = (lv_coord_t)(obj->coords.y1 - lv_obj_get_scroll_y(obj));
        lv_coord_t h = lv_obj_get_height(obj);
        // Read from the caller's array at every draw.
        std::vector<lv_point_t> pts(line->point_num);
        for (uint16_t i = 0; i < line->point_num; i++) {
            pts[i].x = (lv_coord_t)(line->point_array[i].x + x_ofs);
            pts[i].y = line->y_inv ? (lv_coord_t)(h - line->point_array[i].y + y_ofs)
                                   : (lv_coord_t)(line->point_array[i].y + y_ofs);
        }
        lv_draw_polyline(pts.data(), line->point_num, lv_event_get_clip_area(e), &d);
    }
}

void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_line_t* line = Ln(obj);
    line->point_num = 0;
    line->point_array = nullptr;
    line->y_inv = 0;
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
}
} // namespace

const lv_obj_class_t lv_line_class = {&lv_obj_class,
                                      constructor,
                                      nullptr,
                                      nullptr,
                                      event_cb,
                                      LV_SIZE_CONTENT,
                                      LV_SIZE_CONTENT,
                                      LV_OBJ_CLASS_EDITABLE_INHERIT,
                                      LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                      sizeof(lv_line_t)};

lv_obj_t* lv_line_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_line_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_line_set_points(lv_obj_t* obj, const lv_point_t points[], uint16_t point_num) {
    lv_line_t* line = Ln(obj);
    line->point_array = points;
    line->point_num = point_num;
    lv_obj_refresh_self_size(obj);
    lv_obj_invalidate(obj);
}

void lv_line_set_y_invert(lv_obj_t* obj, bool en) {
    Ln(obj)->y_inv = en ? 1 : 0;
    lv_obj_invalidate(obj);
}

bool lv_line_get_y_invert(const lv_obj_t* obj) {
    return Ln(obj)->y_inv;
}
