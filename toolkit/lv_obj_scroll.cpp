#include "toolkit/lv_obj_scroll.h"

#include "toolkit/lv_anim.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_private.h"
#include "toolkit/lv_obj_style.h"

namespace {
constexpr uint32_t kScrollAnimTimeMin = 200;
constexpr uint32_t kScrollAnimTimeMax = 400;

void scroll_x_anim(void* obj, int32_t v) {
    auto* o = (lv_obj_t*)obj;
    _lv_obj_scroll_by_raw(o, (lv_coord_t)(v + lv_obj_get_scroll_x(o)), 0);
}

void scroll_y_anim(void* obj, int32_t v) {
    auto* o = (lv_obj_t*)obj;
    _lv_obj_scroll_by_raw(o, 0, (lv_coord_t)(v + lv_obj_get_scroll_y(o)));
}

void scroll_anim_ready_cb(lv_anim_t* a) {
    lv_event_send((lv_obj_t*)a->var, LV_EVENT_SCROLL_END, nullptr);
}

lv_coord_t bw_of(const lv_obj_t* o) {
    return lv_obj_get_style_border_width(o, LV_PART_MAIN);
}

void scroll_area_into_view(const lv_area_t* area, lv_obj_t* child, lv_point_t* scroll_value,
                           lv_anim_enable_t anim_en) {
    lv_obj_t* parent = child->parent;
    if (!parent || !lv_obj_has_flag(parent, LV_OBJ_FLAG_SCROLLABLE))
        return;
    lv_dir_t scroll_dir = lv_obj_get_scroll_dir(parent);

    lv_scroll_snap_t snap_y = lv_obj_get_scroll_snap_y(parent);
    const lv_area_t* a = snap_y != LV_SCROLL_SNAP_NONE ? &child->coords : area;
    lv_coord_t bw = bw_of(parent);
    lv_coord_t ptop = (lv_coord_t)(lv_obj_get_style_pad_top(parent, LV_PART_MAIN) + bw);
    lv_coord_t pbottom = (lv_coord_t)(lv_obj_get_style_pad_bottom(parent, LV_PART_MAIN) + bw);
    int32_t top_diff = parent->coords.y1 + ptop - a->y1 - scroll_value->y;
    int32_t bottom_diff = -(parent->coords.y2 - pbottom - a->y2 - scroll_value->y);
    int32_t parent_h = lv_obj_get_height(parent) - ptop - pbottom;
    int32_t y_scroll = 0;
    if (top_diff >= 0 && bottom_diff >= 0)
        y_scroll = 0;
    else if (top_diff > 0) {
        y_scroll = top_diff;
        if (lv_obj_get_scroll_top(parent) - y_scroll < 0)
            y_scroll = 0;
    } else if (bottom_diff > 0) {
        y_scroll = -bottom_diff;
        if (lv_obj_get_scroll_bottom(parent) + y_scroll < 0)
            y_scroll = 0;
    }
    switch (snap_y) {
    case LV_SCROLL_SNAP_START:
        y_scroll += parent->coords.y1 + ptop - (a->y1 + y_scroll);
        break;
    case LV_SCROLL_SNAP_END:
        y_scroll += parent->coords.y2 - pbottom - (a->y2 + y_scroll);
        break;
    case LV_SCROLL_SNAP_CENTER:
        y_scroll += parent->coords.y1 + ptop + parent_h / 2 - (lv_area_get_height(a) / 2 + a->y1 + y_scroll);
        break;
    default:
        break;
    }

    lv_scroll_snap_t snap_x = lv_obj_get_scroll_snap_x(parent);
    a = snap_x != LV_SCROLL_SNAP_NONE ? &child->coords : area;
    lv_coord_t pleft = (lv_coord_t)(lv_obj_get_style_pad_left(parent, LV_PART_MAIN) + bw);
    lv_coord_t pright = (lv_coord_t)(lv_obj_get_style_pad_right(parent, LV_PART_MAIN) + bw);
    int32_t left_diff = parent->coords.x1 + pleft - a->x1 - scroll_value->x;
    int32_t right_diff = -(parent->coords.x2 - pright - a->x2 - scroll_value->x);
    int32_t parent_w = lv_obj_get_width(parent) - pleft - pright;
    int32_t x_scroll = 0;
    if (left_diff >= 0 && right_diff >= 0)
        x_scroll = 0;
    else if (left_diff > 0) {
        x_scroll = left_diff;
        if (lv_obj_get_scroll_left(parent) - x_scroll < 0)
            x_scroll = 0;
    } else if (right_diff > 0) {
        x_scroll = -right_diff;
        if (lv_obj_get_scroll_right(parent) + x_scroll < 0)
            x_scroll = 0;
    }
    switch (snap_x) {
    case LV_SCROLL_SNAP_START:
        x_scroll += parent->coords.x1 + pleft - (a->x1 + x_scroll);
        break;
    case LV_SCROLL_SNAP_END:
        x_scroll += parent->coords.x2 - pright - (a->x2 + x_scroll);
        break;
    case LV_SCROLL_SNAP_CENTER:
        x_scroll += parent->coords.x1 + pleft + parent_w / 2 - (lv_area_get_width(a) / 2 + a->x1 + x_scroll);
        break;
    default:
        break;
    }

    if ((scroll_dir & LV_DIR_LEFT) == 0 && x_scroll < 0)
        x_scroll = 0;
    if ((scroll_dir & LV_DIR_RIGHT) == 0 && x_scroll > 0)
        x_scroll = 0;
    if ((scroll_dir & LV_DIR_TOP) == 0 && y_scroll < 0)
        y_scroll = 0;
    if ((scroll_dir & LV_DIR_BOTTOM) == 0 && y_scroll > 0)
        y_scroll = 0;

    scroll_value->x = (lv_coord_t)(scroll_value->x + (anim_en == LV_ANIM_OFF ? 0 : x_scroll));
    scroll_value->y = (lv_coord_t)(scroll_value->y + (anim_en == LV_ANIM_OFF ? 0 : y_scroll));
    lv_obj_scroll_by(parent, (lv_coord_t)x_scroll, (lv_coord_t)y_scroll, anim_en);
}
} // namespace

void lv_obj_set_scrollbar_mode(lv_obj_t* obj, lv_scrollbar_mode_t mode) {
    if (obj->spec_attr->scrollbar_mode == mode)
        return;
    obj->spec_attr->scrollbar_mode = mode;
    lv_obj_invalidate(obj);
}

void lv_obj_set_scroll_dir(lv_obj_t* obj, lv_dir_t dir) {
    obj->spec_attr->scroll_dir = dir;
}
void lv_obj_set_scroll_snap_x(lv_obj_t* obj, lv_scroll_snap_t align) {
    obj->spec_attr->scroll_snap_x = align;
}
void lv_obj_set_scroll_snap_y(lv_obj_t* obj, lv_scroll_snap_t align) {
    obj->spec_attr->scroll_snap_y = align;
}
lv_scrollbar_mode_t lv_obj_get_scrollbar_mode(const lv_obj_t* obj) {
    return obj->spec_attr->scrollbar_mode;
}
lv_dir_t lv_obj_get_scroll_dir(const lv_obj_t* obj) {
    return obj->spec_attr->scroll_dir;
}
lv_scroll_snap_t lv_obj_get_scroll_snap_x(const lv_obj_t* obj) {
    return obj->spec_attr->scroll_snap_x;
}
lv_scroll_snap_t lv_obj_get_scroll_snap_y(const lv_obj_t* obj) {
    return obj->spec_attr->scroll_snap_y;
}

lv_coord_t lv_obj_get_scroll_x(const lv_obj_t* obj) {
    return obj->spec_attr ? (lv_coord_t)-obj->spec_attr->scroll.x : 0;
}
lv_coord_t lv_obj_get_scroll_y(const lv_obj_t* obj) {
    return obj->spec_attr ? (lv_coord_t)-obj->spec_attr->scroll.y : 0;
}
lv_coord_t lv_obj_get_scroll_top(lv_obj_t* obj) {
    return lv_obj_get_scroll_y(obj);
}
lv_coord_t lv_obj_get_scroll_left(lv_obj_t* obj) {
    return lv_obj_get_scroll_x(obj);
}

lv_coord_t lv_obj_get_scroll_bottom(lv_obj_t* obj) {
    int32_t child_res = LV_COORD_MIN;
    for (lv_obj_t* child : obj->spec_attr->children) {
        if (lv_obj_has_flag_any(child, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))
            continue;
        child_res = LV_MAX(child_res, child->coords.y2);
    }
    lv_coord_t pad_top = lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
    lv_coord_t pad_bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    lv_coord_t bw = bw_of(obj);
    if (child_res != LV_COORD_MIN)
        child_res -= (obj->coords.y2 - pad_bottom - bw);
    int32_t self_h = lv_obj_get_self_height(obj);
    self_h = self_h - (lv_obj_get_height(obj) - pad_top - pad_bottom - 2 * bw);
    self_h -= lv_obj_get_scroll_y(obj);
    return (lv_coord_t)LV_MAX(child_res, self_h);
}

lv_coord_t lv_obj_get_scroll_right(lv_obj_t* obj) {
    int32_t child_res = LV_COORD_MIN;
    for (lv_obj_t* child : obj->spec_attr->children) {
        if (lv_obj_has_flag_any(child, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))
            continue;
        child_res = LV_MAX(child_res, child->coords.x2);
    }
    lv_coord_t pad_left = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    lv_coord_t pad_right = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    lv_coord_t bw = bw_of(obj);
    if (child_res != LV_COORD_MIN)
        child_res -= (obj->coords.x2 - pad_right - bw);
    int32_t self_w = lv_obj_get_self_width(obj);
    self_w = self_w - (lv_obj_get_width(obj) - pad_right - pad_left - 2 * bw);
    self_w -= lv_obj_get_scroll_x(obj);
    return (lv_coord_t)LV_MAX(child_res, self_w);
}

void lv_obj_get_scroll_end(lv_obj_t* obj, lv_point_t* end) {
    lv_anim_t* a = lv_anim_get(obj, scroll_x_anim);
    end->x = a ? (lv_coord_t)-a->end_value : lv_obj_get_scroll_x(obj);
    a = lv_anim_get(obj, scroll_y_anim);
    end->y = a ? (lv_coord_t)-a->end_value : lv_obj_get_scroll_y(obj);
}

void lv_obj_scroll_by(lv_obj_t* obj, lv_coord_t dx, lv_coord_t dy, lv_anim_enable_t anim_en) {
    if (dx == 0 && dy == 0)
        return;
    if (anim_en == LV_ANIM_ON) {
        lv_disp_t* d = lv_obj_get_disp(obj);
        lv_anim_t a;
        lv_anim_init(&a);
        lv_anim_set_var(&a, obj);
        lv_anim_set_ready_cb(&a, scroll_anim_ready_cb);
        if (dx) {
            uint32_t t = lv_anim_speed_to_time((uint32_t)(lv_disp_get_hor_res(d) * 2) >> 2, 0, dx);
            t = LV_CLAMP(kScrollAnimTimeMin, t, kScrollAnimTimeMax);
            lv_anim_set_time(&a, t);
            lv_coord_t sx = lv_obj_get_scroll_x(obj);
            lv_anim_set_values(&a, -sx, -sx + dx);
            lv_anim_set_exec_cb(&a, scroll_x_anim);
            lv_anim_set_path_cb(&a, lv_anim_path_ease_out);
            // The handler may change the animation (e.g. its time).
            if (lv_event_send(obj, LV_EVENT_SCROLL_BEGIN, &a) != LV_RES_OK)
                return;
            lv_anim_start(&a);
        }
        if (dy) {
            uint32_t t = lv_anim_speed_to_time((uint32_t)(lv_disp_get_ver_res(d) * 2) >> 2, 0, dy);
            t = LV_CLAMP(kScrollAnimTimeMin, t, kScrollAnimTimeMax);
            lv_anim_set_time(&a, t);
            lv_coord_t sy = lv_obj_get_scroll_y(obj);
            lv_anim_set_values(&a, -sy, -sy + dy);
            lv_anim_set_exec_cb(&a, scroll_y_anim);
            lv_anim_set_path_cb(&a, lv_anim_path_ease_out);
            if (lv_event_send(obj, LV_EVENT_SCROLL_BEGIN, &a) != LV_RES_OK)
                return;
            lv_anim_start(&a);
        }
    } else {
        // A running scroll animation would move the content on.
        lv_anim_del(obj, scroll_y_anim);
        lv_anim_del(obj, scroll_x_anim);
        if (lv_event_send(obj, LV_EVENT_SCROLL_BEGIN, nullptr) != LV_RES_OK)
            return;
        if (_lv_obj_scroll_by_raw(obj, dx, dy) != LV_RES_OK)
            return;
        lv_event_send(obj, LV_EVENT_SCROLL_END, nullptr);
    }
}

void lv_obj_scroll_to(lv_obj_t* obj, lv_coord_t x, lv_coord_t y, lv_anim_enable_t anim_en) {
    lv_obj_scroll_to_x(obj, x, anim_en);
    lv_obj_scroll_to_y(obj, y, anim_en);
}

void lv_obj_scroll_to_x(lv_obj_t* obj, lv_coord_t x, lv_anim_enable_t anim_en) {
    lv_anim_del(obj, scroll_x_anim);
    if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLL_ELASTIC)) {
        if (x < 0)
            x = 0;
        lv_coord_t max = (lv_coord_t)(lv_obj_get_scroll_left(obj) + lv_obj_get_scroll_right(obj));
        if (max < 0)
            max = 0;
        if (x > max)
            x = max;
    }
    lv_obj_scroll_by(obj, (lv_coord_t)(-x + lv_obj_get_scroll_x(obj)), 0, anim_en);
}

void lv_obj_scroll_to_y(lv_obj_t* obj, lv_coord_t y, lv_anim_enable_t anim_en) {
    lv_anim_del(obj, scroll_y_anim);
    if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLL_ELASTIC)) {
        if (y < 0)
            y = 0;
        lv_coord_t max = (lv_coord_t)(lv_obj_get_scroll_top(obj) + lv_obj_get_scroll_bottom(obj));
        if (max < 0)
            max = 0;
        if (y > max)
            y = max;
    }
    lv_obj_scroll_by(obj, 0, (lv_coord_t)(-y + lv_obj_get_scroll_y(obj)), anim_en);
}

void lv_obj_scroll_to_view(lv_obj_t* obj, lv_anim_enable_t anim_en) {
    lv_obj_update_layout(obj);
    lv_point_t p = {0, 0};
    scroll_area_into_view(&obj->coords, obj, &p, anim_en);
}

void lv_obj_scroll_to_view_recursive(lv_obj_t* obj, lv_anim_enable_t anim_en) {
    lv_obj_update_layout(obj);
    lv_point_t p = {0, 0};
    for (lv_obj_t* child = obj; child && child->parent; child = child->parent)
        scroll_area_into_view(&obj->coords, child, &p, anim_en);
}

bool lv_obj_is_scrolling(const lv_obj_t* obj) {
    return lv_anim_get((void*)obj, scroll_x_anim) || lv_anim_get((void*)obj, scroll_y_anim);
}

void lv_obj_update_snap(lv_obj_t* obj, lv_anim_enable_t anim_en) {
    lv_obj_update_layout(obj);
    lv_point_t p;
    lv_obj_get_scroll_end(obj, &p);
    lv_obj_scroll_to(obj, p.x, p.y, anim_en);
}

void lv_obj_get_scrollbar_area(lv_obj_t* obj, lv_area_t* hor, lv_area_t* ver) {
    lv_area_set(hor, 0, 0, -1, -1);
    lv_area_set(ver, 0, 0, -1, -1);
    if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLLABLE))
        return;
    lv_scrollbar_mode_t sm = lv_obj_get_scrollbar_mode(obj);
    if (sm == LV_SCROLLBAR_MODE_OFF)
        return;
    if (sm == LV_SCROLLBAR_MODE_ACTIVE && !lv_obj_has_state(obj, LV_STATE_SCROLLED))
        return;
    lv_dir_t dir = lv_obj_get_scroll_dir(obj);
    lv_coord_t st = lv_obj_get_scroll_top(obj), sb = lv_obj_get_scroll_bottom(obj);
    lv_coord_t sl = lv_obj_get_scroll_left(obj), sr = lv_obj_get_scroll_right(obj);
    bool ver_draw = (dir & LV_DIR_VER) && (sm == LV_SCROLLBAR_MODE_ON || st > 0 || sb > 0);
    bool hor_draw = (dir & LV_DIR_HOR) && (sm == LV_SCROLLBAR_MODE_ON || sl > 0 || sr > 0);
    if (!hor_draw && !ver_draw)
        return;
    lv_coord_t end_space = lv_obj_get_style_pad_top(obj, LV_PART_SCROLLBAR);
    lv_coord_t side_space = lv_obj_get_style_pad_right(obj, LV_PART_SCROLLBAR);
    lv_coord_t tickness = lv_obj_get_style_width(obj, LV_PART_SCROLLBAR);
    lv_coord_t obj_h = lv_obj_get_height(obj), obj_w = lv_obj_get_width(obj);
    lv_coord_t ver_reg_space = ver_draw ? tickness : 0;
    lv_coord_t hor_req_space = hor_draw ? tickness : 0;
    lv_coord_t rem;
    if (ver_draw) {
        int32_t content_h = obj_h + st + sb;
        int32_t sb_h = ((obj_h - end_space * 2 - hor_req_space) * obj_h) / (content_h ? content_h : 1);
        sb_h = LV_MAX(sb_h, (int32_t)LV_DPX(30));
        rem = (lv_coord_t)((obj_h - end_space * 2 - hor_req_space) - sb_h);
        int32_t scroll_h = content_h - obj_h;
        ver->x2 = (lv_coord_t)(obj->coords.x2 - side_space);
        ver->x1 = (lv_coord_t)(ver->x2 - tickness + 1);
        if (scroll_h <= 0) {
            ver->y1 = (lv_coord_t)(obj->coords.y1 + end_space);
            ver->y2 = (lv_coord_t)(obj->coords.y2 - end_space - hor_req_space - 1);
        } else {
            int32_t sb_y = (rem * sb) / scroll_h;
            sb_y = LV_CLAMP(0, sb_y, (int32_t)rem);
            ver->y1 = (lv_coord_t)(obj->coords.y1 + sb_y + end_space);
            ver->y2 = (lv_coord_t)(ver->y1 + sb_h - 1);
        }
    }
    if (hor_draw) {
        int32_t content_w = obj_w + sl + sr;
        int32_t sb_w = ((obj_w - end_space * 2 - ver_reg_space) * obj_w) / (content_w ? content_w : 1);
        sb_w = LV_MAX(sb_w, (int32_t)LV_DPX(30));
        rem = (lv_coord_t)((obj_w - end_space * 2 - ver_reg_space) - sb_w);
        int32_t scroll_w = content_w - obj_w;
        hor->y2 = (lv_coord_t)(obj->coords.y2 - side_space);
        hor->y1 = (lv_coord_t)(hor->y2 - tickness + 1);
        if (scroll_w <= 0) {
            hor->x1 = (lv_coord_t)(obj->coords.x1 + end_space);
            hor->x2 = (lv_coord_t)(obj->coords.x2 - end_space - ver_reg_space - 1);
        } else {
            int32_t sb_x = (rem * sr) / scroll_w;
            sb_x = LV_CLAMP(0, sb_x, (int32_t)rem);
            hor->x1 = (lv_coord_t)(obj->coords.x1 + sb_x + end_space);
            hor->x2 = (lv_coord_t)(hor->x1 + sb_w - 1);
        }
    }
}

void lv_obj_scrollbar_invalidate(lv_obj_t* obj) {
    lv_area_t hor, ver;
    lv_obj_get_scrollbar_area(obj, &hor, &ver);
    if (lv_area_get_size(&hor) > 0 && hor.x2 >= hor.x1)
        lv_obj_invalidate_area(obj, &hor);
    if (lv_area_get_size(&ver) > 0 && ver.x2 >= ver.x1)
        lv_obj_invalidate_area(obj, &ver);
}

void lv_obj_readjust_scroll(lv_obj_t* obj, lv_anim_enable_t anim_en) {
    if (lv_obj_get_scroll_snap_y(obj) == LV_SCROLL_SNAP_NONE) {
        lv_coord_t st = lv_obj_get_scroll_top(obj);
        lv_coord_t sb = lv_obj_get_scroll_bottom(obj);
        if (sb < 0 && st > 0) {
            sb = LV_MIN(st, (lv_coord_t)-sb);
            lv_obj_scroll_by(obj, 0, sb, anim_en);
        }
    }
    if (lv_obj_get_scroll_snap_x(obj) == LV_SCROLL_SNAP_NONE) {
        lv_coord_t sl = lv_obj_get_scroll_left(obj);
        lv_coord_t sr = lv_obj_get_scroll_right(obj);
        if (sr < 0 && sl > 0) {
            sr = LV_MIN(sl, (lv_coord_t)-sr);
            lv_obj_scroll_by(obj, sr, 0, anim_en);
        }
    }
}

lv_res_t _lv_obj_scroll_by_raw(lv_obj_t* obj, lv_coord_t x, lv_coord_t y) {
    if (x == 0 && y == 0)
        return LV_RES_OK;
    obj->spec_attr->scroll.x = (lv_coord_t)(obj->spec_attr->scroll.x + x);
    obj->spec_attr->scroll.y = (lv_coord_t)(obj->spec_attr->scroll.y + y);
    lv_obj_move_children_by(obj, x, y, true);
    lv_res_t res = lv_event_send(obj, LV_EVENT_SCROLL, nullptr);
    if (res != LV_RES_OK)
        return res;
    lv_obj_invalidate(obj);
    return LV_RES_OK;
}
