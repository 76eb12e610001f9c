#include "usr_lib/draw/kel_drawing_board.h"

#include "data/lvgl_interface/kel_img_data.h"
#include "toolkit/lvgl.h"

kel_drawing_board::kel_drawing_board(kel_obj* parent, int width, int height) : kel_img(parent, width, height, 0) {
    // The canvas blends its alpha: what is not drawn shows the waveform beneath.
    if (data && data->dsc) {
        data->set_format(LV_IMG_CF_TRUE_COLOR_ALPHA);
        show();
    }
    clear();
}

void kel_drawing_board::invalidate() {
    if (obj)
        lv_obj_invalidate(obj);
}

void kel_drawing_board::clear() {
    if (data)
        data->clear();
    invalidate();
}

void kel_drawing_board::fill_rect(int x1, int y1, int x2, int y2, uint32_t colour) {
    if (data)
        data->fill_rect(x1, y1, x2, y2, colour);
    invalidate();
}

void kel_drawing_board::draw_hline2(int x, int y, int length, uint32_t colour) {
    if (data) {
        data->draw_hline(x, y, length, colour);
        data->draw_hline(x, y + 1, length, colour);
    }
    invalidate();
}

void kel_drawing_board::draw_vline2(int x, int y, int length, uint32_t colour) {
    if (data) {
        data->draw_vline(x, y, length, colour);
        data->draw_vline(x + 1, y, length, colour);
    }
    invalidate();
}

uint32_t kel_drawing_board::pixel(int x, int y) const {
    if (!data || !data->valid() || x < 0 || y < 0 || x >= data->width() || y >= data->height())
        return 0;
    return data->pixels()[(size_t)y * data->width() + x];
}
