#include "toolkit/lv_textarea.h"

#include "toolkit/lv_draw.h"
#include "toolkit/lv_group.h"
#include "toolkit/lv_label.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_scroll.h"
#include "toolkit/lv_obj_style.h"
#include "toolkit/lv_timer.h"

namespace {
lv_textarea_t* TA(const lv_obj_t* o) {
    return (lv_textarea_t*)o;
}

void blink_cb(lv_timer_t* t) {
    auto* obj = (lv_obj_t*)t->user_data;
    lv_textarea_t* ta = TA(obj);
    ta->cursor_show = !ta->cursor_show;
    if (lv_obj_has_state(obj, LV_STATE_FOCUSED))
        lv_obj_invalidate(obj);
}

void restart_blink(lv_obj_t* obj) {
    lv_textarea_t* ta = TA(obj);
    ta->cursor_show = 1;
    if (ta->blink) {
        uint32_t t = lv_obj_get_style_anim_time(obj, LV_PART_CURSOR);
        lv_timer_set_period(ta->blink, t ? t : 400);
        lv_timer_reset(ta->blink);
    }
}

void cursor_area(lv_obj_t* obj, lv_area_t* a) {
    lv_textarea_t* ta = TA(obj);
    lv_point_t p;
    lv_label_get_letter_pos(ta->label, (uint32_t)ta->cursor_pos, &p);
    lv_area_t lc;
    lv_obj_get_content_coords(ta->label, &lc);
    const lv_font_t* f = lv_obj_get_style_text_font(ta->label, LV_PART_MAIN);
    lv_coord_t h = f ? f->line_height : 10;
    lv_coord_t pl = lv_obj_get_style_pad_left(obj, LV_PART_CURSOR);
    a->x1 = (lv_coord_t)(lc.x1 + p.x + pl);
    a->y1 = (lv_coord_t)(lc.y1 + p.y);
    a->x2 = (lv_coord_t)(a->x1 + LV_MAX(lv_obj_get_style_border_width(obj, LV_PART_CURSOR), 1) - 1);
    a->y2 = (lv_coord_t)(a->y1 + h - 1);
}

void event_cb(const lv_obj_class_t* cls, lv_event_t* e) {
    if (lv_obj_event_base(cls, e) != LV_RES_OK)
        return;
    lv_obj_t* obj = lv_event_get_current_target(e);
    if (lv_event_get_target(e) != obj)
        return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_textarea_t* ta = TA(obj);
    if (code == LV_EVENT_KEY) {
        uint32_t c = lv_event_get_key(e);
        if (c == LV_KEY_RIGHT)
            lv_textarea_cursor_right(obj);
        else if (c == LV_KEY_LEFT)
            lv_textarea_cursor_left(obj);
        else if (c == LV_KEY_BACKSPACE)
            lv_textarea_del_char(obj);
        else if (c == LV_KEY_DEL)
            lv_textarea_del_char_forward(obj);
        else if (c == LV_KEY_HOME)
            lv_textarea_set_cursor_pos(obj, 0);
        else if (c == LV_KEY_END)
            lv_textarea_set_cursor_pos(obj, LV_TEXTAREA_CURSOR_LAST);
        else if (c == LV_KEY_ENTER)
            lv_textarea_add_char(obj, '\n');
        else if (c >= 0x20 && c < 0x110000 && c != 127)
            lv_textarea_add_char(obj, c);
    } else if (code == LV_EVENT_FOCUSED) {
        restart_blink(obj);
    } else if (code == LV_EVENT_DRAW_POST) {
        // The cursor is drawn only while the text area has the focus.
        if (!lv_obj_has_state(obj, LV_STATE_FOCUSED) || !ta->cursor_show)
            return;
        lv_area_t a;
        cursor_area(obj, &a);
        lv_draw_rect_dsc_t d;
        lv_draw_rect_dsc_init(&d);
        lv_obj_init_draw_rect_dsc(obj, LV_PART_CURSOR, &d);
        lv_area_t clip;
        if (_lv_area_intersect(&clip, lv_event_get_clip_area(e), &obj->coords))
            lv_draw_rect(&a, &clip, &d);
    }
}

void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_textarea_t* ta = TA(obj);
    ta->cursor_pos = 0;
    ta->cursor_show = 1;
    ta->label = lv_label_create(obj);
    lv_obj_set_width(ta->label, LV_PCT(100));
    lv_label_set_text(ta->label, "");
    lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    lv_obj_set_scroll_dir(obj, LV_DIR_VER);
    ta->blink = lv_timer_create(blink_cb, 400, obj);
}

void destructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_textarea_t* ta = TA(obj);
    if (ta->blink)
        lv_timer_del(ta->blink);
    ta->blink = nullptr;
}

void scroll_to_cursor(lv_obj_t* obj) {
    lv_obj_update_layout(obj);
    lv_area_t a;
    cursor_area(obj, &a);
    lv_area_t c;
    lv_obj_get_content_coords(obj, &c);
    if (a.y2 > c.y2)
        lv_obj_scroll_by(obj, 0, (lv_coord_t)(c.y2 - a.y2), LV_ANIM_OFF);
    else if (a.y1 < c.y1)
        lv_obj_scroll_by(obj, 0, (lv_coord_t)(c.y1 - a.y1), LV_ANIM_OFF);
}
} // namespace

const lv_obj_class_t lv_textarea_class = {&lv_obj_class,
                                          constructor,
                                          destructor,
                                          nullptr,
                                          event_cb,
                                          LV_DPI_DEF * 2,
                                          LV_DPI_DEF,
                                          LV_OBJ_CLASS_EDITABLE_TRUE,
                                          LV_OBJ_CLASS_GROUP_DEF_TRUE,
                                          sizeof(lv_textarea_t)};

lv_obj_t* lv_textarea_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_textarea_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_textarea_set_text(lv_obj_t* obj, const char* txt) {
    lv_textarea_t* ta = TA(obj);
    lv_label_set_text(ta->label, txt ? txt : "");
    lv_textarea_set_cursor_pos(obj, LV_TEXTAREA_CURSOR_LAST);
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
}

const char* lv_textarea_get_text(const lv_obj_t* obj) {
    return lv_label_get_text(TA(obj)->label);
}

void lv_textarea_add_text(lv_obj_t* obj, const char* txt) {
    lv_textarea_t* ta = TA(obj);
    if (!txt)
        return;
    lv_label_ins_text(ta->label, (uint32_t)ta->cursor_pos, txt);
    lv_textarea_set_cursor_pos(obj, ta->cursor_pos + (int32_t)_lv_txt_get_encoded_length(txt));
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
}

void lv_textarea_add_char(lv_obj_t* obj, uint32_t c) {
    char buf[5] = {0};
    if (c < 0x80)
        buf[0] = (char)c;
    else if (c < 0x800) {
        buf[0] = (char)(0xC0 | (c >> 6));
        buf[1] = (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        buf[0] = (char)(0xE0 | (c >> 12));
        buf[1] = (char)(0x80 | ((c >> 6) & 0x3F));
        buf[2] = (char)(0x80 | (c & 0x3F));
    } else {
        buf[0] = (char)(0xF0 | (c >> 18));
        buf[1] = (char)(0x80 | ((c >> 12) & 0x3F));
        buf[2] = (char)(0x80 | ((c >> 6) & 0x3F));
        buf[3] = (char)(0x80 | (c & 0x3F));
    }
    lv_textarea_add_text(obj, buf);
}

void lv_textarea_del_char(lv_obj_t* obj) {
    lv_textarea_t* ta = TA(obj);
    if (ta->cursor_pos <= 0)
        return;
    lv_label_cut_text(ta->label, (uint32_t)(ta->cursor_pos - 1), 1);
    lv_textarea_set_cursor_pos(obj, ta->cursor_pos - 1);
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
}

void lv_textarea_del_char_forward(lv_obj_t* obj) {
    lv_textarea_t* ta = TA(obj);
    uint32_t len = _lv_txt_get_encoded_length(lv_label_get_text(ta->label));
    if ((uint32_t)ta->cursor_pos >= len)
        return;
    lv_label_cut_text(ta->label, (uint32_t)ta->cursor_pos, 1);
    lv_obj_invalidate(obj);
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
}

void lv_textarea_set_cursor_pos(lv_obj_t* obj, int32_t pos) {
    lv_textarea_t* ta = TA(obj);
    int32_t len = (int32_t)_lv_txt_get_encoded_length(lv_label_get_text(ta->label));
    if (pos < 0)
        pos = len + pos + 1;
    if (pos < 0)
        pos = 0;
    if (pos > len || pos == LV_TEXTAREA_CURSOR_LAST)
        pos = len;
    ta->cursor_pos = pos;
    restart_blink(obj);
    scroll_to_cursor(obj);
    lv_obj_invalidate(obj);
}

uint32_t lv_textarea_get_cursor_pos(const lv_obj_t* obj) {
    return (uint32_t)TA(obj)->cursor_pos;
}
lv_obj_t* lv_textarea_get_label(const lv_obj_t* obj) {
    return TA(obj)->label;
}
void lv_textarea_cursor_right(lv_obj_t* obj) {
    lv_textarea_set_cursor_pos(obj, TA(obj)->cursor_pos + 1);
}
void lv_textarea_cursor_left(lv_obj_t* obj) {
    if (TA(obj)->cursor_pos > 0)
        lv_textarea_set_cursor_pos(obj, TA(obj)->cursor_pos - 1);
}
