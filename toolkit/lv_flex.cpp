#include "toolkit/lv_flex.h"

#include <vector>

#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_private.h"
#include "toolkit/lv_obj_scroll.h"
#include "toolkit/lv_obj_style.h"

namespace {
struct Track {
    size_t first = 0; // index into the item list
    size_t count = 0;
    int32_t main_fixed = 0; // sizes of the items that do not grow, plus the gaps
    int32_t cross_size = 0;
    uint32_t grow_sum = 0;
};

struct Flex {
    bool row;
    bool wrap;
    bool rev;
    lv_flex_align_t main_place;
    lv_flex_align_t cross_place;
    lv_flex_align_t track_place;
};

int32_t main_size(const Flex& f, const lv_obj_t* o) {
    return f.row ? lv_obj_get_width(o) : lv_obj_get_height(o);
}
int32_t cross_size(const Flex& f, const lv_obj_t* o) {
    return f.row ? lv_obj_get_height(o) : lv_obj_get_width(o);
}

// Start offset and extra gap for placing items of total size `content` in `max`.
void place_content(lv_flex_align_t place, int32_t max, int32_t content, int32_t n, int32_t* start,
                   int32_t* gap) {
    if (n <= 1 && (place == LV_FLEX_ALIGN_SPACE_AROUND || place == LV_FLEX_ALIGN_SPACE_BETWEEN ||
                   place == LV_FLEX_ALIGN_SPACE_EVENLY))
        place = LV_FLEX_ALIGN_CENTER;
    *start = 0;
    *gap = 0;
    switch (place) {
    case LV_FLEX_ALIGN_CENTER:
        *start = (max - content) / 2;
        break;
    case LV_FLEX_ALIGN_END:
        *start = max - content;
        break;
    case LV_FLEX_ALIGN_SPACE_BETWEEN:
        *gap = (max - content) / (n - 1);
        break;
    case LV_FLEX_ALIGN_SPACE_AROUND:
        *gap = (max - content) / n;
        *start = *gap / 2;
        break;
    case LV_FLEX_ALIGN_SPACE_EVENLY:
        *gap = (max - content) / (n + 1);
        *start = *gap;
        break;
    default:
        break;
    }
}

// Sets an item's main size from the layout (grown items).
void set_main_size(const Flex& f, lv_obj_t* item, int32_t s) {
    if (f.row)
        item->w_layout = 1;
    else
        item->h_layout = 1;
    if (main_size(f, item) == s)
        return;
    lv_obj_invalidate(item);
    lv_area_t old = item->coords;
    if (f.row)
        item->coords.x2 = (lv_coord_t)(item->coords.x1 + s - 1);
    else
        item->coords.y2 = (lv_coord_t)(item->coords.y1 + s - 1);
    lv_event_send(item, LV_EVENT_SIZE_CHANGED, &old);
    if (lv_obj_is_valid(item))
        lv_obj_invalidate(item);
}

void move_item(lv_obj_t* item, int32_t x, int32_t y) {
    lv_coord_t dx = (lv_coord_t)(x - item->coords.x1), dy = (lv_coord_t)(y - item->coords.y1);
    if (dx == 0 && dy == 0)
        return;
    lv_obj_invalidate(item);
    lv_area_move(&item->coords, dx, dy);
    lv_obj_move_children_by(item, dx, dy, false);
    lv_obj_invalidate(item);
}
} // namespace

void lv_obj_set_flex_flow(lv_obj_t* obj, lv_flex_flow_t flow) {
    lv_obj_set_style_flex_flow(obj, flow, 0);
    lv_obj_set_style_layout(obj, LV_LAYOUT_FLEX, 0);
}

void lv_obj_set_flex_align(lv_obj_t* obj, lv_flex_align_t main_place, lv_flex_align_t cross_place,
                           lv_flex_align_t track_place) {
    lv_obj_set_style_flex_main_place(obj, main_place, 0);
    lv_obj_set_style_flex_cross_place(obj, cross_place, 0);
    lv_obj_set_style_flex_track_place(obj, track_place, 0);
    lv_obj_set_style_layout(obj, LV_LAYOUT_FLEX, 0);
}

void lv_obj_set_flex_grow(lv_obj_t* obj, uint8_t grow) {
    lv_obj_set_style_flex_grow(obj, grow, 0);
    if (obj->parent)
        lv_obj_mark_layout_as_dirty(obj->parent);
}

void lv_style_set_flex_flow_layout(lv_style_t* style, lv_flex_flow_t flow) {
    lv_style_set_flex_flow(style, flow);
    lv_style_set_layout(style, LV_LAYOUT_FLEX);
}

void _lv_flex_update(lv_obj_t* cont) {
    Flex f;
    lv_flex_flow_t flow = lv_obj_get_style_flex_flow(cont, LV_PART_MAIN);
    f.row = (flow & _LV_FLEX_COLUMN) == 0;
    f.wrap = (flow & _LV_FLEX_WRAP) != 0;
    f.rev = (flow & _LV_FLEX_REVERSE) != 0;
    f.main_place = lv_obj_get_style_flex_main_place(cont, LV_PART_MAIN);
    f.cross_place = lv_obj_get_style_flex_cross_place(cont, LV_PART_MAIN);
    f.track_place = lv_obj_get_style_flex_track_place(cont, LV_PART_MAIN);

    lv_coord_t bw = lv_obj_get_style_border_width(cont, LV_PART_MAIN);
    int32_t pad_left = lv_obj_get_style_pad_left(cont, LV_PART_MAIN) + bw;
    int32_t pad_top = lv_obj_get_style_pad_top(cont, LV_PART_MAIN) + bw;
    int32_t item_gap = f.row ? lv_obj_get_style_pad_column(cont, LV_PART_MAIN)
                             : lv_obj_get_style_pad_row(cont, LV_PART_MAIN);
    int32_t track_gap = f.row ? lv_obj_get_style_pad_row(cont, LV_PART_MAIN)
                              : lv_obj_get_style_pad_column(cont, LV_PART_MAIN);
    lv_coord_t w_set = lv_obj_get_style_width(cont, LV_PART_MAIN);
    lv_coord_t h_set = lv_obj_get_style_height(cont, LV_PART_MAIN);
    bool main_content =
        (f.row ? w_set : h_set) == LV_SIZE_CONTENT && !(f.row ? cont->w_layout : cont->h_layout);
    bool cross_content =
        (f.row ? h_set : w_set) == LV_SIZE_CONTENT && !(f.row ? cont->h_layout : cont->w_layout);
    int32_t max_main = f.row ? lv_obj_get_content_width(cont) : lv_obj_get_content_height(cont);
    int32_t max_cross = f.row ? lv_obj_get_content_height(cont) : lv_obj_get_content_width(cont);
    // A container sized by its content never wraps.
    if (main_content)
        max_main = INT32_MAX / 4;

    std::vector<lv_obj_t*> items;
    const auto& ch = cont->spec_attr->children;
    for (size_t i = 0; i < ch.size(); i++) {
        lv_obj_t* c = ch[f.rev ? ch.size() - 1 - i : i];
        if (lv_obj_has_flag_any(c, LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))
            continue;
        items.push_back(c);
    }

    // Sizes of the items that do not grow come from their own styles.
    for (lv_obj_t* it : items) {
        uint8_t grow = lv_obj_get_style_flex_grow(it, LV_PART_MAIN);
        if (grow == 0) {
            if (f.row)
                it->w_layout = 0;
            else
                it->h_layout = 0;
            lv_obj_refr_size(it);
        }
    }

    std::vector<Track> tracks;
    size_t i = 0;
    while (i < items.size()) {
        Track t;
        t.first = i;
        while (i < items.size()) {
            lv_obj_t* it = items[i];
            if (t.count > 0 && lv_obj_has_flag(it, LV_OBJ_FLAG_FLEX_IN_NEW_TRACK))
                break;
            uint8_t grow = lv_obj_get_style_flex_grow(it, LV_PART_MAIN);
            int32_t s = grow ? 0 : main_size(f, it);
            int32_t gap = t.count > 0 ? item_gap : 0;
            if (f.wrap && t.count > 0 && t.main_fixed + gap + s > max_main)
                break;
            t.main_fixed += gap + s;
            t.grow_sum += grow;
            if (!grow)
                t.cross_size = LV_MAX(t.cross_size, cross_size(f, it));
            t.count++;
            i++;
        }
        tracks.push_back(t);
    }

    // Grown items share the free main space by weight; the rounding rest goes to the last.
    for (Track& t : tracks) {
        if (t.grow_sum == 0)
            continue;
        int32_t free_space = LV_MAX(0, max_main - t.main_fixed);
        int32_t given = 0;
        uint32_t grow_seen = 0;
        for (size_t k = t.first; k < t.first + t.count; k++) {
            lv_obj_t* it = items[k];
            uint8_t grow = lv_obj_get_style_flex_grow(it, LV_PART_MAIN);
            if (!grow)
                continue;
            grow_seen += grow;
            int32_t s = grow_seen == t.grow_sum ? free_space - given
                                                : (int32_t)((int64_t)free_space * grow / t.grow_sum);
            given += s;
            // The cross size may depend on the new main size (content-sized text).
            if (f.row)
                it->h_layout = 0;
            else
                it->w_layout = 0;
            set_main_size(f, it, s);
            if (!lv_obj_is_valid(cont))
                return;
            lv_obj_refr_size(it);
            t.cross_size = LV_MAX(t.cross_size, cross_size(f, it));
        }
        t.main_fixed = max_main; // fully used
    }

    int32_t total_cross = 0;
    for (size_t k = 0; k < tracks.size(); k++)
        total_cross += tracks[k].cross_size + (k ? track_gap : 0);
    int32_t track_start = 0, track_extra = 0;
    if (!cross_content) {
        place_content(f.track_place, max_cross, total_cross, (int32_t)tracks.size(), &track_start,
                      &track_extra);
    }
    if (!f.wrap && tracks.size() == 1 && !cross_content)
        tracks[0].cross_size = LV_MAX(tracks[0].cross_size, max_cross);

    int32_t base_x = cont->coords.x1 + pad_left - lv_obj_get_scroll_x(cont);
    int32_t base_y = cont->coords.y1 + pad_top - lv_obj_get_scroll_y(cont);
    int32_t cross_pos = track_start;
    for (Track& t : tracks) {
        int32_t main_used = 0;
        for (size_t k = t.first; k < t.first + t.count; k++)
            main_used += main_size(f, items[k]) + (k > t.first ? item_gap : 0);
        int32_t main_start = 0, main_extra = 0;
        if (!main_content)
            place_content(f.main_place, max_main, main_used, (int32_t)t.count, &main_start, &main_extra);
        int32_t main_pos = main_start;
        for (size_t k = t.first; k < t.first + t.count; k++) {
            lv_obj_t* it = items[k];
            int32_t cs = cross_size(f, it);
            int32_t cross_ofs = 0;
            if (f.cross_place == LV_FLEX_ALIGN_CENTER)
                cross_ofs = (t.cross_size - cs) / 2;
            else if (f.cross_place == LV_FLEX_ALIGN_END)
                cross_ofs = t.cross_size - cs;
            int32_t tx = lv_obj_get_style_translate_x(it, LV_PART_MAIN);
            int32_t ty = lv_obj_get_style_translate_y(it, LV_PART_MAIN);
            if (f.row)
                move_item(it, base_x + main_pos + tx, base_y + cross_pos + cross_ofs + ty);
            else
                move_item(it, base_x + cross_pos + cross_ofs + tx, base_y + main_pos + ty);
            main_pos += main_size(f, it) + item_gap + main_extra;
        }
        cross_pos += t.cross_size + track_gap + track_extra;
    }

    // A container sized by its content follows what was placed in it.
    if (w_set == LV_SIZE_CONTENT || h_set == LV_SIZE_CONTENT)
        lv_obj_refr_size(cont);
    lv_event_send(cont, LV_EVENT_LAYOUT_CHANGED, nullptr);
}
