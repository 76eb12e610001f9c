// Scrolling by pointer: finding what to scroll, dragging, throwing and snapping.
#include "lv_disp.h"
#include "lv_indev.h"
#include "lv_obj_pos.h"
#include "lv_obj_private.h"
#include "lv_obj_scroll.h"
#include "lv_obj_style.h"

namespace {
constexpr lv_coord_t kElasticSlowness = 4;

lv_coord_t find_snap_point_x(const lv_obj_t* obj, lv_coord_t min, lv_coord_t max, lv_coord_t ofs) {
    lv_scroll_snap_t align = lv_obj_get_scroll_snap_x(obj);
    if (align == LV_SCROLL_SNAP_NONE)
        return 0;
    int32_t dist = LV_COORD_MAX;
    lv_coord_t pad_left = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    lv_coord_t pad_right = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    for (lv_obj_t* child : obj->spec_attr->children) {
        if (lv_obj_has_flag_any(child, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))
            continue;
        if (!lv_obj_has_flag(child, LV_OBJ_FLAG_SNAPPABLE))
            continue;
        int32_t x_child = 0, x_parent = 0;
        switch (align) {
        case LV_SCROLL_SNAP_START:
            x_child = child->coords.x1;
            x_parent = obj->coords.x1 + pad_left;
            break;
        case LV_SCROLL_SNAP_END:
            x_child = child->coords.x2;
            x_parent = obj->coords.x2 - pad_right;
            break;
        case LV_SCROLL_SNAP_CENTER:
            x_child = child->coords.x1 + lv_area_get_width(&child->coords) / 2;
            x_parent =
                obj->coords.x1 + pad_left + (lv_area_get_width(&obj->coords) - pad_left - pad_right) / 2;
            break;
        default:
            break;
        }
        x_child += ofs;
        if (x_child >= min && x_child <= max) {
            int32_t x = x_child - x_parent;
            if (LV_ABS(x) < LV_ABS(dist))
                dist = x;
        }
    }
    return dist == LV_COORD_MAX ? 0 : (lv_coord_t)-dist;
}

lv_coord_t find_snap_point_y(const lv_obj_t* obj, lv_coord_t min, lv_coord_t max, lv_coord_t ofs) {
    lv_scroll_snap_t align = lv_obj_get_scroll_snap_y(obj);
    if (align == LV_SCROLL_SNAP_NONE)
        return 0;
    int32_t dist = LV_COORD_MAX;
    lv_coord_t pad_top = lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
    lv_coord_t pad_bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    for (lv_obj_t* child : obj->spec_attr->children) {
        if (lv_obj_has_flag_any(child, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))
            continue;
        if (!lv_obj_has_flag(child, LV_OBJ_FLAG_SNAPPABLE))
            continue;
        int32_t y_child = 0, y_parent = 0;
        switch (align) {
        case LV_SCROLL_SNAP_START:
            y_child = child->coords.y1;
            y_parent = obj->coords.y1 + pad_top;
            break;
        case LV_SCROLL_SNAP_END:
            y_child = child->coords.y2;
            y_parent = obj->coords.y2 - pad_bottom;
            break;
        case LV_SCROLL_SNAP_CENTER:
            y_child = child->coords.y1 + lv_area_get_height(&child->coords) / 2;
            y_parent =
                obj->coords.y1 + pad_top + (lv_area_get_height(&obj->coords) - pad_top - pad_bottom) / 2;
            break;
        default:
            break;
        }
        y_child += ofs;
        if (y_child >= min && y_child <= max) {
            int32_t y = y_child - y_parent;
            if (LV_ABS(y) < LV_ABS(dist))
                dist = y;
        }
    }
    return dist == LV_COORD_MAX ? 0 : (lv_coord_t)-dist;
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
        // One scroll moves at most to the neighbouring snap point on either side.
        switch (lv_obj_get_scroll_snap_y(obj)) {
        case LV_SCROLL_SNAP_START:
            p.scroll_area.y1 = find_snap_point_y(obj, (lv_coord_t)(obj->coords.y1 + 1), LV_COORD_MAX, 0);
            p.scroll_area.y2 = find_snap_point_y(obj, LV_COORD_MIN, (lv_coord_t)(obj->coords.y1 - 1), 0);
            break;
        case LV_SCROLL_SNAP_END:
            p.scroll_area.y1 = find_snap_point_y(obj, obj->coords.y2, LV_COORD_MAX, 0);
            p.scroll_area.y2 = find_snap_point_y(obj, LV_COORD_MIN, obj->coords.y2, 0);
            break;
        case LV_SCROLL_SNAP_CENTER: {
            lv_coord_t y_mid = (lv_coord_t)(obj->coords.y1 + lv_area_get_height(&obj->coords) / 2);
            p.scroll_area.y1 = find_snap_point_y(obj, (lv_coord_t)(y_mid + 1), LV_COORD_MAX, 0);
            p.scroll_area.y2 = find_snap_point_y(obj, LV_COORD_MIN, (lv_coord_t)(y_mid - 1), 0);
            break;
        }
        default:
            p.scroll_area.y1 = LV_COORD_MIN;
            p.scroll_area.y2 = LV_COORD_MAX;
            break;
        }
        switch (lv_obj_get_scroll_snap_x(obj)) {
        case LV_SCROLL_SNAP_START:
            p.scroll_area.x1 = find_snap_point_x(obj, (lv_coord_t)(obj->coords.x1 + 1), LV_COORD_MAX, 0);
            p.scroll_area.x2 = find_snap_point_x(obj, LV_COORD_MIN, (lv_coord_t)(obj->coords.x1 - 1), 0);
            break;
        case LV_SCROLL_SNAP_END:
            p.scroll_area.x1 = find_snap_point_x(obj, obj->coords.x2, LV_COORD_MAX, 0);
            p.scroll_area.x2 = find_snap_point_x(obj, LV_COORD_MIN, obj->coords.x2, 0);
            break;
        case LV_SCROLL_SNAP_CENTER: {
            lv_coord_t x_mid = (lv_coord_t)(obj->coords.x1 + lv_area_get_width(&obj->coords) / 2);
            p.scroll_area.x1 = find_snap_point_x(obj, (lv_coord_t)(x_mid + 1), LV_COORD_MAX, 0);
            p.scroll_area.x2 = find_snap_point_x(obj, LV_COORD_MIN, (lv_coord_t)(x_mid - 1), 0);
            break;
        }
        default:
            p.scroll_area.x1 = LV_COORD_MIN;
            p.scroll_area.x2 = LV_COORD_MAX;
            break;
        }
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
        lv_scroll_snap_t snap =
            dir == LV_DIR_HOR ? lv_obj_get_scroll_snap_x(scroll_obj) : lv_obj_get_scroll_snap_y(scroll_obj);
        int32_t snap_point = 0, act_point = 0;
        if (act_obj) {
            if (dir == LV_DIR_HOR) {
                lv_coord_t pl = lv_obj_get_style_pad_left(scroll_obj, LV_PART_MAIN);
                lv_coord_t pr = lv_obj_get_style_pad_right(scroll_obj, LV_PART_MAIN);
                switch (snap) {
                case LV_SCROLL_SNAP_CENTER:
                    snap_point =
                        pl + (lv_area_get_width(&scroll_obj->coords) - pl - pr) / 2 + scroll_obj->coords.x1;
                    act_point = lv_area_get_width(&act_obj->coords) / 2 + act_obj->coords.x1;
                    break;
                case LV_SCROLL_SNAP_START:
                    snap_point = scroll_obj->coords.x1 + pl;
                    act_point = act_obj->coords.x1;
                    break;
                case LV_SCROLL_SNAP_END:
                    snap_point = scroll_obj->coords.x2 - pr;
                    act_point = act_obj->coords.x2;
                    break;
                default:
                    break;
                }
            } else {
                lv_coord_t pt = lv_obj_get_style_pad_top(scroll_obj, LV_PART_MAIN);
                lv_coord_t pb = lv_obj_get_style_pad_bottom(scroll_obj, LV_PART_MAIN);
                switch (snap) {
                case LV_SCROLL_SNAP_CENTER:
                    snap_point =
                        pt + (lv_area_get_height(&scroll_obj->coords) - pt - pb) / 2 + scroll_obj->coords.y1;
                    act_point = lv_area_get_height(&act_obj->coords) / 2 + act_obj->coords.y1;
                    break;
                case LV_SCROLL_SNAP_START:
                    snap_point = scroll_obj->coords.y1 + pt;
                    act_point = act_obj->coords.y1;
                    break;
                case LV_SCROLL_SNAP_END:
                    snap_point = scroll_obj->coords.y2 - pb;
                    act_point = act_obj->coords.y2;
                    break;
                default:
                    break;
                }
            }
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
            lv_coord_t y = find_snap_point_y(scroll_obj, LV_COORD_MIN, LV_COORD_MAX, diff_y);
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
            lv_coord_t x = find_snap_point_x(scroll_obj, LV_COORD_MIN, LV_COORD_MAX, diff_x);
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
