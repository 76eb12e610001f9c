#include "data/lvgl_interface/kel_img.h"

#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"

lv_group_t* kel_input_group() { return lv_group_get_default(); }

kel_img::kel_img(kel_obj* parent, const char* path) {
    data = new kel_img_data(*get_picture(path));
    if (parent)
        create_obj(parent);
    init_shown();
}

kel_img::kel_img(kel_obj* parent, const kel_img_data* src) {
    if (!src)
        return;
    data = new kel_img_data(*src);
    if (parent)
        create_obj(parent);
    init_shown();
}

kel_img::kel_img(kel_obj* parent, int w, int h, uint32_t colour) {
    data = kel_img_data::fill(w, h, colour);
    if (parent)
        create_obj(parent);
    init_shown();
}

kel_img::~kel_img() { delete data; }

void kel_img::init_shown() {
    if (!obj)
        return;
    show(); // create_obj made it clickable and put it in the group
}

void kel_img::create(kel_obj* parent) {
    if (parent)
        create_obj(parent);
}

void kel_img::create_obj(kel_obj* parent) {
    if (!parent || !parent->obj)
        return;
    set_lv_obj(lv_img_create(parent->obj), true, true);
    add_event(LV_EVENT_FOCUSED, this, &kel_img::on_focused);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    if (kel_input_group())
        lv_group_add_obj(kel_input_group(), obj);
}

// An image never keeps the group focus: it hands it to the active screen.
void kel_img::on_focused(kas_event_t*) {
    kel_obj* s = gScreen();
    if (s && s->obj)
        lv_group_focus_obj(s->obj);
}

void kel_img::show() {
    if (obj && data && data->dsc)
        lv_img_set_src(obj, data->dsc);
}

void kel_img::set_src(const char* path) {
    if (!path || is_pending_destroy())
        return;
    delete data;
    data = new kel_img_data(*get_picture(path));
    show();
    if (stretch_w) {
        data->stretch_width(stretch_w);
        show();
    }
    if (stretch_h) {
        data->stretch_height(stretch_h);
        show();
    }
}

bool kel_img::set_src_data(const kel_img_data* src) {
    if (!src || is_pending_destroy())
        return false;
    delete data;
    data = new kel_img_data(*src);
    show();
    if (stretch_w) {
        data->stretch_width(stretch_w);
        show();
    }
    if (stretch_h) {
        data->stretch_height(stretch_h);
        show();
    }
    return true;
}

int kel_img::stretch_width(int w) {
    int r = data ? data->stretch_width(w) : -1;
    show();
    return r;
}
int kel_img::stretch_height(int h) {
    int r = data ? data->stretch_height(h) : -1;
    show();
    return r;
}
int kel_img::stretch(int w, int h) {
    int r = data ? data->stretch(w, h) : -1;
    show();
    return r;
}
int kel_img::resize(int w, int h) {
    int r = data ? data->resize(w, h) : -1;
    show();
    return r;
}

void kel_img::set_img_width(int16_t w) {
    if (w < 1)
        return;
    stretch_w = w;
    stretch_width(w);
}

void kel_img::set_img_height(int16_t h) {
    if (h < 1)
        return;
    stretch_h = h;
    stretch_height(h);
}

void kel_img::set_img_color(uint32_t rgb) {
    if (data)
        data->set_color(rgb);
}

void kel_img::set_color_by_mask(const char* mask_path, uint32_t rgb) {
    if (!data)
        return;
    kel_img_data mask(mask_path);
    data->set_color_by_mask(mask, rgb);
}

void kel_img::set_angle(int16_t angle) {
    if (obj)
        lv_img_set_angle(obj, angle);
}

void kel_img::set_drag_move() {
    if (!obj)
        return;
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    add_event(LV_EVENT_PRESSED, this, &kel_img::drag_press);
    add_event(LV_EVENT_PRESSING, this, &kel_img::drag_move);
}

void kel_img::set_drag_track() {
    if (!obj)
        return;
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    add_event(LV_EVENT_PRESSED, this, &kel_img::drag_press);
    add_event(LV_EVENT_PRESSING, this, &kel_img::drag_step);
}

void kel_img::drag_press(kas_event_t*) {
    lv_indev_t* in = lv_indev_get_act();
    if (!in)
        return;
    lv_point_t p;
    lv_indev_get_point(in, &p);
    press_x = p.x;
    press_y = p.y;
    drag_x = get_x();
    drag_y = get_y();
}

void kel_img::drag_step(kas_event_t*) {
    lv_indev_t* in = lv_indev_get_act();
    if (!in)
        return;
    lv_point_t p;
    lv_indev_get_point(in, &p);
    drag_dx = (int16_t)(p.x - press_x);
    drag_dy = (int16_t)(p.y - press_y);
    press_x = p.x;
    press_y = p.y;
    drag_x = (int16_t)(drag_x + drag_dx);
    drag_y = (int16_t)(drag_y + drag_dy);
}

void kel_img::drag_move(kas_event_t* e) {
    lv_indev_t* in = lv_indev_get_act();
    if (!in)
        return;
    lv_point_t p;
    lv_indev_get_point(in, &p);
    drag_dx = (int16_t)(p.x - press_x);
    drag_dy = (int16_t)(p.y - press_y);
    press_x = p.x;
    press_y = p.y;
    set_pos((int16_t)(drag_x + drag_dx), (int16_t)(drag_y + drag_dy));
    drag_x = (int16_t)(drag_x + drag_dx);
    drag_y = (int16_t)(drag_y + drag_dy);
}
