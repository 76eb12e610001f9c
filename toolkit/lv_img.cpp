#include "toolkit/lv_img.h"

#include "toolkit/lv_image_decoder.h"

#include "toolkit/lv_mem.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_style.h"

namespace {
lv_img_t* I(const lv_obj_t* o) {
    return (lv_img_t*)o;
}

void free_src(lv_img_t* img) {
    if (img->src && img->src_type != LV_IMG_SRC_VARIABLE)
        lv_mem_free((void*)img->src);
    img->src = nullptr;
}

void draw_main(lv_obj_t* obj, const lv_area_t* clip) {
    lv_img_t* img = I(obj);
    if (!img->src || img->w <= 0 || img->h <= 0)
        return;
    lv_area_t content;
    lv_obj_get_content_coords(obj, &content);
    lv_area_t c;
    if (!_lv_area_intersect(&c, &content, clip) && img->angle == 0)
        return;
    lv_draw_img_dsc_t d;
    lv_draw_img_dsc_init(&d);
    lv_obj_init_draw_img_dsc(obj, LV_PART_MAIN, &d);
    if (img->src_type == LV_IMG_SRC_SYMBOL) {
        lv_draw_label_dsc_t ld;
        lv_draw_label_dsc_init(&ld);
        lv_obj_init_draw_label_dsc(obj, LV_PART_MAIN, &ld);
        lv_draw_label(&content, &c, &ld, (const char*)img->src, nullptr);
        return;
    }
    d.angle = (int16_t)img->angle;
    d.pivot = img->pivot;
    if (img->angle != 0) {
        // A turned picture may reach past the content area (the extra draw size covers it).
        lv_area_t a = {content.x1, content.y1, (lv_coord_t)(content.x1 + img->w - 1),
                       (lv_coord_t)(content.y1 + img->h - 1)};
        lv_draw_img(&a, clip, img->src, &d);
        return;
    }
    // The picture is repeated over the whole content area.
    for (int32_t y = content.y1 + img->offset.y % img->h - (img->offset.y > 0 ? img->h : 0); y <= c.y2;
         y += img->h) {
        if (y + img->h - 1 < c.y1)
            continue;
        for (int32_t x = content.x1 + img->offset.x % img->w - (img->offset.x > 0 ? img->w : 0); x <= c.x2;
             x += img->w) {
            if (x + img->w - 1 < c.x1)
                continue;
            lv_area_t a = {(lv_coord_t)x, (lv_coord_t)y, (lv_coord_t)(x + img->w - 1),
                           (lv_coord_t)(y + img->h - 1)};
            lv_draw_img(&a, &c, img->src, &d);
        }
    }
}

void event_cb(const lv_obj_class_t* cls, lv_event_t* e) {
    if (lv_obj_event_base(cls, e) != LV_RES_OK)
        return;
    lv_obj_t* obj = lv_event_get_current_target(e);
    if (lv_event_get_target(e) != obj)
        return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_img_t* img = I(obj);
    if (code == LV_EVENT_GET_SELF_SIZE) {
        auto* p = (lv_point_t*)lv_event_get_param(e);
        if (img->src) {
            p->x = LV_MAX(p->x, img->w);
            p->y = LV_MAX(p->y, img->h);
        }
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_main(obj, lv_event_get_clip_area(e));
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE && img->angle != 0) {
        // A turned picture reaches past the object's corners.
        auto* s = (lv_coord_t*)lv_event_get_param(e);
        lv_coord_t m = (lv_coord_t)(LV_MAX(img->w, img->h));
        if (m > *s)
            *s = m;
    }
}

void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_img_t* img = I(obj);
    img->src = nullptr;
    img->src_type = LV_IMG_SRC_UNKNOWN;
    img->cf = LV_IMG_CF_UNKNOWN;
    img->w = lv_obj_get_width(obj);
    img->h = lv_obj_get_height(obj);
    img->angle = 0;
    img->zoom = 256;
    img->antialias = 1;
    img->w = 0;
    img->h = 0;
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_ADV_HITTEST);
}

void destructor(const lv_obj_class_t*, lv_obj_t* obj) {
    free_src(I(obj));
}
} // namespace

const lv_obj_class_t lv_img_class = {&lv_obj_class,
                                     constructor,
                                     destructor,
                                     nullptr,
                                     event_cb,
                                     LV_SIZE_CONTENT,
                                     LV_SIZE_CONTENT,
                                     LV_OBJ_CLASS_EDITABLE_INHERIT,
                                     LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                     sizeof(lv_img_t)};

lv_obj_t* lv_img_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_img_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_img_set_src(lv_obj_t* obj, const void* src) {
    lv_img_t* img = I(obj);
    lv_obj_invalidate(obj);
    lv_img_src_t type = lv_img_src_get_type(src);
    if (type == LV_IMG_SRC_UNKNOWN) {
        free_src(img);
        img->src_type = LV_IMG_SRC_UNKNOWN;
        img->w = img->h = 0;
        lv_obj_refresh_self_size(obj);
        return;
    }
    lv_coord_t w = 0, h = 0;
    if (type == LV_IMG_SRC_VARIABLE) {
        if (*(const uint8_t*)src == LV_IMAGE_HEADER_MAGIC) {
            const auto* d = (const lv_image_dsc_t*)src;
            w = (lv_coord_t)d->header.w;
            h = (lv_coord_t)d->header.h;
            img->cf = d->header.cf == LV_COLOR_FORMAT_ARGB8888 ? LV_IMG_CF_TRUE_COLOR_ALPHA : LV_IMG_CF_TRUE_COLOR;
        } else {
            const auto* d = (const lv_img_dsc_t*)src;
            w = (lv_coord_t)d->header.w;
            h = (lv_coord_t)d->header.h;
            img->cf = d->header.cf;
        }
        if (img->src != src)
            free_src(img);
        img->src = src;
    } else {
        // File names and symbols are kept as copies.
        if (img->src != src) {
            size_t n = strlen((const char*)src) + 1;
            char* copy = (char*)lv_mem_alloc(n);
            memcpy(copy, src, n);
            free_src(img);
            img->src = copy;
        }
        if (type == LV_IMG_SRC_FILE) {
            // A file that cannot be read leaves the object empty.
            tk_img_view_t view;
            if (_tk_img_view(img->src, &view)) {
                w = (lv_coord_t)view.w;
                h = (lv_coord_t)view.h;
            }
        } else if (type == LV_IMG_SRC_SYMBOL) {
            const lv_font_t* font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
            lv_point_t size;
            lv_txt_get_size(&size, (const char*)img->src, font, 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
            w = size.x;
            h = size.y;
        }
    }
    img->src_type = type;
    img->w = w;
    img->h = h;
    img->pivot = {(lv_coord_t)(w / 2), (lv_coord_t)(h / 2)};
    lv_obj_refresh_self_size(obj);
    lv_obj_refresh_ext_draw_size(obj);
    lv_obj_invalidate(obj);
}

void lv_img_set_angle(lv_obj_t* obj, int16_t angle) {
    while (angle >= 3600)
        angle = (int16_t)(angle - 3600);
    while (angle < 0)
        angle = (int16_t)(angle + 3600);
    lv_img_t* img = I(obj);
    if (img->angle == (uint16_t)angle)
        return;
    lv_obj_invalidate(obj);
    img->angle = (uint16_t)angle;
    lv_obj_refresh_ext_draw_size(obj);
    lv_obj_invalidate(obj);
}

void lv_img_set_pivot(lv_obj_t* obj, lv_coord_t x, lv_coord_t y) {
    I(obj)->pivot = {x, y};
    lv_obj_invalidate(obj);
}

void lv_img_set_offset_x(lv_obj_t* obj, lv_coord_t x) {
    I(obj)->offset.x = x;
    lv_obj_invalidate(obj);
}

void lv_img_set_offset_y(lv_obj_t* obj, lv_coord_t y) {
    I(obj)->offset.y = y;
    lv_obj_invalidate(obj);
}

void lv_img_set_zoom(lv_obj_t* obj, uint16_t zoom) {
    I(obj)->zoom = zoom;
}
const void* lv_img_get_src(lv_obj_t* obj) {
    return I(obj)->src;
}
uint16_t lv_img_get_angle(lv_obj_t* obj) {
    return I(obj)->angle;
}
