#include "data/lvgl_interface/kel_obj.h"

#include "base/console_log.h"
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

// Gives the toolkit side access to the wrapper's back record.
struct kel_obj_ui_access {
    static kel_obj_backref* backref(kel_obj* o) { return &o->backref_; }

    // Takes every callback of o's records and its back record off a toolkit object that still
    // lives. A wrapper destroyed directly, or one given another object, otherwise leaves
    // callbacks whose records it frees and a back record naming a dead wrapper.
    static void detach_from(kel_obj* o, lv_obj_t* target) {
        if (!target || !lv_obj_is_valid(target))
            return;
        for (kel_event_record* r : o->records)
            while (lv_obj_remove_event_cb_with_user_data(target, kel_obj::event_trampoline, r)) {
            }
        while (lv_obj_remove_event_cb_with_user_data(target, forget_deleted, o)) {
        }
        if (lv_obj_get_user_data(target) == &o->backref_)
            lv_obj_set_user_data(target, nullptr);
    }
    static void detach(kel_obj* o) { detach_from(o, o->obj); }

    // The wrapper outlives its toolkit object until the deferred destruction at the end of the
    // UI cycle, and anything queued meanwhile (deferred steps, timers, cell updates) may still
    // reach it: once every DELETE handler has run, the wrapper forgets the freed object, so
    // each later call finds no object and does nothing.
    static void forget_deleted(lv_event_t* e) {
        auto* o = static_cast<kel_obj*>(lv_event_get_user_data(e));
        if (o && o->obj == lv_event_get_target(e))
            o->obj = nullptr;
    }
    // Puts the forgetting step behind every DELETE handler registered so far.
    static void keep_forget_last(kel_obj* o) {
        while (lv_obj_remove_event_cb_with_user_data(o->obj, forget_deleted, o)) {
        }
        lv_obj_add_event_cb(o->obj, forget_deleted, LV_EVENT_DELETE, o);
    }
};

void kel_obj::unbind_all() {
    named_lock g(DataCellBase::mtx, "DataCellBase::mtx", "unbind_all");
    named_lock lg(kel_obj_list_mtx, "kel_obj_list_mtx", "unbind_all");
    unbind_all_locked();
}

void kel_obj::drain_deferred() {
    // Each object leaves the list under the cell mutex and is destroyed after it is released:
    // a destructor may close a waveform window or draw, whose locks come before
    // "DataCellBase::mtx" (the destructor takes it itself to unbind). Destruction runs under
    // "mtx_lvgl" (the UI thread, an input thread), so no other drain takes the same object.
    for (;;) {
        kel_obj* o = nullptr;
        {
            named_lock g(DataCellBase::mtx, "DataCellBase::mtx", "drain_deferred");
            auto& l = deferred_list();
            if (l.empty())
                return;
            o = l.front();
            l.erase(l.begin());
        }
        delete o;
    }
}

void obj_destroy_release() { kel_obj::drain_deferred(); }

void kel_obj::set_lv_obj(lv_obj_t* o, bool bind_key, bool bind_touch) {
    if (!o || o == obj)
        return;
    detach_hook() = &kel_obj_ui_access::detach;
    if (obj) {
        // The old object keeps none of this wrapper's callbacks nor its back record.
        kel_obj_ui_access::detach_from(this, obj);
        DEBUG_PRINT("lv_obj_remove_event_cb=%d\r\n", 1);
    }
    obj = o;
    lv_obj_set_user_data(o, &backref_);
    if (bind_key)
        add_event(LV_EVENT_KEY, this, &kel_obj::on_key);
    if (bind_touch) {
        add_event(LV_EVENT_PRESSED, this, &kel_obj::cb_touch);
        add_event(LV_EVENT_PRESSING, this, &kel_obj::cb_touch);
        add_event(LV_EVENT_PRESS_LOST, this, &kel_obj::cb_touch);
        add_event(LV_EVENT_RELEASED, this, &kel_obj::cb_touch);
    }
    add_event(LV_EVENT_DELETE, this, &kel_obj::on_delete);
}

void kel_obj::add_event_record(uint32_t code, kel_event_record* rec) {
    if (!obj || !rec)
        return;
    detach_hook() = &kel_obj_ui_access::detach;
    lv_obj_add_event_cb(obj, event_trampoline, (lv_event_code_t)code, rec);
    if (code == LV_EVENT_DELETE || code == LV_EVENT_ALL)
        kel_obj_ui_access::keep_forget_last(this);
}

void kel_obj::event_trampoline(lv_event_t* e) {
    if (!e)
        return;
    auto* rec = static_cast<kel_event_record*>(lv_event_get_user_data(e));
    if (rec)
        rec->call(e);
}

int kel_obj::send_event(uint32_t code, void* param) {
    if (!obj)
        return LV_RES_INV;
    return lv_event_send(obj, (lv_event_code_t)code, param);
}

void kel_obj::bind_scroll() { add_event(LV_EVENT_SCROLL, this, &kel_obj::scroll_limit); }

void kel_obj::scroll_limit(kas_event_t*) {
    if (!obj)
        return;
    if (lv_obj_get_scroll_y(obj) < 0)
        lv_obj_scroll_to_y(obj, 0, LV_ANIM_OFF);
    if (lv_obj_get_scroll_bottom(obj) < 0)
        lv_obj_readjust_scroll(obj, LV_ANIM_OFF);
    if (lv_obj_get_scroll_left(obj) < 0)
        lv_obj_scroll_to_x(obj, 0, LV_ANIM_OFF);
    if (lv_obj_get_scroll_right(obj) < 0)
        lv_obj_readjust_scroll(obj, LV_ANIM_OFF);
}

void kel_obj::exeListUpdate() {
    // The cell mutex guards the queue only: each entry is taken under it and its target told
    // after it is released. An update handler draws, and may open or close a waveform window,
    // whose locks come before "DataCellBase::mtx" (a frame being composed holds the window list
    // and reads cells); told under the cell mutex, the handler and the frame would wait for each
    // other. The target stays alive without it: objects are destroyed only under "mtx_lvgl",
    // which the caller holds, and a destruction takes its entries out of the queue.
    const uint32_t update = get_event_update();
    for (;;) {
        lv_obj_t* o = nullptr;
        bool refresh = false;
        {
            named_lock g(DataCellBase::mtx, "DataCellBase::mtx", "exeListUpdate");
            auto& q = update_queue();
            if (q.empty())
                return;
            const update_entry e = q.front();
            q.pop_front();
            if (!e.target || e.target->is_pending_destroy() || !e.target->obj || !lv_obj_is_valid(e.target->obj))
                continue;
            o = e.target->obj;
            refresh = e.refresh;
        }
        if (lv_event_send(o, (lv_event_code_t)update, nullptr) != LV_RES_OK)
            continue;
        if (refresh && lv_obj_is_valid(o))
            refresh_children(o);
    }
}

void kel_obj::refresh_children(lv_obj_t* o) {
    if (!o)
        return;
    const uint32_t update = get_event_update();
    const uint32_t n = lv_obj_get_child_cnt(o);
    for (uint32_t i = 0; i < n; i++) {
        lv_obj_t* child = lv_obj_get_child(o, (int32_t)i);
        if (!child)
            break;
        refresh_children(child);
        if (!lv_obj_is_valid(child) || lv_event_send(child, (lv_event_code_t)update, nullptr) != LV_RES_OK)
            break;
    }
}

void kel_obj::close() {
    if (!obj)
        return;
    named_lock g(mtx_lvgl, "mtx_lvgl", "close");
    lv_obj_t* o = obj;
    obj = nullptr;
    if (lv_obj_has_flag(o, LV_OBJ_FLAG_WIDGET_1)) {
        DEBUG_PRINT("lv_obj_has_flag\r\n");
        lv_obj_del(lv_obj_get_parent(o));
    } else {
        lv_obj_del(o);
    }
}

// ---- geometry ----
int16_t kel_obj::get_x() {
    if (!obj)
        return 0;
    lv_obj_update_layout(obj);
    return lv_obj_get_x(obj);
}
int16_t kel_obj::get_y() {
    if (!obj)
        return 0;
    lv_obj_update_layout(obj);
    return lv_obj_get_y(obj);
}
int16_t kel_obj::get_width() {
    if (!obj)
        return 0;
    lv_obj_update_layout(obj);
    return lv_obj_get_width(obj);
}
int16_t kel_obj::get_height() {
    if (!obj)
        return 0;
    lv_obj_update_layout(obj);
    return lv_obj_get_height(obj);
}
int16_t kel_obj::get_x2() { return obj ? (int16_t)(get_x() + get_width()) : 0; }
int16_t kel_obj::get_y2() { return obj ? (int16_t)(get_y() + get_height()) : 0; }
void kel_obj::get_area(int16_t out[4]) {
    if (!obj) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    out[0] = lv_obj_get_x(obj);
    out[1] = lv_obj_get_y(obj);
    out[2] = (int16_t)(out[0] + lv_obj_get_width(obj));
    out[3] = (int16_t)(out[1] + lv_obj_get_height(obj));
}
void kel_obj::get_coords_raw(int16_t out[4]) {
    lv_area_t a{0, 0, 0, 0};
    if (obj)
        lv_obj_get_coords(obj, &a);
    out[0] = a.x1;
    out[1] = a.y1;
    out[2] = a.x2;
    out[3] = a.y2;
}
void kel_obj::set_x(int16_t x) {
    if (obj)
        lv_obj_set_x(obj, x);
}
void kel_obj::set_y(int16_t y) {
    if (obj)
        lv_obj_set_y(obj, y);
}
void kel_obj::set_pos(int16_t x, int16_t y) {
    if (obj)
        lv_obj_set_pos(obj, x, y);
}
void kel_obj::set_width(int16_t w) {
    if (obj)
        lv_obj_set_width(obj, w);
}
void kel_obj::set_height(int16_t h) {
    if (obj)
        lv_obj_set_height(obj, h);
}
void kel_obj::set_size(int16_t w, int16_t h) {
    if (obj)
        lv_obj_set_size(obj, w, h);
}
void kel_obj::center() {
    if (obj)
        lv_obj_align(obj, LV_ALIGN_CENTER, 0, 0);
}
static void anim_set_x(void* o, int32_t v) { lv_obj_set_x(static_cast<lv_obj_t*>(o), (lv_coord_t)v); }
void kel_obj::animate_x(int16_t x, uint32_t time_ms) {
    if (!obj)
        return;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_values(&a, lv_obj_get_x(obj), x);
    lv_anim_set_time(&a, time_ms);
    lv_anim_set_exec_cb(&a, anim_set_x);
    lv_anim_set_path_cb(&a, lv_anim_path_linear);
    lv_anim_start(&a);
}
void kel_obj::set_parent(kel_obj* p) {
    if (obj && p && p->obj)
        lv_obj_set_parent(obj, p->obj);
}
void kel_obj::move_foreground() {
    if (obj)
        lv_obj_move_foreground(obj);
}
void kel_obj::move_background() {
    if (obj)
        lv_obj_move_background(obj);
}
uint32_t kel_obj::get_child_count() { return obj ? lv_obj_get_child_cnt(obj) : 0; }
void kel_obj::set_hidden(bool hidden) {
    if (!obj)
        return;
    if (hidden)
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_HIDDEN);
}
void kel_obj::add_flag(uint32_t f) {
    if (obj)
        lv_obj_add_flag(obj, f);
}
void kel_obj::clear_flag(uint32_t f) {
    if (obj)
        lv_obj_clear_flag(obj, f);
}
bool kel_obj::has_flag(uint32_t f) { return obj && lv_obj_has_flag(obj, f); }
bool kel_obj::has_state(uint32_t s) { return obj && lv_obj_has_state(obj, (lv_state_t)s); }
void kel_obj::update_layout() {
    if (obj)
        lv_obj_update_layout(obj);
}
void kel_obj::refresh_style() {
    if (obj)
        lv_obj_refresh_style(obj, LV_PART_ANY | LV_STATE_ANY, LV_STYLE_PROP_ANY);
}
void kel_obj::set_flex_row() {
    if (obj)
        lv_obj_set_flex_flow(obj, LV_FLEX_FLOW_ROW);
}
void kel_obj::set_flex_column() {
    if (obj)
        lv_obj_set_flex_flow(obj, LV_FLEX_FLOW_COLUMN);
}
