#pragma once
// A pixel canvas: an image object whose own 32-bit buffer (alpha in the top byte) is drawn
// into directly. It keeps the input focus where it is (focusing it does nothing). Shapes that
// do not lie wholly on the board are not drawn.
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

class kel_drawing_board : public kel_img {
public:
    // A width x height board, every pixel transparent.
    kel_drawing_board(kel_obj* parent, int width, int height);
    void on_focused(kas_event_t*) override {}

    // Every pixel transparent.
    void clear();
    // Columns x1..x2 and rows y1..y2, both inclusive.
    void fill_rect(int x1, int y1, int x2, int y2, uint32_t colour);
    // Two rows y and y + 1 from x to x + length, and two columns x and x + 1 from y to y + length.
    void draw_hline2(int x, int y, int length, uint32_t colour);
    void draw_vline2(int x, int y, int length, uint32_t colour);
    // The pixel at (x, y), 0 outside the board.
    uint32_t pixel(int x, int y) const;

private:
    void invalidate();
};
