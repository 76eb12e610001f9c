#pragma once
// Further line primitives of the library: dots, dashed lines, scale lines, grid frames and
// the watermark picture.
#include "data/lvgl_interface/kel_border_line.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_dot : public kel_line {
public:
    kel_dot(kel_obj* parent, int16_t x, int16_t y);
};

class kel_dash_line : public kel_widget {
public:
    kel_dash_line(kel_obj* parent, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    // count dots evenly from the first point towards the second.
    void dot(int count);
    int16_t p1x, p1y, p2x, p2y;
};

class kel_scale_line : public kel_line {
public:
    // On the active screen, with marks further lines for its marks.
    kel_scale_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int marks);
    void move(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    int marks;

private:
    std::vector<kel_line*> mark_lines_;
};

class kel_grid_line {
public:
    kel_grid_line(kel_obj* parent, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    void move(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    kel_border_line* edges[4];
    kel_scale_line* hor;
    kel_scale_line* ver;
};

// A picture on the active screen, not clickable, kept in front of the screen's content.
class kel_watermark : public kel_img {
public:
    explicit kel_watermark(const char* path);
    ~kel_watermark() override;

private:
    void to_front(kas_event_t*);
};
