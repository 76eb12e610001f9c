// Scrolling by pointer: finding what to scroll, dragging, throwing and snapping.
#include "toolkit/lv_disp.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_private.h"
#include "toolkit/lv_obj_scroll.h"
#include "toolkit/lv_obj_style.h"

namespace {
constexpr lv_coord_t kElasticSlowness = 4;

// One axis of a scrollable object, so the snap arithmetic is written once for x and y.
struct SnapAxis {
    const lv_obj_t* obj;
    bool ver;
    lv_coord_t pad_start;
    lv_coord_t pad_end;

    SnapAxis(const lv_obj_t* o, bool vertical)
        : obj(o), ver(vertical),
          pad_start(vertical ? lv_obj_get_style_pad_top(o, LV_PART_MAIN) : lv_obj_get_style_pad_left(o, LV_PART_MAIN)),
          pad_end(vertical ? lv_obj_get_style_pad_bottom(o, LV_PART_MAIN)
                           : lv_obj_get_style_pad_right(o, LV_PART_MAIN)) {}

    static lv_scroll_snap_t snap_of(const lv_obj_t* o, bool vertical) {
        return vertical ? lv_obj_get_scroll_snap_y(o) : lv_obj_get_scroll_snap_x(o);
    }
    lv_coord_t lo(const lv_area_t& a) const { return ver ? a.y1 : a.x1; }
    lv_coord_t hi(const lv_area_t& a) const { return ver ? a.y2 : a.x2; }
    lv_coord_t len(const lv_area_t& a) const { return ver ? lv_area_get_height(&a) : lv_area_get_width(&a); }

    // The point of `obj` that `align` lines an item up with.
    int32_t target(lv_scroll_snap_t align) const {
        switch (align) {
        case LV_SCROLL_SNAP_START:
            return lo(obj->coords) + pad_start;
        case LV_SCROLL_SNAP_END:
            return hi(obj->coords) - pad_end;
        case LV_SCROLL_SNAP_CENTER:
            return lo(obj->coords) + pad_start + (len(obj->coords) - pad_start - pad_end) / 2;
        default:
            return 0;
        }
    }
    // The point of an item that `align` lines up.
    int32_t point(const lv_area_t& item, lv_scroll_snap_t align) const {
        switch (align) {
        case LV_SCROLL_SNAP_START:
            return lo(item);
        case LV_SCROLL_SNAP_END:
            return hi(item);
        case LV_SCROLL_SNAP_CENTER:
            return lo(item) + len(item) / 2;
        default:
            return 0;
        }
    }
};

lv_coord_t find_snap_point(const lv_obj_t* obj, bool ver, lv_coord_t min, lv_coord_t max, lv_coord_t ofs) {
    lv_scroll_snap_t align = SnapAxis::snap_of(obj, ver);
    if (align == LV_SCROLL_SNAP_NONE)
        return 0;
    SnapAxis axis(obj, ver);
    int32_t dist = LV_COORD_MAX;
    for (lv_obj_t* child : obj->spec_attr->children) {
        if (lv_obj_has_flag_any(child, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))
            continue;
        if (!lv_obj_has_flag(child, LV_OBJ_FLAG_SNAPPABLE))
            continue;
        int32_t child_point = axis.point(child->coords, align) + ofs;
        if (child_point >= min && child_point <= max) {
            int32_t d = child_point - axis.target(align);
            if (LV_ABS(d) < LV_ABS(dist))
                dist = d;
        }
    }
    return dist == LV_COORD_MAX ? 0 : (lv_coord_t)-dist;
}

// One scroll moves at most to the neighbouring snap point on either side of the object's own.
void snap_scroll_limits(const lv_obj_t* obj, bool ver, lv_coord_t* lo_limit, lv_coord_t* hi_limit) {
    SnapAxis axis(obj, ver);
    lv_coord_t edge;
    switch (SnapAxis::snap_of(obj, ver)) {
    case LV_SCROLL_SNAP_START:
        edge = axis.lo(obj->coords);
        *lo_limit = find_snap_point(obj, ver, (lv_coord_t)(edge + 1), LV_COORD_MAX, 0);
        *hi_limit = find_snap_point(obj, ver, LV_COORD_MIN, (lv_coord_t)(edge - 1), 0);
        break;
    case LV_SCROLL_SNAP_END:
        edge = axis.hi(obj->coords);
        *lo_limit = find_snap_point(obj, ver, edge, LV_COORD_MAX, 0);
        *hi_limit = find_snap_point(obj, ver, LV_COORD_MIN, edge, 0);
        break;
    case LV_SCROLL_SNAP_CENTER:
        edge = (lv_coord_t)(axis.lo(obj->coords) + axis.len(obj->coords) / 2);
        *lo_limit = find_snap_point(obj, ver, (lv_coord_t)(edge + 1), LV_COORD_MAX, 0);
        *hi_limit = find_snap_point(obj, ver, LV_COORD_MIN, (lv_coord_t)(edge - 1), 0);
        break;
    default:
        *lo_limit = LV_COORD_MIN;
        *hi_limit = LV_COORD_MAX;
        break;
    }
}

lv_obj_t* find_scroll_obj(_lv_indev_proc_t* proc) {
    auto& p = proc->types.pointer;
    lv_obj_t* obj_candidate = nullptr;
    lv_dir_t dir_candidate = LV_DIR_NONE;
    lv_coord_t scroll_limit = lv_indev_get_act()->driver->scroll_limit;
    // Walk up from the pressed object: the first object that can really scroll the way the
    // pointer moves wins; otherwise the deepest one scrollable on that axis (elastic effect).
    lv_obj_t* obj_act = p.act_obj;
    while (obj_act) {
        if (!lv_obj_has_flag(obj_act, LV_OBJ_FLAG_SCROLLABLE)) {
            if (!lv_obj_has_flag(obj_act, LV_OBJ_FLAG_SCROLL_CHAIN))
                break;
            obj_act = obj_act->parent;
            continue;
        }
        bool hor_en = false, ver_en = false;
        if (LV_ABS(p.scroll_sum.x) > LV_ABS(p.scroll_sum.y))
            hor_en = true;
        else
            ver_en = true;
        bool up_en = ver_en, down_en = ver_en, left_en = hor_en, right_en = hor_en;
        lv_dir_t scroll_dir = lv_obj_get_scroll_dir(obj_act);
        if ((scroll_dir & LV_DIR_LEFT) == 0)
            left_en = false;
        if ((scroll_dir & LV_DIR_RIGHT) == 0)
            right_en = false;
        if ((scroll_dir & LV_DIR_TOP) == 0)
            up_en = false;
        if ((scroll_dir & LV_DIR_BOTTOM) == 0)
            down_en = false;
        lv_coord_t st = lv_obj_get_scroll_top(obj_act);
        lv_coord_t sb = lv_obj_get_scroll_bottom(obj_act);
        lv_coord_t sl = lv_obj_get_scroll_left(obj_act);
        lv_coord_t sr = lv_obj_get_scroll_right(obj_act);
        if ((st > 0 || sb > 0) &&
            ((up_en && p.scroll_sum.y >= scroll_limit) || (down_en && p.scroll_sum.y <= -scroll_limit))) {
            obj_candidate = obj_act;
            dir_candidate = LV_DIR_VER;
        }
        if ((sl > 0 || sr > 0) &&
            ((left_en && p.scroll_sum.x >= scroll_limit) || (right_en && p.scroll_sum.x <= -scroll_limit))) {
            obj_candidate = obj_act;
            dir_candidate = LV_DIR_HOR;
        }
        if (st <= 0)
            up_en = false;
        if (sb <= 0)
            down_en = false;
        if (sl <= 0)
            left_en = false;
        if (sr <= 0)
            right_en = false;
        if ((left_en && p.scroll_sum.x >= scroll_limit) || (right_en && p.scroll_sum.x <= -scroll_limit) ||
            (up_en && p.scroll_sum.y >= scroll_limit) || (down_en && p.scroll_sum.y <= -scroll_limit)) {
            obj_candidate = obj_act;
            dir_candidate = hor_en ? LV_DIR_HOR : LV_DIR_VER;
            break;
        }
        if (!lv_obj_has_flag(obj_act, LV_OBJ_FLAG_SCROLL_CHAIN))
            break;
        obj_act = obj_act->parent;
    }
    if (obj_candidate) {
        p.scroll_dir = dir_candidate;
        p.scroll_sum = {0, 0};
    }
    return obj_candidate;
}

void init_scroll_limits(_lv_indev_proc_t* proc) {
    auto& p = proc->types.pointer;
    lv_obj_t* obj = p.scroll_obj;
    if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLL_ONE)) {
        lv_area_set(&p.scroll_area, LV_COORD_MIN, LV_COORD_MIN, LV_COORD_MAX, LV_COORD_MAX);
    } else {
        snap_scroll_limits(obj, true, &p.scroll_area.y1, &p.scroll_area.y2);
        snap_scroll_limits(obj, false, &p.scroll_area.x1, &p.scroll_area.x2);
    }
    // At the ends scrolling goes on; the snap brings it back.
    if (p.scroll_area.x1 == 0)
        p.scroll_area.x1 = LV_COORD_MIN;
    if (p.scroll_area.x2 == 0)
        p.scroll_area.x2 = LV_COORD_MAX;
    if (p.scroll_area.y1 == 0)
        p.scroll_area.y1 = LV_COORD_MIN;
    if (p.scroll_area.y2 == 0)
        p.scroll_area.y2 = LV_COORD_MAX;
}

void scroll_limit_diff(_lv_indev_proc_t* proc, lv_coord_t* diff_x, lv_coord_t* diff_y) {
    auto& p = proc->types.pointer;
    if (diff_y) {
        if (p.scroll_sum.y + *diff_y < p.scroll_area.y1)
            *diff_y = (lv_coord_t)(p.scroll_area.y1 - p.scroll_sum.y);
        if (p.scroll_sum.y + *diff_y > p.scroll_area.y2)
            *diff_y = (lv_coord_t)(p.scroll_area.y2 - p.scroll_sum.y);
    }
    if (diff_x) {
        if (p.scroll_sum.x + *diff_x < p.scroll_area.x1)
            *diff_x = (lv_coord_t)(p.scroll_area.x1 - p.scroll_sum.x);
        if (p.scroll_sum.x + *diff_x > p.scroll_area.x2)
            *diff_x = (lv_coord_t)(p.scroll_area.x2 - p.scroll_sum.x);
    }
}

lv_coord_t elastic_diff(lv_obj_t* scroll_obj, lv_obj_t* act_obj, lv_coord_t diff, lv_coord_t scroll_start,
                        lv_coord_t scroll_end, lv_dir_t dir) {
    if (lv_obj_has_flag(scroll_obj, LV_OBJ_FLAG_SCROLL_ELASTIC)) {
        // With snapping the first and last items are scrolled in naturally: no slowing there.
        bool ver = dir != LV_DIR_HOR;
        lv_scroll_snap_t snap = SnapAxis::snap_of(scroll_obj, ver);
        int32_t snap_point = 0, act_point = 0;
        if (act_obj) {
            SnapAxis axis(scroll_obj, ver);
            snap_point = axis.target(snap);
            act_point = axis.point(act_obj->coords, snap);
        }
        if (scroll_end < 0) {
            if (snap != LV_SCROLL_SNAP_NONE && act_point > snap_point)
                return diff;
            if (diff < 0)
                diff = (lv_coord_t)(diff - kElasticSlowness / 2);
            if (diff > 0)
                diff = (lv_coord_t)(diff + kElasticSlowness / 2);
            return (lv_coord_t)(diff / kElasticSlowness);
        } else if (scroll_start < 0) {
            if (snap != LV_SCROLL_SNAP_NONE && act_point < snap_point)
                return diff;
            if (diff < 0)
                diff = (lv_coord_t)(diff - kElasticSlowness / 2);
            if (diff > 0)
                diff = (lv_coord_t)(diff + kElasticSlowness / 2);
            return (lv_coord_t)(diff / kElasticSlowness);
        }
    } else {
        // Without elasticity the content stops at its edges.
        if (scroll_end + diff < 0)
            diff = (lv_coord_t)-scroll_end;
        if (scroll_start - diff < 0)
            diff = scroll_start;
    }
    return diff;
}

lv_coord_t throw_predict(_lv_indev_proc_t* proc, bool hor) {
    lv_coord_t v = hor ? proc->types.pointer.scroll_throw_vect.x : proc->types.pointer.scroll_throw_vect.y;
    int32_t move = 0;
    lv_indev_t* indev = lv_indev_get_act();
    uint8_t scroll_throw = indev ? indev->driver->scroll_throw : LV_INDEV_DEF_SCROLL_THROW;
    while (v) {
        move += v;
        v = (lv_coord_t)(v * (100 - scroll_throw) / 100);
    }
    return (lv_coord_t)move;
}
} // namespace

void _lv_indev_scroll_handler(_lv_indev_proc_t* proc) {
    auto& p = proc->types.pointer;
    lv_obj_t* scroll_obj = p.scroll_obj;
    if (scroll_obj == nullptr) {
        p.scroll_sum.x = (lv_coord_t)(p.scroll_sum.x + p.vect.x);
        p.scroll_sum.y = (lv_coord_t)(p.scroll_sum.y + p.vect.y);
        scroll_obj = find_scroll_obj(proc);
        if (scroll_obj == nullptr)
            return;
        p.scroll_obj = scroll_obj;
        init_scroll_limits(proc);
        lv_event_send(scroll_obj, LV_EVENT_SCROLL_BEGIN, nullptr);
        if (proc->reset_query)
            return;
    }
    if (p.vect.x != 0 || p.vect.y != 0) {
        lv_coord_t diff_x = 0, diff_y = 0;
        if (p.scroll_dir == LV_DIR_HOR) {
            lv_coord_t sr = lv_obj_get_scroll_right(scroll_obj);
            lv_coord_t sl = lv_obj_get_scroll_left(scroll_obj);
            diff_x = elastic_diff(scroll_obj, p.act_obj, p.vect.x, sl, sr, LV_DIR_HOR);
        } else {
            lv_coord_t st = lv_obj_get_scroll_top(scroll_obj);
            lv_coord_t sb = lv_obj_get_scroll_bottom(scroll_obj);
            diff_y = elastic_diff(scroll_obj, p.act_obj, p.vect.y, st, sb, LV_DIR_VER);
        }
        lv_dir_t scroll_dir = lv_obj_get_scroll_dir(scroll_obj);
        if ((scroll_dir & LV_DIR_LEFT) == 0 && diff_x > 0)
            diff_x = 0;
        if ((scroll_dir & LV_DIR_RIGHT) == 0 && diff_x < 0)
            diff_x = 0;
        if ((scroll_dir & LV_DIR_TOP) == 0 && diff_y > 0)
            diff_y = 0;
        if ((scroll_dir & LV_DIR_BOTTOM) == 0 && diff_y < 0)
            diff_y = 0;
        scroll_limit_diff(proc, &diff_x, &diff_y);
        _lv_obj_scroll_by_raw(scroll_obj, diff_x, diff_y);
        if (proc->reset_query)
            return;
        p.scroll_sum.x = (lv_coord_t)(p.scroll_sum.x + diff_x);
        p.scroll_sum.y = (lv_coord_t)(p.scroll_sum.y + diff_y);
    }
}

void _lv_indev_scroll_throw_handler(_lv_indev_proc_t* proc) {
    auto& p = proc->types.pointer;
    lv_obj_t* scroll_obj = p.scroll_obj;
    if (scroll_obj == nullptr)
        return;
    if (p.scroll_dir == LV_DIR_NONE)
        return;
    lv_indev_t* indev = lv_indev_get_act();
    uint8_t scroll_throw = indev ? indev->driver->scroll_throw : LV_INDEV_DEF_SCROLL_THROW;
    if (!lv_obj_has_flag(scroll_obj, LV_OBJ_FLAG_SCROLL_MOMENTUM))
        p.scroll_throw_vect = {0, 0};
    lv_scroll_snap_t align_x = lv_obj_get_scroll_snap_x(scroll_obj);
    lv_scroll_snap_t align_y = lv_obj_get_scroll_snap_y(scroll_obj);
    if (p.scroll_dir == LV_DIR_VER) {
        p.scroll_throw_vect.x = 0;
        if (align_y == LV_SCROLL_SNAP_NONE) {
            p.scroll_throw_vect.y = (lv_coord_t)(p.scroll_throw_vect.y * (100 - scroll_throw) / 100);
            lv_coord_t sb = lv_obj_get_scroll_bottom(scroll_obj);
            lv_coord_t st = lv_obj_get_scroll_top(scroll_obj);
            p.scroll_throw_vect.y =
                elastic_diff(scroll_obj, nullptr, p.scroll_throw_vect.y, st, sb, LV_DIR_VER);
            _lv_obj_scroll_by_raw(scroll_obj, 0, p.scroll_throw_vect.y);
            if (proc->reset_query)
                return;
        } else {
            lv_coord_t diff_y = throw_predict(proc, false);
            p.scroll_throw_vect.y = 0;
            scroll_limit_diff(proc, nullptr, &diff_y);
            lv_coord_t y = find_snap_point(scroll_obj, true, LV_COORD_MIN, LV_COORD_MAX, diff_y);
            lv_obj_scroll_by(scroll_obj, 0, (lv_coord_t)(diff_y + y), LV_ANIM_ON);
            if (proc->reset_query)
                return;
        }
    } else if (p.scroll_dir == LV_DIR_HOR) {
        p.scroll_throw_vect.y = 0;
        if (align_x == LV_SCROLL_SNAP_NONE) {
            p.scroll_throw_vect.x = (lv_coord_t)(p.scroll_throw_vect.x * (100 - scroll_throw) / 100);
            lv_coord_t sl = lv_obj_get_scroll_left(scroll_obj);
            lv_coord_t sr = lv_obj_get_scroll_right(scroll_obj);
            p.scroll_throw_vect.x =
                elastic_diff(scroll_obj, nullptr, p.scroll_throw_vect.x, sl, sr, LV_DIR_HOR);
            _lv_obj_scroll_by_raw(scroll_obj, p.scroll_throw_vect.x, 0);
            if (proc->reset_query)
                return;
        } else {
            lv_coord_t diff_x = throw_predict(proc, true);
            p.scroll_throw_vect.x = 0;
            scroll_limit_diff(proc, &diff_x, nullptr);
            lv_coord_t x = find_snap_point(scroll_obj, false, LV_COORD_MIN, LV_COORD_MAX, diff_x);
            lv_obj_scroll_by(scroll_obj, (lv_coord_t)(diff_x + x), 0, LV_ANIM_ON);
            if (proc->reset_query)
                return;
        }
    }
    if (p.scroll_throw_vect.x == 0 && p.scroll_throw_vect.y == 0) {
        // Content scrolled in past an edge goes back, unless a snap already placed it.
        if (align_y == LV_SCROLL_SNAP_NONE) {
            lv_coord_t st = lv_obj_get_scroll_top(scroll_obj);
            lv_coord_t sb = lv_obj_get_scroll_bottom(scroll_obj);
            if (st < 0)
                lv_obj_scroll_by(scroll_obj, 0, st, LV_ANIM_ON);
            else if (sb < 0)
                lv_obj_scroll_by(scroll_obj, 0, (lv_coord_t)-sb, LV_ANIM_ON);
            if (proc->reset_query)
                return;
        }
        if (align_x == LV_SCROLL_SNAP_NONE) {
            lv_coord_t sl = lv_obj_get_scroll_left(scroll_obj);
            lv_coord_t sr = lv_obj_get_scroll_right(scroll_obj);
            if (sl < 0)
                lv_obj_scroll_by(scroll_obj, sl, 0, LV_ANIM_ON);
            else if (sr < 0)
                lv_obj_scroll_by(scroll_obj, (lv_coord_t)-sr, 0, LV_ANIM_ON);
            if (proc->reset_query)
                return;
        }
        lv_event_send(scroll_obj, LV_EVENT_SCROLL_END, lv_indev_get_act());
        if (proc->reset_query)
            return;
        p.scroll_dir = LV_DIR_NONE;
        p.scroll_obj = nullptr;
    }
}

lv_coord_t lv_indev_scroll_throw_predict(lv_indev_t* indev, lv_dir_t dir) {
    if (!indev)
        return 0;
    return throw_predict(&indev->proc, dir == LV_DIR_HOR);
}
