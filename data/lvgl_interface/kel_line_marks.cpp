#include "data/lvgl_interface/kel_line_marks.h"

#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"

kel_dot::kel_dot(kel_obj* parent, int16_t x, int16_t y) : kel_line(parent) { set_points2(x, y, x, (int16_t)(y + 1)); }

kel_dash_line::kel_dash_line(kel_obj* parent, int16_t x1, int16_t y1, int16_t x2, int16_t y2)
    : kel_widget(parent), p1x(x1), p1y(y1), p2x(x2), p2y(y2) {}

void kel_dash_line::dot(int count) {
    for (int i = 0; i < count; i++) {
        const int x = p1x + (p2x - p1x) * i / count;
        const int y = p1y + (p2y - p1y) * i / count;
        new kel_dot(this, (int16_t)x, (int16_t)y);
    }
}

kel_scale_line::kel_scale_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int m)
    : kel_line(gScreen()), marks(m) {
    for (int i = 0; i < marks; i++)
        mark_lines_.push_back(new kel_line(gScreen()));
    move(x1, y1, x2, y2);
}

void kel_scale_line::move(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    set_points2(x1, y1, x2, y2);
    const bool horizontal = y1 == y2;
    for (int i = 0; i < marks; i++) {
        const int x = x1 + (x2 - x1) * (i + 1) / (marks + 1);
        const int y = y1 + (y2 - y1) * (i + 1) / (marks + 1);
        if (horizontal)
            mark_lines_[i]->set_points2((int16_t)x, (int16_t)(y - 2), (int16_t)x, (int16_t)(y + 2));
        else
            mark_lines_[i]->set_points2((int16_t)(x - 2), (int16_t)y, (int16_t)(x + 2), (int16_t)y);
    }
}

kel_grid_line::kel_grid_line(kel_obj* parent, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    edges[0] = new kel_border_line(parent, x1, y2, x2, y2, 0);
    edges[1] = new kel_border_line(parent, x1, y1, x2, y1, 1);
    edges[2] = new kel_border_line(parent, x2, y1, x2, y2, 2);
    edges[3] = new kel_border_line(parent, x1, y1, x1, y2, 3);
    const int16_t cy = (int16_t)((y1 + y2) / 2), cx = (int16_t)((x1 + x2) / 2);
    hor = new kel_scale_line(x1, cy, x2, cy, 60);
    ver = new kel_scale_line(cx, y1, cx, y2, 40);
}

void kel_grid_line::move(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    edges[0]->move(x1, y2, x2, y2);
    edges[1]->move(x1, y1, x2, y1);
    edges[2]->move(x2, y1, x2, y2);
    edges[3]->move(x1, y1, x1, y2);
    const int16_t cy = (int16_t)((y1 + y2) / 2), cx = (int16_t)((x1 + x2) / 2);
    hor->move(x1, cy, x2, cy);
    ver->move(cx, y1, cx, y2);
}

kel_watermark::kel_watermark(const char* path) : kel_img(gScreen(), path) {
    clear_flag(LV_OBJ_FLAG_CLICKABLE);
    kel_obj* s = gScreen();
    if (s && s->obj)
        lv_obj_add_event_cb(s->obj, kel_obj::event_trampoline, LV_EVENT_DRAW_MAIN_END,
                            get_event_record(this, &kel_watermark::to_front));
}

void kel_watermark::to_front(kas_event_t*) { move_foreground(); }

// The screen outlives the watermark: its callback must not outlive the record.
kel_watermark::~kel_watermark() {
    kel_obj* s = gScreen();
    if (s && s->obj && lv_obj_is_valid(s->obj))
        lv_obj_remove_event_cb_with_user_data(s->obj, kel_obj::event_trampoline,
                                              get_event_record(this, &kel_watermark::to_front));
}
