#include "toolkit/lv_obj_pos.h"

#include "toolkit/lv_disp.h"
#include "toolkit/lv_flex.h"
#include "toolkit/lv_log.h"
#include "toolkit/lv_obj_private.h"
#include "toolkit/lv_obj_scroll.h"
#include "toolkit/lv_obj_style.h"

namespace {
bool g_layout_running = false;
// Handlers that resize objects on SIZE_CHANGED or CHILD_CHANGED may need further passes;
// a layout that never settles is cut off here instead of hanging the UI.
constexpr int kMaxLayoutPasses = 64;

lv_coord_t border_w(const lv_obj_t* obj) {
    return lv_obj_get_style_border_width(obj, LV_PART_MAIN);
}

// Whether a child aligned this way keeps its start edge on the axis fixed, so its far edge
// measures the content.
bool aligned_to_start(lv_align_t align, bool ver) {
    switch (align) {
    case LV_ALIGN_DEFAULT:
    case LV_ALIGN_TOP_LEFT:
        return true;
    case LV_ALIGN_BOTTOM_LEFT:
    case LV_ALIGN_LEFT_MID:
        return !ver;
    case LV_ALIGN_TOP_RIGHT:
    case LV_ALIGN_TOP_MID:
        return ver;
    default:
        return false;
    }
}

// Width (or height) of the content measured from the content start (scroll included), pads added.
lv_coord_t calc_content_size(lv_obj_t* obj, bool ver) {
    lv_coord_t bw = border_w(obj);
    lv_coord_t pad_start = (lv_coord_t)((ver ? lv_obj_get_style_pad_top(obj, LV_PART_MAIN)
                                             : lv_obj_get_style_pad_left(obj, LV_PART_MAIN)) +
                                        bw);
    lv_coord_t pad_end = (lv_coord_t)((ver ? lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN)
                                           : lv_obj_get_style_pad_right(obj, LV_PART_MAIN)) +
                                      bw);
    lv_coord_t self_size =
        (lv_coord_t)((ver ? lv_obj_get_self_height(obj) : lv_obj_get_self_width(obj)) + pad_start + pad_end);
    lv_coord_t content_start = (lv_coord_t)((ver ? obj->coords.y1 : obj->coords.x1) + pad_start -
                                            (ver ? lv_obj_get_scroll_y(obj) : lv_obj_get_scroll_x(obj)));
    int32_t child_res = LV_COORD_MIN;
    for (lv_obj_t* child : obj->spec_attr->children) {
        if (lv_obj_has_flag_any(child, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))
            continue;
        lv_coord_t child_end = ver ? child->coords.y2 : child->coords.x2;
        if (lv_obj_is_layout_positioned(child) ||
            aligned_to_start(lv_obj_get_style_align(child, LV_PART_MAIN), ver)) {
            child_res = LV_MAX(child_res, child_end - content_start + 1);
        } else {
            // Only an offset-free centred or end aligned child counts by its size;
            // with an offset the size would depend on itself.
            lv_coord_t ofs = ver ? lv_obj_get_style_y(child, LV_PART_MAIN) : lv_obj_get_style_x(child, LV_PART_MAIN);
            if (ofs == 0)
                child_res = LV_MAX(child_res, ver ? lv_area_get_height(&child->coords)
                                                  : lv_area_get_width(&child->coords));
        }
    }
    if (child_res != LV_COORD_MIN)
        child_res += pad_start + pad_end;
    return (lv_coord_t)LV_MAX(child_res, self_size);
}

void layout_update_core(lv_obj_t* obj) {
    if (obj->spec_attr->deleting)
        return;
    // Children may be added or removed by handlers; walk by index.
    for (size_t i = 0; i < obj->spec_attr->children.size(); i++) {
        layout_update_core(obj->spec_attr->children[i]);
        if (!lv_obj_is_valid(obj))
            return;
    }
    if (!obj->layout_inv)
        return;
    obj->layout_inv = 0;
    // Size and position handlers may delete the object.
    lv_obj_refr_size(obj);
    if (!lv_obj_is_valid(obj))
        return;
    lv_obj_refr_pos(obj);
    if (!lv_obj_is_valid(obj))
        return;
    if (!obj->spec_attr->children.empty()) {
        uint32_t layout = lv_obj_get_style_layout(obj, LV_PART_MAIN);
        if (layout == LV_LAYOUT_FLEX)
            _lv_flex_update(obj);
    }
}
} // namespace

void lv_obj_set_pos(lv_obj_t* obj, lv_coord_t x, lv_coord_t y) {
    lv_obj_set_x(obj, x);
    lv_obj_set_y(obj, y);
}

void lv_obj_set_x(lv_obj_t* obj, lv_coord_t x) {
    lv_style_value_t v;
    lv_res_t r = lv_obj_get_local_style_prop(obj, LV_STYLE_X, &v, 0);
    if (r == LV_RES_INV || v.num != x)
        lv_obj_set_style_x(obj, x, 0);
}

void lv_obj_set_y(lv_obj_t* obj, lv_coord_t y) {
    lv_style_value_t v;
    lv_res_t r = lv_obj_get_local_style_prop(obj, LV_STYLE_Y, &v, 0);
    if (r == LV_RES_INV || v.num != y)
        lv_obj_set_style_y(obj, y, 0);
}

void lv_obj_set_size(lv_obj_t* obj, lv_coord_t w, lv_coord_t h) {
    lv_obj_set_width(obj, w);
    lv_obj_set_height(obj, h);
}

void lv_obj_set_width(lv_obj_t* obj, lv_coord_t w) {
    lv_style_value_t v;
    lv_res_t r = lv_obj_get_local_style_prop(obj, LV_STYLE_WIDTH, &v, 0);
    if (r == LV_RES_INV || v.num != w)
        lv_obj_set_style_width(obj, w, 0);
}

void lv_obj_set_height(lv_obj_t* obj, lv_coord_t h) {
    lv_style_value_t v;
    lv_res_t r = lv_obj_get_local_style_prop(obj, LV_STYLE_HEIGHT, &v, 0);
    if (r == LV_RES_INV || v.num != h)
        lv_obj_set_style_height(obj, h, 0);
}

void lv_obj_set_content_width(lv_obj_t* obj, lv_coord_t w) {
    lv_coord_t l = lv_obj_get_style_pad_left(obj, LV_PART_MAIN),
               r = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    lv_obj_set_width(obj, (lv_coord_t)(w + l + r + 2 * border_w(obj)));
}

void lv_obj_set_content_height(lv_obj_t* obj, lv_coord_t h) {
    lv_coord_t t = lv_obj_get_style_pad_top(obj, LV_PART_MAIN),
               b = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    lv_obj_set_height(obj, (lv_coord_t)(h + t + b + 2 * border_w(obj)));
}

void lv_obj_set_layout(lv_obj_t* obj, uint32_t layout) {
    lv_obj_set_style_layout(obj, (uint16_t)layout, 0);
    lv_obj_mark_layout_as_dirty(obj);
}

bool lv_obj_is_layout_positioned(const lv_obj_t* obj) {
    if (lv_obj_has_flag_any(obj, LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))
        return false;
    lv_obj_t* parent = obj->parent;
    if (!parent)
        return false;
    return lv_obj_get_style_layout(parent, LV_PART_MAIN) != 0;
}

void lv_obj_mark_layout_as_dirty(lv_obj_t* obj) {
    obj->layout_inv = 1;
    lv_obj_t* scr = lv_obj_get_screen(obj);
    scr->scr_layout_inv = 1;
    lv_disp_t* disp = lv_obj_get_disp(scr);
    if (disp && disp->refr_timer)
        lv_timer_resume(disp->refr_timer);
}

void lv_obj_update_layout(const lv_obj_t* obj) {
    if (g_layout_running || !obj)
        return;
    g_layout_running = true;
    lv_obj_t* scr = lv_obj_get_screen(obj);
    int passes = 0;
    while (lv_obj_is_valid(scr) && scr->scr_layout_inv) {
        if (++passes > kMaxLayoutPasses) {
            LV_LOG_WARN("layout does not settle; left as it is after %d passes", kMaxLayoutPasses);
            scr->scr_layout_inv = 0;
            break;
        }
        scr->scr_layout_inv = 0;
        layout_update_core(scr);
    }
    g_layout_running = false;
}

lv_coord_t lv_clamp_width(lv_coord_t width, lv_coord_t min_width, lv_coord_t max_width,
                          lv_coord_t ref_width) {
    if (LV_COORD_IS_PCT(min_width))
        min_width = (lv_coord_t)((ref_width * LV_COORD_GET_PCT(min_width)) / 100);
    if (LV_COORD_IS_PCT(max_width))
        max_width = (lv_coord_t)((ref_width * LV_COORD_GET_PCT(max_width)) / 100);
    return LV_CLAMP(min_width, width, max_width);
}

lv_coord_t lv_clamp_height(lv_coord_t height, lv_coord_t min_height, lv_coord_t max_height,
                           lv_coord_t ref_height) {
    return lv_clamp_width(height, min_height, max_height, ref_height);
}

bool lv_obj_refr_size(lv_obj_t* obj) {
    if (obj->w_layout && obj->h_layout)
        return false;
    lv_obj_t* parent = obj->parent;
    if (!parent)
        return false;
    lv_coord_t w;
    if (obj->w_layout) {
        w = lv_obj_get_width(obj);
    } else {
        w = lv_obj_get_style_width(obj, LV_PART_MAIN);
        lv_coord_t parent_w = lv_obj_get_content_width(parent);
        if (w == LV_SIZE_CONTENT) {
            w = calc_content_size(obj, false);
        } else if (LV_COORD_IS_PCT(w)) {
            // A percentage of a parent sized by its content would depend on itself: keep
            // the child at its padding.
            if (parent->w_layout == 0 && lv_obj_get_style_width(parent, LV_PART_MAIN) == LV_SIZE_CONTENT) {
                w = (lv_coord_t)(lv_obj_get_style_pad_left(obj, 0) + lv_obj_get_style_pad_right(obj, 0) +
                                 2 * border_w(obj));
            } else {
                w = (lv_coord_t)((LV_COORD_GET_PCT(w) * parent_w) / 100);
            }
        }
        w = lv_clamp_width(w, lv_obj_get_style_min_width(obj, LV_PART_MAIN),
                           lv_obj_get_style_max_width(obj, LV_PART_MAIN), parent_w);
    }
    lv_coord_t h;
    if (obj->h_layout) {
        h = lv_obj_get_height(obj);
    } else {
        h = lv_obj_get_style_height(obj, LV_PART_MAIN);
        lv_coord_t parent_h = lv_obj_get_content_height(parent);
        if (h == LV_SIZE_CONTENT) {
            h = calc_content_size(obj, true);
        } else if (LV_COORD_IS_PCT(h)) {
            if (parent->h_layout == 0 && lv_obj_get_style_height(parent, LV_PART_MAIN) == LV_SIZE_CONTENT) {
                h = (lv_coord_t)(lv_obj_get_style_pad_top(obj, 0) + lv_obj_get_style_pad_bottom(obj, 0) +
                                 2 * border_w(obj));
            } else {
                h = (lv_coord_t)((LV_COORD_GET_PCT(h) * parent_h) / 100);
            }
        }
        h = lv_clamp_height(h, lv_obj_get_style_min_height(obj, LV_PART_MAIN),
                            lv_obj_get_style_max_height(obj, LV_PART_MAIN), parent_h);
    }
    if (lv_obj_get_width(obj) == w && lv_obj_get_height(obj) == h)
        return false;

    lv_obj_invalidate(obj);
    lv_area_t ori = obj->coords;
    obj->coords.y2 = (lv_coord_t)(obj->coords.y1 + h - 1);
    obj->coords.x2 = (lv_coord_t)(obj->coords.x1 + w - 1);
    if (lv_event_send(obj, LV_EVENT_SIZE_CHANGED, &ori) != LV_RES_OK)
        return true;
    if (lv_event_send(parent, LV_EVENT_CHILD_CHANGED, obj) != LV_RES_OK)
        return true;
    if (!lv_obj_is_valid(obj))
        return true;
    lv_obj_invalidate(obj);
    lv_obj_readjust_scroll(obj, LV_ANIM_OFF);
    return true;
}

void lv_obj_refr_pos(lv_obj_t* obj) {
    if (lv_obj_is_layout_positioned(obj))
        return;
    lv_obj_t* parent = obj->parent;
    lv_coord_t x = lv_obj_get_style_x(obj, LV_PART_MAIN);
    lv_coord_t y = lv_obj_get_style_y(obj, LV_PART_MAIN);
    if (!parent) {
        lv_obj_move_to(obj, x, y);
        return;
    }
    lv_coord_t pw = lv_obj_get_content_width(parent);
    lv_coord_t ph = lv_obj_get_content_height(parent);
    if (LV_COORD_IS_PCT(x))
        x = (lv_coord_t)((pw * LV_COORD_GET_PCT(x)) / 100);
    if (LV_COORD_IS_PCT(y))
        y = (lv_coord_t)((ph * LV_COORD_GET_PCT(y)) / 100);
    lv_coord_t w = lv_obj_get_width(obj), h = lv_obj_get_height(obj);
    lv_align_t align = lv_obj_get_style_align(obj, LV_PART_MAIN);
    switch (align) {
    case LV_ALIGN_TOP_MID:
        x += pw / 2 - w / 2;
        break;
    case LV_ALIGN_TOP_RIGHT:
        x += pw - w;
        break;
    case LV_ALIGN_LEFT_MID:
        y += ph / 2 - h / 2;
        break;
    case LV_ALIGN_BOTTOM_LEFT:
        y += ph - h;
        break;
    case LV_ALIGN_BOTTOM_MID:
        x += pw / 2 - w / 2;
        y += ph - h;
        break;
    case LV_ALIGN_BOTTOM_RIGHT:
        x += pw - w;
        y += ph - h;
        break;
    case LV_ALIGN_RIGHT_MID:
        x += pw - w;
        y += ph / 2 - h / 2;
        break;
    case LV_ALIGN_CENTER:
        x += pw / 2 - w / 2;
        y += ph / 2 - h / 2;
        break;
    default:
        break;
    }
    lv_obj_move_to(obj, x, y);
}

void lv_obj_move_to(lv_obj_t* obj, lv_coord_t x, lv_coord_t y) {
    lv_obj_t* parent = obj->parent;
    if (parent) {
        lv_coord_t pad_left = lv_obj_get_style_pad_left(parent, LV_PART_MAIN);
        lv_coord_t pad_top = lv_obj_get_style_pad_top(parent, LV_PART_MAIN);
        if (lv_obj_has_flag(obj, LV_OBJ_FLAG_FLOATING)) {
            x = (lv_coord_t)(x + pad_left + parent->coords.x1);
            y = (lv_coord_t)(y + pad_top + parent->coords.y1);
        } else {
            x = (lv_coord_t)(x + pad_left + parent->coords.x1 - lv_obj_get_scroll_x(parent));
            y = (lv_coord_t)(y + pad_top + parent->coords.y1 - lv_obj_get_scroll_y(parent));
        }
        lv_coord_t bw = border_w(parent);
        x = (lv_coord_t)(x + bw);
        y = (lv_coord_t)(y + bw);
    }
    lv_coord_t dx = (lv_coord_t)(x - obj->coords.x1);
    lv_coord_t dy = (lv_coord_t)(y - obj->coords.y1);
    if (dx == 0 && dy == 0)
        return;
    lv_obj_invalidate(obj);
    lv_area_move(&obj->coords, dx, dy);
    lv_obj_move_children_by(obj, dx, dy, false);
    if (parent)
        lv_event_send(parent, LV_EVENT_CHILD_CHANGED, obj);
    if (lv_obj_is_valid(obj))
        lv_obj_invalidate(obj);
}

void lv_obj_move_children_by(lv_obj_t* obj, lv_coord_t dx, lv_coord_t dy, bool ignore_floating) {
    for (lv_obj_t* child : obj->spec_attr->children) {
        if (ignore_floating && lv_obj_has_flag(child, LV_OBJ_FLAG_FLOATING))
            continue;
        lv_area_move(&child->coords, dx, dy);
        lv_obj_move_children_by(child, dx, dy, false);
    }
}

void lv_obj_set_align(lv_obj_t* obj, lv_align_t align) {
    lv_obj_set_style_align(obj, align, 0);
}

void lv_obj_align(lv_obj_t* obj, lv_align_t align, lv_coord_t x_ofs, lv_coord_t y_ofs) {
    lv_obj_set_style_align(obj, align, 0);
    lv_obj_set_pos(obj, x_ofs, y_ofs);
}

void lv_obj_align_to(lv_obj_t* obj, const lv_obj_t* base, lv_align_t align, lv_coord_t x_ofs,
                     lv_coord_t y_ofs) {
    lv_obj_update_layout(obj);
    if (!base)
        base = obj->parent;
    if (!base)
        return;
    lv_obj_t* parent = obj->parent;
    if (!parent)
        return;
    lv_coord_t pborder = border_w(parent);
    lv_coord_t pleft = (lv_coord_t)(lv_obj_get_style_pad_left(parent, LV_PART_MAIN) + pborder);
    lv_coord_t ptop = (lv_coord_t)(lv_obj_get_style_pad_top(parent, LV_PART_MAIN) + pborder);
    lv_coord_t bborder = border_w(base);
    lv_coord_t bleft = (lv_coord_t)(lv_obj_get_style_pad_left(base, LV_PART_MAIN) + bborder);
    lv_coord_t btop = (lv_coord_t)(lv_obj_get_style_pad_top(base, LV_PART_MAIN) + bborder);
    lv_coord_t cw = lv_obj_get_content_width(base), ch = lv_obj_get_content_height(base);
    lv_coord_t bw = lv_obj_get_width(base), bh = lv_obj_get_height(base);
    lv_coord_t w = lv_obj_get_width(obj), h = lv_obj_get_height(obj);
    int32_t x = 0, y = 0;
    switch (align) {
    case LV_ALIGN_CENTER:
        x = cw / 2 - w / 2 + bleft;
        y = ch / 2 - h / 2 + btop;
        break;
    case LV_ALIGN_DEFAULT:
    case LV_ALIGN_TOP_LEFT:
        x = bleft;
        y = btop;
        break;
    case LV_ALIGN_TOP_MID:
        x = cw / 2 - w / 2 + bleft;
        y = btop;
        break;
    case LV_ALIGN_TOP_RIGHT:
        x = cw - w + bleft;
        y = btop;
        break;
    case LV_ALIGN_BOTTOM_LEFT:
        x = bleft;
        y = ch - h + btop;
        break;
    case LV_ALIGN_BOTTOM_MID:
        x = cw / 2 - w / 2 + bleft;
        y = ch - h + btop;
        break;
    case LV_ALIGN_BOTTOM_RIGHT:
        x = cw - w + bleft;
        y = ch - h + btop;
        break;
    case LV_ALIGN_LEFT_MID:
        x = bleft;
        y = ch / 2 - h / 2 + btop;
        break;
    case LV_ALIGN_RIGHT_MID:
        x = cw - w + bleft;
        y = ch / 2 - h / 2 + btop;
        break;
    case LV_ALIGN_OUT_TOP_LEFT:
        x = 0;
        y = -h;
        break;
    case LV_ALIGN_OUT_TOP_MID:
        x = bw / 2 - w / 2;
        y = -h;
        break;
    case LV_ALIGN_OUT_TOP_RIGHT:
        x = bw - w;
        y = -h;
        break;
    case LV_ALIGN_OUT_BOTTOM_LEFT:
        x = 0;
        y = bh;
        break;
    case LV_ALIGN_OUT_BOTTOM_MID:
        x = bw / 2 - w / 2;
        y = bh;
        break;
    case LV_ALIGN_OUT_BOTTOM_RIGHT:
        x = bw - w;
        y = bh;
        break;
    case LV_ALIGN_OUT_LEFT_TOP:
        x = -w;
        y = 0;
        break;
    case LV_ALIGN_OUT_LEFT_MID:
        x = -w;
        y = bh / 2 - h / 2;
        break;
    case LV_ALIGN_OUT_LEFT_BOTTOM:
        x = -w;
        y = bh - h;
        break;
    case LV_ALIGN_OUT_RIGHT_TOP:
        x = bw;
        y = 0;
        break;
    case LV_ALIGN_OUT_RIGHT_MID:
        x = bw;
        y = bh / 2 - h / 2;
        break;
    case LV_ALIGN_OUT_RIGHT_BOTTOM:
        x = bw;
        y = bh - h;
        break;
    default:
        break;
    }
    x += x_ofs + base->coords.x1 - parent->coords.x1 + lv_obj_get_scroll_x(parent) - pleft;
    y += y_ofs + base->coords.y1 - parent->coords.y1 + lv_obj_get_scroll_y(parent) - ptop;
    lv_obj_set_style_align(obj, LV_ALIGN_TOP_LEFT, 0);
    lv_obj_set_pos(obj, (lv_coord_t)x, (lv_coord_t)y);
}

void lv_obj_get_coords(const lv_obj_t* obj, lv_area_t* coords) {
    *coords = obj->coords;
}

lv_coord_t lv_obj_get_x(const lv_obj_t* obj) {
    lv_obj_t* parent = obj->parent;
    if (!parent)
        return obj->coords.x1;
    int32_t rel = obj->coords.x1 - parent->coords.x1;
    rel += lv_obj_get_scroll_x(parent);
    rel -= lv_obj_get_style_pad_left(parent, LV_PART_MAIN);
    rel -= border_w(parent);
    return (lv_coord_t)rel;
}

lv_coord_t lv_obj_get_x2(const lv_obj_t* obj) {
    return (lv_coord_t)(lv_obj_get_x(obj) + lv_obj_get_width(obj));
}

lv_coord_t lv_obj_get_y(const lv_obj_t* obj) {
    lv_obj_t* parent = obj->parent;
    if (!parent)
        return obj->coords.y1;
    int32_t rel = obj->coords.y1 - parent->coords.y1;
    rel += lv_obj_get_scroll_y(parent);
    rel -= lv_obj_get_style_pad_top(parent, LV_PART_MAIN);
    rel -= border_w(parent);
    return (lv_coord_t)rel;
}

lv_coord_t lv_obj_get_y2(const lv_obj_t* obj) {
    return (lv_coord_t)(lv_obj_get_y(obj) + lv_obj_get_height(obj));
}
lv_coord_t lv_obj_get_width(const lv_obj_t* obj) {
    return lv_area_get_width(&obj->coords);
}
lv_coord_t lv_obj_get_height(const lv_obj_t* obj) {
    return lv_area_get_height(&obj->coords);
}

lv_coord_t lv_obj_get_content_width(const lv_obj_t* obj) {
    lv_coord_t l = lv_obj_get_style_pad_left(obj, LV_PART_MAIN),
               r = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    return (lv_coord_t)(lv_obj_get_width(obj) - l - r - 2 * border_w(obj));
}

lv_coord_t lv_obj_get_content_height(const lv_obj_t* obj) {
    lv_coord_t t = lv_obj_get_style_pad_top(obj, LV_PART_MAIN),
               b = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    return (lv_coord_t)(lv_obj_get_height(obj) - t - b - 2 * border_w(obj));
}

void lv_obj_get_content_coords(const lv_obj_t* obj, lv_area_t* area) {
    lv_coord_t bw = border_w(obj);
    *area = obj->coords;
    area->x1 = (lv_coord_t)(area->x1 + lv_obj_get_style_pad_left(obj, LV_PART_MAIN) + bw);
    area->x2 = (lv_coord_t)(area->x2 - lv_obj_get_style_pad_right(obj, LV_PART_MAIN) - bw);
    area->y1 = (lv_coord_t)(area->y1 + lv_obj_get_style_pad_top(obj, LV_PART_MAIN) + bw);
    area->y2 = (lv_coord_t)(area->y2 - lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN) - bw);
}

lv_coord_t lv_obj_get_self_width(lv_obj_t* obj) {
    lv_point_t p = {0, LV_COORD_MIN};
    lv_event_send(obj, LV_EVENT_GET_SELF_SIZE, &p);
    return p.x;
}

lv_coord_t lv_obj_get_self_height(lv_obj_t* obj) {
    lv_point_t p = {LV_COORD_MIN, 0};
    lv_event_send(obj, LV_EVENT_GET_SELF_SIZE, &p);
    return p.y;
}

bool lv_obj_refresh_self_size(lv_obj_t* obj) {
    lv_coord_t w_set = lv_obj_get_style_width(obj, LV_PART_MAIN);
    lv_coord_t h_set = lv_obj_get_style_height(obj, LV_PART_MAIN);
    if (w_set != LV_SIZE_CONTENT && h_set != LV_SIZE_CONTENT)
        return false;
    lv_obj_mark_layout_as_dirty(obj);
    return true;
}

void lv_obj_set_ext_click_area(lv_obj_t* obj, lv_coord_t size) {
    obj->spec_attr->ext_click_pad = size;
}

void lv_obj_get_click_area(const lv_obj_t* obj, lv_area_t* area) {
    *area = obj->coords;
    lv_coord_t p = obj->spec_attr->ext_click_pad;
    area->x1 = (lv_coord_t)(area->x1 - p);
    area->x2 = (lv_coord_t)(area->x2 + p);
    area->y1 = (lv_coord_t)(area->y1 - p);
    area->y2 = (lv_coord_t)(area->y2 + p);
}

bool lv_obj_hit_test(lv_obj_t* obj, const lv_point_t* point) {
    // Only clickable, enabled objects take presses; others leave them to what lies below.
    if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_CLICKABLE))
        return false;
    if (lv_obj_has_state(obj, LV_STATE_DISABLED))
        return false;
    lv_area_t a;
    lv_obj_get_click_area(obj, &a);
    if (!_lv_area_is_point_on(&a, point, 0))
        return false;
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_ADV_HITTEST)) {
        lv_hit_test_info_t info;
        info.point = point;
        info.res = true;
        lv_event_send(obj, LV_EVENT_HIT_TEST, &info);
        return info.res;
    }
    return true;
}

// --- invalidation seams -------------------------------------------------------------------

bool lv_obj_area_is_visible(const lv_obj_t* obj, lv_area_t* area) {
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN))
        return false;
    lv_obj_t* scr = lv_obj_get_screen(obj);
    lv_disp_t* disp = lv_obj_get_disp(scr);
    if (!disp)
        return false;
    if (scr != disp->act_scr && scr != disp->prev_scr && scr != disp->top_layer && scr != disp->sys_layer)
        return false;
    lv_area_t oc = obj->coords;
    lv_coord_t ext = _lv_obj_get_ext_draw_size(obj);
    oc.x1 = (lv_coord_t)(oc.x1 - ext);
    oc.y1 = (lv_coord_t)(oc.y1 - ext);
    oc.x2 = (lv_coord_t)(oc.x2 + ext);
    oc.y2 = (lv_coord_t)(oc.y2 + ext);
    if (!_lv_area_intersect(area, area, &oc))
        return false;
    for (lv_obj_t* par = obj->parent; par; par = par->parent) {
        if (!_lv_area_intersect(area, area, &par->coords))
            return false;
        if (lv_obj_has_flag(par, LV_OBJ_FLAG_HIDDEN))
            return false;
    }
    return true;
}

bool lv_obj_is_visible(const lv_obj_t* obj) {
    lv_area_t a = obj->coords;
    return lv_obj_area_is_visible(obj, &a);
}

void lv_obj_invalidate_area(const lv_obj_t* obj, const lv_area_t* area) {
    lv_disp_t* disp = lv_obj_get_disp(obj);
    if (!disp)
        return;
    lv_area_t a = *area;
    if (!lv_obj_area_is_visible(obj, &a))
        return;
    _lv_inv_area(disp, &a);
}

void lv_obj_invalidate(const lv_obj_t* obj) {
    if (!obj)
        return;
    lv_area_t a = obj->coords;
    lv_coord_t ext = _lv_obj_get_ext_draw_size(obj);
    a.x1 = (lv_coord_t)(a.x1 - ext);
    a.y1 = (lv_coord_t)(a.y1 - ext);
    a.x2 = (lv_coord_t)(a.x2 + ext);
    a.y2 = (lv_coord_t)(a.y2 + ext);
    lv_obj_invalidate_area(obj, &a);
}

void lv_obj_refresh_ext_draw_size(lv_obj_t* obj) {
    lv_coord_t s = 0;
    lv_event_send(obj, LV_EVENT_REFR_EXT_DRAW_SIZE, &s);
    if (s != obj->spec_attr->ext_draw_size) {
        lv_obj_invalidate(obj);
        obj->spec_attr->ext_draw_size = s;
        lv_obj_invalidate(obj);
    }
}

lv_coord_t _lv_obj_get_ext_draw_size(const lv_obj_t* obj) {
    return obj->spec_attr ? obj->spec_attr->ext_draw_size : 0;
}
