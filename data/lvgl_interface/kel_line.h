#pragma once
// A polyline in the system's light-grey line colour. The toolkit's line refers to the point
// array without copying it, so the wrapper keeps the array for the line's life.
#include "data/lvgl_interface/kel_obj.h"
#include "toolkit/lvgl.h"

class kel_line : public kel_obj {
public:
    explicit kel_line(kel_obj* parent);
    ~kel_line() override;
    // Two points in an array made once and reused.
    void set_points2(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    // A copy of count points replaces the previous array.
    void set_points(const lv_point_t* pts, uint16_t count);

    lv_point_t* points = nullptr;

private:
    uint16_t capacity_ = 0;
};
