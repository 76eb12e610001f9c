#include "toolkit/lv_bar.h"

#include "toolkit/lv_anim.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_style.h"

namespace {
lv_bar_t* B(const lv_obj_t* o) {
    return (lv_bar_t*)o;
}

void shown_value_anim(void* obj, int32_t v) {
    B((lv_obj_t*)obj)->shown_value = v;
    lv_obj_invalidate((lv_obj_t*)obj);
}
void shown_start_anim(void* obj, int32_t v) {
    B((lv_obj_t*)obj)->shown_start = v;
    lv_obj_invalidate((lv_obj_t*)obj);
}

// Moves a drawn value to `to`: slides there over the style's animation time when asked,
// otherwise jumps, cancelling any slide still running.
void move_shown(lv_obj_t* obj, int32_t* shown, int32_t to, lv_anim_enable_t anim, lv_anim_exec_xcb_t cb) {
    if (anim == LV_ANIM_ON && lv_obj_get_style_anim_time(obj, LV_PART_MAIN) > 0) {
        lv_anim_t a;
        lv_anim_init(&a);
        lv_anim_set_var(&a, obj);
        lv_anim_set_exec_cb(&a, cb);
        lv_anim_set_values(&a, *shown, to);
        lv_anim_set_time(&a, lv_obj_get_style_anim_time(obj, LV_PART_MAIN));
        lv_anim_start(&a);
    } else {
        lv_anim_del(obj, cb);
        *shown = to;
    }
}

void calc_indic(lv_obj_t* obj, lv_area_t* ia) {
    lv_bar_t* b = B(obj);
    lv_obj_get_content_coords(obj, ia);
    lv_coord_t l = lv_obj_get_style_pad_left(obj, LV_PART_MAIN),
               r = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    lv_coord_t t = lv_obj_get_style_pad_top(obj, LV_PART_MAIN),
               bt = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    (void)l;
    (void)r;
    (void)t;
    (void)bt;
    int32_t range = b->max_value - b->min_value;
    if (range <= 0)
        range = 1;
    int32_t start = b->mode == LV_BAR_MODE_SYMMETRICAL ? LV_CLAMP(b->min_value, 0, b->max_value)
                    : b->mode == LV_BAR_MODE_RANGE     ? b->shown_start
                                                       : b->min_value;
    int32_t v = b->shown_value;
    int32_t lo = LV_MIN(start, v), hi = LV_MAX(start, v);
    bool hor = lv_area_get_width(&obj->coords) >= lv_area_get_height(&obj->coords);
    if (hor) {
        int32_t w = lv_area_get_width(ia);
        int32_t x1 = ia->x1 + (lo - b->min_value) * w / range;
        int32_t x2 = ia->x1 + (hi - b->min_value) * w / range - 1;
        ia->x1 = (lv_coord_t)x1;
        ia->x2 = (lv_coord_t)x2;
    } else {
        int32_t h = lv_area_get_height(ia);
        int32_t y2 = ia->y2 - (lo - b->min_value) * h / range;
        int32_t y1 = ia->y2 - (hi - b->min_value) * h / range + 1;
        ia->y1 = (lv_coord_t)y1;
        ia->y2 = (lv_coord_t)y2;
    }
}

void event_cb(const lv_obj_class_t* cls, lv_event_t* e) {
    if (lv_obj_event_base(cls, e) != LV_RES_OK)
        return;
    lv_obj_t* obj = lv_event_get_current_target(e);
    if (lv_event_get_target(e) != obj)
        return;
    if (lv_event_get_code(e) != LV_EVENT_DRAW_MAIN)
        return;
    lv_bar_t* b = B(obj);
    const lv_area_t* clip = lv_event_get_clip_area(e);
    lv_area_t ia;
    calc_indic(obj, &ia);
    b->indic_area = ia;
    if (ia.x2 < ia.x1 || ia.y2 < ia.y1)
        return;
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_INDICATOR, &d);
    lv_obj_draw_part_dsc_t pd;
    lv_obj_draw_dsc_init(&pd, clip);
    pd.class_p = &lv_bar_class;
    pd.part = LV_PART_INDICATOR;
    pd.rect_dsc = &d;
    pd.draw_area = &ia;
    if (lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &pd) != LV_RES_OK)
        return;
    lv_draw_rect(&ia, clip, &d);
    lv_event_send(obj, LV_EVENT_DRAW_PART_END, &pd);
}

void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_bar_t* b = B(obj);
    b->min_value = 0;
    b->max_value = 100;
    b->start_value = 0;
    b->cur_value = 0;
    b->shown_value = 0;
    b->shown_start = 0;
    b->mode = LV_BAR_MODE_NORMAL;
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CHECKABLE | LV_OBJ_FLAG_SCROLLABLE);
}

void destructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_anim_del(obj, shown_value_anim);
    lv_anim_del(obj, shown_start_anim);
}
} // namespace

const lv_obj_class_t lv_bar_class = {&lv_obj_class,
                                     constructor,
                                     destructor,
                                     nullptr,
                                     event_cb,
                                     (lv_coord_t)(LV_DPI_DEF * 2),
                                     (lv_coord_t)(LV_DPI_DEF / 10),
                                     LV_OBJ_CLASS_EDITABLE_INHERIT,
                                     LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                     sizeof(lv_bar_t)};

lv_obj_t* lv_bar_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_bar_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_bar_set_value(lv_obj_t* obj, int32_t value, lv_anim_enable_t anim) {
    lv_bar_t* b = B(obj);
    value = LV_CLAMP(b->min_value, value, b->max_value);
    if (b->mode == LV_BAR_MODE_RANGE && value < b->start_value)
        b->start_value = value;
    if (b->cur_value == value && b->shown_value == value)
        return;
    b->cur_value = value;
    move_shown(obj, &b->shown_value, value, anim, shown_value_anim);
    lv_obj_invalidate(obj);
}

void lv_bar_set_start_value(lv_obj_t* obj, int32_t start, lv_anim_enable_t anim) {
    lv_bar_t* b = B(obj);
    if (b->mode != LV_BAR_MODE_RANGE)
        return;
    start = LV_CLAMP(b->min_value, start, b->cur_value);
    b->start_value = start;
    move_shown(obj, &b->shown_start, start, anim, shown_start_anim);
    lv_obj_invalidate(obj);
}

void lv_bar_set_range(lv_obj_t* obj, int32_t min, int32_t max) {
    lv_bar_t* b = B(obj);
    if (min > max)
        return;
    b->min_value = min;
    b->max_value = max;
    b->cur_value = b->shown_value = LV_CLAMP(min, b->cur_value, max);
    b->start_value = b->shown_start = LV_CLAMP(min, b->start_value, b->cur_value);
    lv_obj_invalidate(obj);
}

void lv_bar_set_mode(lv_obj_t* obj, lv_bar_mode_t mode) {
    lv_bar_t* b = B(obj);
    b->mode = mode;
    if (mode != LV_BAR_MODE_RANGE)
        b->start_value = b->shown_start = b->min_value;
    lv_obj_invalidate(obj);
}

int32_t lv_bar_get_value(const lv_obj_t* obj) {
    return B(obj)->cur_value;
}
int32_t lv_bar_get_start_value(const lv_obj_t* obj) {
    const lv_bar_t* b = B(obj);
    return b->mode == LV_BAR_MODE_RANGE ? b->start_value : b->min_value;
}
int32_t lv_bar_get_min_value(const lv_obj_t* obj) {
    return B(obj)->min_value;
}
int32_t lv_bar_get_max_value(const lv_obj_t* obj) {
    return B(obj)->max_value;
}
lv_bar_mode_t lv_bar_get_mode(lv_obj_t* obj) {
    return B(obj)->mode;
}
void lv_bar_get_indic_area(lv_obj_t* obj, lv_area_t* area) {
    calc_indic(obj, area);
}
