#include "widgets/kel_dock_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"

std::vector<kel_dock_window*>& split_window_list() {
    static std::vector<kel_dock_window*> l;
    return l;
}
kel_dock_window* focus_win = nullptr;
kel_img* split_selector = nullptr;
kel_img* sel_fill = nullptr;
dock_drop_zone drop_zone;
uint16_t dock_window_counter[3] = {0, 0, 0};

namespace {
// The two shared pictures live on the screen; when the screen goes (tests) they go with it.
struct shared_picture_guard {
    static void on_selector_delete(lv_event_t*) { split_selector = nullptr; }
    static void on_fill_delete(lv_event_t*) { sel_fill = nullptr; }
};
} // namespace

kel_dock_window::kel_dock_window(const char* name)
    : kel_window(gScreen(), kWindowTitleHeight, name, true, true, true) {
    init_dock(&dock_window_counter[0]);
}

kel_dock_window::kel_dock_window(const char* name, bool title, bool close, bool help, bool)
    : kel_window(gScreen(), kWindowTitleHeight, name, title, close, help) {
    init_dock(&dock_window_counter[1]);
}

kel_dock_window::kel_dock_window(wave_tag) : kel_window(gScreen(), kWindowTitleHeight, "TRIGGER", true, true, true) {
    init_dock(&dock_window_counter[2]);
}

void kel_dock_window::init_dock(uint16_t* counter) {
    set_size(100, 100);
    window_no = (*counter)++;
    char title[16];
    snprintf(title, sizeof title, "   %d", window_no);
    set_title(title);
    init_dock_events();
    split_window_list().push_back(this);
    if (!split_selector) {
        split_selector = new kel_img(gScreen(), kSplitSelectorPic);
        split_selector->set_pos(20, 20);
        split_selector->set_hidden(true);
        if (split_selector->obj)
            lv_obj_add_event_cb(split_selector->obj, shared_picture_guard::on_selector_delete, LV_EVENT_DELETE, nullptr);
    }
    if (!sel_fill) {
        sel_fill = new kel_img(gScreen(), kSelFillPic);
        if (sel_fill->obj)
            lv_obj_add_event_cb(sel_fill->obj, shared_picture_guard::on_fill_delete, LV_EVENT_DELETE, nullptr);
    }
    sel_fill->set_hidden(true);
    focus_win = this;
    update_focus();
}

void kel_dock_window::init_dock_events() {
    // Dock windows take no part in window exclusion or closing on outside presses.
    auto& v = window_vec();
    v.erase(std::remove(v.begin(), v.end(), static_cast<kel_window*>(this)), v.end());
    move_background();
    add_event(LV_EVENT_DELETE, this, &kel_dock_window::on_window_delete);
    if (kel_obj* title = get_title_bar()) {
        title->add_event(LV_EVENT_PRESSED, this, &kel_dock_window::cb_header_pressed);
        // Bound once here rather than at every press, so presses do not pile up handlers.
        title->add_event(LV_EVENT_PRESSING, this, &kel_dock_window::drag_follow);
        title->add_event(LV_EVENT_PRESSING, this, &kel_dock_window::cb_header_pressing);
        title->add_event(LV_EVENT_RELEASED, this, &kel_dock_window::cb_header_release);
    }
    if (title_bar)
        title_bar->set_src(kSplitTitlePic);
    if (background) {
        background->set_src(kSplitBgPic);
        background->add_event(LV_EVENT_CLICKED, this, &kel_dock_window::cb_bg_clicked);
        background->add_event(get_event_gesture(), this, &kel_dock_window::cb_gesture);
        background->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    }
    drag_img = nullptr;
}

kel_dock_window::~kel_dock_window() {
    auto& l = split_window_list();
    ERROR_PRINT("~kel_dock_window\n");
    ERROR_PRINT("split_window_list size:%d\n", (int)l.size());
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    ERROR_PRINT("delete window %d\n", window_no);
    if (focus_win == this) {
        focus_win = l.empty() ? nullptr : l[0];
        ERROR_PRINT("split_window_list size:%d\n", (int)l.size());
        update_focus();
    }
    if (sel_fill)
        sel_fill->set_hidden(true);
    if (split_selector)
        split_selector->set_hidden(true);
    if (drag_img) {
        drag_img->close();
        drag_img = nullptr;
    }
    // A window deleted without its toolkit object's DELETE event still owns its leaf.
    if (dock_cont && dock_cont != root_dock_cont) {
        if (dock_cont->parent_cont)
            dock_cont->detach();
        delete dock_cont;
    }
    dock_cont = nullptr;
}

void kel_dock_window::update_focus() {
    auto& l = split_window_list();
    // An empty list has no first window to report and nothing to draw focused. A focus change
    // is normal operation: debug lines, not errors.
    if (!l.empty())
        DEBUG_PRINT("split_window_list[0] %d\n", l[0]->window_no);
    DEBUG_PRINT("split_window_list size:%d\n", (int)l.size());
    for (kel_dock_window* w : l) {
        DEBUG_PRINT("window %d\n", w->window_no);
        w->show_focus(false);
    }
    if (focus_win)
        focus_win->show_focus(true);
}

void kel_dock_window::show_focus(bool focused) {
    if (is_pending_destroy())
        return;
    if (title_bar)
        title_bar->set_src(focused ? kSplitTitleFocusPic : kSplitTitlePic);
    if (background)
        background->set_src(focused ? kSplitBgFocus1Pic : kSplitBg1Pic);
    kel_window::set_size(width, height);
}

void kel_dock_window::handle_key(uint32_t key_value) { DEBUG_PRINT("key_value:%d\r\n", (int)key_value); }

void kel_dock_window::on_window_delete(kas_event_t*) {
    if (!dock_cont || dock_cont == root_dock_cont)
        return;
    dock_cont->detach();
    if (root_dock_cont)
        root_dock_cont->update();
    // Nobody uses the leaf once its window is gone.
    delete dock_cont;
    dock_cont = nullptr;
}

void kel_dock_window::cb_bg_clicked(kas_event_t*) {
    focus_win = this;
    update_focus();
}

void kel_dock_window::cb_gesture(kas_event_t* e) { gesture_handle(e); }

void kel_dock_window::cb_header_pressed(kas_event_t*) {
    focus_win = this;
    update_focus();
    lv_point_t p{0, 0};
    if (lv_indev_t* in = lv_indev_get_act())
        lv_indev_get_point(in, &p);
    if (drag_img)
        drag_img->close();
    drag_img = new kel_img(gScreen(), kSelFillPic);
    drag_img->set_pos((int16_t)p.x, (int16_t)p.y);
}

void kel_dock_window::drag_follow(kas_event_t*) {
    if (!drag_img)
        return;
    lv_point_t p{0, 0};
    if (lv_indev_t* in = lv_indev_get_act())
        lv_indev_get_point(in, &p);
    drag_img->set_pos((int16_t)(p.x - 50), (int16_t)p.y);
}

void kel_dock_window::cb_header_pressing(kas_event_t*) {
    lv_indev_t* in = lv_indev_get_act();
    if (!in)
        return;
    lv_point_t p;
    lv_indev_get_point(in, &p);
    header_pressing_at((int16_t)p.x, (int16_t)p.y);
}

int kel_dock_window::drop_zone_of(int cx, int cy, int px, int py) {
    if (std::abs(px - cx) <= 17 && cy - 53 <= py && py < cy - 18)
        return 0;
    if (std::abs(px - cx) <= 17 && cy + 18 < py && py <= cy + 53)
        return 1;
    if (cx - 53 <= px && px < cx - 18 && std::abs(py - cy) <= 17)
        return 2;
    if (cx + 18 < px && px <= cx + 53 && std::abs(py - cy) <= 17)
        return 3;
    return -1;
}

void kel_dock_window::header_pressing_at(int16_t px, int16_t py) {
    drop_zone = dock_drop_zone{};
    kel_dock_window* target = nullptr;
    int16_t a[4] = {0, 0, 0, 0};
    for (kel_dock_window* t : split_window_list()) {
        if (t == this || !t->obj)
            continue;
        t->get_coords_raw(a);
        if (a[0] < px && px < a[2] && a[1] < py && py < a[3]) {
            target = t;
            break;
        }
        if (sel_fill)
            sel_fill->set_hidden(true);
        if (split_selector)
            split_selector->set_hidden(true);
    }
    if (!target)
        return;
    const int cx = (a[0] + a[2]) / 2, cy = (a[1] + a[3]) / 2;
    if (split_selector) {
        split_selector->set_hidden(false);
        split_selector->move_foreground();
        split_selector->set_pos((int16_t)(cx - split_selector->get_width() / 2),
                                (int16_t)(cy - split_selector->get_height() / 2));
    }
    const int zone = drop_zone_of(cx, cy, px, py);
    if (zone < 0) {
        if (sel_fill)
            sel_fill->set_hidden(true);
        if (drag_img)
            drag_img->set_hidden(false);
        return;
    }
    const int w = a[2] - a[0], h = a[3] - a[1];
    int x = a[0], y = a[1], fw = w, fh = h;
    switch (zone) {
    case 0: fh = h / 2; break;
    case 1: y = a[1] + h / 2; fh = h / 2; break;
    case 2: fw = w / 2; break;
    default: x = a[0] + w / 2; fw = w / 2; break;
    }
    if (sel_fill) {
        sel_fill->set_hidden(false);
        sel_fill->set_pos((int16_t)x, (int16_t)y);
        sel_fill->stretch(fw, fh);
        sel_fill->kel_obj::set_size((int16_t)fw, (int16_t)fh);
        sel_fill->move_foreground();
    }
    if (drag_img)
        drag_img->set_hidden(true);
    drop_zone.armed = 1;
    drop_zone.zone = (uint8_t)zone;
    drop_zone.dragged = this;
    drop_zone.target = target;
}

void kel_dock_window::cb_header_release(kas_event_t*) { header_release(); }

void kel_dock_window::header_release() {
    printf("cb_header_release\r\n");
    if (drag_img) {
        drag_img->close();
        drag_img = nullptr;
    }
    if (split_selector)
        split_selector->set_hidden(true);
    if (drop_zone.armed) {
        dock_drop_zone d = drop_zone;
        drop_zone = dock_drop_zone{};
        if (sel_fill)
            sel_fill->set_hidden(true);
        kel_dock_window* dragged = d.dragged;
        kel_dock_window* target = d.target;
        // Only a placed window can leave its place; the target must still be in the tree.
        if (dragged && target && dragged->dock_cont && dragged->dock_cont->parent_cont && target->dock_cont &&
            std::find(split_window_list().begin(), split_window_list().end(), target) != split_window_list().end()) {
            kel_dock_cont* old = dragged->dock_cont;
            old->detach();
            if (old != root_dock_cont)
                delete old;
            auto* leaf = new kel_dock_cont(dragged);
            static const uint8_t type[4] = {1, 1, 0, 0};
            static const bool after[4] = {false, true, false, true};
            leaf->dock_to(target->dock_cont, type[d.zone], after[d.zone]);
            if (root_dock_cont)
                root_dock_cont->update();
        }
    }
    on_header_release();
}
