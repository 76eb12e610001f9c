#include "toolkit/lv_dropdown.h"

#include <string>
#include <vector>

#include "toolkit/lv_disp.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_group.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_label.h"
#include "toolkit/lv_mem.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_style.h"

namespace {
lv_dropdown_t* D(const lv_obj_t* o) {
    return (lv_dropdown_t*)o;
}
lv_dropdown_list_t* DL(const lv_obj_t* o) {
    return (lv_dropdown_list_t*)o;
}

void set_options_str(lv_obj_t* obj, const std::string& s) {
    lv_dropdown_t* d = D(obj);
    lv_mem_free(d->options);
    d->options = (char*)lv_mem_alloc(s.size() + 1);
    memcpy(d->options, s.c_str(), s.size() + 1);
    uint16_t cnt = s.empty() ? 0 : 1;
    for (char c : s)
        if (c == '\n')
            cnt++;
    d->option_cnt = cnt;
    if (d->sel_opt_id >= cnt)
        d->sel_opt_id = 0;
    d->sel_opt_id_orig = d->sel_opt_id;
    if (d->list)
        lv_label_set_text(DL(d->list)->label, d->options);
    lv_obj_invalidate(obj);
}

std::string option_text(const lv_dropdown_t* d, uint16_t id) {
    std::string s;
    if (!d->options)
        return s;
    uint16_t line = 0;
    for (const char* p = d->options; *p; p++) {
        if (*p == '\n') {
            if (line == id)
                break;
            line++;
            continue;
        }
        if (line == id)
            s += *p;
    }
    return s;
}

lv_coord_t row_h(const lv_obj_t* list) {
    const lv_font_t* f = lv_obj_get_style_text_font(list, LV_PART_MAIN);
    return (lv_coord_t)((f ? f->line_height : 0) + lv_obj_get_style_text_line_space(list, LV_PART_MAIN));
}

void top_layer_pressed(lv_event_t* e) {
    // A press outside the list (on the top layer behind it) closes the list.
    auto* dd = (lv_obj_t*)lv_event_get_user_data(e);
    if (lv_event_get_target(e) == lv_event_get_current_target(e))
        lv_dropdown_close(dd);
}

uint16_t option_at(lv_obj_t* list, lv_coord_t y) {
    lv_dropdown_list_t* l = DL(list);
    lv_coord_t rh = row_h(list);
    if (rh <= 0)
        return 0;
    int32_t rel = y - l->label->coords.y1;
    if (rel < 0)
        rel = 0;
    int32_t id = rel / rh;
    lv_dropdown_t* d = D(l->dropdown);
    if (id >= d->option_cnt)
        id = d->option_cnt ? d->option_cnt - 1 : 0;
    return (uint16_t)id;
}

// The row of the pressed option, or of the selected one when none is pressed.
lv_area_t highlight_band(lv_obj_t* list) {
    lv_dropdown_list_t* l = DL(list);
    lv_dropdown_t* d = D(l->dropdown);
    uint16_t id = d->pr_opt_id != LV_DROPDOWN_POS_LAST ? d->pr_opt_id : d->sel_opt_id;
    lv_coord_t rh = row_h(list);
    lv_coord_t lsp = lv_obj_get_style_text_line_space(list, LV_PART_MAIN);
    return {list->coords.x1, (lv_coord_t)(l->label->coords.y1 + id * rh - lsp / 2), list->coords.x2,
            (lv_coord_t)(l->label->coords.y1 + (id + 1) * rh - lsp / 2 - 1)};
}

void list_event_cb(const lv_obj_class_t* cls, lv_event_t* e) {
    if (lv_obj_event_base(cls, e) != LV_RES_OK)
        return;
    lv_obj_t* list = lv_event_get_current_target(e);
    lv_event_code_t code = lv_event_get_code(e);
    lv_dropdown_list_t* l = DL(list);
    if (!l->dropdown)
        return;
    lv_dropdown_t* d = D(l->dropdown);
    if (code == LV_EVENT_PRESSED || code == LV_EVENT_PRESSING) {
        lv_indev_t* indev = lv_indev_get_act();
        if (!indev)
            return;
        lv_point_t p;
        lv_indev_get_point(indev, &p);
        d->pr_opt_id = option_at(list, p.y);
        lv_obj_invalidate(list);
    } else if (code == LV_EVENT_RELEASED) {
        if (lv_indev_get_scroll_obj(lv_indev_get_act()) != nullptr)
            return;
        lv_obj_t* dd = l->dropdown;
        if (d->pr_opt_id != LV_DROPDOWN_POS_LAST)
            d->sel_opt_id = d->pr_opt_id;
        d->sel_opt_id_orig = d->sel_opt_id;
        lv_dropdown_close(dd);
        lv_obj_invalidate(dd);
        uint32_t id = d->sel_opt_id;
        lv_event_send(dd, LV_EVENT_VALUE_CHANGED, &id);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        // The selected (or pressed) option is highlighted.
        const lv_area_t* clip = lv_event_get_clip_area(e);
        lv_area_t band = highlight_band(list);
        lv_draw_rect_dsc_t rd;
        lv_draw_rect_dsc_init(&rd);
        lv_obj_init_draw_rect_dsc(list, LV_PART_SELECTED, &rd);
        lv_draw_rect(&band, clip, &rd);
    } else if (code == LV_EVENT_DRAW_POST) {
        // The highlighted option's text again, in the SELECTED part's text colour.
        const lv_area_t* clip = lv_event_get_clip_area(e);
        lv_area_t band = highlight_band(list);
        lv_area_t bclip;
        if (!_lv_area_intersect(&bclip, &band, clip))
            return;
        lv_draw_label_dsc_t ld;
        lv_draw_label_dsc_init(&ld);
        lv_obj_init_draw_label_dsc(l->label, LV_PART_MAIN, &ld);
        ld.color = lv_obj_get_style_text_color(list, LV_PART_SELECTED);
        lv_draw_label(&l->label->coords, &bclip, &ld, lv_label_get_text(l->label), nullptr);
    } else if (code == LV_EVENT_DELETE) {
        d->list = nullptr;
    }
}

void list_constructor(const lv_obj_class_t*, lv_obj_t* list) {
    lv_obj_clear_flag(list, LV_OBJ_FLAG_CLICK_FOCUSABLE);
    lv_obj_add_flag(list, LV_OBJ_FLAG_IGNORE_LAYOUT);
    DL(list)->dropdown = nullptr;
    DL(list)->label = lv_label_create(list);
}

void draw_main(lv_obj_t* obj, const lv_area_t* clip) {
    lv_dropdown_t* d = D(obj);
    std::string txt = d->text ? std::string(d->text) : option_text(d, d->sel_opt_id);
    if (txt.empty())
        return;
    lv_draw_label_dsc_t ld;
    lv_draw_label_dsc_init(&ld);
    lv_obj_init_draw_label_dsc(obj, LV_PART_MAIN, &ld);
    if (ld.opa < LV_OPA_MIN)
        return;
    lv_area_t c;
    lv_obj_get_content_coords(obj, &c);
    const lv_font_t* font = ld.font ? ld.font : LV_FONT_DEFAULT;
    if (!font)
        return;
    lv_coord_t fh = font->line_height;
    lv_area_t ta = {c.x1, (lv_coord_t)(c.y1 + (lv_area_get_height(&c) - fh) / 2), c.x2,
                    (lv_coord_t)(c.y1 + (lv_area_get_height(&c) - fh) / 2 + fh - 1)};
    ld.flag |= LV_TEXT_FLAG_EXPAND;
    lv_area_t tclip;
    if (_lv_area_intersect(&tclip, &c, clip))
        lv_draw_label(&ta, &tclip, &ld, txt.c_str(), nullptr);
}

void event_cb(const lv_obj_class_t* cls, lv_event_t* e) {
    if (lv_obj_event_base(cls, e) != LV_RES_OK)
        return;
    lv_obj_t* obj = lv_event_get_current_target(e);
    if (lv_event_get_target(e) != obj)
        return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_dropdown_t* d = D(obj);
    if (code == LV_EVENT_CLICKED) {
        // Opened before the user's CLICKED handlers run.
        if (d->list)
            lv_dropdown_close(obj);
        else
            lv_dropdown_open(obj);
    } else if (code == LV_EVENT_DEFOCUSED || code == LV_EVENT_LEAVE) {
        lv_dropdown_close(obj);
    } else if (code == LV_EVENT_KEY) {
        uint32_t k = lv_event_get_key(e);
        if (k == LV_KEY_RIGHT || k == LV_KEY_DOWN) {
            if (!d->list)
                lv_dropdown_open(obj);
            else if (d->sel_opt_id + 1 < d->option_cnt) {
                d->sel_opt_id++;
                d->pr_opt_id = d->sel_opt_id;
                lv_obj_invalidate(d->list);
            }
        } else if (k == LV_KEY_LEFT || k == LV_KEY_UP) {
            if (d->list && d->sel_opt_id > 0) {
                d->sel_opt_id--;
                d->pr_opt_id = d->sel_opt_id;
                lv_obj_invalidate(d->list);
            }
        } else if (k == LV_KEY_ESC) {
            d->sel_opt_id = d->sel_opt_id_orig;
            lv_dropdown_close(obj);
        } else if (k == LV_KEY_ENTER) {
            if (!d->list) {
                lv_dropdown_open(obj);
            } else {
                bool changed = d->sel_opt_id != d->sel_opt_id_orig;
                d->sel_opt_id_orig = d->sel_opt_id;
                lv_dropdown_close(obj);
                if (changed) {
                    uint32_t id = d->sel_opt_id;
                    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, &id);
                }
            }
        }
        lv_obj_invalidate(obj);
    } else if (code == LV_EVENT_GET_SELF_SIZE) {
        auto* p = (lv_point_t*)lv_event_get_param(e);
        const lv_font_t* f = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
        p->y = LV_MAX(p->y, f ? f->line_height : 0);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_main(obj, lv_event_get_clip_area(e));
    }
}

void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_dropdown_t* d = D(obj);
    d->list = nullptr;
    d->text = nullptr;
    d->options = nullptr;
    d->option_cnt = 0;
    d->sel_opt_id = 0;
    d->sel_opt_id_orig = 0;
    d->pr_opt_id = LV_DROPDOWN_POS_LAST;
    d->dir = LV_DIR_BOTTOM;
    lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    set_options_str(obj, "Option 1\nOption 2\nOption 3");
}

void destructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_dropdown_t* d = D(obj);
    if (d->list) {
        lv_obj_t* l = d->list;
        d->list = nullptr;
        DL(l)->dropdown = nullptr;
        lv_obj_remove_event_cb_with_user_data(lv_obj_get_parent(l), top_layer_pressed, obj);
        lv_obj_clear_flag(lv_obj_get_parent(l), LV_OBJ_FLAG_CLICKABLE);
        lv_obj_del(l);
    }
    lv_mem_free(d->options);
    d->options = nullptr;
}
} // namespace

const lv_obj_class_t lv_dropdown_class = {&lv_obj_class,
                                          constructor,
                                          destructor,
                                          nullptr,
                                          event_cb,
                                          (lv_coord_t)(LV_DPI_DEF * 5 / 4),
                                          LV_SIZE_CONTENT,
                                          LV_OBJ_CLASS_EDITABLE_TRUE,
                                          LV_OBJ_CLASS_GROUP_DEF_TRUE,
                                          sizeof(lv_dropdown_t)};

const lv_obj_class_t lv_dropdownlist_class = {&lv_obj_class,
                                              list_constructor,
                                              nullptr,
                                              nullptr,
                                              list_event_cb,
                                              0,
                                              0,
                                              LV_OBJ_CLASS_EDITABLE_INHERIT,
                                              LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                              sizeof(lv_dropdown_list_t)};

lv_obj_t* lv_dropdown_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_dropdown_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_dropdown_set_text(lv_obj_t* obj, const char* txt) {
    D(obj)->text = txt;
    lv_obj_invalidate(obj);
}

void lv_dropdown_set_options(lv_obj_t* obj, const char* options) {
    D(obj)->sel_opt_id = 0;
    set_options_str(obj, options ? options : "");
}

void lv_dropdown_add_option(lv_obj_t* obj, const char* option, uint32_t pos) {
    lv_dropdown_t* d = D(obj);
    std::string cur = d->options ? d->options : "";
    std::vector<std::string> items;
    if (d->option_cnt) {
        size_t start = 0;
        while (true) {
            size_t nl = cur.find('\n', start);
            items.push_back(cur.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
            if (nl == std::string::npos)
                break;
            start = nl + 1;
        }
    }
    if (pos > items.size())
        pos = (uint32_t)items.size();
    items.insert(items.begin() + pos, option ? option : "");
    std::string all;
    for (size_t i = 0; i < items.size(); i++) {
        if (i)
            all += '\n';
        all += items[i];
    }
    set_options_str(obj, all);
}

void lv_dropdown_clear_options(lv_obj_t* obj) {
    D(obj)->sel_opt_id = 0;
    set_options_str(obj, "");
}

void lv_dropdown_set_selected(lv_obj_t* obj, uint16_t sel_opt) {
    lv_dropdown_t* d = D(obj);
    d->sel_opt_id = sel_opt < d->option_cnt ? sel_opt : (uint16_t)(d->option_cnt ? d->option_cnt - 1 : 0);
    d->sel_opt_id_orig = d->sel_opt_id;
    lv_obj_invalidate(obj);
}

void lv_dropdown_set_dir(lv_obj_t* obj, lv_dir_t dir) {
    D(obj)->dir = dir;
}
lv_obj_t* lv_dropdown_get_list(lv_obj_t* obj) {
    return D(obj)->list;
}
const char* lv_dropdown_get_text(lv_obj_t* obj) {
    return D(obj)->text;
}
const char* lv_dropdown_get_options(const lv_obj_t* obj) {
    return D(obj)->options ? D(obj)->options : "";
}
uint16_t lv_dropdown_get_selected(const lv_obj_t* obj) {
    return D(obj)->sel_opt_id;
}
uint16_t lv_dropdown_get_option_cnt(const lv_obj_t* obj) {
    return D(obj)->option_cnt;
}

void lv_dropdown_get_selected_str(const lv_obj_t* obj, char* buf, uint32_t buf_size) {
    if (!buf || buf_size == 0)
        return;
    std::string s = option_text(D(obj), D(obj)->sel_opt_id);
    size_t n = s.size() < buf_size - 1 ? s.size() : buf_size - 1;
    memcpy(buf, s.data(), n);
    buf[n] = '\0';
}

void lv_dropdown_open(lv_obj_t* obj) {
    lv_dropdown_t* d = D(obj);
    if (d->list)
        return;
    lv_disp_t* disp = lv_obj_get_disp(obj);
    lv_obj_t* top = lv_disp_get_layer_top(disp);
    if (!top)
        return;
    lv_obj_t* list = lv_obj_class_create_obj(&lv_dropdownlist_class, top);
    lv_obj_class_init_obj(list);
    DL(list)->dropdown = obj;
    d->list = list;
    d->pr_opt_id = LV_DROPDOWN_POS_LAST;
    lv_label_set_text(DL(list)->label, d->options ? d->options : "");
    lv_obj_update_layout(obj);
    lv_obj_set_width(list, lv_obj_get_width(obj));
    lv_obj_set_height(list, LV_SIZE_CONTENT);
    lv_obj_update_layout(list);
    lv_coord_t below = (lv_coord_t)(lv_disp_get_ver_res(disp) - obj->coords.y2 - 1);
    if (lv_obj_get_height(list) > below && obj->coords.y1 > below) {
        lv_obj_set_height(list, LV_MIN(lv_obj_get_height(list), obj->coords.y1));
        lv_obj_align_to(list, obj, LV_ALIGN_OUT_TOP_LEFT, 0, 0);
    } else {
        if (lv_obj_get_height(list) > below)
            lv_obj_set_height(list, below);
        lv_obj_align_to(list, obj, LV_ALIGN_OUT_BOTTOM_LEFT, 0, 0);
    }
    lv_obj_update_layout(list);
    // Presses elsewhere land on the top layer while the list is open.
    lv_obj_add_flag(top, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(top, top_layer_pressed, LV_EVENT_PRESSED, obj);
    lv_event_send(obj, LV_EVENT_READY, nullptr);
}

void lv_dropdown_close(lv_obj_t* obj) {
    lv_dropdown_t* d = D(obj);
    if (!d->list)
        return;
    lv_obj_t* list = d->list;
    d->list = nullptr;
    d->pr_opt_id = LV_DROPDOWN_POS_LAST;
    lv_obj_t* top = lv_obj_get_parent(list);
    lv_obj_remove_event_cb_with_user_data(top, top_layer_pressed, obj);
    lv_obj_clear_flag(top, LV_OBJ_FLAG_CLICKABLE);
    DL(list)->dropdown = nullptr;
    lv_obj_del(list);
    lv_event_send(obj, LV_EVENT_CANCEL, nullptr);
}
