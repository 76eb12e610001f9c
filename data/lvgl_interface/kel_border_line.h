#pragma once
// A line between two points with ticks pointing to one side (0 below, 1 above, 2 right, 3 left).
#include <vector>

#include "data/lvgl_interface/kel_line.h"

class kel_border_line : public kel_line {
public:
    kel_border_line(kel_obj* parent, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int side);
    void move(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    // count evenly spaced ticks as children; every n-th (the first included) 2 px longer.
    void tick(int count, int n);

    int side;
    int16_t p1x, p1y, p2x, p2y;
};
