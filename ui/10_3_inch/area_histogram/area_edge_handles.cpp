#include "ui/10_3_inch/area_histogram/area_edge_handles.h"

#include "data/lvgl_interface/kel_img_data.h"
#include "toolkit/lv_layout_check.h"

void area_edge_handles::create(kel_obj* parent, const char* horizontal_picture, const char* vertical_picture) {
    h[kTop] = new kel_img(parent, horizontal_picture);
    h[kBottom] = new kel_img(parent, horizontal_picture);
    h[kLeft] = new kel_img(parent, vertical_picture);
    h[kRight] = new kel_img(parent, vertical_picture);
    // Markers of the region's edges: they go where the region's values put them, centred on
    // its edges, over whatever the view shows there (a label at its side, its edge itself).
    for (kel_img* i : h)
        i->add_flag(LV_OBJ_FLAG_IGNORE_LAYOUT | LV_LAYOUT_FLAG_MARKER);
}

void area_edge_handles::place(int left, int top, int right, int bottom) {
    const int hh = h[kTop]->data ? h[kTop]->data->height() : 0;
    const int ww = h[kLeft]->data ? h[kLeft]->data->width() : 0;
    const int16_t w = (int16_t)(right - left), ht = (int16_t)(bottom - top);
    h[kTop]->set_pos((int16_t)left, (int16_t)(top - hh / 2));
    h[kTop]->set_width(w);
    h[kBottom]->set_pos((int16_t)left, (int16_t)(bottom - hh / 2));
    h[kBottom]->set_width(w);
    h[kLeft]->set_pos((int16_t)(left - ww / 2), (int16_t)top);
    h[kLeft]->set_height(ht);
    h[kRight]->set_pos((int16_t)(right - ww / 2), (int16_t)top);
    h[kRight]->set_height(ht);
}

void area_edge_handles::set_hidden(bool hidden) {
    for (kel_img* i : h)
        if (i)
            i->set_hidden(hidden);
}

void area_edge_handles::close() {
    for (kel_img* i : h)
        if (i)
            i->close();
}
