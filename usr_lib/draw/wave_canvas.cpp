#include "usr_lib/draw/wave_canvas.h"

uint32_t* plain_canvas::get_pix_ptr(int x, int y) {
    const long off = (long)y * kWidth + x;
    if (off < 0 || off >= (long)px.size())
        return nullptr;
    return &px[(size_t)off];
}

int plain_canvas::draw_hline(int x_from, int x_to, int y, uint32_t colour, float step) {
    if (y < 0)
        y = 0;
    if (y >= kHeight)
        y = kHeight - 1;
    auto lim = [](int v) { return v < 0 ? 0 : v > kWidth ? kWidth : v; };
    x_from = lim(x_from);
    x_to = lim(x_to);
    const float s = step > 0 ? step : 1.0f;
    const int dir = x_to >= x_from ? 1 : -1;
    for (float x = (float)x_from; dir > 0 ? x <= (float)x_to : x >= (float)x_to; x += dir * s)
        if ((int)x < kWidth)
            px[(size_t)y * kWidth + (int)x] = colour;
    return 1;
}

int plain_canvas::draw_vline(int y_from, int y_to, int x, uint32_t colour, float step) {
    if (x < 0)
        x = 0;
    if (x >= kWidth)
        x = kWidth - 1;
    auto lim = [](int v) { return v < 0 ? 0 : v >= kHeight ? kHeight - 1 : v; };
    y_from = lim(y_from);
    y_to = lim(y_to);
    const float s = step > 0 ? step : 1.0f;
    const int dir = y_to >= y_from ? 1 : -1;
    for (float y = (float)y_from; dir > 0 ? y <= (float)y_to : y >= (float)y_to; y += dir * s)
        px[(size_t)(int)y * kWidth + x] = colour;
    return 1;
}
