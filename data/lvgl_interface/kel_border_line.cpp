#include "data/lvgl_interface/kel_border_line.h"

namespace {
constexpr int kTick = 4;
}

kel_border_line::kel_border_line(kel_obj* parent, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int s)
    : kel_line(parent), side(s), p1x(x1), p1y(y1), p2x(x2), p2y(y2) {
    set_points2(x1, y1, x2, y2);
}

void kel_border_line::move(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    p1x = x1;
    p1y = y1;
    p2x = x2;
    p2y = y2;
    set_points2(x1, y1, x2, y2);
}

void kel_border_line::tick(int count, int n) {
    if (count < 1 || n < 1)
        return;
    for (int i = 0; i < count; i++) {
        const int x = count > 1 ? p1x + (p2x - p1x) * i / (count - 1) : p1x;
        const int y = count > 1 ? p1y + (p2y - p1y) * i / (count - 1) : p1y;
        const int len = kTick + (i % n == 0 ? 2 : 0);
        int dx = 0, dy = 0;
        switch (side) {
        case 0: dy = len; break;
        case 1: dy = -len; break;
        case 2: dx = len; break;
        default: dx = -len; break;
        }
        auto* t = new kel_line(this);
        t->set_points2((int16_t)x, (int16_t)y, (int16_t)(x + dx), (int16_t)(y + dy));
    }
}
