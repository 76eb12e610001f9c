#include "toolkit/lv_layout_check.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "toolkit/lv_draw.h"
#include "toolkit/lv_img.h"
#include "toolkit/lv_img_buf.h"
#include "toolkit/lv_label.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_scroll.h"
#include "toolkit/lv_roller.h"
#include "toolkit/lv_obj_style.h"
#include "toolkit/lv_txt.h"

namespace {

bool shown(const lv_obj_t* obj) {
    return !lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN) && lv_obj_get_style_opa(obj, LV_PART_MAIN) > LV_OPA_MIN &&
           lv_area_get_width(&obj->coords) > 0 && lv_area_get_height(&obj->coords) > 0;
}

std::string flat(const char* text) {
    std::string s = text ? text : "";
    std::replace_if(s.begin(), s.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return s;
}

// The first label text in obj's tree (obj itself first), for naming where a fault lies.
std::string first_text(const lv_obj_t* obj, int depth = 0) {
    if (lv_obj_check_type(obj, &lv_label_class)) {
        const char* t = lv_label_get_text(obj);
        if (t && *t)
            return flat(t);
    }
    if (depth > 3)
        return {};
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i) {
        const lv_obj_t* c = lv_obj_get_child(obj, static_cast<int32_t>(i));
        if (!shown(c))
            continue;
        std::string t = first_text(c, depth + 1);
        if (!t.empty())
            return t;
    }
    return {};
}

std::string where_of(const lv_obj_t* obj) {
    std::vector<std::string> names;
    for (const lv_obj_t* p = obj->parent; p && p->parent; p = p->parent) {
        std::string t = first_text(p);
        if (!t.empty() && (names.empty() || names.back() != t))
            names.push_back(t);
    }
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        out += (out.empty() ? "" : " > ") + *it;
    return out;
}

lv_coord_t overhang(const lv_area_t& inner, const lv_area_t& outer) {
    return static_cast<lv_coord_t>(
        std::max({outer.x1 - inner.x1, inner.x2 - outer.x2, outer.y1 - inner.y1, inner.y2 - outer.y2, 0}));
}

// A list or page made to scroll along one axis: what lies beyond its box along that axis is
// reached by scrolling, so it is not lost. An object left at the default (every direction) only
// scrolls by accident, and what sticks out of it counts.
lv_dir_t scroll_axis(const lv_obj_t* obj) {
    // A roller turns its column of options through its box: the options past it are reached.
    if (lv_obj_check_type(obj, &lv_roller_class))
        return LV_DIR_VER;
    if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLLABLE))
        return LV_DIR_NONE;
    const lv_dir_t dir = lv_obj_get_scroll_dir(obj);
    if (dir & LV_DIR_HOR && dir & LV_DIR_VER)
        return LV_DIR_NONE;
    return dir & LV_DIR_HOR ? LV_DIR_HOR : dir & LV_DIR_VER ? LV_DIR_VER : LV_DIR_NONE;
}

// reach narrowed to what the scroller shows along its axis.
lv_area_t scrolled_view(const lv_area_t& reach, const lv_obj_t* scroller) {
    lv_area_t r = reach;
    const lv_dir_t axis = scroll_axis(scroller);
    if (axis == LV_DIR_HOR) {
        r.x1 = std::max(r.x1, scroller->coords.x1);
        r.x2 = std::min(r.x2, scroller->coords.x2);
    } else if (axis == LV_DIR_VER) {
        r.y1 = std::max(r.y1, scroller->coords.y1);
        r.y2 = std::min(r.y2, scroller->coords.y2);
    }
    return r;
}

// How much a picture hides what lies under area: the share (0..1) of its pixels there that are
// at least half opaque, from the picture's own pixels where it keeps them (repeated over the
// object as drawn), else 1 (a picture read from a file is taken as opaque).
double picture_cover(const lv_obj_t* obj, const lv_area_t& area) {
    const auto* img = reinterpret_cast<const lv_img_t*>(obj);
    if (!img->src || img->src_type == LV_IMG_SRC_SYMBOL || img->w <= 0 || img->h <= 0)
        return 0;
    lv_draw_img_dsc_t d;
    lv_draw_img_dsc_init(&d);
    lv_obj_init_draw_img_dsc(const_cast<lv_obj_t*>(obj), LV_PART_MAIN, &d);
    if (d.opa < LV_OPA_50)
        return 0;
    if (img->src_type != LV_IMG_SRC_VARIABLE || img->angle != 0)
        return 1;
    const auto* dsc = static_cast<const lv_img_dsc_t*>(img->src);
    if (dsc->header.cf != LV_IMG_CF_TRUE_COLOR_ALPHA || !dsc->data)
        return dsc->data ? 1 : 0;
    const int w = dsc->header.w, h = dsc->header.h;
    if (w <= 0 || h <= 0 || dsc->data_size < static_cast<uint32_t>(w * h * 4))
        return 1;
    lv_area_t content, on;
    lv_obj_get_content_coords(obj, &content);
    if (!_lv_area_intersect(&on, &content, &area))
        return 0;
    int seen = 0, hiding = 0;
    for (int y = on.y1; y <= on.y2; y += 2)
        for (int x = on.x1; x <= on.x2; x += 2) {
            const int px = ((x - content.x1 - img->offset.x) % w + w) % w;
            const int py = ((y - content.y1 - img->offset.y) % h + h) % h;
            ++seen;
            if (dsc->data[(static_cast<size_t>(py) * w + px) * 4 + 3] >= LV_OPA_50)
                ++hiding;
        }
    // What lies in area beyond the content (the padding) is not drawn over.
    const double share = seen ? static_cast<double>(hiding) / seen : 0;
    return share * lv_area_get_size(&on) / std::max<uint32_t>(1, lv_area_get_size(&area));
}

// Whether obj, drawn over area, hides what lies under it there.
bool covers(const lv_obj_t* obj, const lv_area_t& area) {
    if (lv_obj_get_style_bg_opa(obj, LV_PART_MAIN) >= LV_OPA_90)
        return true;
    return lv_obj_check_type(obj, &lv_img_class) && picture_cover(obj, area) >= 0.5;
}

bool opaque_cover(const lv_obj_t* obj) { return covers(obj, obj->coords); }

// A label as drawn: where its text shows, the window (child of the root) it belongs to, and
// whether it scrolls a text wider than itself (cut at its edges mid-letter).
struct DrawnLabel {
    const lv_obj_t* obj;
    lv_area_t box;
    const lv_obj_t* window;
    bool cut_scroll = false;
    std::size_t order = 0; // place in drawing order
};

// Any other shown object as drawn: the part of it the objects around it leave visible.
struct DrawnObject {
    const lv_obj_t* obj;
    lv_area_t seen;
    const lv_obj_t* window;
    std::size_t order;
};

// The widest line of a wrapped text as it shows: the spaces that close a line take room but draw
// nothing, so a line whose last space runs past the edge is not cut.
lv_coord_t wrapped_width_shown(const char* text, const lv_font_t* font, lv_coord_t letter_space,
                               lv_coord_t max_width, lv_text_flag_t flag) {
    lv_coord_t w = 0;
    uint32_t start = 0;
    while (text[start] != '\0') {
        const uint32_t n = _lv_txt_get_next_line(text + start, font, letter_space, max_width, flag);
        if (n == 0)
            break;
        uint32_t shown = n;
        while (shown > 0 && std::strchr(" \n\r", text[start + shown - 1]))
            shown--;
        w = std::max(w, lv_txt_get_width(text + start, shown, font, letter_space, flag));
        start += n;
    }
    return w;
}

// A scrolling text cut mid-letter at its edge, with a neighbour's text this close beside it,
// reads as one word with it ("FrequeC1").
constexpr lv_coord_t kScrollGap = 5;

bool scrolls_cut(const lv_obj_t* obj, const lv_area_t& content) {
    const lv_font_t* font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    if (!font)
        return false;
    lv_point_t size;
    lv_txt_get_size(&size, lv_label_get_text(obj), font, lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN),
                    lv_obj_get_style_text_line_space(obj, LV_PART_MAIN), LV_COORD_MAX, LV_TEXT_FLAG_EXPAND);
    return size.x > lv_area_get_width(&content);
}

bool is_ancestor(const lv_obj_t* a, const lv_obj_t* of) {
    for (const lv_obj_t* p = of->parent; p; p = p->parent)
        if (p == a)
            return true;
    return false;
}

// b (drawn after a) is opaque itself or sits on a panel of its own laid over a: an opaque object
// between b and the objects the two share. That hides a (the covered check's matter); the
// text on top is read, nothing overlaps.
bool on_panel_over(const lv_obj_t* a, const lv_obj_t* b) {
    for (const lv_obj_t* p = b; p; p = p->parent) {
        if (p == a || is_ancestor(p, a))
            return false;
        if (opaque_cover(p))
            return true;
    }
    return false;
}

struct Checker {
    lv_area_t screen;
    std::vector<lv_layout_fault_t> faults;
    const lv_obj_t* root = nullptr;
    std::vector<DrawnLabel> drawn_labels;
    std::vector<DrawnObject> drawn_objects;
    std::size_t order = 0;

    const lv_obj_t* window_of(const lv_obj_t* obj) const {
        const lv_obj_t* w = obj;
        while (w->parent && w->parent != root)
            w = w->parent;
        return w;
    }

    // Labels of one window whose texts lie over each other, or run into each other where a
    // scrolling text is cut: the earlier one is reported (a scrolling label caught part-way runs
    // under its neighbour's text, or the neighbour under it).
    void overlaps() {
        for (std::size_t i = 0; i < drawn_labels.size(); ++i) {
            const DrawnLabel& a = drawn_labels[i];
            for (std::size_t j = i + 1; j < drawn_labels.size(); ++j) {
                const DrawnLabel& b = drawn_labels[j];
                lv_area_t common, ea = a.box, eb = b.box;
                const bool cut = a.cut_scroll || b.cut_scroll;
                for (auto [area, widen] : {std::pair{&ea, a.cut_scroll}, std::pair{&eb, b.cut_scroll}})
                    if (widen) {
                        area->x1 = static_cast<lv_coord_t>(area->x1 - kScrollGap);
                        area->x2 = static_cast<lv_coord_t>(area->x2 + kScrollGap);
                    }
                if (a.window != b.window || !_lv_area_intersect(&common, &ea, &eb) ||
                    (!cut && lv_area_get_width(&common) <= 2) || lv_area_get_height(&common) <= 2 ||
                    is_ancestor(a.obj, b.obj) || is_ancestor(b.obj, a.obj) || on_panel_over(a.obj, b.obj))
                    continue;
                const char* ta = lv_label_get_text(a.obj);
                const char* tb = lv_label_get_text(b.obj);
                // A label laid over another to show its text again with more stands in for it.
                if (std::strncmp(tb, ta, std::strlen(ta)) == 0)
                    continue;
                faults.push_back({lv_layout_fault_kind::overlap, a.obj, common, flat(ta),
                                  where_of(a.obj) + " / " + flat(tb), lv_area_get_width(&common)});
                break;
            }
        }
    }

    // A label's text under an opaque object drawn after it (covered), or running partly over the
    // face of a control drawn before it (over): a caption laid over a list, a picture over a
    // caption. Objects around the label (its window, its page) and inside it do not count.
    void covers_and_overs() {
        for (const DrawnLabel& l : drawn_labels) {
            const char* text = lv_label_get_text(l.obj);
            for (const DrawnObject& o : drawn_objects) {
                lv_area_t common;
                if (o.obj == l.obj || (o.window != l.window && o.obj->parent != l.obj->parent) ||
                    lv_obj_has_flag(o.obj, LV_LAYOUT_FLAG_MARKER) ||
                    is_ancestor(o.obj, l.obj) ||
                    is_ancestor(l.obj, o.obj) || !_lv_area_intersect(&common, &l.box, &o.seen) ||
                    lv_area_get_width(&common) <= 2 || lv_area_get_height(&common) <= 2)
                    continue;
                if (o.order > l.order) {
                    if (!covers(o.obj, common) || masks_all(o.obj, l.obj) || stands_in(o.obj, l, text))
                        continue;
                    add(lv_layout_fault_kind::covered, l.obj, common, flat(text), lv_area_get_width(&common));
                    break;
                }
                // A control's face drawn first: text laid wholly on it is its caption; text that
                // runs over its edge lies on two things at once, unless it sits on an opaque panel
                // of its own laid over the control (a tag over a corner): the text lies on that.
                if (!lv_obj_has_flag(o.obj, LV_OBJ_FLAG_CLICKABLE) || _lv_area_is_in(&l.box, &o.obj->coords, 0) ||
                    !covers(o.obj, common) || on_panel_over(o.obj, l.obj))
                    continue;
                faults.push_back({lv_layout_fault_kind::over, l.obj, common, flat(text),
                                  where_of(l.obj) + " / " + first_text(o.obj), lv_area_get_width(&common)});
                break;
            }
        }
    }

    // A mask over the whole of the object it sits in (a disabled or busy overlay) lies over
    // everything there on purpose.
    static bool masks_all(const lv_obj_t* mask, const lv_obj_t* under) {
        const lv_obj_t* p = mask->parent;
        return p && is_ancestor(p, under) && mask->coords.x1 <= p->coords.x1 && mask->coords.y1 <= p->coords.y1 &&
               mask->coords.x2 >= p->coords.x2 && mask->coords.y2 >= p->coords.y2;
    }

    // A label, or a field with its own text, laid over the whole text to show it again (a value
    // with its unit added, the edit field of a choice showing the chosen item) stands in for it
    // on purpose: only its text is seen.
    static bool stands_in(const lv_obj_t* over, const DrawnLabel& l, const char* text) {
        return _lv_area_is_in(&l.box, &over->coords, 0) && first_text(over).rfind(flat(text), 0) == 0;
    }

    void add(lv_layout_fault_kind kind, const lv_obj_t* obj, const lv_area_t& box, std::string text,
             lv_coord_t by) {
        faults.push_back({kind, obj, box, std::move(text), where_of(obj), by});
    }

    // reach: the part of the screen that the scrolling lists around obj show (see scrolled_view).
    // seen: the part of the label the objects around it leave visible.
    void label(const lv_obj_t* obj, const lv_area_t& reach, const lv_area_t& seen) {
        const char* text = lv_label_get_text(obj);
        if (!text || !*text)
            return;
        // A roller's column of options is longer than its box on purpose: the roller turns it.
        if (obj->parent && lv_obj_check_type(obj->parent, &lv_roller_class))
            return;
        const lv_label_long_mode_t mode = lv_label_get_long_mode(obj);
        if (mode == LV_LABEL_LONG_SCROLL || mode == LV_LABEL_LONG_SCROLL_CIRCULAR) {
            // Scrolls its text through on purpose, over the whole of its box.
            lv_area_t content, shows;
            lv_obj_get_content_coords(obj, &content);
            if (scrolls_cut(obj, content)) {
                if (_lv_area_intersect(&shows, &content, &seen)) {
                    drawn_labels.push_back({obj, shows, window_of(obj), true, order});
                    add(lv_layout_fault_kind::scrolls, obj, shows, flat(text), 0);
                }
                return;
            }
            // A text that fits stands still where its alignment puts it.
        }
        const lv_font_t* font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
        if (!font)
            return;
        lv_area_t content;
        lv_obj_get_content_coords(obj, &content);
        const lv_coord_t cw = lv_area_get_width(&content);
        const lv_coord_t ch = lv_area_get_height(&content);
        const auto* l = reinterpret_cast<const lv_label_t*>(obj);
        lv_text_flag_t flag = l->recolor ? LV_TEXT_FLAG_RECOLOR : LV_TEXT_FLAG_NONE;
        const bool wraps = (mode == LV_LABEL_LONG_WRAP || mode == LV_LABEL_LONG_DOT) && !l->expand;
        if (!wraps)
            flag |= LV_TEXT_FLAG_EXPAND;
        lv_point_t size;
        lv_txt_get_size(&size, text, font, lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN),
                        lv_obj_get_style_text_line_space(obj, LV_PART_MAIN), wraps ? cw : LV_COORD_MAX, flag);
        if (wraps)
            size.x = wrapped_width_shown(text, font, lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN), cw, flag);
        lv_area_t box = content;
        const lv_text_align_t align = lv_obj_get_style_text_align(obj, LV_PART_MAIN);
        if (align == LV_TEXT_ALIGN_CENTER)
            box.x1 = content.x1 + (cw - size.x) / 2;
        else if (align == LV_TEXT_ALIGN_RIGHT)
            box.x1 = content.x2 + 1 - size.x;
        box.x2 = box.x1 + size.x - 1;
        box.y2 = box.y1 + size.y - 1;
        const int lost = std::max(size.x - cw, size.y - ch);
        if (lost > 0) {
            add(mode == LV_LABEL_LONG_DOT ? lv_layout_fault_kind::dots : lv_layout_fault_kind::cut, obj, box,
                flat(text), static_cast<lv_coord_t>(lost));
        }
        // What of the text the label draws, against every enclosing object (each clips its children).
        lv_area_t drawn, in_label, shows;
        if (!_lv_area_intersect(&in_label, &box, &obj->coords) || !_lv_area_intersect(&drawn, &in_label, &reach))
            return;
        if (_lv_area_intersect(&shows, &drawn, &seen))
            drawn_labels.push_back({obj, shows, window_of(obj), false, order});
        for (const lv_obj_t* p = obj->parent; p; p = p->parent) {
            const lv_coord_t by = overhang(drawn, p->coords);
            if (by > 0) {
                add(lv_layout_fault_kind::clipped, obj, drawn, flat(text), by);
                break;
            }
        }
    }

    // clip: what the enclosing objects leave visible. An object wholly outside it (a tab page
    // or list entry scrolled away) is not seen, so nothing in it is a fault.
    // A picture that carries a text (a button) and is smaller than its object: the toolkit
    // repeats it over the object, so the button shows a seam and a second piece of picture.
    void picture(const lv_obj_t* obj, const lv_area_t& whole) {
        const auto* img = reinterpret_cast<const lv_img_t*>(obj);
        if (!img->src || img->src_type == LV_IMG_SRC_SYMBOL || img->angle != 0 || img->w <= 0 || img->h <= 0)
            return;
        std::string text;
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj) && text.empty(); ++i) {
            const lv_obj_t* c = lv_obj_get_child(obj, static_cast<int32_t>(i));
            if (shown(c) && lv_obj_check_type(c, &lv_label_class))
                text = first_text(c);
        }
        if (text.empty())
            return;
        lv_area_t content;
        lv_obj_get_content_coords(obj, &content);
        const int extra = std::max(lv_area_get_width(&content) - img->w, lv_area_get_height(&content) - img->h);
        if (extra > 2)
            add(lv_layout_fault_kind::repeated, obj, whole, text, static_cast<lv_coord_t>(extra));
    }

    // reach: see label().
    void walk(const lv_obj_t* obj, const lv_area_t& clip, const lv_area_t& reach, bool parent_on_screen) {
        lv_area_t seen, whole;
        if (!shown(obj) || !_lv_area_intersect(&seen, &obj->coords, &clip) ||
            !_lv_area_intersect(&whole, &obj->coords, &reach))
            return;
        bool on_screen = parent_on_screen;
        if (parent_on_screen) {
            const lv_coord_t by = overhang(whole, screen);
            if (by > 0) {
                add(lv_layout_fault_kind::offscreen, obj, obj->coords, first_text(obj), by);
                on_screen = false;  // its children go with it: report the outermost only
            }
        }
        ++order;
        if (lv_obj_check_type(obj, &lv_img_class))
            picture(obj, whole);
        if (lv_obj_check_type(obj, &lv_label_class))
            label(obj, reach, seen);
        else if (on_screen && lv_obj_has_flag(obj, LV_OBJ_FLAG_CLICKABLE) && obj->parent && obj->parent->parent) {
            // A control cut by the objects it sits in.
            const lv_coord_t by = overhang(whole, clip);
            if (by > 2)
                add(lv_layout_fault_kind::clipped, obj, seen, first_text(obj), by);
        }
        lv_area_t visible;
        if (obj->parent && _lv_area_intersect(&visible, &seen, &reach))
            drawn_objects.push_back({obj, visible, window_of(obj), order});
        const lv_area_t inner = scrolled_view(reach, obj);
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i)
            walk(lv_obj_get_child(obj, static_cast<int32_t>(i)), seen, inner, on_screen);
    }
};

} // namespace

std::string lv_layout_first_text(const lv_obj_t* obj) { return first_text(obj); }

const char* lv_layout_fault_name(lv_layout_fault_kind kind) {
    switch (kind) {
    case lv_layout_fault_kind::cut:
        return "cut";
    case lv_layout_fault_kind::dots:
        return "dots";
    case lv_layout_fault_kind::clipped:
        return "clipped";
    case lv_layout_fault_kind::covered:
        return "covered";
    case lv_layout_fault_kind::offscreen:
        return "offscreen";
    case lv_layout_fault_kind::repeated:
        return "repeated";
    case lv_layout_fault_kind::overlap:
        return "overlap";
    case lv_layout_fault_kind::over:
        return "over";
    case lv_layout_fault_kind::scrolls:
        return "scrolls";
    }
    return "?";
}

std::vector<lv_layout_fault_t> lv_layout_check(const lv_obj_t* root, const lv_area_t& screen) {
    Checker c{screen, {}, root, {}, {}, 0};
    if (root) {
        c.walk(root, screen, {LV_COORD_MIN, LV_COORD_MIN, LV_COORD_MAX, LV_COORD_MAX}, true);
        c.covers_and_overs();
        c.overlaps();
    }
    return std::move(c.faults);
}

std::string lv_layout_fault_line(const lv_layout_fault_t& f) {
    return std::string(lv_layout_fault_name(f.kind)) + "\t" + std::to_string(f.by) + "\t" +
           std::to_string(f.box.x1) + "," + std::to_string(f.box.y1) + "," + std::to_string(f.box.x2) + "," +
           std::to_string(f.box.y2) + "\t" + f.text + "\t" + f.where;
}
