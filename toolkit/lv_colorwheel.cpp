#include "toolkit/lv_colorwheel.h"

#include <cmath>

#include "toolkit/lv_draw_sw.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_style.h"

namespace {
lv_colorwheel_t* CW(const lv_obj_t* o) {
    return (lv_colorwheel_t*)o;
}

void geometry(const lv_obj_t* obj, float* cx, float* cy, float* r_out, float* r_in) {
    lv_area_t c;
    lv_obj_get_content_coords(obj, &c);
    float w = (float)lv_area_get_width(&c), h = (float)lv_area_get_height(&c);
    *cx = (float)c.x1 + w / 2.0f;
    *cy = (float)c.y1 + h / 2.0f;
    *r_out = std::fmin(w, h) / 2.0f;
    lv_coord_t aw = lv_obj_get_style_arc_width(obj, LV_PART_MAIN);
    *r_in = *r_out - (float)aw;
    if (*r_in < 0)
        *r_in = 0;
}

// The colour of the ring at an angle (0 at the right, clockwise) for the current mode.
lv_color_t color_at(const lv_colorwheel_t* cw, float angle) {
    uint16_t a = (uint16_t)((int)angle % 360);
    switch (cw->mode) {
    case LV_COLORWHEEL_MODE_SATURATION:
        return lv_color_hsv_to_rgb(cw->hsv.h, (uint8_t)(a * 100 / 359), cw->hsv.v);
    case LV_COLORWHEEL_MODE_VALUE:
        return lv_color_hsv_to_rgb(cw->hsv.h, cw->hsv.s, (uint8_t)(a * 100 / 359));
    default:
        return lv_color_hsv_to_rgb(a, cw->hsv.s, cw->hsv.v);
    }
}

float value_angle(const lv_colorwheel_t* cw) {
    switch (cw->mode) {
    case LV_COLORWHEEL_MODE_SATURATION:
        return cw->hsv.s * 359.0f / 100.0f;
    case LV_COLORWHEEL_MODE_VALUE:
        return cw->hsv.v * 359.0f / 100.0f;
    default:
        return cw->hsv.h;
    }
}

void draw_ring(lv_obj_t* obj, const lv_area_t* clip) {
    using namespace tk_sw;
    lv_colorwheel_t* cw = CW(obj);
    float cx, cy, ro, ri;
    geometry(obj, &cx, &cy, &ro, &ri);
    lv_area_t box = {(lv_coord_t)(cx - ro - 1), (lv_coord_t)(cy - ro - 1), (lv_coord_t)(cx + ro + 1),
                     (lv_coord_t)(cy + ro + 1)};
    lv_area_t c, a;
    if (!clip_to_target(clip, &c) || !_lv_area_intersect(&a, &box, &c))
        return;
    lv_opa_t opa = lv_obj_get_style_opa(obj, LV_PART_MAIN);
    for (int32_t y = a.y1; y <= a.y2; y++) {
        for (int32_t x = a.x1; x <= a.x2; x++) {
            float dx = (float)x + 0.5f - cx, dy = (float)y + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy);
            float co = ro - d + 0.5f, ci = d - ri + 0.5f;
            co = co < 0 ? 0 : (co > 1 ? 1 : co);
            ci = ci < 0 ? 0 : (ci > 1 ? 1 : ci);
            float cov = co * ci;
            if (cov <= 0)
                continue;
            float ang = std::atan2(dy, dx) * 180.0f / 3.14159265f;
            if (ang < 0)
                ang += 360;
            blend_px(px_at((lv_coord_t)x, (lv_coord_t)y), color_at(cw, ang),
                     mul_opa(opa, (uint32_t)(cov * 255 + 0.5f)));
        }
    }
    // The knob sits on the middle of the ring at the value's angle.
    float ang = value_angle(cw) * 3.14159265f / 180.0f;
    float rm = (ro + ri) / 2.0f;
    lv_coord_t kx = (lv_coord_t)std::lround(cx + rm * std::cos(ang)),
               ky = (lv_coord_t)std::lround(cy + rm * std::sin(ang));
    cw->knob.pos = {(lv_coord_t)(kx - obj->coords.x1), (lv_coord_t)(ky - obj->coords.y1)};
    lv_coord_t kr = (lv_coord_t)((ro - ri) / 2 + lv_obj_get_style_pad_left(obj, LV_PART_KNOB));
    lv_area_t knob = {(lv_coord_t)(kx - kr), (lv_coord_t)(ky - kr), (lv_coord_t)(kx + kr),
                      (lv_coord_t)(ky + kr)};
    lv_draw_rect_dsc_t kd;
    lv_draw_rect_dsc_init(&kd);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_KNOB, &kd);
    if (cw->knob.recolor) {
        kd.bg_color = lv_colorwheel_get_rgb(obj);
        if (kd.bg_opa < LV_OPA_MIN)
            kd.bg_opa = LV_OPA_COVER;
    }
    kd.radius = LV_RADIUS_CIRCLE;
    lv_draw_rect(&knob, clip, &kd);
}

bool set_from_point(lv_obj_t* obj, const lv_point_t* p) {
    lv_colorwheel_t* cw = CW(obj);
    float cx, cy, ro, ri;
    geometry(obj, &cx, &cy, &ro, &ri);
    // Measured from the centre pixel, so the points straight right of it are exactly hue 0.
    float dx = (float)p->x - std::floor(cx), dy = (float)p->y - std::floor(cy);
    float d = std::sqrt(dx * dx + dy * dy);
    // Presses inside the ring's hole are for switching the mode only.
    if (d < ri - (ro - ri))
        return false;
    float ang = std::atan2(dy, dx) * 180.0f / 3.14159265f;
    if (ang < 0)
        ang += 360;
    int32_t a = (int32_t)std::lround(ang) % 360;
    lv_color_hsv_t hsv = cw->hsv;
    switch (cw->mode) {
    case LV_COLORWHEEL_MODE_SATURATION:
        hsv.s = (uint8_t)(a * 100 / 359);
        break;
    case LV_COLORWHEEL_MODE_VALUE:
        hsv.v = (uint8_t)(a * 100 / 359);
        break;
    default:
        hsv.h = (uint16_t)a;
        break;
    }
    return lv_colorwheel_set_hsv(obj, hsv);
}

void event_cb(const lv_obj_class_t* cls, lv_event_t* e) {
    if (lv_obj_event_base(cls, e) != LV_RES_OK)
        return;
    lv_obj_t* obj = lv_event_get_current_target(e);
    if (lv_event_get_target(e) != obj)
        return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_colorwheel_t* cw = CW(obj);
    if (code == LV_EVENT_PRESSED || code == LV_EVENT_PRESSING) {
        lv_indev_t* indev = lv_indev_get_act();
        if (!indev || lv_indev_get_type(indev) != LV_INDEV_TYPE_POINTER)
            return;
        lv_point_t p;
        lv_indev_get_point(indev, &p);
        if (set_from_point(obj, &p))
            lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
    } else if (code == LV_EVENT_LONG_PRESSED) {
        if (!cw->mode_fixed)
            lv_colorwheel_set_mode(obj, (lv_colorwheel_mode_t)((cw->mode + 1) % 3));
    } else if (code == LV_EVENT_KEY) {
        uint32_t k = lv_event_get_key(e);
        lv_color_hsv_t hsv = cw->hsv;
        int step = (k == LV_KEY_RIGHT || k == LV_KEY_UP)    ? 1
                   : (k == LV_KEY_LEFT || k == LV_KEY_DOWN) ? -1
                                                            : 0;
        if (!step)
            return;
        if (cw->mode == LV_COLORWHEEL_MODE_HUE)
            hsv.h = (uint16_t)((hsv.h + 360 + step) % 360);
        else if (cw->mode == LV_COLORWHEEL_MODE_SATURATION)
            hsv.s = (uint8_t)LV_CLAMP(0, hsv.s + step, 100);
        else
            hsv.v = (uint8_t)LV_CLAMP(0, hsv.v + step, 100);
        if (lv_colorwheel_set_hsv(obj, hsv))
            lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        auto* s = (lv_coord_t*)lv_event_get_param(e);
        lv_coord_t k = (lv_coord_t)(lv_obj_get_style_pad_left(obj, LV_PART_KNOB) + 2);
        if (k > *s)
            *s = k;
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_ring(obj, lv_event_get_clip_area(e));
    }
}

void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_colorwheel_t* cw = CW(obj);
    cw->hsv = {0, 100, 100};
    cw->mode = LV_COLORWHEEL_MODE_HUE;
    cw->mode_fixed = 0;
    cw->knob.recolor = 0;
    lv_obj_add_flag(obj, LV_OBJ_FLAG_ADV_HITTEST);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN);
}
} // namespace

const lv_obj_class_t lv_colorwheel_class = {&lv_obj_class,
                                            constructor,
                                            nullptr,
                                            nullptr,
                                            event_cb,
                                            (lv_coord_t)(LV_DPI_DEF * 2),
                                            (lv_coord_t)(LV_DPI_DEF * 2),
                                            LV_OBJ_CLASS_EDITABLE_TRUE,
                                            LV_OBJ_CLASS_GROUP_DEF_TRUE,
                                            sizeof(lv_colorwheel_t)};

lv_obj_t* lv_colorwheel_create(lv_obj_t* parent, bool knob_recolor) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_colorwheel_class, parent);
    lv_obj_class_init_obj(obj);
    CW(obj)->knob.recolor = knob_recolor ? 1 : 0;
    return obj;
}

bool lv_colorwheel_set_hsv(lv_obj_t* obj, lv_color_hsv_t hsv) {
    lv_colorwheel_t* cw = CW(obj);
    hsv.h = (uint16_t)(hsv.h % 360);
    if (hsv.s > 100)
        hsv.s = 100;
    if (hsv.v > 100)
        hsv.v = 100;
    if (cw->hsv.h == hsv.h && cw->hsv.s == hsv.s && cw->hsv.v == hsv.v)
        return false;
    cw->hsv = hsv;
    lv_obj_invalidate(obj);
    return true;
}

bool lv_colorwheel_set_rgb(lv_obj_t* obj, lv_color_t color) {
    return lv_colorwheel_set_hsv(obj, lv_color_to_hsv(color));
}

void lv_colorwheel_set_mode(lv_obj_t* obj, lv_colorwheel_mode_t mode) {
    CW(obj)->mode = mode;
    lv_obj_invalidate(obj);
}

void lv_colorwheel_set_mode_fixed(lv_obj_t* obj, bool fixed) {
    CW(obj)->mode_fixed = fixed ? 1 : 0;
}
lv_color_hsv_t lv_colorwheel_get_hsv(lv_obj_t* obj) {
    return CW(obj)->hsv;
}
lv_color_t lv_colorwheel_get_rgb(lv_obj_t* obj) {
    lv_color_hsv_t h = CW(obj)->hsv;
    return lv_color_hsv_to_rgb(h.h, h.s, h.v);
}
lv_colorwheel_mode_t lv_colorwheel_get_color_mode(lv_obj_t* obj) {
    return CW(obj)->mode;
}
bool lv_colorwheel_get_color_mode_fixed(lv_obj_t* obj) {
    return CW(obj)->mode_fixed;
}
