#include "widgets/kel_full_window.h"

#include <algorithm>

#include "widgets/kel_dock_cont.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"

namespace {
kel_img* preview = nullptr;

int16_t pointer_y() {
    lv_indev_t* in = lv_indev_get_act();
    if (!in)
        return -1;
    lv_point_t p;
    lv_indev_get_point(in, &p);
    return p.y;
}
} // namespace

std::vector<kel_full_window*>& full_window_list() {
    static std::vector<kel_full_window*> l;
    return l;
}

std::mutex& full_window_mtx() {
    static std::mutex m;
    return m;
}

kel_full_window::kel_full_window(kel_obj* parent, int16_t th) : kel_window(parent, th) { setup(); }

kel_full_window::kel_full_window(kel_obj* parent, int16_t th, int16_t w, int16_t h) : kel_window(parent, th, w, h) {
    setup();
}

kel_full_window::kel_full_window(kel_obj* parent, int16_t th, const char* name, bool t, bool c, bool h)
    : kel_window(parent, th, name, t, c, h) {
    setup();
}

void kel_full_window::setup() {
    enable_title_drag();
    if (!preview) {
        preview = new kel_img(gScreen(), kDockPreviewPic);
        preview->clear_flag(LV_OBJ_FLAG_CLICKABLE);
        // The wrapper goes with its object: forget it then, so a new screen gets a new one.
        if (preview->obj)
            lv_obj_add_event_cb(preview->obj, [](lv_event_t*) { preview = nullptr; }, LV_EVENT_DELETE, nullptr);
    }
    preview->set_hidden(true);
    if (title_bar) {
        title_bar->add_event(LV_EVENT_PRESSING, this, &kel_full_window::on_pressing);
        title_bar->add_event(LV_EVENT_RELEASED, this, &kel_full_window::on_released);
        title_bar->add_event(LV_EVENT_DELETE, this, &kel_full_window::on_title_delete);
    }
    std::lock_guard<std::mutex> l(full_window_mtx());
    full_window_list().push_back(this);
}

kel_full_window::~kel_full_window() {
    bool last;
    {
        std::lock_guard<std::mutex> l(full_window_mtx());
        auto& v = full_window_list();
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        last = v.empty();
    }
    if (last)
        give_back_width();
}

void kel_full_window::give_back_width() {
    if (!root_dock_cont)
        return;
    // The area's top and height are its own as they are now (the measurement strip changes the
    // height while a window is docked or floats): only the left edge and the width go back.
    int16_t dx, dy, dw, dh, x, y, w, h;
    root_dock_cont->get_def_pos_size(&dx, &dy, &dw, &dh);
    root_dock_cont->get_pos_size(&x, &y, &w, &h);
    root_dock_cont->set_pos_size(dx, y, dw, h);
    root_dock_cont->update();
}

void kel_full_window::on_title_delete(kas_event_t*) {
    std::lock_guard<std::mutex> l(full_window_mtx());
    auto& v = full_window_list();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_full_window::read_root() {
    if (root_dock_cont)
        root_dock_cont->get_pos_size(&root_x, &root_y, &root_w, &root_h);
    dock_x = 0;
    dock_y = root_y;
    dock_w = get_width();
    dock_h = root_h;
}

void kel_full_window::drag_check(int16_t y) {
    if (y >= 1 && y <= 99) {
        dock_state = 1;
        read_root();
        update_layout();
        if (preview) {
            preview->set_pos(dock_x, dock_y);
            preview->stretch(dock_w, dock_h);
            preview->set_hidden(false);
            preview->move_foreground();
        }
    } else {
        dock_state = 0;
        if (preview)
            preview->set_hidden(true);
    }
}

void kel_full_window::drop(int16_t y) {
    if (preview)
        preview->set_hidden(true);
    // The root as it is now, in the band or not: a drag that never reached the band has read
    // nothing yet, and one read earlier may predate a change of the area's height (the
    // measurement strip), which a float would then undo or collapse to nothing.
    read_root();
    drag_check(y);
    if (preview)
        preview->set_hidden(true);
    if (dock_state == 1)
        dock();
    else
        float_free();
}

void kel_full_window::on_pressing(kas_event_t*) { drag_check(pointer_y()); }
void kel_full_window::on_released(kas_event_t*) { drop(pointer_y()); }

void kel_full_window::dock() {
    if (root_dock_cont) {
        int16_t dx, dy, dw, dh;
        root_dock_cont->get_def_pos_size(&dx, &dy, &dw, &dh);
        root_dock_cont->set_pos_size((int16_t)(dx + dock_w), root_y, (int16_t)(dw - dock_w), root_h);
        root_dock_cont->update();
    }
    kel_window::set_size(dock_w, dock_h);
    // The position is set, not only moved to: a later layout pass puts an object back where
    // its position says, and the docked window must stay at the dock.
    if (obj)
        lv_obj_set_pos(obj, dock_x, dock_y);
    on_dock();
}

void kel_full_window::float_free() {
    give_back_width();
    if (obj) {
        lv_area_t a;
        lv_obj_get_coords(obj, &a);
        lv_obj_set_pos(obj, a.x1, a.y1);
    }
    on_float();
}

void kel_full_window::refresh_dock(bool reread) {
    if (reread)
        read_root();
    if (dock_state == 1)
        dock();
    else
        float_free();
}

void kel_full_window::relayout_all() {
    std::vector<kel_full_window*> all;
    {
        std::lock_guard<std::mutex> l(full_window_mtx());
        all = full_window_list();
    }
    for (kel_full_window* w : all)
        if (w->obj)
            w->refresh_dock(true);
}
