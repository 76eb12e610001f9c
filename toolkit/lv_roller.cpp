#include "toolkit/lv_roller.h"

#include <string>

#include "toolkit/lv_anim.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_group.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_label.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_style.h"

namespace {
lv_roller_t* R(const lv_obj_t* o) {
    return (lv_roller_t*)o;
}

lv_coord_t row_h(const lv_obj_t* obj) {
    const lv_font_t* f = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    return (lv_coord_t)((f ? f->line_height : 0) + lv_obj_get_style_text_line_space(obj, LV_PART_MAIN));
}

lv_coord_t font_h(const lv_obj_t* obj) {
    const lv_font_t* f = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    return f ? f->line_height : 0;
}

// Label position (relative to the content area) that puts option `id` in the middle.
lv_coord_t label_y_for(const lv_obj_t* obj, uint16_t id) {
    return (lv_coord_t)(lv_obj_get_content_height(obj) / 2 - (id * row_h(obj) + font_h(obj) / 2));
}

void label_y_anim(void* obj, int32_t v) {
    lv_obj_set_y(R((lv_obj_t*)obj)->label, (lv_coord_t)v);
}

// In infinite mode the selection is moved back to the middle page.
void normalize(lv_obj_t* obj) {
    lv_roller_t* r = R(obj);
    if (r->mode != LV_ROLLER_MODE_INFINITE || r->option_cnt == 0)
        return;
    uint16_t real = (uint16_t)(r->sel_opt_id % r->option_cnt);
    uint16_t id = (uint16_t)(real + (LV_ROLLER_INF_PAGES / 2) * r->option_cnt);
    if (id != r->sel_opt_id) {
        r->sel_opt_id = id;
        lv_anim_del(obj, label_y_anim);
        lv_obj_set_y(r->label, label_y_for(obj, id));
    }
}

void anim_ready(lv_anim_t* a) {
    normalize((lv_obj_t*)a->var);
}

void move_to_sel(lv_obj_t* obj, lv_anim_enable_t anim) {
    lv_roller_t* r = R(obj);
    lv_coord_t target = label_y_for(obj, r->sel_opt_id);
    uint32_t t = lv_obj_get_style_anim_time(obj, LV_PART_MAIN);
    lv_anim_del(obj, label_y_anim);
    if (anim == LV_ANIM_OFF || t == 0) {
        lv_obj_set_y(r->label, target);
        normalize(obj);
        lv_obj_update_layout(obj);
        return;
    }
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_exec_cb(&a, label_y_anim);
    lv_anim_set_values(&a, lv_obj_get_style_y(r->label, LV_PART_MAIN), target);
    lv_anim_set_time(&a, t);
    lv_anim_set_ready_cb(&a, anim_ready);
    lv_anim_start(&a);
}

uint16_t total_rows(const lv_roller_t* r) {
    return (uint16_t)(r->mode == LV_ROLLER_MODE_INFINITE ? r->option_cnt * LV_ROLLER_INF_PAGES
                                                         : r->option_cnt);
}

void select_step(lv_obj_t* obj, int dir) {
    lv_roller_t* r = R(obj);
    int32_t id = (int32_t)r->sel_opt_id + dir;
    if (id < 0 || id >= total_rows(r))
        return;
    r->sel_opt_id = (uint16_t)id;
    move_to_sel(obj, LV_ANIM_ON);
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
}

void draw_band(lv_obj_t* obj, const lv_area_t* clip, bool text) {
    lv_area_t c;
    lv_obj_get_content_coords(obj, &c);
    lv_coord_t fh = font_h(obj), lsp = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
    lv_coord_t mid = (lv_coord_t)(c.y1 + lv_area_get_height(&c) / 2);
    lv_area_t band = {obj->coords.x1, (lv_coord_t)(mid - fh / 2 - lsp / 2), obj->coords.x2,
                      (lv_coord_t)(mid - fh / 2 - lsp / 2 + fh + lsp - 1)};
    lv_area_t bclip;
    if (!_lv_area_intersect(&bclip, &band, clip))
        return;
    if (!text) {
        lv_draw_rect_dsc_t d;
        lv_draw_rect_dsc_init(&d);
        lv_obj_init_draw_rect_dsc(obj, LV_PART_SELECTED, &d);
        lv_draw_rect(&band, &bclip, &d);
        return;
    }
    // The selected row's text again, in the SELECTED part's colour.
    lv_roller_t* r = R(obj);
    lv_draw_label_dsc_t ld;
    lv_draw_label_dsc_init(&ld);
    lv_obj_init_draw_label_dsc(obj, LV_PART_SELECTED, &ld);
    ld.align = LV_TEXT_ALIGN_CENTER;
    ld.line_space = lsp;
    lv_draw_label(&r->label->coords, &bclip, &ld, lv_label_get_text(r->label), nullptr);
}

void event_cb(const lv_obj_class_t* cls, lv_event_t* e) {
    if (lv_obj_event_base(cls, e) != LV_RES_OK)
        return;
    lv_obj_t* obj = lv_event_get_current_target(e);
    if (lv_event_get_target(e) != obj)
        return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_roller_t* r = R(obj);
    if (code == LV_EVENT_PRESSED) {
        r->moved = 0;
        lv_anim_del(obj, label_y_anim);
        r->press_label_y = lv_obj_get_style_y(r->label, LV_PART_MAIN);
    } else if (code == LV_EVENT_PRESSING) {
        lv_indev_t* indev = lv_indev_get_act();
        if (!indev || lv_indev_get_type(indev) != LV_INDEV_TYPE_POINTER)
            return;
        lv_point_t v;
        lv_indev_get_vect(indev, &v);
        if (v.y != 0) {
            r->moved = 1;
            lv_obj_set_y(r->label, (lv_coord_t)(lv_obj_get_style_y(r->label, LV_PART_MAIN) + v.y));
            lv_obj_update_layout(obj);
        }
    } else if (code == LV_EVENT_RELEASED) {
        uint16_t old = r->sel_opt_id;
        lv_coord_t rh = row_h(obj);
        if (rh <= 0)
            return;
        int32_t id;
        if (r->moved) {
            // Snap to the row nearest to the middle.
            int32_t ly = lv_obj_get_style_y(r->label, LV_PART_MAIN);
            int32_t off = lv_obj_get_content_height(obj) / 2 - font_h(obj) / 2 - ly;
            id = (off + (off >= 0 ? rh / 2 : -rh / 2)) / rh;
        } else {
            lv_indev_t* indev = lv_indev_get_act();
            lv_point_t p = {0, 0};
            if (indev)
                lv_indev_get_point(indev, &p);
            lv_area_t c;
            lv_obj_get_content_coords(obj, &c);
            int32_t mid = c.y1 + lv_area_get_height(&c) / 2;
            int32_t d = p.y - mid;
            id = r->sel_opt_id + (d + (d >= 0 ? rh / 2 : -rh / 2)) / rh;
        }
        id = LV_CLAMP(0, id, total_rows(r) - 1);
        r->sel_opt_id = (uint16_t)id;
        move_to_sel(obj, LV_ANIM_ON);
        if (r->sel_opt_id != old || r->moved)
            lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
    } else if (code == LV_EVENT_KEY) {
        uint32_t k = lv_event_get_key(e);
        if (k == LV_KEY_DOWN || k == LV_KEY_RIGHT)
            select_step(obj, 1);
        else if (k == LV_KEY_UP || k == LV_KEY_LEFT)
            select_step(obj, -1);
    } else if (code == LV_EVENT_SIZE_CHANGED || code == LV_EVENT_STYLE_CHANGED) {
        // Not while a drag moves the label.
        if (r->label && !lv_obj_has_state(obj, LV_STATE_PRESSED))
            lv_obj_set_y(r->label, label_y_for(obj, r->sel_opt_id));
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_band(obj, lv_event_get_clip_area(e), false);
    } else if (code == LV_EVENT_DRAW_POST) {
        draw_band(obj, lv_event_get_clip_area(e), true);
    }
}

void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_roller_t* r = R(obj);
    r->mode = LV_ROLLER_MODE_NORMAL;
    r->option_cnt = 0;
    r->sel_opt_id = 0;
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN);
    r->label = lv_label_create(obj);
    lv_obj_set_style_text_align(r->label, LV_TEXT_ALIGN_CENTER, 0);
    lv_obj_set_align(r->label, LV_ALIGN_TOP_MID);
    lv_roller_set_options(obj, "Option 1\nOption 2\nOption 3\nOption 4\nOption 5", LV_ROLLER_MODE_NORMAL);
}
} // namespace

const lv_obj_class_t lv_roller_class = {&lv_obj_class,
                                        constructor,
                                        nullptr,
                                        nullptr,
                                        event_cb,
                                        LV_SIZE_CONTENT,
                                        LV_DPI_DEF,
                                        LV_OBJ_CLASS_EDITABLE_TRUE,
                                        LV_OBJ_CLASS_GROUP_DEF_TRUE,
                                        sizeof(lv_roller_t)};

lv_obj_t* lv_roller_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_roller_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_roller_set_options(lv_obj_t* obj, const char* options, lv_roller_mode_t mode) {
    lv_roller_t* r = R(obj);
    if (!options)
        return;
    uint16_t cnt = 1;
    for (const char* p = options; *p; p++)
        if (*p == '\n')
            cnt++;
    r->option_cnt = cnt;
    r->mode = mode;
    if (mode == LV_ROLLER_MODE_INFINITE) {
        std::string all;
        for (int k = 0; k < LV_ROLLER_INF_PAGES; k++) {
            if (k)
                all += '\n';
            all += options;
        }
        lv_label_set_text(r->label, all.c_str());
        r->sel_opt_id = (uint16_t)((LV_ROLLER_INF_PAGES / 2) * cnt);
    } else {
        lv_label_set_text(r->label, options);
        r->sel_opt_id = 0;
    }
    move_to_sel(obj, LV_ANIM_OFF);
}

void lv_roller_set_selected(lv_obj_t* obj, uint16_t sel_opt, lv_anim_enable_t anim) {
    lv_roller_t* r = R(obj);
    if (r->option_cnt == 0)
        return;
    if (sel_opt >= r->option_cnt)
        sel_opt = (uint16_t)(r->option_cnt - 1);
    if (r->mode == LV_ROLLER_MODE_INFINITE) {
        uint16_t cur_page = (uint16_t)(r->sel_opt_id / r->option_cnt);
        r->sel_opt_id = (uint16_t)(cur_page * r->option_cnt + sel_opt);
    } else {
        r->sel_opt_id = sel_opt;
    }
    move_to_sel(obj, anim);
}

void lv_roller_set_visible_row_count(lv_obj_t* obj, uint8_t row_cnt) {
    lv_coord_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    lv_coord_t pt = lv_obj_get_style_pad_top(obj, LV_PART_MAIN),
               pb = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    lv_obj_set_height(obj, (lv_coord_t)(row_h(obj) * row_cnt + 2 * bw + pt + pb));
    lv_obj_update_layout(obj);
    move_to_sel(obj, LV_ANIM_OFF);
}

uint16_t lv_roller_get_selected(const lv_obj_t* obj) {
    const lv_roller_t* r = R(obj);
    return r->option_cnt ? (uint16_t)(r->sel_opt_id % r->option_cnt) : 0;
}

void lv_roller_get_selected_str(const lv_obj_t* obj, char* buf, uint32_t buf_size) {
    if (!buf || buf_size == 0)
        return;
    const lv_roller_t* r = R(obj);
    const char* txt = lv_label_get_text(r->label);
    uint16_t sel = lv_roller_get_selected(obj);
    uint16_t line = 0;
    const char* p = txt;
    while (*p && line < sel) {
        if (*p == '\n')
            line++;
        p++;
    }
    uint32_t n = 0;
    while (p[n] && p[n] != '\n' && n + 1 < buf_size) {
        buf[n] = p[n];
        n++;
    }
    buf[n] = '\0';
}

const char* lv_roller_get_options(const lv_obj_t* obj) {
    return lv_label_get_text(R(obj)->label);
}
uint16_t lv_roller_get_option_cnt(const lv_obj_t* obj) {
    return R(obj)->option_cnt;
}
