// Drawing of objects: descriptors from styles, the base object's parts, draw events.
#include <vector>

#include "toolkit/lv_draw.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_private.h"
#include "toolkit/lv_obj_scroll.h"
#include "toolkit/lv_obj_style.h"
#include "toolkit/lv_style_private.h"

namespace {
lv_opa_t scale(lv_opa_t opa, lv_opa_t v) {
    return (lv_opa_t)((opa * v + 127) / 255);
}

// Mixes the part's own opacity with the object's; false when the result is invisible and
// the rest of the descriptor need not be filled in.
bool mix_obj_opa(lv_obj_t* obj, uint32_t part, lv_opa_t* own) {
    if (*own <= LV_OPA_MIN)
        return false;
    lv_opa_t opa = lv_obj_get_style_opa(obj, part);
    if (opa < LV_OPA_MAX)
        *own = scale(opa, *own);
    return *own > LV_OPA_MIN;
}
} // namespace

namespace {
void rect_dsc_from_styles(lv_obj_t* obj, uint32_t part, lv_draw_rect_dsc_t* d);

// A descriptor as lv_draw_rect_dsc_init leaves it.
const lv_draw_rect_dsc_t& fresh_rect_dsc() {
    static const lv_draw_rect_dsc_t fresh = [] {
        lv_draw_rect_dsc_t f;
        lv_draw_rect_dsc_init(&f);
        return f;
    }();
    return fresh;
}
} // namespace

// The main part's descriptor is drawn at every refresh of the object, mostly from unchanged
// styles: filled into a fresh descriptor, it is kept and reused while no style, state or
// parent changed anywhere.
void lv_obj_init_draw_rect_dsc(lv_obj_t* obj, uint32_t part, lv_draw_rect_dsc_t* d) {
    if (part != LV_PART_MAIN || !obj->spec_attr || memcmp(d, &fresh_rect_dsc(), sizeof *d) != 0) {
        rect_dsc_from_styles(obj, part, d);
        return;
    }
    auto& kept = obj->spec_attr->main_rect;
    const uint32_t now = _lv_style_generation();
    if (kept.generation == now && kept.state == obj->state && kept.skip_trans == (bool)obj->skip_trans) {
        *d = kept.dsc;
        return;
    }
    rect_dsc_from_styles(obj, part, d);
    kept.dsc = *d;
    kept.generation = now;
    kept.state = obj->state;
    kept.skip_trans = obj->skip_trans;
}

namespace {
void rect_dsc_from_styles(lv_obj_t* obj, uint32_t part, lv_draw_rect_dsc_t* d) {
    lv_opa_t opa = lv_obj_get_style_opa(obj, part);
    d->radius = lv_obj_get_style_radius(obj, part);
    if (opa < LV_OPA_MIN) {
        d->bg_opa = LV_OPA_TRANSP;
        d->border_opa = LV_OPA_TRANSP;
        d->outline_opa = LV_OPA_TRANSP;
        d->bg_img_opa = LV_OPA_TRANSP;
        d->shadow_opa = LV_OPA_TRANSP;
        return;
    }
    d->bg_opa = lv_obj_get_style_bg_opa(obj, part);
    if (d->bg_opa > LV_OPA_MIN)
        d->bg_color = lv_obj_get_style_bg_color(obj, part);
    d->border_width = lv_obj_get_style_border_width(obj, part);
    if (d->border_width) {
        d->border_opa = lv_obj_get_style_border_opa(obj, part);
        d->border_color = lv_obj_get_style_border_color(obj, part);
        d->border_side = lv_obj_get_style_border_side(obj, part);
        d->border_post = lv_obj_get_style_border_post(obj, part);
    }
    d->outline_width = lv_obj_get_style_outline_width(obj, part);
    if (d->outline_width) {
        d->outline_opa = lv_obj_get_style_outline_opa(obj, part);
        d->outline_color = lv_obj_get_style_outline_color(obj, part);
        d->outline_pad = lv_obj_get_style_outline_pad(obj, part);
    }
    d->bg_img_src = lv_obj_get_style_bg_img_src(obj, part);
    if (d->bg_img_src)
        d->bg_img_opa = lv_obj_get_style_bg_img_opa(obj, part);
    d->shadow_width = lv_obj_get_style_shadow_width(obj, part);
    if (d->shadow_width) {
        d->shadow_opa = lv_obj_get_style_shadow_opa(obj, part);
        d->shadow_color = lv_obj_get_style_shadow_color(obj, part);
        d->shadow_ofs_x = lv_obj_get_style_shadow_ofs_x(obj, part);
        d->shadow_ofs_y = lv_obj_get_style_shadow_ofs_y(obj, part);
        d->shadow_spread = lv_obj_get_style_shadow_spread(obj, part);
    }
    if (opa < LV_OPA_MAX) {
        d->shadow_opa = scale(opa, d->shadow_opa);
        d->bg_opa = scale(opa, d->bg_opa);
        d->border_opa = scale(opa, d->border_opa);
        d->outline_opa = scale(opa, d->outline_opa);
        d->bg_img_opa = scale(opa, d->bg_img_opa);
    }
}
} // namespace

void lv_obj_init_draw_label_dsc(lv_obj_t* obj, uint32_t part, lv_draw_label_dsc_t* d) {
    d->opa = lv_obj_get_style_text_opa(obj, part);
    if (!mix_obj_opa(obj, part, &d->opa))
        return;
    d->color = lv_obj_get_style_text_color(obj, part);
    d->letter_space = lv_obj_get_style_text_letter_space(obj, part);
    d->line_space = lv_obj_get_style_text_line_space(obj, part);
    d->decor = lv_obj_get_style_text_decor(obj, part);
    d->font = lv_obj_get_style_text_font(obj, part);
    d->align = lv_obj_get_style_text_align(obj, part);
}

void lv_obj_init_draw_img_dsc(lv_obj_t* obj, uint32_t part, lv_draw_img_dsc_t* d) {
    d->opa = lv_obj_get_style_img_opa(obj, part);
    if (!mix_obj_opa(obj, part, &d->opa))
        return;
    d->angle = 0;
    d->zoom = 256;
    d->blend_mode = lv_obj_get_style_blend_mode(obj, part);
    d->recolor_opa = lv_obj_get_style_img_recolor_opa(obj, part);
    if (d->recolor_opa > 0)
        d->recolor = lv_obj_get_style_img_recolor(obj, part);
}

void lv_obj_init_draw_line_dsc(lv_obj_t* obj, uint32_t part, lv_draw_line_dsc_t* d) {
    d->width = lv_obj_get_style_line_width(obj, part);
    if (d->width == 0)
        return;
    d->opa = lv_obj_get_style_line_opa(obj, part);
    if (!mix_obj_opa(obj, part, &d->opa))
        return;
    d->color = lv_obj_get_style_line_color(obj, part);
    d->dash_width = lv_obj_get_style_line_dash_width(obj, part);
    d->dash_gap = lv_obj_get_style_line_dash_gap(obj, part);
    d->round_start = lv_obj_get_style_line_rounded(obj, part);
    d->round_end = d->round_start;
}

void lv_obj_init_draw_arc_dsc(lv_obj_t* obj, uint32_t part, lv_draw_arc_dsc_t* d) {
    d->width = lv_obj_get_style_arc_width(obj, part);
    if (d->width == 0)
        return;
    d->opa = lv_obj_get_style_arc_opa(obj, part);
    if (!mix_obj_opa(obj, part, &d->opa))
        return;
    d->color = lv_obj_get_style_arc_color(obj, part);
    d->img_src = lv_obj_get_style_arc_img_src(obj, part);
    d->rounded = lv_obj_get_style_arc_rounded(obj, part);
}

lv_coord_t lv_obj_calculate_ext_draw_size(lv_obj_t* obj, uint32_t part) {
    lv_coord_t s = 0;
    lv_coord_t ow = lv_obj_get_style_outline_width(obj, part);
    if (ow && lv_obj_get_style_outline_opa(obj, part) >= LV_OPA_MIN) {
        lv_coord_t pad = lv_obj_get_style_outline_pad(obj, part);
        s = (lv_coord_t)LV_MAX(s, ow + pad);
    }
    lv_coord_t sw = lv_obj_get_style_shadow_width(obj, part);
    if (sw && lv_obj_get_style_shadow_opa(obj, part) >= LV_OPA_MIN) {
        lv_coord_t ofs = (lv_coord_t)LV_MAX(LV_ABS(lv_obj_get_style_shadow_ofs_x(obj, part)),
                                            LV_ABS(lv_obj_get_style_shadow_ofs_y(obj, part)));
        s = (lv_coord_t)LV_MAX(s, sw / 2 + 1 + lv_obj_get_style_shadow_spread(obj, part) + ofs);
    }
    return s;
}

void lv_obj_draw_dsc_init(lv_obj_draw_part_dsc_t* dsc, const lv_area_t* clip_area) {
    memset(dsc, 0, sizeof *dsc);
    dsc->clip_area = clip_area;
}

lv_obj_draw_part_dsc_t* lv_event_get_draw_part_dsc(lv_event_t* e) {
    if (e->code == LV_EVENT_DRAW_PART_BEGIN || e->code == LV_EVENT_DRAW_PART_END)
        return (lv_obj_draw_part_dsc_t*)e->param;
    return nullptr;
}

const lv_area_t* lv_event_get_clip_area(lv_event_t* e) {
    switch (e->code) {
    case LV_EVENT_DRAW_MAIN_BEGIN:
    case LV_EVENT_DRAW_MAIN:
    case LV_EVENT_DRAW_MAIN_END:
    case LV_EVENT_DRAW_POST_BEGIN:
    case LV_EVENT_DRAW_POST:
    case LV_EVENT_DRAW_POST_END:
        return (const lv_area_t*)e->param;
    default:
        return nullptr;
    }
}

namespace {
void draw_scrollbars(lv_obj_t* obj, const lv_area_t* clip) {
    lv_area_t hor, ver;
    lv_obj_get_scrollbar_area(obj, &hor, &ver);
    bool has_h = hor.x2 >= hor.x1 && hor.y2 >= hor.y1 && lv_area_get_size(&hor) > 0;
    bool has_v = ver.x2 >= ver.x1 && ver.y2 >= ver.y1 && lv_area_get_size(&ver) > 0;
    if (!has_h && !has_v)
        return;
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_SCROLLBAR, &d);
    if (d.bg_opa < LV_OPA_MIN && d.border_opa < LV_OPA_MIN)
        return;
    lv_obj_draw_part_dsc_t pd;
    lv_obj_draw_dsc_init(&pd, clip);
    pd.class_p = &lv_obj_class;
    pd.type = LV_OBJ_DRAW_PART_SCROLLBAR;
    pd.rect_dsc = &d;
    pd.part = LV_PART_SCROLLBAR;
    for (int k = 0; k < 2; k++) {
        if (k == 0 ? !has_h : !has_v)
            continue;
        pd.draw_area = k == 0 ? &hor : &ver;
        pd.id = (uint32_t)k;
        if (lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &pd) != LV_RES_OK)
            return;
        lv_draw_rect(pd.draw_area, clip, &d);
        if (lv_event_send(obj, LV_EVENT_DRAW_PART_END, &pd) != LV_RES_OK)
            return;
    }
}
} // namespace

void _lv_obj_draw_event(const lv_obj_class_t*, lv_event_t* e) {
    lv_obj_t* obj = e->current_target;
    if (e->target != obj)
        return;
    if (e->code == LV_EVENT_DRAW_MAIN) {
        const lv_area_t* clip = lv_event_get_clip_area(e);
        lv_draw_rect_dsc_t d;
        lv_draw_rect_dsc_init(&d);
        lv_obj_init_draw_rect_dsc(obj, LV_PART_MAIN, &d);
        // A border drawn after the children is left to DRAW_POST.
        if (d.border_post)
            d.border_opa = LV_OPA_TRANSP;
        lv_area_t coords = obj->coords;
        lv_obj_draw_part_dsc_t pd;
        lv_obj_draw_dsc_init(&pd, clip);
        pd.class_p = &lv_obj_class;
        pd.type = LV_OBJ_DRAW_PART_RECTANGLE;
        pd.rect_dsc = &d;
        pd.draw_area = &coords;
        pd.part = LV_PART_MAIN;
        if (lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &pd) != LV_RES_OK)
            return;
        lv_draw_rect(&coords, clip, &d);
        lv_event_send(obj, LV_EVENT_DRAW_PART_END, &pd);
    } else if (e->code == LV_EVENT_DRAW_POST) {
        const lv_area_t* clip = lv_event_get_clip_area(e);
        draw_scrollbars(obj, clip);
        if (lv_obj_get_style_border_post(obj, LV_PART_MAIN)) {
            lv_draw_rect_dsc_t d;
            lv_draw_rect_dsc_init(&d);
            lv_obj_init_draw_rect_dsc(obj, LV_PART_MAIN, &d);
            // Only the border: the shadow, background and outline were drawn with DRAW_MAIN.
            d.bg_opa = LV_OPA_TRANSP;
            d.outline_opa = LV_OPA_TRANSP;
            d.bg_img_opa = LV_OPA_TRANSP;
            d.shadow_opa = LV_OPA_TRANSP;
            lv_draw_rect(&obj->coords, clip, &d);
        }
    } else if (e->code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        auto* s = (lv_coord_t*)e->param;
        lv_coord_t mine = lv_obj_calculate_ext_draw_size(obj, LV_PART_MAIN);
        if (mine > *s)
            *s = mine;
    }
}

void lv_obj_redraw(const lv_area_t* clip, lv_obj_t* obj) {
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN))
        return;
    lv_coord_t ext = _lv_obj_get_ext_draw_size(obj);
    lv_area_t oc = {(lv_coord_t)(obj->coords.x1 - ext), (lv_coord_t)(obj->coords.y1 - ext),
                    (lv_coord_t)(obj->coords.x2 + ext), (lv_coord_t)(obj->coords.y2 + ext)};
    lv_area_t obj_clip;
    if (!_lv_area_intersect(&obj_clip, clip, &oc))
        return;
    if (lv_event_send(obj, LV_EVENT_DRAW_MAIN_BEGIN, &obj_clip) != LV_RES_OK)
        return;
    if (lv_event_send(obj, LV_EVENT_DRAW_MAIN, &obj_clip) != LV_RES_OK)
        return;
    if (lv_event_send(obj, LV_EVENT_DRAW_MAIN_END, &obj_clip) != LV_RES_OK)
        return;
    // Children are clipped to the object. The list is copied: a draw handler may reorder it,
    // which shows at the next refresh.
    lv_area_t child_clip;
    if (_lv_area_intersect(&child_clip, clip, &obj->coords) && !obj->spec_attr->children.empty()) {
        std::vector<lv_obj_t*> children = obj->spec_attr->children;
        for (lv_obj_t* c : children) {
            if (!lv_obj_is_valid(c) || c->parent != obj)
                continue;
            lv_obj_redraw(&child_clip, c);
        }
    }
    if (lv_event_send(obj, LV_EVENT_DRAW_POST_BEGIN, &obj_clip) != LV_RES_OK)
        return;
    if (lv_event_send(obj, LV_EVENT_DRAW_POST, &obj_clip) != LV_RES_OK)
        return;
    lv_event_send(obj, LV_EVENT_DRAW_POST_END, &obj_clip);
}
