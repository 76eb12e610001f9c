#include "toolkit/lv_obj_style.h"

#include "toolkit/lv_disp.h"
#include "toolkit/lv_mem.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_private.h"
#include "toolkit/lv_style_private.h"

namespace {
bool g_style_refr = true;

bool get_prop_core(const lv_obj_t* obj, lv_part_t part, lv_style_prop_t prop, lv_style_value_t* v) {
    int32_t weight = -1;
    lv_state_t state = obj->state;
    lv_state_t state_inv = (lv_state_t)~state;
    lv_style_value_t tmp;
    auto may_hold = [prop](const _lv_obj_style_t* os) { return _lv_style_may_hold(os->style, prop); };
    uint32_t i = 0;
    for (; i < obj->style_cnt; i++) {
        const _lv_obj_style_t* os = &obj->styles[i];
        if (!os->is_trans)
            break;
        if (obj->skip_trans)
            continue;
        if (lv_obj_style_get_selector_part(os->selector) != part || !may_hold(os))
            continue;
        if (lv_style_get_prop(os->style, prop, &tmp) == LV_RES_OK) {
            *v = tmp;
            return true;
        }
    }
    for (; i < obj->style_cnt; i++) {
        const _lv_obj_style_t* os = &obj->styles[i];
        lv_part_t part_act = lv_obj_style_get_selector_part(os->selector);
        lv_state_t state_act = lv_obj_style_get_selector_state(os->selector);
        if (part_act != part)
            continue;
        // A style of a state the object is not in does not apply.
        if (state_act & state_inv)
            continue;
        // Only a more specific state than the best so far can win; on a tie the earlier entry stays.
        if ((int32_t)state_act <= weight || !may_hold(os))
            continue;
        if (lv_style_get_prop(os->style, prop, &tmp) == LV_RES_OK) {
            if (state_act == state) {
                *v = tmp;
                return true;
            }
            weight = state_act;
            *v = tmp;
        }
    }
    return weight >= 0;
}

void refresh_children_style(lv_obj_t* obj, bool layout) {
    for (lv_obj_t* child : obj->spec_attr->children) {
        lv_obj_invalidate(child);
        if (layout)
            lv_obj_mark_layout_as_dirty(child);
        lv_event_send(child, LV_EVENT_STYLE_CHANGED, nullptr);
        lv_obj_invalidate(child);
        refresh_children_style(child, layout);
    }
}
} // namespace

lv_style_value_t lv_obj_get_style_prop(const lv_obj_t* obj, lv_part_t part, lv_style_prop_t prop) {
    lv_style_value_t value;
    bool inherit = (prop & LV_STYLE_PROP_INHERIT) != 0;
    bool found = false;
    const lv_obj_t* o = obj;
    while (o) {
        found = get_prop_core(o, part, prop, &value);
        if (found)
            break;
        if (!inherit)
            break;
        // Parts inherit from the main part first, then from the parent.
        if (part != LV_PART_MAIN) {
            part = LV_PART_MAIN;
            continue;
        }
        o = o->parent;
    }
    if (!found) {
        if (part == LV_PART_MAIN && (prop == LV_STYLE_WIDTH || prop == LV_STYLE_HEIGHT)) {
            const lv_obj_class_t* cls = obj->class_p;
            while (cls) {
                if (prop == LV_STYLE_WIDTH ? cls->width_def != 0 : cls->height_def != 0)
                    break;
                cls = cls->base_class;
            }
            value.num = cls ? (prop == LV_STYLE_WIDTH ? cls->width_def : cls->height_def) : 0;
        } else {
            value = lv_style_prop_get_default(prop);
        }
    }
    return value;
}

lv_style_t* _lv_obj_get_local_style(lv_obj_t* obj, lv_style_selector_t selector) {
    uint32_t i;
    for (i = 0; i < obj->style_cnt; i++) {
        if (obj->styles[i].is_local && obj->styles[i].selector == selector)
            return obj->styles[i].style;
    }
    auto* ns = (_lv_obj_style_t*)lv_mem_realloc(obj->styles, (obj->style_cnt + 1) * sizeof(_lv_obj_style_t));
    if (!ns)
        return nullptr;
    obj->styles = ns;
    obj->style_cnt++;
    _lv_style_mark_changed();
    // Shift the shared entries one place on; the new local entry goes after the last local
    // or transition entry.
    for (i = obj->style_cnt - 1; i > 0; i--) {
        if (obj->styles[i - 1].is_local || obj->styles[i - 1].is_trans)
            break;
        obj->styles[i] = obj->styles[i - 1];
    }
    lv_memset_00(&obj->styles[i], sizeof(_lv_obj_style_t));
    auto* st = (lv_style_t*)lv_mem_alloc(sizeof(lv_style_t));
    lv_style_init(st);
    obj->styles[i].style = st;
    obj->styles[i].selector = selector & 0xFFFFFF;
    obj->styles[i].is_local = 1;
    return st;
}

void lv_obj_add_style(lv_obj_t* obj, lv_style_t* style, lv_style_selector_t selector) {
    if (!obj || !style)
        return;
    uint32_t i;
    for (i = 0; i < obj->style_cnt; i++) {
        if (obj->styles[i].is_trans || obj->styles[i].is_local)
            continue;
        break;
    }
    auto* ns = (_lv_obj_style_t*)lv_mem_realloc(obj->styles, (obj->style_cnt + 1) * sizeof(_lv_obj_style_t));
    if (!ns)
        return;
    obj->styles = ns;
    obj->style_cnt++;
    _lv_style_mark_changed();
    for (uint32_t j = obj->style_cnt - 1; j > i; j--)
        obj->styles[j] = obj->styles[j - 1];
    lv_memset_00(&obj->styles[i], sizeof(_lv_obj_style_t));
    obj->styles[i].style = style;
    obj->styles[i].selector = selector & 0xFFFFFF;
    lv_obj_refresh_style(obj, selector, LV_STYLE_PROP_ANY);
}

void lv_obj_remove_style(lv_obj_t* obj, lv_style_t* style, lv_style_selector_t selector) {
    if (!obj)
        return;
    lv_state_t state = lv_obj_style_get_selector_state(selector);
    lv_part_t part = lv_obj_style_get_selector_part(selector);
    lv_style_prop_t prop = LV_STYLE_PROP_ANY;
    if (style && style->prop_cnt == 0)
        prop = LV_STYLE_PROP_INV;
    uint32_t i = 0;
    bool deleted = false;
    while (i < obj->style_cnt) {
        lv_state_t state_act = lv_obj_style_get_selector_state(obj->styles[i].selector);
        lv_part_t part_act = lv_obj_style_get_selector_part(obj->styles[i].selector);
        if ((state != LV_STATE_ANY && state_act != state) || (part != LV_PART_ANY && part_act != part) ||
            (style != nullptr && style != obj->styles[i].style)) {
            i++;
            continue;
        }
        if (obj->styles[i].is_local || obj->styles[i].is_trans) {
            lv_style_reset(obj->styles[i].style);
            lv_mem_free(obj->styles[i].style);
            obj->styles[i].style = nullptr;
        }
        for (uint32_t j = i; j + 1 < obj->style_cnt; j++)
            obj->styles[j] = obj->styles[j + 1];
        obj->style_cnt--;
        _lv_style_mark_changed();
        if (obj->style_cnt == 0) {
            lv_mem_free(obj->styles);
            obj->styles = nullptr;
        } else {
            obj->styles =
                (_lv_obj_style_t*)lv_mem_realloc(obj->styles, obj->style_cnt * sizeof(_lv_obj_style_t));
        }
        deleted = true;
    }
    if (deleted && prop != LV_STYLE_PROP_INV)
        lv_obj_refresh_style(obj, part, prop);
}

void _lv_obj_style_remove_all_owned(lv_obj_t* obj) {
    for (uint32_t i = 0; i < obj->style_cnt; i++) {
        if (obj->styles[i].is_local || obj->styles[i].is_trans) {
            lv_style_reset(obj->styles[i].style);
            lv_mem_free(obj->styles[i].style);
        }
    }
    lv_mem_free(obj->styles);
    obj->styles = nullptr;
    obj->style_cnt = 0;
    _lv_style_mark_changed();
}

void lv_obj_enable_style_refresh(bool en) {
    g_style_refr = en;
}

void lv_obj_refresh_style(lv_obj_t* obj, lv_style_selector_t selector, lv_style_prop_t prop) {
    if (!g_style_refr || !obj)
        return;
    lv_obj_invalidate(obj);
    lv_part_t part = lv_obj_style_get_selector_part(selector);
    bool any = prop == LV_STYLE_PROP_ANY;
    bool main = part == LV_PART_ANY || part == LV_PART_MAIN;
    bool layout = any || (prop & (LV_STYLE_PROP_LAYOUT_REFR | LV_STYLE_PROP_PARENT_LAYOUT_REFR));
    if (main && layout) {
        lv_obj_mark_layout_as_dirty(obj);
        // Size and position changes move the object within its parent's layout.
        if (obj->parent)
            lv_obj_mark_layout_as_dirty(obj->parent);
    }
    if (main || part == LV_PART_ANY)
        lv_event_send(obj, LV_EVENT_STYLE_CHANGED, nullptr);
    if (any || (prop & LV_STYLE_PROP_EXT_DRAW))
        lv_obj_refresh_ext_draw_size(obj);
    lv_obj_invalidate(obj);
    if (any || (prop & LV_STYLE_PROP_INHERIT)) {
        if (part != LV_PART_SCROLLBAR)
            refresh_children_style(obj, any || (prop & LV_STYLE_PROP_LAYOUT_REFR));
    }
}

void lv_obj_report_style_change(lv_style_t* style) {
    (void)style;
    lv_disp_t* d = lv_disp_get_next(nullptr);
    while (d) {
        for (uint32_t i = 0; i < d->screen_cnt; i++)
            lv_obj_refresh_style(d->screens[i], LV_PART_ANY, LV_STYLE_PROP_ANY);
        d = lv_disp_get_next(d);
    }
}

void lv_obj_set_local_style_prop(lv_obj_t* obj, lv_style_prop_t prop, lv_style_value_t value,
                                 lv_style_selector_t selector) {
    if (!obj)
        return;
    lv_style_t* style = _lv_obj_get_local_style(obj, selector);
    if (!style)
        return;
    lv_style_set_prop(style, prop, value);
    lv_obj_refresh_style(obj, selector, prop);
}

lv_res_t lv_obj_get_local_style_prop(lv_obj_t* obj, lv_style_prop_t prop, lv_style_value_t* value,
                                     lv_style_selector_t selector) {
    for (uint32_t i = 0; i < obj->style_cnt; i++) {
        if (obj->styles[i].is_local && obj->styles[i].selector == (selector & 0xFFFFFF))
            return lv_style_get_prop(obj->styles[i].style, prop, value);
    }
    return LV_RES_INV;
}

bool lv_obj_remove_local_style_prop(lv_obj_t* obj, lv_style_prop_t prop, lv_style_selector_t selector) {
    for (uint32_t i = 0; i < obj->style_cnt; i++) {
        if (obj->styles[i].is_local && obj->styles[i].selector == (selector & 0xFFFFFF)) {
            bool r = lv_style_remove_prop(obj->styles[i].style, prop);
            if (r)
                lv_obj_refresh_style(obj, selector, prop);
            return r;
        }
    }
    return false;
}
