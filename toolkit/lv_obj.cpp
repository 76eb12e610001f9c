#include "toolkit/lv_obj.h"

#include <algorithm>
#include <new>
#include <unordered_set>

#include "toolkit/lv_anim.h"
#include "toolkit/lv_async.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_group.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_ll.h"
#include "toolkit/lv_log.h"
#include "toolkit/lv_mem.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_private.h"
#include "toolkit/lv_obj_scroll.h"
#include "toolkit/lv_obj_style.h"
#include "toolkit/lv_style_private.h"
#include "toolkit/lv_theme.h"

namespace {
bool g_initialized = false;
bool g_deinit_in_progress = false;
std::unordered_set<const lv_obj_t*>& registry() {
    static std::unordered_set<const lv_obj_t*> r;
    return r;
}

void obj_constructor(const lv_obj_class_t* class_p, lv_obj_t* obj);
void obj_destructor(const lv_obj_class_t* class_p, lv_obj_t* obj);

void construct(lv_obj_t* obj, const lv_obj_class_t* cls) {
    if (cls->base_class)
        construct(obj, cls->base_class);
    if (cls->constructor_cb)
        cls->constructor_cb(cls, obj);
}

void destruct(lv_obj_t* obj) {
    for (const lv_obj_class_t* cls = obj->class_p; cls; cls = cls->base_class) {
        if (cls->destructor_cb)
            cls->destructor_cb(cls, obj);
    }
}

void del_core(lv_obj_t* obj);
} // namespace

const lv_obj_class_t lv_obj_class = {
    nullptr,                      // base_class
    obj_constructor,              // constructor_cb
    obj_destructor,               // destructor_cb
    nullptr,                      // user_data
    lv_obj_event_cb_base,         // event_cb
    LV_DPI_DEF,                   // width_def
    LV_DPI_DEF,                   // height_def
    LV_OBJ_CLASS_EDITABLE_FALSE,  // editable
    LV_OBJ_CLASS_GROUP_DEF_FALSE, // group_def
    sizeof(lv_obj_t),             // instance_size
};

void _lv_obj_registry_add(lv_obj_t* obj) {
    registry().insert(obj);
}
void _lv_obj_registry_remove(lv_obj_t* obj) {
    registry().erase(obj);
}
bool _lv_obj_registry_has(const lv_obj_t* obj) {
    return registry().count(obj) != 0;
}
void _lv_obj_registry_clear() {
    registry().clear();
}

void lv_init(void) {
    if (g_initialized)
        return;
    if (LV_GC_ROOT(_lv_indev_ll).n_size == 0)
        _lv_ll_init(&LV_GC_ROOT(_lv_indev_ll), sizeof(lv_indev_t));
    if (LV_GC_ROOT(_lv_disp_ll).n_size == 0)
        _lv_ll_init(&LV_GC_ROOT(_lv_disp_ll), sizeof(lv_disp_t));
    _lv_anim_core_init();
    _lv_refr_init();
    g_initialized = true;
}

bool lv_is_initialized(void) {
    return g_initialized;
}

bool lv_is_deinit_in_progress(void) {
    return g_deinit_in_progress;
}

void lv_deinit(void) {
    if (!g_initialized)
        return;
    g_deinit_in_progress = true;
    _lv_disp_core_deinit(); // deletes every screen and layer with their objects
    _lv_indev_core_deinit();
    _lv_group_core_deinit();
    _lv_anim_core_deinit();
    _lv_timer_core_deinit();
    _lv_async_core_deinit();
    _lv_event_reset_ids();
    _lv_obj_registry_clear();
    g_initialized = false;
    g_deinit_in_progress = false;
}

lv_obj_t* lv_obj_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_obj_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

lv_obj_t* lv_obj_class_create_obj(const lv_obj_class_t* class_p, lv_obj_t* parent) {
    uint32_t s = class_p->instance_size ? class_p->instance_size : sizeof(lv_obj_t);
    auto* obj = (lv_obj_t*)lv_mem_alloc(s);
    if (!obj)
        return nullptr;
    lv_memset_00(obj, s);
    obj->class_p = class_p;
    obj->parent = parent;
    obj->spec_attr = new (std::nothrow) _lv_obj_spec_attr_t();
    _lv_obj_registry_add(obj);
    if (parent == nullptr) {
        lv_disp_t* disp = _lv_disp_get_creating();
        if (!disp)
            disp = lv_disp_get_default();
        if (!disp) {
            LV_LOG_WARN("No display created yet. No place to assign the new screen");
            lv_area_set(&obj->coords, 0, 0, 0, 0);
        } else {
            _lv_disp_screen_add(disp, obj);
            lv_area_set(&obj->coords, 0, 0, (lv_coord_t)(lv_disp_get_hor_res(disp) - 1),
                        (lv_coord_t)(lv_disp_get_ver_res(disp) - 1));
        }
    } else {
        parent->spec_attr->children.push_back(obj);
    }
    return obj;
}

void lv_obj_class_init_obj(lv_obj_t* obj) {
    if (!obj)
        return;
    lv_obj_mark_layout_as_dirty(obj);
    lv_obj_enable_style_refresh(false);
    lv_theme_apply(obj);
    construct(obj, obj->class_p);
    lv_obj_enable_style_refresh(true);
    lv_obj_refresh_style(obj, LV_PART_ANY, LV_STYLE_PROP_ANY);
    lv_obj_refresh_self_size(obj);
    lv_group_t* def_group = lv_group_get_default();
    if (def_group && lv_obj_is_group_def(obj))
        lv_group_add_obj(def_group, obj);
    lv_obj_t* parent = obj->parent;
    if (parent) {
        lv_event_send(parent, LV_EVENT_CHILD_CHANGED, obj);
        lv_obj_invalidate(obj);
    }
}

bool lv_obj_is_editable(lv_obj_t* obj) {
    const lv_obj_class_t* c = obj->class_p;
    while (c && c->editable == LV_OBJ_CLASS_EDITABLE_INHERIT)
        c = c->base_class;
    return c && c->editable == LV_OBJ_CLASS_EDITABLE_TRUE;
}

bool lv_obj_is_group_def(lv_obj_t* obj) {
    const lv_obj_class_t* c = obj->class_p;
    while (c && c->group_def == LV_OBJ_CLASS_GROUP_DEF_INHERIT)
        c = c->base_class;
    return c && c->group_def == LV_OBJ_CLASS_GROUP_DEF_TRUE;
}

bool lv_obj_check_type(const lv_obj_t* obj, const lv_obj_class_t* class_p) {
    return obj && obj->class_p == class_p;
}

bool lv_obj_has_class(const lv_obj_t* obj, const lv_obj_class_t* class_p) {
    for (const lv_obj_class_t* c = obj ? obj->class_p : nullptr; c; c = c->base_class)
        if (c == class_p)
            return true;
    return false;
}

const lv_obj_class_t* lv_obj_get_class(const lv_obj_t* obj) {
    return obj->class_p;
}

namespace {
void obj_constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_obj_t* parent = obj->parent;
    if (parent) {
        lv_coord_t sl = lv_obj_get_scroll_left(parent);
        lv_coord_t st = lv_obj_get_scroll_top(parent);
        obj->coords.y1 =
            (lv_coord_t)(parent->coords.y1 + lv_obj_get_style_pad_top(parent, LV_PART_MAIN) - st);
        obj->coords.y2 = (lv_coord_t)(obj->coords.y1 - 1);
        obj->coords.x1 =
            (lv_coord_t)(parent->coords.x1 + lv_obj_get_style_pad_left(parent, LV_PART_MAIN) - sl);
        obj->coords.x2 = (lv_coord_t)(obj->coords.x1 - 1);
    }
    obj->flags = LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SNAPPABLE | LV_OBJ_FLAG_CLICK_FOCUSABLE |
                 LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_ELASTIC | LV_OBJ_FLAG_SCROLL_MOMENTUM |
                 LV_OBJ_FLAG_SCROLL_ON_FOCUS;
    if (parent)
        obj->flags |= LV_OBJ_FLAG_PRESS_LOCK | LV_OBJ_FLAG_SCROLL_CHAIN | LV_OBJ_FLAG_GESTURE_BUBBLE;
}

void obj_destructor(const lv_obj_class_t*, lv_obj_t* obj) {
    _lv_obj_style_remove_all_owned(obj);
}

void mark_deleting(lv_obj_t* obj) {
    obj->spec_attr->deleting = true;
    for (lv_obj_t* c : obj->spec_attr->children)
        mark_deleting(c);
}

void del_core(lv_obj_t* obj) {
    // The object first, then each child's subtree in child order.
    lv_res_t res = lv_event_send(obj, LV_EVENT_DELETE, nullptr);
    (void)res; // the deletion goes on even when a handler reported the object gone
    while (!obj->spec_attr->children.empty())
        del_core(obj->spec_attr->children.front());

    // Out of the tree first: focus handed on below may run a layout, which must not visit a
    // half-deleted object.
    lv_obj_t* parent = obj->parent;
    if (parent) {
        auto& ch = parent->spec_attr->children;
        ch.erase(std::remove(ch.begin(), ch.end(), obj), ch.end());
    }
    _lv_group_obj_deleted(obj);
    _lv_indev_obj_deleted(obj);
    lv_anim_del(obj, nullptr);
    _lv_event_mark_deleted(obj);
    destruct(obj);
    if (!parent) {
        lv_disp_t* d = lv_obj_get_disp(obj);
        if (d)
            _lv_disp_screen_remove(d, obj);
    }
    for (lv_event_dsc_t* d : obj->spec_attr->events)
        lv_mem_free(d);
    delete obj->spec_attr;
    obj->spec_attr = nullptr;
    _lv_obj_registry_remove(obj);
    lv_mem_free(obj);
}
} // namespace

void lv_obj_del(lv_obj_t* obj) {
    if (!obj || !_lv_obj_registry_has(obj))
        return;
    // A handler of the DELETE event that deletes the object again changes nothing.
    if (obj->spec_attr->deleting)
        return;
    mark_deleting(obj);
    lv_obj_invalidate(obj);
    lv_obj_t* parent = obj->parent;
    lv_disp_t* disp = nullptr;
    bool act_scr_del = false;
    if (parent == nullptr) {
        disp = lv_obj_get_disp(obj);
        if (disp && disp->act_scr == obj)
            act_scr_del = true;
    }
    del_core(obj);
    if (parent) {
        lv_obj_scrollbar_invalidate(parent);
        lv_event_send(parent, LV_EVENT_CHILD_CHANGED, nullptr);
    }
    if (act_scr_del && disp)
        disp->act_scr = nullptr;
}

void lv_obj_clean(lv_obj_t* obj) {
    if (!obj)
        return;
    lv_obj_invalidate(obj);
    while (!obj->spec_attr->children.empty())
        lv_obj_del(obj->spec_attr->children.front());
}

namespace {
void async_del_cb(lv_timer_t* t) {
    auto* obj = (lv_obj_t*)t->user_data;
    lv_obj_del(obj);
}
} // namespace

void lv_obj_del_async(lv_obj_t* obj) {
    lv_timer_t* t = lv_timer_create(async_del_cb, 0, obj);
    if (t)
        lv_timer_set_repeat_count(t, 1);
}

bool lv_obj_is_valid(const lv_obj_t* obj) {
    return obj && _lv_obj_registry_has(obj);
}

void lv_obj_add_flag(lv_obj_t* obj, lv_obj_flag_t f) {
    bool was_on_layout = lv_obj_is_layout_positioned(obj);
    if (f & LV_OBJ_FLAG_HIDDEN)
        lv_obj_invalidate(obj);
    obj->flags |= f;
    if (f & LV_OBJ_FLAG_HIDDEN)
        lv_obj_invalidate(obj);
    if ((was_on_layout != lv_obj_is_layout_positioned(obj)) ||
        (f & (LV_OBJ_FLAG_LAYOUT_1 | LV_OBJ_FLAG_LAYOUT_2))) {
        if (obj->parent)
            lv_obj_mark_layout_as_dirty(obj->parent);
    }
    if (f & LV_OBJ_FLAG_SCROLLABLE)
        lv_obj_scrollbar_invalidate(obj);
}

void lv_obj_clear_flag(lv_obj_t* obj, lv_obj_flag_t f) {
    bool was_on_layout = lv_obj_is_layout_positioned(obj);
    if (f & LV_OBJ_FLAG_SCROLLABLE)
        lv_obj_scrollbar_invalidate(obj);
    obj->flags &= ~f;
    if (f & LV_OBJ_FLAG_HIDDEN) {
        lv_obj_invalidate(obj);
        if (lv_obj_is_layout_positioned(obj))
            lv_obj_mark_layout_as_dirty(obj);
    }
    if ((was_on_layout != lv_obj_is_layout_positioned(obj)) ||
        (f & (LV_OBJ_FLAG_LAYOUT_1 | LV_OBJ_FLAG_LAYOUT_2))) {
        if (obj->parent)
            lv_obj_mark_layout_as_dirty(obj->parent);
    }
}

bool lv_obj_has_flag(const lv_obj_t* obj, lv_obj_flag_t f) {
    return obj && (obj->flags & f) == f;
}
bool lv_obj_has_flag_any(const lv_obj_t* obj, lv_obj_flag_t f) {
    return obj && (obj->flags & f) != 0;
}

namespace {
// What a state change needs: nothing, a redraw, or a full style refresh (layout may change).
enum class StateImpact { None, Redraw, Layout };

StateImpact state_impact(const lv_obj_t* obj, lv_state_t changed) {
    StateImpact res = StateImpact::None;
    for (uint32_t i = 0; i < obj->style_cnt; i++) {
        lv_state_t st = lv_obj_style_get_selector_state(obj->styles[i].selector);
        if ((st & changed) == 0)
            continue;
        const lv_style_t* style = obj->styles[i].style;
        for (uint16_t k = 0; style && k < style->prop_cnt; k++) {
            lv_style_prop_t p = style->props[k].prop;
            if (p & (LV_STYLE_PROP_LAYOUT_REFR | LV_STYLE_PROP_EXT_DRAW | LV_STYLE_PROP_INHERIT))
                return StateImpact::Layout;
            res = StateImpact::Redraw;
        }
    }
    return res;
}

void set_state(lv_obj_t* obj, lv_state_t new_state) {
    if (obj->state == new_state)
        return;
    lv_state_t changed = (lv_state_t)(obj->state ^ new_state);
    obj->state = new_state;
    _lv_style_mark_changed();
    switch (state_impact(obj, changed)) {
    case StateImpact::Layout:
        lv_obj_refresh_style(obj, LV_PART_ANY, LV_STYLE_PROP_ANY);
        break;
    case StateImpact::Redraw:
        lv_obj_invalidate(obj);
        break;
    case StateImpact::None:
        break;
    }
}
} // namespace

void lv_obj_add_state(lv_obj_t* obj, lv_state_t state) {
    lv_state_t ns = obj->state | state;
    if (obj->state != ns)
        set_state(obj, ns);
}

void lv_obj_clear_state(lv_obj_t* obj, lv_state_t state) {
    lv_state_t ns = obj->state & ~state;
    if (obj->state != ns)
        set_state(obj, ns);
}

lv_state_t lv_obj_get_state(const lv_obj_t* obj) {
    return obj->state;
}
bool lv_obj_has_state(const lv_obj_t* obj, lv_state_t state) {
    return obj && (obj->state & state) == state && state;
}

// --- tree --------------------------------------------------------------------------------

void lv_obj_set_parent(lv_obj_t* obj, lv_obj_t* parent) {
    if (!obj || !parent || obj->parent == nullptr || obj->parent == parent)
        return;
    lv_obj_invalidate(obj);
    lv_obj_t* old_parent = obj->parent;
    lv_point_t old_pos;
    old_pos.y = lv_obj_get_y(obj);
    old_pos.x = lv_obj_get_x(obj);
    auto& och = old_parent->spec_attr->children;
    och.erase(std::remove(och.begin(), och.end(), obj), och.end());
    parent->spec_attr->children.push_back(obj);
    obj->parent = parent;
    _lv_style_mark_changed(); // inherited properties now come from the new parent
    // Keep the position relative to the new parent.
    lv_obj_move_to(obj, old_pos.x, old_pos.y);
    lv_obj_mark_layout_as_dirty(obj);
    lv_event_send(old_parent, LV_EVENT_CHILD_CHANGED, obj);
    lv_event_send(parent, LV_EVENT_CHILD_CHANGED, obj);
    lv_obj_invalidate(obj);
}

void lv_obj_move_to_index(lv_obj_t* obj, int32_t index) {
    lv_obj_t* parent = obj->parent;
    if (!parent)
        return;
    auto& ch = parent->spec_attr->children;
    int32_t cnt = (int32_t)ch.size();
    if (index < 0)
        index = cnt + index;
    if (index < 0)
        index = 0;
    if (index >= cnt)
        index = cnt - 1;
    auto it = std::find(ch.begin(), ch.end(), obj);
    if (it == ch.end())
        return;
    int32_t old = (int32_t)(it - ch.begin());
    if (old == index)
        return;
    ch.erase(it);
    ch.insert(ch.begin() + index, obj);
    lv_event_send(parent, LV_EVENT_CHILD_CHANGED, obj);
    lv_obj_invalidate(parent);
}

void lv_obj_move_foreground(lv_obj_t* obj) {
    lv_obj_move_to_index(obj, -1);
}
void lv_obj_move_background(lv_obj_t* obj) {
    lv_obj_move_to_index(obj, 0);
}

lv_obj_t* lv_obj_get_screen(const lv_obj_t* obj) {
    const lv_obj_t* p = obj;
    while (p && p->parent)
        p = p->parent;
    return (lv_obj_t*)p;
}

lv_obj_t* lv_obj_get_parent(const lv_obj_t* obj) {
    return obj ? obj->parent : nullptr;
}

lv_obj_t* lv_obj_get_child(const lv_obj_t* obj, int32_t id) {
    if (!obj)
        return nullptr;
    const auto& ch = obj->spec_attr->children;
    int32_t cnt = (int32_t)ch.size();
    if (id < 0)
        id = cnt + id;
    if (id < 0 || id >= cnt)
        return nullptr;
    return ch[(size_t)id];
}

uint32_t lv_obj_get_child_cnt(const lv_obj_t* obj) {
    return obj ? (uint32_t)obj->spec_attr->children.size() : 0;
}

uint32_t lv_obj_get_index(const lv_obj_t* obj) {
    lv_obj_t* parent = obj->parent;
    if (!parent)
        return 0;
    const auto& ch = parent->spec_attr->children;
    return (uint32_t)(std::find(ch.begin(), ch.end(), obj) - ch.begin());
}

struct _lv_group_t* lv_obj_get_group(const lv_obj_t* obj) {
    return obj ? obj->spec_attr->group_p : nullptr;
}

// --- base event handler -------------------------------------------------------------------

void lv_obj_event_cb_base(const lv_obj_class_t*, lv_event_t* e) {
    lv_event_code_t code = e->code;
    lv_obj_t* obj = e->current_target;
    if (code == LV_EVENT_PRESSED) {
        lv_obj_add_state(obj, LV_STATE_PRESSED);
    } else if (code == LV_EVENT_RELEASED) {
        lv_obj_clear_state(obj, LV_STATE_PRESSED);
        auto* indev = (lv_indev_t*)e->param;
        // A release that ends a scroll does not toggle.
        if (lv_indev_get_scroll_obj(indev) == nullptr && lv_obj_has_flag(obj, LV_OBJ_FLAG_CHECKABLE)) {
            if (!(obj->state & LV_STATE_CHECKED))
                lv_obj_add_state(obj, LV_STATE_CHECKED);
            else
                lv_obj_clear_state(obj, LV_STATE_CHECKED);
            if (lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr) != LV_RES_OK)
                return;
        }
    } else if (code == LV_EVENT_PRESS_LOST) {
        lv_obj_clear_state(obj, LV_STATE_PRESSED);
    } else if (code == LV_EVENT_KEY) {
        if (lv_obj_has_flag(obj, LV_OBJ_FLAG_CHECKABLE)) {
            uint32_t c = lv_event_get_key(e);
            lv_state_t old = obj->state;
            if (c == LV_KEY_RIGHT || c == LV_KEY_UP)
                lv_obj_add_state(obj, LV_STATE_CHECKED);
            else if (c == LV_KEY_LEFT || c == LV_KEY_DOWN)
                lv_obj_clear_state(obj, LV_STATE_CHECKED);
            if (old != obj->state) {
                if (lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr) != LV_RES_OK)
                    return;
            }
        }
    } else if (code == LV_EVENT_FOCUSED) {
        if (e->target != obj)
            return; // bubbled from a child
        if (lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS))
            lv_obj_scroll_to_view_recursive(obj, LV_ANIM_ON);
        lv_state_t state = LV_STATE_FOCUSED;
        lv_indev_t* indev = lv_indev_get_act();
        lv_indev_type_t t = indev ? lv_indev_get_type(indev) : LV_INDEV_TYPE_NONE;
        if (t == LV_INDEV_TYPE_KEYPAD || t == LV_INDEV_TYPE_ENCODER)
            state |= LV_STATE_FOCUS_KEY;
        if (lv_group_get_editing(lv_obj_get_group(obj)))
            state |= LV_STATE_EDITED;
        lv_obj_add_state(obj, state);
        if (!(state & LV_STATE_EDITED))
            lv_obj_clear_state(obj, LV_STATE_EDITED);
        if (!(state & LV_STATE_FOCUS_KEY))
            lv_obj_clear_state(obj, LV_STATE_FOCUS_KEY);
    } else if (code == LV_EVENT_SCROLL_BEGIN) {
        if (e->target != obj)
            return;
        lv_obj_add_state(obj, LV_STATE_SCROLLED);
    } else if (code == LV_EVENT_SCROLL_END) {
        if (e->target != obj)
            return;
        lv_obj_clear_state(obj, LV_STATE_SCROLLED);
        if (lv_obj_get_scrollbar_mode(obj) == LV_SCROLLBAR_MODE_ACTIVE)
            lv_obj_scrollbar_invalidate(obj);
    } else if (code == LV_EVENT_DEFOCUSED) {
        if (e->target != obj)
            return;
        lv_obj_clear_state(obj, LV_STATE_FOCUSED | LV_STATE_EDITED | LV_STATE_FOCUS_KEY);
    } else if (code == LV_EVENT_SIZE_CHANGED) {
        lv_coord_t align = lv_obj_get_style_align(obj, LV_PART_MAIN);
        uint16_t layout = lv_obj_get_style_layout(obj, LV_PART_MAIN);
        if (layout || align)
            lv_obj_mark_layout_as_dirty(obj);
        for (lv_obj_t* child : obj->spec_attr->children)
            lv_obj_mark_layout_as_dirty(child);
    } else if (code == LV_EVENT_DRAW_MAIN || code == LV_EVENT_DRAW_POST ||
               code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        _lv_obj_draw_event(&lv_obj_class, e);
    } else if (code == LV_EVENT_CHILD_CHANGED) {
        lv_coord_t w = lv_obj_get_style_width(obj, LV_PART_MAIN);
        lv_coord_t h = lv_obj_get_style_height(obj, LV_PART_MAIN);
        lv_coord_t align = lv_obj_get_style_align(obj, LV_PART_MAIN);
        uint16_t layout = lv_obj_get_style_layout(obj, LV_PART_MAIN);
        if (layout || align || w == LV_SIZE_CONTENT || h == LV_SIZE_CONTENT)
            lv_obj_mark_layout_as_dirty(obj);
    }
}
