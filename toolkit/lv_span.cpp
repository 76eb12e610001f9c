// Span groups. The flow keeps, for every span, where its text starts (pen position and the
// widest line so far), so a text appended at the end is flowed alone.
#include "toolkit/lv_span.h"

#include <algorithm>
#include <vector>

#include "toolkit/lv_draw.h"
#include "toolkit/lv_mem.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_style.h"
#include "toolkit/lv_txt.h"

namespace {
struct Pen {
    int32_t x = 0;     // next letter's left edge in the line
    int32_t y = 0;     // top of the line
    int32_t max_w = 0; // widest line so far
    bool line_used = false;
};

struct SpanState {
    std::vector<lv_span_t*> spans;
    lv_span_mode_t mode = LV_SPAN_MODE_FIXED;
    std::vector<Pen> starts; // flow state at the start of spans[i], for i < starts.size()
    Pen end;                 // after the last flowed span
    int32_t width = -1;      // width the flow was made for (INT32_MAX: unbounded)
    int32_t pitch = 0;       // line pitch the flow was made with
};

SpanState* S(const lv_obj_t* obj) {
    return (SpanState*)((lv_spangroup_t*)obj)->state;
}

const lv_font_t* span_font(lv_obj_t* obj, const lv_span_t* span) {
    lv_style_value_t v;
    if (lv_style_get_prop(&span->style, LV_STYLE_TEXT_FONT, &v) == LV_RES_OK && v.ptr)
        return (const lv_font_t*)v.ptr;
    const lv_font_t* f = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    return f ? f : LV_FONT_DEFAULT;
}

int32_t line_height_of(lv_obj_t* obj, const lv_font_t* font) {
    return lv_font_get_line_height(font) + lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
}

int32_t flow_width(lv_obj_t* obj, SpanState* st) {
    // A width that follows the content leaves the lines unbroken.
    if (st->mode == LV_SPAN_MODE_EXPAND || lv_obj_get_style_width(obj, LV_PART_MAIN) == LV_SIZE_CONTENT)
        return INT32_MAX;
    return LV_MAX(1, lv_obj_get_content_width(obj));
}

struct DrawCtx {
    const lv_area_t* clip;
    lv_point_t origin;
    lv_color_t color;
    lv_opa_t opa;
};

void new_line(Pen& p, int32_t pitch) {
    p.max_w = LV_MAX(p.max_w, p.x);
    p.x = 0;
    p.y += pitch;
    p.line_used = true;
}

// Flows one span's text from pen p; draws its letters when d is set.
void flow(const char* txt, const lv_font_t* font, int32_t width, int32_t pitch, Pen& p, const DrawCtx* d) {
    uint32_t i = 0;
    bool word_start = true;
    while (txt[i]) {
        uint32_t start = i;
        uint32_t letter = _lv_txt_encoded_next(txt, &i);
        if (letter == '\n') {
            new_line(p, pitch);
            word_start = true;
            continue;
        }
        if (letter == '\r')
            continue;
        bool at_word_start = word_start && letter != ' ';
        word_start = letter == ' ';
        if (at_word_start) {
            // A word moves to the next line whole when it does not fit the rest of this one.
            uint32_t j = start;
            int32_t ww = 0;
            while (txt[j]) {
                uint32_t k = j;
                uint32_t l = _lv_txt_encoded_next(txt, &k);
                if (l == ' ' || l == '\n' || l == '\r')
                    break;
                uint32_t k2 = k;
                ww += lv_font_get_glyph_width(font, l, txt[k] ? _lv_txt_encoded_next(txt, &k2) : 0);
                j = k;
            }
            if (p.x > 0 && width != INT32_MAX && p.x + ww > width)
                new_line(p, pitch);
        }
        uint32_t k = i;
        uint32_t next = txt[i] ? _lv_txt_encoded_next(txt, &k) : 0;
        int32_t gw = lv_font_get_glyph_width(font, letter, next);
        // A word wider than the whole line breaks between letters.
        if (letter != ' ' && p.x > 0 && width != INT32_MAX && p.x + gw > width)
            new_line(p, pitch);
        if (d) {
            lv_point_t pos = {(lv_coord_t)(d->origin.x + p.x), (lv_coord_t)(d->origin.y + p.y)};
            if (pos.y <= d->clip->y2 && pos.y + pitch >= d->clip->y1)
                lv_draw_letter(&pos, d->clip, font, letter, d->color, d->opa, LV_BLEND_MODE_NORMAL);
        }
        p.x += gw;
        p.line_used = true;
    }
}

// Makes the flow current for the object's width, flowing only spans not flowed yet. Lines
// are as high as the tallest font met so far; a taller one flows everything again.
void ensure_flow(lv_obj_t* obj) {
    SpanState* st = S(obj);
    int32_t w = flow_width(obj, st);
    const lv_font_t* gf = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    int32_t base = line_height_of(obj, gf ? gf : LV_FONT_DEFAULT);
    if (w != st->width || base > st->pitch) {
        st->starts.clear();
        st->end = Pen{};
        st->width = w;
        st->pitch = base;
    }
    for (size_t i = st->starts.size(); i < st->spans.size(); i++) {
        const lv_font_t* f = span_font(obj, st->spans[i]);
        int32_t lh = line_height_of(obj, f);
        if (lh > st->pitch) {
            st->pitch = lh;
            st->starts.clear();
            st->end = Pen{};
            i = (size_t)-1; // loop starts again at 0
            continue;
        }
        st->starts.push_back(st->end);
        flow(st->spans[i]->txt, f, w, st->pitch, st->end, nullptr);
    }
}

// The flow is made again from span i on.
void reflow_from(SpanState* st, size_t i) {
    if (i < st->starts.size()) {
        st->end = st->starts[i];
        st->starts.resize(i);
    }
}

void text_size(lv_obj_t* obj, lv_point_t* size) {
    ensure_flow(obj);
    SpanState* st = S(obj);
    const Pen& e = st->end;
    size->x = (lv_coord_t)LV_MIN(LV_MAX(e.max_w, e.x), LV_COORD_MAX);
    int32_t lines = e.line_used ? e.y / LV_MAX(1, st->pitch) + 1 : 0;
    if (e.x == 0 && e.line_used && !st->spans.empty()) {
        // A final hard break leaves an empty last line, which still takes its height.
        lines = e.y / LV_MAX(1, st->pitch) + 1;
    }
    size->y = (lv_coord_t)LV_MIN((int64_t)lines * st->pitch, (int64_t)LV_COORD_MAX);
}

void draw(lv_obj_t* obj, const lv_area_t* clip) {
    ensure_flow(obj);
    SpanState* st = S(obj);
    lv_area_t content;
    lv_obj_get_content_coords(obj, &content);
    lv_area_t c;
    if (!_lv_area_intersect(&c, &content, clip))
        return;
    lv_color_t group_color = lv_obj_get_style_text_color(obj, LV_PART_MAIN);
    lv_opa_t group_opa = lv_obj_get_style_text_opa(obj, LV_PART_MAIN);
    lv_opa_t obj_opa = lv_obj_get_style_opa(obj, LV_PART_MAIN);
    for (size_t i = 0; i < st->spans.size(); i++) {
        const Pen& start = st->starts[i];
        const Pen& stop = i + 1 < st->starts.size() ? st->starts[i + 1] : st->end;
        if (content.y1 + start.y > c.y2)
            break;
        if (content.y1 + stop.y + st->pitch < c.y1)
            continue;
        lv_span_t* s = st->spans[i];
        DrawCtx d{&c, content.x1, content.y1, group_color, group_opa};
        d.origin = {content.x1, content.y1};
        lv_style_value_t v;
        if (lv_style_get_prop(&s->style, LV_STYLE_TEXT_COLOR, &v) == LV_RES_OK)
            d.color = v.color;
        if (lv_style_get_prop(&s->style, LV_STYLE_TEXT_OPA, &v) == LV_RES_OK)
            d.opa = (lv_opa_t)v.num;
        d.opa = (lv_opa_t)((d.opa * obj_opa + 127) / 255);
        Pen p = start;
        flow(s->txt, span_font(obj, s), st->width, st->pitch, p, &d);
    }
}

void free_span(lv_span_t* s) {
    lv_mem_free(s->txt);
    lv_style_reset(&s->style);
    lv_mem_free(s);
}

void event_cb(const lv_obj_class_t* cls, lv_event_t* e) {
    if (lv_obj_event_base(cls, e) != LV_RES_OK)
        return;
    lv_obj_t* obj = lv_event_get_current_target(e);
    if (lv_event_get_target(e) != obj)
        return;
    lv_event_code_t code = lv_event_get_code(e);
    if (code == LV_EVENT_GET_SELF_SIZE) {
        auto* p = (lv_point_t*)lv_event_get_param(e);
        lv_point_t size;
        text_size(obj, &size);
        p->x = LV_MAX(p->x, size.x);
        p->y = LV_MAX(p->y, size.y);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw(obj, lv_event_get_clip_area(e));
    } else if (code == LV_EVENT_STYLE_CHANGED || code == LV_EVENT_SIZE_CHANGED) {
        // The flow is checked against width and pitch at its next use.
        lv_obj_refresh_self_size(obj);
    }
}

void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    ((lv_spangroup_t*)obj)->state = new SpanState();
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
}

void destructor(const lv_obj_class_t*, lv_obj_t* obj) {
    SpanState* st = S(obj);
    for (lv_span_t* s : st->spans)
        free_span(s);
    delete st;
    ((lv_spangroup_t*)obj)->state = nullptr;
}
} // namespace

const lv_obj_class_t lv_spangroup_class = {&lv_obj_class,
                                           constructor,
                                           destructor,
                                           nullptr,
                                           event_cb,
                                           LV_SIZE_CONTENT,
                                           LV_SIZE_CONTENT,
                                           LV_OBJ_CLASS_EDITABLE_INHERIT,
                                           LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                           sizeof(lv_spangroup_t)};

lv_obj_t* lv_spangroup_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_spangroup_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

lv_span_t* lv_spangroup_new_span(lv_obj_t* obj) {
    if (!obj)
        return nullptr;
    auto* s = (lv_span_t*)lv_mem_alloc(sizeof(lv_span_t));
    if (!s)
        return nullptr;
    s->txt = (char*)lv_mem_alloc(1);
    if (!s->txt) {
        lv_mem_free(s);
        return nullptr;
    }
    s->txt[0] = '\0';
    s->spangroup = obj;
    lv_style_init(&s->style);
    S(obj)->spans.push_back(s);
    return s;
}

lv_span_t* lv_spangroup_add_span(lv_obj_t* obj) {
    return lv_spangroup_new_span(obj);
}

void lv_spangroup_delete_span(lv_obj_t* obj, lv_span_t* span) {
    SpanState* st = S(obj);
    auto it = std::find(st->spans.begin(), st->spans.end(), span);
    if (it == st->spans.end())
        return;
    reflow_from(st, (size_t)(it - st->spans.begin()));
    st->spans.erase(it);
    free_span(span);
    lv_spangroup_refr_mode(obj);
}

void lv_span_set_text(lv_span_t* span, const char* text) {
    if (!span || !text)
        return;
    size_t n = strlen(text) + 1;
    char* copy = (char*)lv_mem_alloc(n);
    if (!copy)
        return;
    memcpy(copy, text, n);
    lv_mem_free(span->txt);
    span->txt = copy;
    SpanState* st = S(span->spangroup);
    // Spans are mostly set right after they are added: look from the end.
    auto it = std::find(st->spans.rbegin(), st->spans.rend(), span);
    if (it != st->spans.rend())
        reflow_from(st, (size_t)(st->spans.rend() - it - 1));
    lv_obj_refresh_self_size(span->spangroup);
    lv_obj_invalidate(span->spangroup);
}

void lv_spangroup_set_mode(lv_obj_t* obj, lv_span_mode_t mode) {
    S(obj)->mode = mode;
    lv_spangroup_refr_mode(obj);
}

lv_span_mode_t lv_spangroup_get_mode(lv_obj_t* obj) {
    return S(obj)->mode;
}

void lv_spangroup_refr_mode(lv_obj_t* obj) {
    SpanState* st = S(obj);
    if (st->mode == LV_SPAN_MODE_EXPAND) {
        lv_obj_set_size(obj, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    } else if (st->mode == LV_SPAN_MODE_BREAK) {
        if (lv_obj_get_style_width(obj, LV_PART_MAIN) == LV_SIZE_CONTENT)
            lv_obj_set_width(obj, LV_PCT(100));
        lv_obj_set_height(obj, LV_SIZE_CONTENT);
    }
    // Styles of spans may have changed: the next use flows everything again.
    st->width = -1;
    st->pitch = 0;
    lv_obj_refresh_self_size(obj);
    lv_obj_invalidate(obj);
}

uint32_t lv_spangroup_get_span_count(const lv_obj_t* obj) {
    return (uint32_t)S(obj)->spans.size();
}

lv_span_t* lv_spangroup_get_child(const lv_obj_t* obj, int32_t id) {
    SpanState* st = S(obj);
    int32_t n = (int32_t)st->spans.size();
    if (id < 0)
        id += n;
    return id >= 0 && id < n ? st->spans[(size_t)id] : nullptr;
}

lv_coord_t lv_spangroup_get_expand_height(lv_obj_t* obj, lv_coord_t width) {
    (void)width;
    lv_point_t size;
    text_size(obj, &size);
    return size.y;
}
