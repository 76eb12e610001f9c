#include "toolkit/lv_style.h"
#include "toolkit/lv_style_private.h"

#include "toolkit/lv_font_default.h"
#include "toolkit/lv_mem.h"

namespace {
uint32_t g_generation = 1;
} // namespace

uint32_t _lv_style_generation() {
    return g_generation;
}

void _lv_style_mark_changed() {
    // 0 is never a count, so a cache that was never filled never matches.
    if (++g_generation == 0)
        g_generation = 1;
}

void lv_style_init(lv_style_t* style) {
    lv_memset_00(style, sizeof(lv_style_t));
    _lv_style_mark_changed();
}

void lv_style_reset(lv_style_t* style) {
    lv_mem_free(style->props);
    lv_memset_00(style, sizeof(lv_style_t));
    _lv_style_mark_changed();
}

void lv_style_set_prop(lv_style_t* style, lv_style_prop_t prop, lv_style_value_t value) {
    if (!style || prop == LV_STYLE_PROP_INV || prop == LV_STYLE_PROP_ANY)
        return;
    _lv_style_mark_changed();
    for (uint16_t i = 0; i < style->prop_cnt; i++) {
        if (style->props[i].prop == prop) {
            style->props[i].value = value;
            return;
        }
    }
    auto* np = (lv_style_const_prop_t*)lv_mem_realloc(style->props,
                                                      sizeof(lv_style_const_prop_t) * (style->prop_cnt + 1u));
    if (!np)
        return;
    style->props = np;
    style->props[style->prop_cnt].prop = prop;
    style->props[style->prop_cnt].value = value;
    style->prop_cnt++;
    style->reserved |= _lv_style_prop_bit(prop);
}

bool lv_style_remove_prop(lv_style_t* style, lv_style_prop_t prop) {
    for (uint16_t i = 0; i < style->prop_cnt; i++) {
        if (style->props[i].prop != prop)
            continue;
        _lv_style_mark_changed();
        for (uint16_t j = i; j + 1 < style->prop_cnt; j++)
            style->props[j] = style->props[j + 1];
        style->prop_cnt--;
        if (style->prop_cnt == 0) {
            lv_mem_free(style->props);
            style->props = nullptr;
        }
        style->reserved = 0;
        for (uint16_t j = 0; j < style->prop_cnt; j++)
            style->reserved |= _lv_style_prop_bit(style->props[j].prop);
        return true;
    }
    return false;
}

lv_res_t lv_style_get_prop(const lv_style_t* style, lv_style_prop_t prop, lv_style_value_t* value) {
    if (!_lv_style_may_hold(style, prop))
        return LV_RES_INV;
    for (uint16_t i = 0; i < style->prop_cnt; i++) {
        if (style->props[i].prop == prop) {
            *value = style->props[i].value;
            return LV_RES_OK;
        }
    }
    return LV_RES_INV;
}

bool lv_style_is_empty(const lv_style_t* style) {
    return style == nullptr || style->prop_cnt == 0;
}

lv_style_value_t lv_style_prop_get_default(lv_style_prop_t prop) {
    lv_style_value_t v;
    lv_memset_00(&v, sizeof v);
    switch (prop) {
    case LV_STYLE_TRANSFORM_ZOOM:
        v.num = 256;
        break;
    case LV_STYLE_BG_COLOR:
        v.color = lv_color_white();
        break;
    case LV_STYLE_BG_GRAD_COLOR:
    case LV_STYLE_BORDER_COLOR:
    case LV_STYLE_SHADOW_COLOR:
    case LV_STYLE_OUTLINE_COLOR:
    case LV_STYLE_ARC_COLOR:
    case LV_STYLE_LINE_COLOR:
    case LV_STYLE_TEXT_COLOR:
    case LV_STYLE_IMG_RECOLOR:
    case LV_STYLE_BG_IMG_RECOLOR:
        v.color = lv_color_black();
        break;
    case LV_STYLE_OPA:
    case LV_STYLE_BORDER_OPA:
    case LV_STYLE_TEXT_OPA:
    case LV_STYLE_IMG_OPA:
    case LV_STYLE_BG_IMG_OPA:
    case LV_STYLE_OUTLINE_OPA:
    case LV_STYLE_SHADOW_OPA:
    case LV_STYLE_LINE_OPA:
    case LV_STYLE_ARC_OPA:
        v.num = LV_OPA_COVER;
        break;
    case LV_STYLE_BG_GRAD_STOP:
        v.num = 255;
        break;
    case LV_STYLE_BORDER_SIDE:
        v.num = LV_BORDER_SIDE_FULL;
        break;
    case LV_STYLE_TEXT_FONT:
        v.ptr = lv_font_get_default();
        break;
    case LV_STYLE_MAX_WIDTH:
    case LV_STYLE_MAX_HEIGHT:
        v.num = LV_COORD_MAX;
        break;
    default:
        break;
    }
    return v;
}
