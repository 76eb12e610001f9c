#include "toolkit/lv_arc.h"

#include <cmath>

#include "toolkit/lv_draw.h"
#include "toolkit/lv_group.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_style.h"

namespace {
lv_arc_t* A(const lv_obj_t* o) {
    return (lv_arc_t*)o;
}

uint16_t span(uint16_t s, uint16_t e) {
    return e >= s ? (uint16_t)(e - s) : (uint16_t)(360 - s + e);
}

// The indicator runs from the background start to the angle of the value.
void value_update(lv_obj_t* obj) {
    lv_arc_t* a = A(obj);
    uint16_t bg_span = span(a->bg_angle_start, a->bg_angle_end);
    if (a->bg_angle_start == a->bg_angle_end)
        bg_span = 360;
    int32_t range = a->max_value - a->min_value;
    int32_t ang = range ? (int32_t)(a->value - a->min_value) * bg_span / range : 0;
    if (a->type == LV_ARC_MODE_REVERSE) {
        a->indic_angle_end = a->bg_angle_end;
        a->indic_angle_start = (uint16_t)((a->bg_angle_end + 360 - ang) % 360);
    } else if (a->type == LV_ARC_MODE_SYMMETRICAL) {
        int32_t mid = a->bg_angle_start + bg_span / 2;
        int32_t v = a->bg_angle_start + ang;
        a->indic_angle_start = (uint16_t)((LV_MIN(mid, v) + 360) % 360);
        a->indic_angle_end = (uint16_t)((LV_MAX(mid, v) + 360) % 360);
    } else {
        a->indic_angle_start = a->bg_angle_start;
        a->indic_angle_end = (uint16_t)((a->bg_angle_start + ang) % 360);
        if (ang == bg_span && bg_span == 360)
            a->indic_angle_end = (uint16_t)(a->bg_angle_start + 360);
    }
    lv_obj_invalidate(obj);
}

void get_center(lv_obj_t* obj, lv_point_t* center, lv_coord_t* r) {
    lv_coord_t l = lv_obj_get_style_pad_left(obj, LV_PART_MAIN),
               rr = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    lv_coord_t t = lv_obj_get_style_pad_top(obj, LV_PART_MAIN),
               b = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    lv_coord_t w = (lv_coord_t)(lv_obj_get_width(obj) - l - rr),
               h = (lv_coord_t)(lv_obj_get_height(obj) - t - b);
    *r = (lv_coord_t)(LV_MIN(w, h) / 2);
    center->x = (lv_coord_t)(obj->coords.x1 + l + w / 2);
    center->y = (lv_coord_t)(obj->coords.y1 + t + h / 2);
}

void draw(lv_obj_t* obj, const lv_area_t* clip) {
    lv_arc_t* a = A(obj);
    lv_point_t c;
    lv_coord_t r;
    get_center(obj, &c, &r);
    lv_obj_draw_part_dsc_t pd;
    lv_obj_draw_dsc_init(&pd, clip);
    pd.class_p = &lv_arc_class;
    if (r > 0) {
        lv_draw_arc_dsc_t bg;
        lv_draw_arc_dsc_init(&bg);
        lv_obj_init_draw_arc_dsc(obj, LV_PART_MAIN, &bg);
        pd.part = LV_PART_MAIN;
        pd.arc_dsc = &bg;
        pd.radius = r;
        lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &pd);
        uint16_t s = (uint16_t)(a->bg_angle_start + a->rotation),
                 e = (uint16_t)(a->bg_angle_end + a->rotation);
        if (a->bg_angle_start == a->bg_angle_end)
            e = (uint16_t)(s + 360);
        lv_draw_arc(c.x, c.y, (uint16_t)r, s, e, clip, &bg);
        lv_event_send(obj, LV_EVENT_DRAW_PART_END, &pd);
    }
    lv_coord_t pad = lv_obj_get_style_pad_left(obj, LV_PART_INDICATOR);
    lv_coord_t ri = (lv_coord_t)(r - pad);
    lv_draw_arc_dsc_t ind;
    lv_draw_arc_dsc_init(&ind);
    lv_obj_init_draw_arc_dsc(obj, LV_PART_INDICATOR, &ind);
    if (ri > 0 && a->indic_angle_start != a->indic_angle_end) {
        pd.part = LV_PART_INDICATOR;
        pd.arc_dsc = &ind;
        pd.radius = ri;
        lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &pd);
        lv_draw_arc(c.x, c.y, (uint16_t)ri, (uint16_t)(a->indic_angle_start + a->rotation),
                    (uint16_t)(a->indic_angle_end + a->rotation), clip, &ind);
        lv_event_send(obj, LV_EVENT_DRAW_PART_END, &pd);
    }
    // The knob sits on the middle of the indicator at the value's end.
    lv_draw_rect_dsc_t kd;
    lv_draw_rect_dsc_init(&kd);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_KNOB, &kd);
    if (kd.bg_opa < LV_OPA_MIN && kd.border_opa < LV_OPA_MIN && kd.outline_opa < LV_OPA_MIN)
        return;
    lv_coord_t iw = lv_obj_get_style_arc_width(obj, LV_PART_INDICATOR);
    float ang = (float)(a->indic_angle_end + a->rotation) * 3.14159265f / 180.0f;
    float rm = (float)ri - (float)iw / 2.0f;
    lv_coord_t kx = (lv_coord_t)std::lround(c.x + rm * std::cos(ang));
    lv_coord_t ky = (lv_coord_t)std::lround(c.y + rm * std::sin(ang));
    lv_coord_t kl = lv_obj_get_style_pad_left(obj, LV_PART_KNOB),
               kr = lv_obj_get_style_pad_right(obj, LV_PART_KNOB);
    lv_coord_t kt = lv_obj_get_style_pad_top(obj, LV_PART_KNOB),
               kb = lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB);
    lv_area_t knob = {(lv_coord_t)(kx - iw / 2 - kl), (lv_coord_t)(ky - iw / 2 - kt),
                      (lv_coord_t)(kx + iw / 2 + kr), (lv_coord_t)(ky + iw / 2 + kb)};
    pd.part = LV_PART_KNOB;
    pd.arc_dsc = nullptr;
    pd.rect_dsc = &kd;
    pd.draw_area = &knob;
    lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &pd);
    lv_draw_rect(&knob, clip, &kd);
    lv_event_send(obj, LV_EVENT_DRAW_PART_END, &pd);
}

void set_value_from_point(lv_obj_t* obj, const lv_point_t* p) {
    lv_arc_t* a = A(obj);
    lv_point_t c;
    lv_coord_t r;
    get_center(obj, &c, &r);
    float ang = std::atan2((float)(p->y - c.y), (float)(p->x - c.x)) * 180.0f / 3.14159265f;
    int32_t deg = ((int32_t)std::lround(ang) - a->rotation + 720) % 360;
    uint16_t bg_span = a->bg_angle_start == a->bg_angle_end ? 360 : span(a->bg_angle_start, a->bg_angle_end);
    int32_t rel = (deg - a->bg_angle_start + 360) % 360;
    if (rel > bg_span) {
        // Outside the background: the nearer end.
        rel = (rel - bg_span) < (360 - rel) ? bg_span : 0;
    }
    int32_t v = a->min_value + rel * (a->max_value - a->min_value) / (bg_span ? bg_span : 1);
    if (v != a->value) {
        lv_arc_set_value(obj, (int16_t)v);
        lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
    }
}

void event_cb(const lv_obj_class_t* cls, lv_event_t* e) {
    if (lv_obj_event_base(cls, e) != LV_RES_OK)
        return;
    lv_obj_t* obj = lv_event_get_current_target(e);
    if (lv_event_get_target(e) != obj)
        return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_arc_t* a = A(obj);
    if (code == LV_EVENT_PRESSING) {
        lv_indev_t* indev = lv_indev_get_act();
        if (!indev || lv_indev_get_type(indev) != LV_INDEV_TYPE_POINTER)
            return;
        lv_point_t p;
        lv_indev_get_point(indev, &p);
        a->dragging = 1;
        set_value_from_point(obj, &p);
    } else if (code == LV_EVENT_RELEASED || code == LV_EVENT_PRESS_LOST) {
        a->dragging = 0;
    } else if (code == LV_EVENT_KEY) {
        uint32_t k = lv_event_get_key(e);
        int16_t old = a->value;
        if (k == LV_KEY_RIGHT || k == LV_KEY_UP)
            lv_arc_set_value(obj, (int16_t)(a->value + 1));
        else if (k == LV_KEY_LEFT || k == LV_KEY_DOWN)
            lv_arc_set_value(obj, (int16_t)(a->value - 1));
        if (old != a->value)
            lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        auto* s = (lv_coord_t*)lv_event_get_param(e);
        lv_coord_t kp = (lv_coord_t)LV_MAX(lv_obj_get_style_pad_left(obj, LV_PART_KNOB),
                                           lv_obj_get_style_pad_top(obj, LV_PART_KNOB));
        if (kp + 2 > *s)
            *s = (lv_coord_t)(kp + 2);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw(obj, lv_event_get_clip_area(e));
    }
}

void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_arc_t* a = A(obj);
    a->rotation = 0;
    a->bg_angle_start = 135;
    a->bg_angle_end = 45;
    a->min_value = 0;
    a->max_value = 100;
    a->value = 0;
    a->type = LV_ARC_MODE_NORMAL;
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLL_CHAIN | LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_ext_click_area(obj, LV_DPI_DEF / 10);
    value_update(obj);
}
} // namespace

const lv_obj_class_t lv_arc_class = {&lv_obj_class,
                                     constructor,
                                     nullptr,
                                     nullptr,
                                     event_cb,
                                     LV_DPI_DEF,
                                     LV_DPI_DEF,
                                     LV_OBJ_CLASS_EDITABLE_TRUE,
                                     LV_OBJ_CLASS_GROUP_DEF_TRUE,
                                     sizeof(lv_arc_t)};

lv_obj_t* lv_arc_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_arc_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_arc_set_start_angle(lv_obj_t* obj, uint16_t start) {
    A(obj)->indic_angle_start = (uint16_t)(start % 360);
    lv_obj_invalidate(obj);
}
void lv_arc_set_end_angle(lv_obj_t* obj, uint16_t end) {
    A(obj)->indic_angle_end = (uint16_t)(end % 360);
    lv_obj_invalidate(obj);
}
void lv_arc_set_angles(lv_obj_t* obj, uint16_t start, uint16_t end) {
    lv_arc_set_start_angle(obj, start);
    lv_arc_set_end_angle(obj, end);
}
void lv_arc_set_bg_start_angle(lv_obj_t* obj, uint16_t start) {
    A(obj)->bg_angle_start = (uint16_t)(start % 360);
    value_update(obj);
}
void lv_arc_set_bg_end_angle(lv_obj_t* obj, uint16_t end) {
    A(obj)->bg_angle_end = (uint16_t)(end % 360);
    value_update(obj);
}
void lv_arc_set_bg_angles(lv_obj_t* obj, uint16_t start, uint16_t end) {
    A(obj)->bg_angle_start = (uint16_t)(start % 360);
    A(obj)->bg_angle_end = (uint16_t)(end % 360);
    value_update(obj);
}
void lv_arc_set_rotation(lv_obj_t* obj, uint16_t rotation) {
    A(obj)->rotation = (uint16_t)(rotation % 360);
    lv_obj_invalidate(obj);
}
void lv_arc_set_mode(lv_obj_t* obj, lv_arc_mode_t type) {
    A(obj)->type = type;
    value_update(obj);
}
void lv_arc_set_value(lv_obj_t* obj, int16_t value) {
    lv_arc_t* a = A(obj);
    a->value = LV_CLAMP(a->min_value, value, a->max_value);
    value_update(obj);
}
void lv_arc_set_range(lv_obj_t* obj, int16_t min, int16_t max) {
    lv_arc_t* a = A(obj);
    if (min > max)
        return;
    a->min_value = min;
    a->max_value = max;
    a->value = LV_CLAMP(min, a->value, max);
    value_update(obj);
}
int16_t lv_arc_get_value(const lv_obj_t* obj) {
    return A(obj)->value;
}
int16_t lv_arc_get_min_value(const lv_obj_t* obj) {
    return A(obj)->min_value;
}
int16_t lv_arc_get_max_value(const lv_obj_t* obj) {
    return A(obj)->max_value;
}
uint16_t lv_arc_get_bg_angle_start(lv_obj_t* obj) {
    return A(obj)->bg_angle_start;
}
uint16_t lv_arc_get_bg_angle_end(lv_obj_t* obj) {
    return A(obj)->bg_angle_end;
}
uint16_t lv_arc_get_angle_start(lv_obj_t* obj) {
    return A(obj)->indic_angle_start;
}
uint16_t lv_arc_get_angle_end(lv_obj_t* obj) {
    return A(obj)->indic_angle_end;
}
