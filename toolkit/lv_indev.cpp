#include "toolkit/lv_indev.h"

#include <atomic>

#include <map>
#include <vector>

#include "toolkit/lv_disp.h"
#include "toolkit/lv_ll.h"
#include "toolkit/lv_log.h"
#include "toolkit/lv_mem.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_private.h"
#include "toolkit/lv_obj_scroll.h"

namespace {
lv_ll_t g_indev_ll;
// The device whose read data is being processed, and the object it acts on. Both are null
// while a device's read callback runs: a read may release the UI lock and wait, and
// handlers run meanwhile by other threads must not see that device as active.
lv_indev_t* indev_act = nullptr;
lv_obj_t* indev_obj_act = nullptr;
tk_pointer_read_hook_t g_read_hook = nullptr;

// A keypad key on press and on repeat: next/previous leave editing and move the focus, any
// other key goes to the focused object.
void move_focus_or_send(lv_group_t* g, uint32_t key) {
    if (key == LV_KEY_NEXT) {
        lv_group_set_editing(g, false);
        lv_group_focus_next(g);
    } else if (key == LV_KEY_PREV) {
        lv_group_set_editing(g, false);
        lv_group_focus_prev(g);
    } else {
        lv_group_send_data(g, key);
    }
}

bool reset_check(_lv_indev_proc_t* proc) {
    if (proc->reset_query)
        indev_obj_act = nullptr;
    return proc->reset_query != 0;
}

void reset_query_handler(lv_indev_t* indev) {
    if (!indev->proc.reset_query)
        return;
    auto& p = indev->proc.types.pointer;
    p.act_obj = nullptr;
    p.last_obj = nullptr;
    p.scroll_obj = nullptr;
    indev->proc.long_pr_sent = 0;
    indev->proc.pr_timestamp = 0;
    indev->proc.longpr_rep_timestamp = 0;
    p.scroll_sum = {0, 0};
    p.scroll_dir = LV_DIR_NONE;
    p.scroll_throw_vect = {0, 0};
    p.gesture_sum = {0, 0};
    indev->proc.reset_query = 0;
    indev_obj_act = nullptr;
}

lv_obj_t* search_layers(lv_disp_t* disp, lv_point_t* p) {
    lv_obj_t* o = lv_indev_search_obj(lv_disp_get_layer_sys(disp), p);
    if (!o)
        o = lv_indev_search_obj(lv_disp_get_layer_top(disp), p);
    if (!o)
        o = lv_indev_search_obj(lv_disp_get_scr_act(disp), p);
    return o;
}

void click_focus(_lv_indev_proc_t* proc) {
    lv_obj_t* obj_to_focus = indev_obj_act;
    auto& p = proc->types.pointer;
    if (!lv_obj_has_flag(obj_to_focus, LV_OBJ_FLAG_CLICK_FOCUSABLE) || p.last_pressed == obj_to_focus)
        return;
    lv_group_t* g_act = lv_obj_get_group(obj_to_focus);
    lv_group_t* g_prev = p.last_pressed ? lv_obj_get_group(p.last_pressed) : nullptr;
    if (g_act == g_prev) {
        if (g_act) {
            lv_group_focus_obj(obj_to_focus);
            if (reset_check(proc))
                return;
        } else {
            if (p.last_pressed) {
                lv_event_send(p.last_pressed, LV_EVENT_DEFOCUSED, indev_act);
                if (reset_check(proc))
                    return;
            }
            lv_event_send(obj_to_focus, LV_EVENT_FOCUSED, indev_act);
            if (reset_check(proc))
                return;
        }
    } else {
        if (p.last_pressed) {
            // Out of a group it loses focus; in one it only leaves, keeping its group's focus.
            lv_event_send(p.last_pressed, g_prev == nullptr ? LV_EVENT_DEFOCUSED : LV_EVENT_LEAVE, indev_act);
            if (reset_check(proc))
                return;
        }
        if (g_act) {
            lv_group_focus_obj(obj_to_focus);
            if (reset_check(proc))
                return;
        } else {
            lv_event_send(obj_to_focus, LV_EVENT_FOCUSED, indev_act);
            if (reset_check(proc))
                return;
        }
    }
    p.last_pressed = obj_to_focus;
}

void proc_press(_lv_indev_proc_t* proc) {
    auto& p = proc->types.pointer;
    indev_obj_act = p.act_obj;
    if (proc->wait_until_release)
        return;
    lv_disp_t* disp = indev_act->driver->disp;
    bool new_obj_searched = false;
    if (indev_obj_act == nullptr) {
        indev_obj_act = search_layers(disp, &p.act_point);
        new_obj_searched = true;
    } else if (p.scroll_obj == nullptr && !lv_obj_has_flag(indev_obj_act, LV_OBJ_FLAG_PRESS_LOCK)) {
        indev_obj_act = search_layers(disp, &p.act_point);
        new_obj_searched = true;
    }
    // A throw of the previous scroll stops at a new press.
    if (new_obj_searched && p.last_obj) {
        p.scroll_throw_vect = {0, 0};
        _lv_indev_scroll_throw_handler(proc);
        if (reset_check(proc))
            return;
    }
    if (indev_obj_act != p.act_obj) {
        p.last_point = p.act_point;
        if (p.act_obj) {
            lv_obj_t* last_obj = p.act_obj;
            lv_event_send(last_obj, LV_EVENT_PRESS_LOST, indev_act);
            if (reset_check(proc))
                return;
        }
        p.act_obj = indev_obj_act;
        p.last_obj = indev_obj_act;
        if (indev_obj_act) {
            proc->pr_timestamp = lv_tick_get();
            proc->long_pr_sent = 0;
            p.scroll_sum = {0, 0};
            p.scroll_dir = LV_DIR_NONE;
            p.gesture_dir = LV_DIR_NONE;
            p.gesture_sent = 0;
            p.gesture_sum = {0, 0};
            p.vect = {0, 0};
            lv_event_send(indev_obj_act, LV_EVENT_PRESSED, indev_act);
            if (reset_check(proc))
                return;
            if (proc->wait_until_release)
                return;
            click_focus(proc);
            if (reset_check(proc))
                return;
        }
    }
    p.vect.x = (lv_coord_t)(p.act_point.x - p.last_point.x);
    p.vect.y = (lv_coord_t)(p.act_point.y - p.last_point.y);
    p.scroll_throw_vect.x = (lv_coord_t)((p.scroll_throw_vect.x * 4) >> 3);
    p.scroll_throw_vect.y = (lv_coord_t)((p.scroll_throw_vect.y * 4) >> 3);
    p.scroll_throw_vect.x = (lv_coord_t)(p.scroll_throw_vect.x + ((p.vect.x * 4) >> 3));
    p.scroll_throw_vect.y = (lv_coord_t)(p.scroll_throw_vect.y + ((p.vect.y * 4) >> 3));
    p.scroll_throw_vect_ori = p.scroll_throw_vect;

    if (indev_obj_act) {
        lv_event_send(indev_obj_act, LV_EVENT_PRESSING, indev_act);
        if (reset_check(proc))
            return;
        if (proc->wait_until_release)
            return;
        _lv_indev_scroll_handler(proc);
        if (reset_check(proc))
            return;
        if (p.scroll_obj == nullptr && proc->long_pr_sent == 0) {
            if (lv_tick_elaps(proc->pr_timestamp) > indev_act->driver->long_press_time) {
                lv_event_send(indev_obj_act, LV_EVENT_LONG_PRESSED, indev_act);
                if (reset_check(proc))
                    return;
                proc->long_pr_sent = 1;
                proc->longpr_rep_timestamp = lv_tick_get();
            }
        }
        if (p.scroll_obj == nullptr && proc->long_pr_sent == 1) {
            if (lv_tick_elaps(proc->longpr_rep_timestamp) > indev_act->driver->long_press_repeat_time) {
                lv_event_send(indev_obj_act, LV_EVENT_LONG_PRESSED_REPEAT, indev_act);
                if (reset_check(proc))
                    return;
                proc->longpr_rep_timestamp = lv_tick_get();
            }
        }
    }
}

std::atomic<uint32_t> g_pointer_releases{0};

void proc_release(_lv_indev_proc_t* proc) {
    auto& p = proc->types.pointer;
    if (proc->wait_until_release) {
        lv_event_send(p.act_obj, LV_EVENT_PRESS_LOST, indev_act);
        if (reset_check(proc))
            return;
        p.act_obj = nullptr;
        p.last_obj = nullptr;
        proc->pr_timestamp = 0;
        proc->longpr_rep_timestamp = 0;
        proc->wait_until_release = 0;
    }
    indev_obj_act = p.act_obj;
    lv_obj_t* scroll_obj = p.scroll_obj;
    if (indev_obj_act) {
        lv_event_send(indev_obj_act, LV_EVENT_RELEASED, indev_act);
        if (reset_check(proc))
            return;
        // A press that scrolled is no click.
        if (scroll_obj == nullptr) {
            if (proc->long_pr_sent == 0) {
                lv_event_send(indev_obj_act, LV_EVENT_SHORT_CLICKED, indev_act);
                if (reset_check(proc))
                    return;
            }
            lv_event_send(indev_obj_act, LV_EVENT_CLICKED, indev_act);
            if (reset_check(proc))
                return;
        }
        p.act_obj = nullptr;
        proc->pr_timestamp = 0;
        proc->longpr_rep_timestamp = 0;
    }
    if (scroll_obj) {
        _lv_indev_scroll_throw_handler(proc);
        if (reset_check(proc))
            return;
    }
}

// The object the pointer read hook reports for this read.
lv_obj_t* touched_obj(lv_indev_t* i, const lv_indev_data_t* data) {
    auto& p = i->proc.types.pointer;
    if (i->proc.wait_until_release)
        return nullptr;
    if (data->state == LV_INDEV_STATE_PRESSED) {
        if (p.act_obj && (p.scroll_obj || lv_obj_has_flag(p.act_obj, LV_OBJ_FLAG_PRESS_LOCK)))
            return p.act_obj;
        lv_point_t pt = data->point;
        return search_layers(i->driver->disp, &pt);
    }
    if (p.act_obj)
        return p.act_obj;
    lv_point_t pt = data->point;
    return search_layers(i->driver->disp, &pt);
}

void pointer_proc(lv_indev_t* i, lv_indev_data_t* data) {
    lv_disp_t* disp = i->driver->disp;
    auto& p = i->proc.types.pointer;
    p.last_raw_point = data->point;
    lv_coord_t hres = lv_disp_get_hor_res(disp), vres = lv_disp_get_ver_res(disp);
    if (data->point.x < 0)
        data->point.x = 0;
    if (data->point.y < 0)
        data->point.y = 0;
    if (data->point.x >= hres)
        data->point.x = (lv_coord_t)(hres - 1);
    if (data->point.y >= vres)
        data->point.y = (lv_coord_t)(vres - 1);
    if (i->cursor && (p.last_point.x != data->point.x || p.last_point.y != data->point.y))
        lv_obj_set_pos(i->cursor, data->point.x, data->point.y);
    p.act_point = data->point;

    if (g_read_hook) {
        g_read_hook(i, touched_obj(i, data));
        reset_query_handler(i);
    }

    if (i->proc.state == LV_INDEV_STATE_PRESSED) {
        p.was_pressed = 1;
        proc_press(&i->proc);
    } else {
        if (p.was_pressed) {
            p.was_pressed = 0;
            g_pointer_releases.fetch_add(1, std::memory_order_relaxed);
        }
        proc_release(&i->proc);
    }
    p.last_point = p.act_point;
}

void keypad_proc(lv_indev_t* i, lv_indev_data_t* data) {
    if (data->state == LV_INDEV_STATE_PRESSED && i->proc.wait_until_release)
        return;
    if (i->proc.wait_until_release) {
        i->proc.wait_until_release = 0;
        i->proc.pr_timestamp = 0;
        i->proc.long_pr_sent = 0;
        i->proc.types.keypad.last_state = LV_INDEV_STATE_RELEASED;
    }
    lv_group_t* g = i->group;
    if (!g)
        return;
    indev_obj_act = lv_group_get_focused(g);
    if (!indev_obj_act)
        return;
    bool dis = lv_obj_has_state(indev_obj_act, LV_STATE_DISABLED);

    // Saved before any event so lv_indev_get_key reads this key in the handlers.
    uint32_t prev_key = i->proc.types.keypad.last_key;
    i->proc.types.keypad.last_key = data->key;
    lv_indev_state_t prev_state = i->proc.types.keypad.last_state;
    i->proc.types.keypad.last_state = data->state;

    // Keys are compared whole: a key with speed bits above bit 15 is none of the control keys.
    if (prev_state == LV_INDEV_STATE_RELEASED && data->state == LV_INDEV_STATE_PRESSED) {
        i->proc.pr_timestamp = lv_tick_get();
        if (data->key == LV_KEY_ENTER) {
            lv_group_send_data(g, LV_KEY_ENTER);
            if (reset_check(&i->proc))
                return;
            if (!dis)
                lv_event_send(indev_obj_act, LV_EVENT_PRESSED, indev_act);
            if (reset_check(&i->proc))
                return;
        } else if (data->key == LV_KEY_ESC) {
            lv_group_send_data(g, LV_KEY_ESC);
            if (reset_check(&i->proc))
                return;
            lv_event_send(indev_obj_act, LV_EVENT_CANCEL, indev_act);
            if (reset_check(&i->proc))
                return;
        } else {
            move_focus_or_send(g, data->key);
            if (reset_check(&i->proc))
                return;
        }
    } else if (!dis && prev_state == LV_INDEV_STATE_PRESSED && data->state == LV_INDEV_STATE_PRESSED) {
        if (data->key == LV_KEY_ENTER) {
            lv_event_send(indev_obj_act, LV_EVENT_PRESSING, indev_act);
            if (reset_check(&i->proc))
                return;
        }
        if (i->proc.long_pr_sent == 0 && lv_tick_elaps(i->proc.pr_timestamp) > i->driver->long_press_time) {
            i->proc.long_pr_sent = 1;
            if (data->key == LV_KEY_ENTER) {
                i->proc.longpr_rep_timestamp = lv_tick_get();
                lv_event_send(indev_obj_act, LV_EVENT_LONG_PRESSED, indev_act);
                if (reset_check(&i->proc))
                    return;
            }
        } else if (i->proc.long_pr_sent != 0 &&
                   lv_tick_elaps(i->proc.longpr_rep_timestamp) > i->driver->long_press_repeat_time) {
            i->proc.longpr_rep_timestamp = lv_tick_get();
            if (data->key == LV_KEY_ENTER) {
                lv_event_send(indev_obj_act, LV_EVENT_LONG_PRESSED_REPEAT, indev_act);
                if (reset_check(&i->proc))
                    return;
            } else {
                move_focus_or_send(g, data->key);
                if (reset_check(&i->proc))
                    return;
            }
        }
    } else if (prev_state == LV_INDEV_STATE_PRESSED && data->state == LV_INDEV_STATE_RELEASED) {
        // The released key is the one that was pressed, whatever the release reports.
        data->key = prev_key;
        i->proc.types.keypad.last_key = prev_key;
        if (data->key == LV_KEY_ENTER) {
            lv_event_send(indev_obj_act, LV_EVENT_RELEASED, indev_act);
            if (reset_check(&i->proc))
                return;
            if (i->proc.long_pr_sent == 0) {
                lv_event_send(indev_obj_act, LV_EVENT_SHORT_CLICKED, indev_act);
                if (reset_check(&i->proc))
                    return;
            }
            lv_event_send(indev_obj_act, LV_EVENT_CLICKED, indev_act);
            if (reset_check(&i->proc))
                return;
        }
        i->proc.pr_timestamp = 0;
        i->proc.long_pr_sent = 0;
    }
    indev_obj_act = nullptr;
}
} // namespace

lv_ll_t* _lv_gc_root__lv_indev_ll() {
    return &g_indev_ll;
}

void lv_indev_drv_init(lv_indev_drv_t* driver) {
    lv_memset_00(driver, sizeof(lv_indev_drv_t));
    driver->type = LV_INDEV_TYPE_NONE;
    driver->scroll_limit = LV_INDEV_DEF_SCROLL_LIMIT;
    driver->scroll_throw = LV_INDEV_DEF_SCROLL_THROW;
    driver->long_press_time = LV_INDEV_DEF_LONG_PRESS_TIME;
    driver->long_press_repeat_time = LV_INDEV_DEF_LONG_PRESS_REP_TIME;
    driver->gesture_limit = LV_INDEV_DEF_GESTURE_LIMIT;
    driver->gesture_min_velocity = LV_INDEV_DEF_GESTURE_MIN_VELOCITY;
}

lv_indev_t* lv_indev_drv_register(lv_indev_drv_t* driver) {
    if (driver->disp == nullptr)
        driver->disp = lv_disp_get_default();
    if (driver->disp == nullptr) {
        LV_LOG_WARN("no display registered: the device is not registered");
        return nullptr;
    }
    if (g_indev_ll.n_size == 0)
        _lv_ll_init(&g_indev_ll, sizeof(lv_indev_t));
    auto* indev = (lv_indev_t*)_lv_ll_ins_head(&g_indev_ll);
    LV_ASSERT_MALLOC(indev);
    if (!indev)
        return nullptr;
    lv_memset_00(indev, sizeof(lv_indev_t));
    indev->driver = driver;
    indev->proc.reset_query = 1;
    driver->read_timer = lv_timer_create(lv_indev_read_timer_cb, LV_INDEV_DEF_READ_PERIOD, indev);
    return indev;
}

void lv_indev_drv_update(lv_indev_t* indev, lv_indev_drv_t* new_drv) {
    if (!indev || !new_drv)
        return;
    if (indev->driver->read_timer)
        lv_timer_del(indev->driver->read_timer);
    indev->driver = new_drv;
    indev->driver->read_timer = lv_timer_create(lv_indev_read_timer_cb, LV_INDEV_DEF_READ_PERIOD, indev);
    indev->proc.reset_query = 1;
}

namespace {
struct IndevEventDsc {
    lv_event_cb_t cb;
    lv_event_code_t filter;
    void* user_data;
};
std::map<lv_indev_t*, std::vector<IndevEventDsc>> g_indev_events;

void send_indev_event(lv_indev_t* indev, lv_event_code_t code) {
    auto it = g_indev_events.find(indev);
    if (it == g_indev_events.end())
        return;
    std::vector<IndevEventDsc> dscs = it->second;
    for (const IndevEventDsc& d : dscs) {
        if (d.filter != LV_EVENT_ALL && d.filter != code)
            continue;
        lv_event_t e;
        lv_memset_00(&e, sizeof e);
        e.target = (lv_obj_t*)indev;
        e.current_target = (lv_obj_t*)indev;
        e.code = code;
        e.user_data = d.user_data;
        d.cb(&e);
    }
}
} // namespace

void lv_indev_add_event_cb(lv_indev_t* indev, lv_event_cb_t event_cb, lv_event_code_t filter, void* user_data) {
    if (indev && event_cb)
        g_indev_events[indev].push_back({event_cb, filter, user_data});
}

void lv_indev_set_display(lv_indev_t* indev, struct _lv_disp_t* disp) {
    if (indev && indev->driver)
        indev->driver->disp = disp;
}

void lv_indev_delete(lv_indev_t* indev) {
    if (!indev)
        return;
    send_indev_event(indev, LV_EVENT_DELETE);
    g_indev_events.erase(indev);
    if (indev->driver && indev->driver->read_timer) {
        lv_timer_del(indev->driver->read_timer);
        indev->driver->read_timer = nullptr;
    }
    if (indev_act == indev)
        indev_act = nullptr;
    _lv_ll_remove(&g_indev_ll, indev);
    lv_mem_free(indev);
}

lv_indev_t* lv_indev_get_next(lv_indev_t* indev) {
    if (g_indev_ll.n_size == 0)
        return nullptr;
    if (!indev)
        return (lv_indev_t*)_lv_ll_get_head(&g_indev_ll);
    return (lv_indev_t*)_lv_ll_get_next(&g_indev_ll, indev);
}

void lv_indev_read_timer_cb(lv_timer_t* timer) {
    auto* indev = (lv_indev_t*)timer->user_data;
    if (!indev || !indev->driver || indev->driver->disp == nullptr)
        return;
    if (indev->proc.disabled)
        return;
    lv_indev_t* prev_act = indev_act;
    lv_obj_t* prev_obj_act = indev_obj_act;
    lv_indev_data_t data;
    do {
        lv_memset_00(&data, sizeof data);
        // The last point and key stay when the driver reports nothing new.
        if (indev->driver->type == LV_INDEV_TYPE_POINTER)
            data.point = indev->proc.types.pointer.last_raw_point;
        else if (indev->driver->type == LV_INDEV_TYPE_KEYPAD)
            data.key = indev->proc.types.keypad.last_key;
        // No device is active while the driver reads (it may block with the UI lock released).
        indev_act = nullptr;
        indev_obj_act = nullptr;
        if (indev->driver->read_cb)
            indev->driver->read_cb(indev->driver, &data);
        indev_act = indev;
        // The object in use may have been deleted while the driver read.
        reset_query_handler(indev);
        indev->proc.state = data.state;
        if (data.state == LV_INDEV_STATE_PRESSED)
            indev->driver->disp->last_activity_time = lv_tick_get();
        if (indev->driver->type == LV_INDEV_TYPE_POINTER)
            pointer_proc(indev, &data);
        else if (indev->driver->type == LV_INDEV_TYPE_KEYPAD)
            keypad_proc(indev, &data);
        reset_query_handler(indev);
    } while (data.continue_reading);
    indev_act = prev_act;
    indev_obj_act = prev_obj_act;
}

void lv_indev_enable(lv_indev_t* indev, bool en) {
    for (lv_indev_t* i = lv_indev_get_next(nullptr); i; i = lv_indev_get_next(i))
        if (indev == nullptr || i == indev)
            i->proc.disabled = en ? 0 : 1;
}

uint32_t tk_indev_pointer_releases(void) { return g_pointer_releases.load(std::memory_order_relaxed); }

lv_indev_t* lv_indev_get_act(void) {
    return indev_act;
}
lv_indev_type_t lv_indev_get_type(const lv_indev_t* indev) {
    return indev ? indev->driver->type : LV_INDEV_TYPE_NONE;
}

void lv_indev_reset(lv_indev_t* indev, lv_obj_t* obj) {
    for (lv_indev_t* i = lv_indev_get_next(nullptr); i; i = lv_indev_get_next(i)) {
        if (indev && i != indev)
            continue;
        i->proc.reset_query = 1;
        if (indev_act == i)
            indev_obj_act = nullptr;
        if (obj == nullptr || i->proc.types.pointer.last_pressed == obj)
            i->proc.types.pointer.last_pressed = nullptr;
    }
}

void lv_indev_reset_long_press(lv_indev_t* indev) {
    indev->proc.long_pr_sent = 0;
    indev->proc.longpr_rep_timestamp = lv_tick_get();
    indev->proc.pr_timestamp = lv_tick_get();
}

void lv_indev_set_cursor(lv_indev_t* indev, lv_obj_t* cur_obj) {
    if (indev->driver->type != LV_INDEV_TYPE_POINTER)
        return;
    indev->cursor = cur_obj;
    if (!cur_obj)
        return;
    lv_obj_set_parent(cur_obj, lv_disp_get_layer_sys(indev->driver->disp));
    lv_obj_set_pos(cur_obj, indev->proc.types.pointer.act_point.x, indev->proc.types.pointer.act_point.y);
    lv_obj_clear_flag(cur_obj, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_flag(cur_obj, LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING);
}

void lv_indev_set_group(lv_indev_t* indev, lv_group_t* group) {
    if (indev->driver->type == LV_INDEV_TYPE_KEYPAD || indev->driver->type == LV_INDEV_TYPE_ENCODER)
        indev->group = group;
}

void lv_indev_get_point(const lv_indev_t* indev, lv_point_t* point) {
    if (!indev ||
        (indev->driver->type != LV_INDEV_TYPE_POINTER && indev->driver->type != LV_INDEV_TYPE_BUTTON)) {
        point->x = -1;
        point->y = -1;
        return;
    }
    *point = indev->proc.types.pointer.act_point;
}

lv_dir_t lv_indev_get_gesture_dir(const lv_indev_t* indev) {
    return indev->proc.types.pointer.gesture_dir;
}

uint32_t lv_indev_get_key(const lv_indev_t* indev) {
    if (!indev || indev->driver->type != LV_INDEV_TYPE_KEYPAD)
        return 0;
    return indev->proc.types.keypad.last_key;
}

lv_dir_t lv_indev_get_scroll_dir(const lv_indev_t* indev) {
    if (!indev || indev->driver->type != LV_INDEV_TYPE_POINTER)
        return LV_DIR_NONE;
    return indev->proc.types.pointer.scroll_dir;
}

lv_obj_t* lv_indev_get_scroll_obj(const lv_indev_t* indev) {
    if (!indev || indev->driver->type != LV_INDEV_TYPE_POINTER)
        return nullptr;
    return indev->proc.types.pointer.scroll_obj;
}

void lv_indev_get_vect(const lv_indev_t* indev, lv_point_t* point) {
    if (!indev || indev->driver->type != LV_INDEV_TYPE_POINTER) {
        *point = {0, 0};
        return;
    }
    *point = indev->proc.types.pointer.vect;
}

void lv_indev_wait_release(lv_indev_t* indev) {
    if (indev)
        indev->proc.wait_until_release = 1;
}
lv_obj_t* lv_indev_get_obj_act(void) {
    return indev_obj_act;
}
lv_timer_t* lv_indev_get_read_timer(lv_indev_t* indev) {
    return indev ? indev->driver->read_timer : nullptr;
}

lv_obj_t* lv_indev_search_obj(lv_obj_t* obj, lv_point_t* point) {
    if (!obj || lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN))
        return nullptr;
    bool hit = lv_obj_hit_test(obj, point);
    if (_lv_area_is_point_on(&obj->coords, point, 0)) {
        const auto& ch = obj->spec_attr->children;
        for (size_t k = ch.size(); k-- > 0;) {
            lv_obj_t* found = lv_indev_search_obj(ch[k], point);
            if (found)
                return found;
        }
    }
    return hit ? obj : nullptr;
}

void tk_indev_set_pointer_read_hook(tk_pointer_read_hook_t hook) {
    g_read_hook = hook;
}

void _lv_indev_obj_deleted(lv_obj_t* obj) {
    for (lv_indev_t* i = lv_indev_get_next(nullptr); i; i = lv_indev_get_next(i)) {
        auto& p = i->proc.types.pointer;
        if (p.act_obj == obj || p.last_obj == obj || p.scroll_obj == obj)
            lv_indev_reset(i, obj);
        if (p.last_pressed == obj)
            p.last_pressed = nullptr;
        if (i->cursor == obj)
            i->cursor = nullptr;
        if (i == indev_act && indev_obj_act == obj)
            lv_indev_reset(i, obj);
    }
    if (indev_obj_act == obj)
        indev_obj_act = nullptr;
}

void _lv_indev_core_deinit(void) {
    if (g_indev_ll.n_size == 0)
        return;
    lv_indev_t* i = (lv_indev_t*)_lv_ll_get_head(&g_indev_ll);
    while (i) {
        lv_indev_t* nx = (lv_indev_t*)_lv_ll_get_next(&g_indev_ll, i);
        send_indev_event(i, LV_EVENT_DELETE);
        g_indev_events.erase(i);
        _lv_ll_remove(&g_indev_ll, i);
        lv_mem_free(i);
        i = nx;
    }
    indev_act = nullptr;
    indev_obj_act = nullptr;
    g_read_hook = nullptr;
}
