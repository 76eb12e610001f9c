#include "toolkit/lv_group.h"

#include <algorithm>
#include <vector>

#include "toolkit/lv_indev.h"
#include "toolkit/lv_mem.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_private.h"
#include "toolkit/lv_obj_style.h"

struct _lv_group_members {
    std::vector<lv_obj_t*> objs;
};

namespace {
std::vector<lv_group_t*> g_groups;
lv_group_t* g_default = nullptr;

// Moves focus to the next (or previous) member that can take it; none when all are hidden.
void focus_step(lv_group_t* g, bool next) {
    if (g->frozen)
        return;
    auto& v = g->members->objs;
    if (v.empty())
        return;
    size_t n = v.size();
    size_t start;
    lv_obj_t* old = g->obj_focus;
    if (old) {
        start = (size_t)(std::find(v.begin(), v.end(), old) - v.begin());
    } else {
        start = next ? n - 1 : 0;
    }
    for (size_t step = 1; step <= n; step++) {
        size_t idx;
        if (next) {
            if (!g->wrap && old && start + step >= n)
                return;
            idx = (start + step) % n;
        } else {
            if (!g->wrap && old && step > start)
                return;
            idx = (start + n - step) % n;
        }
        lv_obj_t* cand = v[idx];
        if (lv_obj_has_flag(cand, LV_OBJ_FLAG_HIDDEN))
            continue;
        if (cand == old)
            return;
        if (old) {
            if (lv_event_send(old, LV_EVENT_DEFOCUSED, lv_indev_get_act()) != LV_RES_OK) {
                if (g->obj_focus == old)
                    g->obj_focus = nullptr;
            }
        }
        g->obj_focus = cand;
        if (lv_event_send(cand, LV_EVENT_FOCUSED, lv_indev_get_act()) != LV_RES_OK)
            return;
        if (g->focus_cb)
            g->focus_cb(g);
        return;
    }
}

void refocus(lv_group_t* g) {
    uint8_t wrap = g->wrap;
    g->wrap = 1;
    focus_step(g, g->refocus_policy == LV_GROUP_REFOCUS_POLICY_NEXT);
    g->wrap = wrap;
}
} // namespace

lv_group_t* lv_group_create(void) {
    auto* g = (lv_group_t*)lv_mem_alloc(sizeof(lv_group_t));
    if (!g)
        return nullptr;
    lv_memset_00(g, sizeof *g);
    g->members = new _lv_group_members();
    g->wrap = 1;
    g->refocus_policy = LV_GROUP_REFOCUS_POLICY_NEXT;
    g_groups.push_back(g);
    return g;
}

void lv_group_del(lv_group_t* g) {
    if (!g)
        return;
    if (g->obj_focus)
        lv_event_send(g->obj_focus, LV_EVENT_DEFOCUSED, lv_indev_get_act());
    for (lv_indev_t* i = lv_indev_get_next(nullptr); i; i = lv_indev_get_next(i))
        if (i->group == g)
            lv_indev_set_group(i, nullptr);
    for (lv_obj_t* o : g->members->objs)
        o->spec_attr->group_p = nullptr;
    if (g_default == g)
        g_default = nullptr;
    g_groups.erase(std::remove(g_groups.begin(), g_groups.end(), g), g_groups.end());
    delete g->members;
    lv_mem_free(g);
}

void lv_group_set_default(lv_group_t* g) {
    g_default = g;
}
lv_group_t* lv_group_get_default(void) {
    return g_default;
}

void lv_group_add_obj(lv_group_t* g, lv_obj_t* obj) {
    if (!g || !obj)
        return;
    if (obj->spec_attr->group_p == g)
        return;
    if (obj->spec_attr->group_p)
        lv_group_remove_obj(obj);
    obj->spec_attr->group_p = g;
    g->members->objs.push_back(obj);
    // The first member takes the focus.
    if (g->members->objs.size() == 1)
        refocus(g);
}

void lv_group_remove_obj(lv_obj_t* obj) {
    lv_group_t* g = lv_obj_get_group(obj);
    if (!g)
        return;
    auto& v = g->members->objs;
    if (g->obj_focus == obj) {
        if (g->frozen)
            g->frozen = 0;
        if (v.size() == 1) {
            g->obj_focus = nullptr;
        } else {
            refocus(g);
            // Every other member was hidden: nothing keeps the focus.
            if (g->obj_focus == obj)
                g->obj_focus = nullptr;
        }
    }
    v.erase(std::remove(v.begin(), v.end(), obj), v.end());
    obj->spec_attr->group_p = nullptr;
}

void lv_group_remove_all_objs(lv_group_t* g) {
    if (g->obj_focus) {
        lv_event_send(g->obj_focus, LV_EVENT_DEFOCUSED, lv_indev_get_act());
        g->obj_focus = nullptr;
    }
    for (lv_obj_t* o : g->members->objs)
        o->spec_attr->group_p = nullptr;
    g->members->objs.clear();
}

void lv_group_focus_obj(lv_obj_t* obj) {
    if (!obj)
        return;
    lv_group_t* g = lv_obj_get_group(obj);
    if (!g)
        return;
    if (g->obj_focus == obj)
        return;
    lv_group_set_editing(g, false);
    lv_obj_t* old = g->obj_focus;
    if (old) {
        lv_res_t res = lv_event_send(old, LV_EVENT_DEFOCUSED, lv_indev_get_act());
        if (res != LV_RES_OK && g->obj_focus == old)
            g->obj_focus = nullptr;
    }
    // A DEFOCUSED handler may have deleted the object to be focused.
    if (!lv_obj_is_valid(obj) || obj->spec_attr->group_p != g)
        return;
    g->obj_focus = obj;
    if (lv_event_send(obj, LV_EVENT_FOCUSED, lv_indev_get_act()) != LV_RES_OK)
        return;
    if (g->focus_cb)
        g->focus_cb(g);
}

void lv_group_focus_next(lv_group_t* g) {
    focus_step(g, true);
}
void lv_group_focus_prev(lv_group_t* g) {
    focus_step(g, false);
}
void lv_group_focus_freeze(lv_group_t* g, bool en) {
    g->frozen = en ? 1 : 0;
}

lv_res_t lv_group_send_data(lv_group_t* g, uint32_t c) {
    lv_obj_t* act = lv_group_get_focused(g);
    if (!act)
        return LV_RES_OK;
    if (lv_obj_has_state(act, LV_STATE_DISABLED))
        return LV_RES_OK;
    return lv_event_send(act, LV_EVENT_KEY, &c);
}

void lv_group_set_focus_cb(lv_group_t* g, lv_group_focus_cb_t cb) {
    g->focus_cb = cb;
}
void lv_group_set_refocus_policy(lv_group_t* g, lv_group_refocus_policy_t p) {
    g->refocus_policy = p & 1;
}

void lv_group_set_editing(lv_group_t* g, bool edit) {
    if (!g)
        return;
    uint8_t en = edit ? 1 : 0;
    if (en == g->editing)
        return;
    g->editing = en;
    lv_obj_t* focused = lv_group_get_focused(g);
    if (focused) {
        if (lv_event_send(focused, LV_EVENT_FOCUSED, lv_indev_get_act()) != LV_RES_OK)
            return;
        lv_obj_invalidate(focused);
    }
}

void lv_group_set_wrap(lv_group_t* g, bool en) {
    g->wrap = en ? 1 : 0;
}
lv_obj_t* lv_group_get_focused(const lv_group_t* g) {
    return g ? g->obj_focus : nullptr;
}
bool lv_group_get_editing(const lv_group_t* g) {
    return g ? g->editing : false;
}
bool lv_group_get_wrap(lv_group_t* g) {
    return g ? g->wrap : false;
}
uint32_t lv_group_get_obj_count(lv_group_t* g) {
    return g ? (uint32_t)g->members->objs.size() : 0;
}

void _lv_group_obj_deleted(lv_obj_t* obj) {
    lv_group_t* g = obj->spec_attr->group_p;
    if (!g)
        return;
    auto& v = g->members->objs;
    size_t idx = (size_t)(std::find(v.begin(), v.end(), obj) - v.begin());
    v.erase(std::remove(v.begin(), v.end(), obj), v.end());
    obj->spec_attr->group_p = nullptr;
    if (g->obj_focus != obj)
        return;
    // The object being deleted gets no DEFOCUSED (its children are already gone); the next
    // member takes the focus.
    g->obj_focus = nullptr;
    g->frozen = 0;
    for (size_t k = 0; k < v.size(); k++) {
        lv_obj_t* cand = v[(idx + k) % v.size()];
        if (lv_obj_has_flag(cand, LV_OBJ_FLAG_HIDDEN))
            continue;
        g->obj_focus = cand;
        if (lv_event_send(cand, LV_EVENT_FOCUSED, lv_indev_get_act()) != LV_RES_OK)
            return;
        if (g->focus_cb)
            g->focus_cb(g);
        return;
    }
}

void _lv_group_core_deinit(void) {
    while (!g_groups.empty()) {
        lv_group_t* g = g_groups.back();
        g->obj_focus = nullptr;
        for (lv_obj_t* o : g->members->objs)
            if (lv_obj_is_valid(o))
                o->spec_attr->group_p = nullptr;
        g_groups.pop_back();
        delete g->members;
        lv_mem_free(g);
    }
    g_default = nullptr;
}
