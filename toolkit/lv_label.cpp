#include "toolkit/lv_label.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "toolkit/lv_anim.h"
#include "toolkit/lv_mem.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_style.h"

namespace {
void constructor(const lv_obj_class_t*, lv_obj_t* obj);
void destructor(const lv_obj_class_t*, lv_obj_t* obj);
void event_cb(const lv_obj_class_t*, lv_event_t* e);

lv_label_t* L(const lv_obj_t* o) {
    return (lv_label_t*)o;
}

const lv_font_t* font_of(const lv_obj_t* obj) {
    return lv_obj_get_style_text_font(obj, LV_PART_MAIN);
}

lv_text_flag_t flags_of(const lv_obj_t* obj) {
    lv_text_flag_t f = LV_TEXT_FLAG_NONE;
    const lv_label_t* l = L(obj);
    if (l->recolor)
        f |= LV_TEXT_FLAG_RECOLOR;
    if (l->expand)
        f |= LV_TEXT_FLAG_EXPAND;
    if (lv_obj_get_style_width(obj, LV_PART_MAIN) == LV_SIZE_CONTENT && !obj->w_layout)
        f |= LV_TEXT_FLAG_FIT;
    return f;
}

void set_ofs_x_anim(void* obj, int32_t v) {
    L((lv_obj_t*)obj)->offset.x = (lv_coord_t)v;
    lv_obj_invalidate((lv_obj_t*)obj);
}

void drop_line_cache(lv_label_t* l) {
    lv_mem_free(l->line_starts);
    l->line_starts = nullptr;
    l->line_cnt = 0;
}

// Restarts the scrolling of the long modes after a change of text, size or style.
void refr_text(lv_obj_t* obj) {
    lv_label_t* l = L(obj);
    drop_line_cache(l);
    l->size_cache.x = -1;
    if (!l->text)
        return;
    lv_anim_del(obj, set_ofs_x_anim);
    l->offset = {0, 0};
    const lv_font_t* font = font_of(obj);
    if (!font)
        return;
    lv_coord_t ls = lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN);
    lv_coord_t lsp = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
    lv_point_t size;
    lv_txt_get_size(&size, l->text, font, ls, lsp, LV_COORD_MAX, LV_TEXT_FLAG_EXPAND);
    lv_coord_t cw = lv_obj_get_content_width(obj);
    uint32_t speed = lv_obj_get_style_anim_speed(obj, LV_PART_MAIN);
    if (speed == 0)
        speed = LV_DPI_DEF / 3;
    if (l->long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR && size.x > cw) {
        int32_t end = -(size.x + lv_font_get_glyph_width(font, ' ', ' ') * LV_LABEL_WAIT_CHAR_COUNT);
        lv_anim_t a;
        lv_anim_init(&a);
        lv_anim_set_var(&a, obj);
        lv_anim_set_exec_cb(&a, set_ofs_x_anim);
        lv_anim_set_values(&a, 0, end);
        lv_anim_set_time(&a, lv_anim_speed_to_time(speed, 0, end));
        lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
        lv_anim_start(&a);
    } else if (l->long_mode == LV_LABEL_LONG_SCROLL && size.x > cw) {
        int32_t end = cw - size.x;
        uint32_t t = lv_anim_speed_to_time(speed, 0, end);
        lv_anim_t a;
        lv_anim_init(&a);
        lv_anim_set_var(&a, obj);
        lv_anim_set_exec_cb(&a, set_ofs_x_anim);
        lv_anim_set_values(&a, 0, end);
        lv_anim_set_time(&a, t);
        lv_anim_set_playback_time(&a, t);
        lv_anim_set_playback_delay(&a, 300);
        lv_anim_set_repeat_delay(&a, 300);
        lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
        lv_anim_start(&a);
    }
    lv_obj_refresh_self_size(obj);
    lv_obj_invalidate(obj);
}

void draw_main(lv_obj_t* obj, const lv_area_t* clip) {
    lv_label_t* l = L(obj);
    if (!l->text)
        return;
    lv_area_t txt;
    lv_obj_get_content_coords(obj, &txt);
    lv_draw_label_dsc_t d;
    lv_draw_label_dsc_init(&d);
    lv_obj_init_draw_label_dsc(obj, LV_PART_MAIN, &d);
    d.flag = flags_of(obj);
    d.sel_start = l->sel_start;
    d.sel_end = l->sel_end;
    if (d.sel_start != LV_DRAW_LABEL_NO_TXT_SEL && d.sel_end != LV_DRAW_LABEL_NO_TXT_SEL) {
        d.sel_color = lv_obj_get_style_text_color(obj, LV_PART_SELECTED);
        d.sel_bg_color = lv_obj_get_style_bg_color(obj, LV_PART_SELECTED);
    }
    lv_area_t txt_clip;
    if (!_lv_area_intersect(&txt_clip, &txt, clip))
        return;
    if (l->long_mode == LV_LABEL_LONG_SCROLL || l->long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR) {
        d.flag |= LV_TEXT_FLAG_EXPAND;
        d.ofs_x = l->offset.x;
        d.ofs_y = l->offset.y;
        // Text wider than the label scrolls from its left edge, whatever its alignment.
        if (d.font && (d.align == LV_TEXT_ALIGN_CENTER || d.align == LV_TEXT_ALIGN_RIGHT)) {
            lv_point_t size;
            lv_txt_get_size(&size, l->text, d.font, d.letter_space, d.line_space, LV_COORD_MAX, d.flag);
            if (size.x > lv_area_get_width(&txt))
                d.align = LV_TEXT_ALIGN_LEFT;
        }
    }
    if (l->long_mode == LV_LABEL_LONG_DOT && d.font) {
        // Text that does not fit the height ends in "..." on the last line that does.
        lv_coord_t line_h = (lv_coord_t)(d.font->line_height + d.line_space);
        int32_t max_lines = line_h > 0 ? (lv_area_get_height(&txt) + d.line_space) / line_h : 0;
        lv_coord_t w = lv_area_get_width(&txt);
        uint32_t start = 0;
        int32_t line = 0;
        while (l->text[start] != '\0' && line < max_lines - 1) {
            uint32_t n = _lv_txt_get_next_line(&l->text[start], d.font, d.letter_space, w, d.flag);
            if (n == 0)
                break;
            start += n;
            line++;
        }
        uint32_t rest = _lv_txt_get_next_line(&l->text[start], d.font, d.letter_space, w, d.flag);
        if (max_lines > 0 && l->text[start] != '\0' && l->text[start + rest] != '\0') {
            std::string cut(l->text, start);
            std::string last(&l->text[start], rest);
            while (!last.empty() && (last.back() == '\n' || last.back() == '\r'))
                last.pop_back();
            // Letters are dropped from the end until the line and the dots fit.
            while (!last.empty() && lv_txt_get_width((last + "...").c_str(), (uint32_t)last.size() + 3,
                                                     d.font, d.letter_space, d.flag) > w) {
                uint32_t i = (uint32_t)last.size();
                _lv_txt_encoded_prev(last.c_str(), &i);
                last.resize(i);
            }
            cut += last + "...";
            lv_draw_label(&txt, &txt_clip, &d, cut.c_str(), nullptr);
            return;
        }
    }
    lv_draw_label(&txt, &txt_clip, &d, l->text, nullptr);
    if (l->long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR && l->offset.x != 0) {
        // The second copy follows the first after a gap of a few spaces.
        lv_point_t size;
        lv_txt_get_size(&size, l->text, d.font, d.letter_space, d.line_space, LV_COORD_MAX,
                        LV_TEXT_FLAG_EXPAND);
        d.ofs_x = (lv_coord_t)(d.ofs_x + size.x +
                               lv_font_get_glyph_width(d.font, ' ', ' ') * LV_LABEL_WAIT_CHAR_COUNT);
        lv_draw_label(&txt, &txt_clip, &d, l->text, nullptr);
    }
}

void event_cb(const lv_obj_class_t* cls, lv_event_t* e) {
    if (lv_obj_event_base(cls, e) != LV_RES_OK)
        return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t* obj = lv_event_get_current_target(e);
    if (lv_event_get_target(e) != obj)
        return;
    if (code == LV_EVENT_STYLE_CHANGED) {
        refr_text(obj);
    } else if (code == LV_EVENT_SIZE_CHANGED) {
        refr_text(obj);
    } else if (code == LV_EVENT_GET_SELF_SIZE) {
        lv_label_t* l = L(obj);
        auto* p = (lv_point_t*)lv_event_get_param(e);
        const lv_font_t* font = font_of(obj);
        if (!font || !l->text)
            return;
        lv_coord_t ls = lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN);
        lv_coord_t lsp = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
        lv_coord_t w = lv_obj_get_content_width(obj);
        lv_text_flag_t f = flags_of(obj);
        if ((f & LV_TEXT_FLAG_FIT) || l->long_mode == LV_LABEL_LONG_SCROLL ||
            l->long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR)
            w = LV_COORD_MAX;
        // Asked often (scroll limits, layout); the text is measured again only after a change.
        if (l->size_cache.x < 0 || l->size_cache_w != w) {
            lv_txt_get_size(&l->size_cache, l->text, font, ls, lsp, w, f);
            l->size_cache_w = w;
        }
        p->x = LV_MAX(p->x, l->size_cache.x);
        p->y = LV_MAX(p->y, l->size_cache.y);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_main(obj, lv_event_get_clip_area(e));
    }
}

void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_label_t* l = L(obj);
    l->text = nullptr;
    l->sel_start = LV_DRAW_LABEL_NO_TXT_SEL;
    l->sel_end = LV_DRAW_LABEL_NO_TXT_SEL;
    l->long_mode = LV_LABEL_LONG_WRAP;
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    lv_label_set_long_mode(obj, LV_LABEL_LONG_WRAP);
    lv_label_set_text(obj, "Text");
}

void destructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_label_t* l = L(obj);
    lv_anim_del(obj, set_ofs_x_anim);
    drop_line_cache(l);
    if (!l->static_txt)
        lv_mem_free(l->text);
    l->text = nullptr;
}

// Byte offset of letter index `letter` (clamped to the end of the text).
uint32_t byte_of(const char* txt, uint32_t letter) {
    return _lv_txt_encoded_get_byte_id(txt, letter);
}
} // namespace

const lv_obj_class_t lv_label_class = {&lv_obj_class,
                                       constructor,
                                       destructor,
                                       nullptr,
                                       event_cb,
                                       LV_SIZE_CONTENT,
                                       LV_SIZE_CONTENT,
                                       LV_OBJ_CLASS_EDITABLE_INHERIT,
                                       LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                       sizeof(lv_label_t)};

lv_obj_t* lv_label_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_label_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_label_set_text(lv_obj_t* obj, const char* text) {
    lv_label_t* l = L(obj);
    lv_obj_invalidate(obj);
    if (text == nullptr)
        text = l->text;
    if (text == nullptr)
        text = "";
    if (l->text == text && !l->static_txt) {
        // Refresh of the own text.
    } else {
        size_t n = strlen(text) + 1;
        char* copy = (char*)lv_mem_alloc(n);
        if (!copy)
            return;
        memcpy(copy, text, n);
        if (!l->static_txt)
            lv_mem_free(l->text);
        l->text = copy;
        l->static_txt = 0;
    }
    refr_text(obj);
}

void lv_label_set_text_fmt(lv_obj_t* obj, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    if (n < 0)
        return;
    char* buf = (char*)lv_mem_alloc((size_t)n + 1);
    va_start(ap, fmt);
    vsnprintf(buf, (size_t)n + 1, fmt, ap);
    va_end(ap);
    lv_label_set_text(obj, buf);
    lv_mem_free(buf);
}

void lv_label_set_text_static(lv_obj_t* obj, const char* text) {
    lv_label_t* l = L(obj);
    if (!l->static_txt)
        lv_mem_free(l->text);
    l->static_txt = 1;
    l->text = (char*)(text ? text : "");
    refr_text(obj);
}

void lv_label_set_long_mode(lv_obj_t* obj, lv_label_long_mode_t long_mode) {
    lv_label_t* l = L(obj);
    l->long_mode = long_mode;
    l->expand = long_mode == LV_LABEL_LONG_SCROLL || long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR ||
                        long_mode == LV_LABEL_LONG_CLIP
                    ? 0
                    : 0;
    if (long_mode == LV_LABEL_LONG_SCROLL || long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR)
        l->expand = 1;
    refr_text(obj);
}

void lv_label_set_recolor(lv_obj_t* obj, bool en) {
    L(obj)->recolor = en ? 1 : 0;
    refr_text(obj);
}

void lv_label_set_text_sel_start(lv_obj_t* obj, uint32_t index) {
    L(obj)->sel_start = index;
    lv_obj_invalidate(obj);
}

void lv_label_set_text_sel_end(lv_obj_t* obj, uint32_t index) {
    L(obj)->sel_end = index;
    lv_obj_invalidate(obj);
}

char* lv_label_get_text(const lv_obj_t* obj) {
    return L(obj)->text;
}
lv_label_long_mode_t lv_label_get_long_mode(const lv_obj_t* obj) {
    return L(obj)->long_mode;
}
uint32_t lv_label_get_text_selection_start(const lv_obj_t* obj) {
    return L(obj)->sel_start;
}
uint32_t lv_label_get_text_selection_end(const lv_obj_t* obj) {
    return L(obj)->sel_end;
}

void lv_label_get_letter_pos(const lv_obj_t* obj, uint32_t char_id, lv_point_t* pos) {
    const lv_label_t* l = L(obj);
    pos->x = 0;
    pos->y = 0;
    const char* txt = l->text;
    const lv_font_t* font = font_of(obj);
    if (!txt || !font)
        return;
    lv_coord_t ls = lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN);
    lv_coord_t line_h = (lv_coord_t)(font->line_height + lv_obj_get_style_text_line_space(obj, LV_PART_MAIN));
    lv_text_flag_t flag = flags_of(obj);
    lv_coord_t max_w = lv_obj_get_content_width(obj);
    if (l->expand || (flag & LV_TEXT_FLAG_FIT))
        max_w = LV_COORD_MAX;
    lv_text_align_t align = lv_obj_get_style_text_align(obj, LV_PART_MAIN);

    // Letters past the end (any index beyond the last letter) give the end of the text.
    uint32_t total = _lv_txt_get_encoded_length(txt);
    if (char_id > total)
        char_id = total;
    uint32_t byte_id = byte_of(txt, char_id);

    // Line starts are computed once per text, width and style (cleared on any change).
    auto* lm = (lv_label_t*)l;
    if (!lm->line_starts || lm->line_cache_w != max_w) {
        drop_line_cache(lm);
        uint32_t cap = 16, cnt = 0, start = 0;
        auto* starts = (uint32_t*)lv_mem_alloc(sizeof(uint32_t) * cap);
        starts[cnt++] = 0;
        while (txt[start] != '\0') {
            uint32_t n = _lv_txt_get_next_line(&txt[start], font, ls, max_w, flag);
            if (n == 0)
                break;
            start += n;
            if (cnt == cap) {
                cap *= 2;
                starts = (uint32_t*)lv_mem_realloc(starts, sizeof(uint32_t) * cap);
            }
            starts[cnt++] = start; // the last entry is the end of the text
        }
        lm->line_starts = starts;
        lm->line_cnt = cnt;
        lm->line_cache_w = max_w;
    }
    // The line holding byte_id: the last start at or before it; the end of a text that ends in a
    // line break lies on the following (empty) line.
    uint32_t line = 0;
    {
        uint32_t lo = 0, hi = lm->line_cnt - 1;
        while (lo < hi) {
            uint32_t mid = (lo + hi + 1) / 2;
            if (lm->line_starts[mid] <= byte_id)
                lo = mid;
            else
                hi = mid - 1;
        }
        line = lo;
        bool at_end = byte_id == lm->line_starts[lm->line_cnt - 1];
        if (at_end && line > 0 && byte_id > 0 && txt[byte_id - 1] != '\n' && txt[byte_id - 1] != '\r')
            line--;
    }
    uint32_t line_start = lm->line_starts[line];
    int32_t y = (int32_t)line * line_h;
    int32_t x = lv_txt_get_width(&txt[line_start], byte_id - line_start, font, ls, flag);
    if (byte_id > line_start && x > 0)
        x += ls; // the letter starts after the space of the one before
    if (align == LV_TEXT_ALIGN_CENTER || align == LV_TEXT_ALIGN_RIGHT) {
        uint32_t n = _lv_txt_get_next_line(&txt[line_start], font, ls, max_w, flag);
        int32_t lw = lv_txt_get_width(&txt[line_start], n, font, ls, flag);
        x += align == LV_TEXT_ALIGN_CENTER ? (max_w - lw) / 2 : max_w - lw;
    }
    pos->x = (lv_coord_t)x;
    pos->y = (lv_coord_t)y;
}

uint32_t lv_label_get_letter_on(const lv_obj_t* obj, lv_point_t* pos_in) {
    const lv_label_t* l = L(obj);
    const char* txt = l->text;
    const lv_font_t* font = font_of(obj);
    if (!txt || !font)
        return 0;
    lv_coord_t ls = lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN);
    lv_coord_t line_h = (lv_coord_t)(font->line_height + lv_obj_get_style_text_line_space(obj, LV_PART_MAIN));
    lv_text_flag_t flag = flags_of(obj);
    lv_coord_t max_w = l->expand ? LV_COORD_MAX : lv_obj_get_content_width(obj);
    uint32_t line_start = 0;
    int32_t y = 0;
    while (txt[line_start] != '\0') {
        uint32_t n = _lv_txt_get_next_line(&txt[line_start], font, ls, max_w, flag);
        if (y + line_h > pos_in->y || txt[line_start + n] == '\0')
            break;
        y += line_h;
        line_start += n;
    }
    uint32_t i = line_start;
    int32_t x = 0;
    while (txt[i] != '\0') {
        uint32_t k = i;
        uint32_t letter = _lv_txt_encoded_next(txt, &k);
        if (letter == '\n' || letter == '\r')
            break;
        int32_t w = lv_font_get_glyph_width(font, letter, 0);
        if (x + w / 2 > pos_in->x)
            break;
        x += w + ls;
        i = k;
    }
    return _lv_txt_encoded_get_char_id(txt, i);
}

void lv_label_ins_text(lv_obj_t* obj, uint32_t pos, const char* txt) {
    lv_label_t* l = L(obj);
    if (!txt || !l->text)
        return;
    size_t old = strlen(l->text), ins = strlen(txt);
    char* nt = (char*)lv_mem_alloc(old + ins + 1);
    if (!nt)
        return;
    memcpy(nt, l->text, old + 1);
    uint32_t byte = pos == LV_LABEL_POS_LAST ? (uint32_t)old : byte_of(nt, pos);
    _lv_txt_ins(nt, byte, txt);
    if (!l->static_txt)
        lv_mem_free(l->text);
    l->text = nt;
    l->static_txt = 0;
    refr_text(obj);
}

void lv_label_cut_text(lv_obj_t* obj, uint32_t pos, uint32_t cnt) {
    lv_label_t* l = L(obj);
    if (!l->text)
        return;
    if (l->static_txt)
        lv_label_set_text(obj, l->text); // own a copy before changing it
    uint32_t b0 = byte_of(l->text, pos);
    uint32_t b1 = byte_of(l->text, pos + cnt < pos ? UINT32_MAX : pos + cnt);
    _lv_txt_cut(l->text, b0, b1 - b0);
    refr_text(obj);
}
