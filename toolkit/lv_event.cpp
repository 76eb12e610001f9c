#include "toolkit/lv_event.h"

#include <algorithm>

#include "toolkit/lv_anim.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_mem.h"
#include "toolkit/lv_obj_private.h"

namespace {
// Events in progress, newest first, so a deletion can mark the ones it invalidates.
lv_event_t* g_event_head = nullptr;
uint32_t g_last_id = _LV_EVENT_LAST;

bool is_bubbled(lv_event_code_t code) {
    switch (code) {
    case LV_EVENT_HIT_TEST:
    case LV_EVENT_COVER_CHECK:
    case LV_EVENT_REFR_EXT_DRAW_SIZE:
    case LV_EVENT_DRAW_MAIN_BEGIN:
    case LV_EVENT_DRAW_MAIN:
    case LV_EVENT_DRAW_MAIN_END:
    case LV_EVENT_DRAW_POST_BEGIN:
    case LV_EVENT_DRAW_POST:
    case LV_EVENT_DRAW_POST_END:
    case LV_EVENT_DRAW_PART_BEGIN:
    case LV_EVENT_DRAW_PART_END:
    case LV_EVENT_REFRESH:
    case LV_EVENT_DELETE:
    case LV_EVENT_CHILD_CHANGED:
    case LV_EVENT_SIZE_CHANGED:
    case LV_EVENT_STYLE_CHANGED:
    case LV_EVENT_LAYOUT_CHANGED:
    case LV_EVENT_GET_SELF_SIZE:
        return false;
    default:
        return true;
    }
}

void compact_events(_lv_obj_spec_attr_t* sa) {
    if (sa->event_depth > 0 || !sa->events_dirty)
        return;
    auto& v = sa->events;
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    sa->events_dirty = false;
}

lv_res_t send_core(lv_event_t* e) {
    lv_indev_t* indev_act = lv_indev_get_act();
    if (indev_act && indev_act->driver->feedback_cb)
        indev_act->driver->feedback_cb(indev_act->driver, (uint8_t)e->code);

    lv_res_t res = lv_obj_event_base(nullptr, e);
    if (res != LV_RES_OK)
        return LV_RES_INV;

    lv_obj_t* obj = e->current_target;
    _lv_obj_spec_attr_t* sa = obj->spec_attr;
    sa->event_depth++;
    // Callbacks added meanwhile are called too (the size is read on every step); removed
    // ones are null until the outermost dispatch on this object ends.
    for (size_t i = 0; i < sa->events.size(); i++) {
        lv_event_dsc_t* d = sa->events[i];
        if (!d || !d->cb)
            continue;
        if (d->filter != LV_EVENT_ALL && d->filter != e->code)
            continue;
        e->user_data = d->user_data;
        d->cb(e);
        if (e->deleted) {
            if (!e->current_deleted) {
                sa->event_depth--;
                compact_events(sa);
            }
            return LV_RES_INV;
        }
    }
    sa->event_depth--;
    compact_events(sa);

    if (is_bubbled(e->code) && lv_obj_has_flag(obj, LV_OBJ_FLAG_EVENT_BUBBLE) && obj->parent) {
        e->current_target = obj->parent;
        res = send_core(e);
        if (res != LV_RES_OK)
            return LV_RES_INV;
    }
    return LV_RES_OK;
}
} // namespace

lv_res_t lv_event_send(lv_obj_t* obj, lv_event_code_t event_code, void* param) {
    if (obj == nullptr)
        return LV_RES_OK;
    lv_event_t e;
    e.target = obj;
    e.current_target = obj;
    e.code = event_code;
    e.user_data = nullptr;
    e.param = param;
    e.deleted = 0;
    e.current_deleted = 0;
    e.prev = g_event_head;
    g_event_head = &e;
    lv_res_t res = send_core(&e);
    g_event_head = e.prev;
    return res;
}

lv_res_t lv_obj_event_base(const lv_obj_class_t* class_p, lv_event_t* e) {
    const lv_obj_class_t* base = class_p ? class_p->base_class : e->current_target->class_p;
    while (base && base->event_cb == nullptr)
        base = base->base_class;
    if (!base)
        return LV_RES_OK;
    e->user_data = nullptr;
    base->event_cb(base, e);
    return e->deleted ? LV_RES_INV : LV_RES_OK;
}

void _lv_event_mark_deleted(lv_obj_t* obj) {
    for (lv_event_t* e = g_event_head; e; e = e->prev) {
        if (e->current_target == obj || e->target == obj)
            e->deleted = 1;
        if (e->current_target == obj)
            e->current_deleted = 1;
    }
}

void _lv_event_reset_ids(void) {
    g_last_id = _LV_EVENT_LAST;
}

lv_obj_t* lv_event_get_target(lv_event_t* e) {
    return e->target;
}
lv_obj_t* lv_event_get_current_target(lv_event_t* e) {
    return e->current_target;
}
lv_event_code_t lv_event_get_code(lv_event_t* e) {
    return e->code;
}
void* lv_event_get_param(lv_event_t* e) {
    return e->param;
}
void* lv_event_get_user_data(lv_event_t* e) {
    return e->user_data;
}

uint32_t lv_event_register_id(void) {
    g_last_id++;
    return g_last_id;
}

uint32_t lv_event_get_key(lv_event_t* e) {
    if (e->code != LV_EVENT_KEY || !e->param)
        return 0;
    return *(const uint32_t*)e->param;
}

struct _lv_anim_t* lv_event_get_scroll_anim(lv_event_t* e) {
    if (e->code != LV_EVENT_SCROLL_BEGIN)
        return nullptr;
    return (struct _lv_anim_t*)e->param;
}

lv_event_dsc_t* lv_obj_add_event_cb(lv_obj_t* obj, lv_event_cb_t event_cb, lv_event_code_t filter,
                                    void* user_data) {
    if (!obj)
        return nullptr;
    auto* d = (lv_event_dsc_t*)lv_mem_alloc(sizeof(lv_event_dsc_t));
    if (!d)
        return nullptr;
    d->cb = event_cb;
    d->filter = filter;
    d->user_data = user_data;
    obj->spec_attr->events.push_back(d);
    return d;
}

namespace {
bool remove_first(lv_obj_t* obj, bool (*match)(const lv_event_dsc_t*, const void*, const void*),
                  const void* a, const void* b) {
    if (!obj)
        return false;
    _lv_obj_spec_attr_t* sa = obj->spec_attr;
    for (auto& d : sa->events) {
        if (d && match(d, a, b)) {
            lv_mem_free(d);
            d = nullptr;
            sa->events_dirty = true;
            compact_events(sa);
            return true;
        }
    }
    return false;
}
} // namespace

bool lv_obj_remove_event_cb(lv_obj_t* obj, lv_event_cb_t event_cb) {
    return remove_first(
        obj,
        [](const lv_event_dsc_t* d, const void* cb, const void*) {
            return cb == nullptr || (const void*)d->cb == cb;
        },
        (const void*)event_cb, nullptr);
}

bool lv_obj_remove_event_cb_with_user_data(lv_obj_t* obj, lv_event_cb_t event_cb, const void* user_data) {
    return remove_first(
        obj,
        [](const lv_event_dsc_t* d, const void* cb, const void* ud) {
            return (cb == nullptr || (const void*)d->cb == cb) && d->user_data == ud;
        },
        (const void*)event_cb, user_data);
}

bool lv_obj_remove_event_dsc(lv_obj_t* obj, lv_event_dsc_t* event_dsc) {
    return remove_first(
        obj, [](const lv_event_dsc_t* d, const void* p, const void*) { return (const void*)d == p; },
        (const void*)event_dsc, nullptr);
}
