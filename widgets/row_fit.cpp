#include "widgets/row_fit.h"

#include <algorithm>
#include <map>
#include <vector>

#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj.h"
#include "data/lvgl_interface/kel_widget_title.h"

namespace {
// The smallest space between two controls of a row, and between a caption's text and its field.
constexpr lv_coord_t kControlGap = 10, kCaptionGap = 8;
constexpr lv_coord_t kRowSlack = 8;

kel_obj* wrapper_of(lv_obj_t* o) {
    const auto* back = static_cast<const kel_obj_backref*>(lv_obj_get_user_data(o));
    return back ? back->owner : nullptr;
}

// The right edge of what a control draws, in page coordinates (its children may reach past
// its own box).
lv_coord_t right_of(lv_obj_t* o) {
    lv_coord_t r = lv_obj_get_x2(o);
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(o); ++i) {
        lv_obj_t* c = lv_obj_get_child(o, static_cast<int32_t>(i));
        if (!lv_obj_has_flag(c, LV_OBJ_FLAG_HIDDEN))
            r = std::max<lv_coord_t>(r, static_cast<lv_coord_t>(lv_obj_get_x(o) + lv_obj_get_x2(c)));
    }
    return r;
}

// A caption left of its field (the field at x 100): the field moved to just after the caption's
// text. How many pixels that frees.
lv_coord_t narrow_caption(lv_obj_t* o) {
    auto* w = dynamic_cast<kel_widget_title*>(wrapper_of(o));
    kel_label* t = w ? w->get_title_label() : nullptr;
    if (!t || !t->obj)
        return 0;
    const lv_coord_t field_x = static_cast<lv_coord_t>(t->get_text_width() + kCaptionGap);
    lv_coord_t freed = 0;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(o); ++i) {
        lv_obj_t* c = lv_obj_get_child(o, static_cast<int32_t>(i));
        if (c == t->obj || lv_obj_get_x(c) <= field_x || lv_obj_get_y(c) > lv_obj_get_height(t->obj))
            continue;
        freed = std::max<lv_coord_t>(freed, static_cast<lv_coord_t>(lv_obj_get_x(c) - field_x));
        lv_obj_set_x(c, field_x);
    }
    if (freed > 0)
        lv_obj_set_width(t->obj, static_cast<lv_coord_t>(field_x - 2));
    return freed;
}
} // namespace

namespace {
void fit_rows_in(lv_obj_t* obj, lv_coord_t page_right, int depth);
} // namespace

void fit_control_rows(lv_obj_t* obj, lv_coord_t page_right) {
    if (!obj)
        return;
    fit_rows_in(obj, page_right, 0);
    place_free_pictures(obj, page_right);
}

namespace {
void fit_rows_in(lv_obj_t* obj, lv_coord_t page_right, int depth) {
    lv_obj_update_layout(obj);
    // Cells by row (their y) and place (their x); a cell is the controls at one spot.
    // Controls whose tops lie within a few pixels of a row's first one belong to that row (a row
    // placed under controls of different heights is not quite level).
    std::map<lv_coord_t, std::map<lv_coord_t, std::vector<lv_obj_t*>>> rows;
    std::vector<lv_obj_t*> controls;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i) {
        lv_obj_t* c = lv_obj_get_child(obj, static_cast<int32_t>(i));
        if (dynamic_cast<kel_widget_title*>(wrapper_of(c)))
            controls.push_back(c);
    }
    std::sort(controls.begin(), controls.end(),
              [](lv_obj_t* a, lv_obj_t* b) { return lv_obj_get_y(a) < lv_obj_get_y(b); });
    lv_coord_t row_y = 0;
    bool first = true;
    for (lv_obj_t* c : controls) {
        if (first || lv_obj_get_y(c) > row_y + kRowSlack) {
            row_y = lv_obj_get_y(c);
            first = false;
        }
        rows[row_y][lv_obj_get_x(c)].push_back(c);
    }
    for (auto& [y, cells] : rows) {
        (void)y;
        std::vector<std::vector<lv_obj_t*>> row;
        std::vector<lv_coord_t> column_x;
        for (auto& [x, cell] : cells) {
            row.push_back(cell);
            column_x.push_back(x);
        }
        auto cell_right = [](const std::vector<lv_obj_t*>& cell) {
            lv_coord_t r = 0;
            for (lv_obj_t* o : cell)
                r = std::max(r, right_of(o));
            return r;
        };
        auto lay = [&] {
            lv_coord_t prev = cell_right(row[0]);
            for (std::size_t k = 1; k < row.size(); ++k) {
                const lv_coord_t x = std::max<lv_coord_t>(column_x[k], prev + kControlGap);
                for (lv_obj_t* o : row[k])
                    lv_obj_set_x(o, x);
                lv_obj_update_layout(obj);
                prev = cell_right(row[k]);
            }
            return prev;
        };
        bool overlapping = false;
        for (std::size_t k = 1; k < row.size(); ++k)
            overlapping |= lv_obj_get_x(row[k][0]) < cell_right(row[k - 1]) + kControlGap;
        if (!overlapping && cell_right(row.back()) <= page_right)
            continue;
        for (std::size_t k = 0; lay() > page_right && k < row.size(); ++k) {
            for (lv_obj_t* o : row[k])
                narrow_caption(o);
            lv_obj_update_layout(obj);
        }
        // Still past the edge: the row gives up its columns' starts and closes up from the
        // right, each control a gap before the next.
        if (cell_right(row.back()) <= page_right)
            continue;
        lv_coord_t limit = page_right;
        for (std::size_t k = row.size(); k-- > 0;) {
            const lv_coord_t x = lv_obj_get_x(row[k][0]);
            const lv_coord_t w = static_cast<lv_coord_t>(cell_right(row[k]) - x);
            // Never onto the control on its left: a row that cannot fit keeps its overrun.
            const lv_coord_t floor = k > 0 ? static_cast<lv_coord_t>(cell_right(row[k - 1]) + kControlGap) : kControlGap;
            const lv_coord_t nx = std::max<lv_coord_t>(std::min<lv_coord_t>(x, limit - w), floor);
            for (lv_obj_t* o : row[k])
                lv_obj_set_x(o, nx);
            lv_obj_update_layout(obj);
            limit = static_cast<lv_coord_t>(nx - kControlGap);
        }
    }
    // Rows laid out inside a panel of the page (a band behind a group of rows).
    if (depth >= 2)
        return;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i) {
        lv_obj_t* c = lv_obj_get_child(obj, static_cast<int32_t>(i));
        if (!dynamic_cast<kel_widget_title*>(wrapper_of(c)) && lv_obj_get_child_cnt(c) > 1)
            fit_rows_in(c, static_cast<lv_coord_t>(std::min<lv_coord_t>(lv_obj_get_width(c) - 2,
                                                                         page_right - lv_obj_get_x(c))),
                        depth + 1);
    }
}
} // namespace

void place_free_pictures(lv_obj_t* obj, lv_coord_t page_right) {
    if (!obj)
        return;
    // Controls: every child with a caption, and any other clickable child but the pictures and
    // the bands behind rows (as wide as half the page or more). Hidden ones count: a condition
    // shows them.
    const lv_coord_t page_w = static_cast<lv_coord_t>(page_right + 12);
    std::vector<lv_area_t> controls;
    std::vector<lv_obj_t*> pictures;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i) {
        lv_obj_t* c = lv_obj_get_child(obj, static_cast<int32_t>(i));
        kel_obj* w = wrapper_of(c);
        const bool picture = lv_obj_check_type(c, &lv_img_class) && lv_obj_get_child_cnt(c) == 0 &&
                             !dynamic_cast<kel_widget_title*>(w);
        if (picture && lv_obj_get_width(c) >= page_w / 2)
            continue; // a band
        if (picture) {
            pictures.push_back(c);
            continue;
        }
        lv_area_t a{lv_obj_get_x(c), lv_obj_get_y(c), right_of(c), lv_obj_get_y2(c)};
        controls.push_back(a);
    }
    auto free_at = [&](lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h) {
        const lv_area_t a{static_cast<lv_coord_t>(x - kControlGap / 2), y,
                          static_cast<lv_coord_t>(x + w - 1 + kControlGap / 2), static_cast<lv_coord_t>(y + h - 1)};
        for (const lv_area_t& c : controls)
            if (a.x1 <= c.x2 && c.x1 <= a.x2 && a.y1 <= c.y2 && c.y1 <= a.y2)
                return false;
        return true;
    };
    for (lv_obj_t* p : pictures) {
        const lv_coord_t x0 = lv_obj_get_x(p), y0 = lv_obj_get_y(p);
        const lv_coord_t w = lv_obj_get_width(p), h = lv_obj_get_height(p);
        if (free_at(x0, y0, w, h))
            continue;
        // The nearest free place at its height, else lower down (the page scrolls).
        bool placed = false;
        for (lv_coord_t y = y0; !placed && y < y0 + 400; y = static_cast<lv_coord_t>(y + 10))
            for (lv_coord_t d = 0; !placed && d < page_w; d = static_cast<lv_coord_t>(d + 5))
                for (lv_coord_t x : {static_cast<lv_coord_t>(x0 - d), static_cast<lv_coord_t>(x0 + d)})
                    if (x >= 10 && x + w <= page_right && free_at(x, y, w, h)) {
                        lv_obj_set_pos(p, x, y);
                        placed = true;
                        break;
                    }
        controls.push_back({lv_obj_get_x(p), lv_obj_get_y(p), static_cast<lv_coord_t>(lv_obj_get_x(p) + w - 1),
                            static_cast<lv_coord_t>(lv_obj_get_y(p) + h - 1)});
    }
}

