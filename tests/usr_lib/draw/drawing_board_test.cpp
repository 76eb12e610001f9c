// The drawing board: a transparent canvas whose shapes land only when they lie wholly on it.
#include "usr_lib/draw/kel_drawing_board.h"
#include "data/lvgl_interface/kel_img_data.h"

#include <gtest/gtest.h>

namespace {

int painted(const kel_drawing_board& b) {
    int n = 0;
    for (int y = 0; y < b.data->height(); ++y)
        for (int x = 0; x < b.data->width(); ++x)
            n += b.pixel(x, y) != 0;
    return n;
}

TEST(DrawingBoard, RectanglesAreInclusiveAndNothingLandsOffTheBoard) {
    kel_drawing_board b(nullptr, 10, 8);
    EXPECT_EQ(painted(b), 0) << "transparent at creation";
    b.fill_rect(2, 1, 4, 3, 0xFFFF0000);
    EXPECT_EQ(painted(b), 9);
    EXPECT_EQ(b.pixel(4, 3), 0xFFFF0000u);
    EXPECT_EQ(b.pixel(5, 3), 0u);
    struct Case {
        int x1, y1, x2, y2;
    };
    for (const Case& c : {Case{-1, 0, 3, 3}, Case{0, 0, 10, 3}, Case{0, 0, 3, 8}, Case{0, -1, 3, 3}}) {
        b.clear();
        b.fill_rect(c.x1, c.y1, c.x2, c.y2, 0xFF00FF00);
        EXPECT_EQ(painted(b), 0) << c.x1 << "," << c.y1 << ".." << c.x2 << "," << c.y2;
    }
    b.draw_hline2(1, 2, 3, 0xFF0000FF);
    EXPECT_EQ(painted(b), 8) << "two rows of four";
    b.clear();
    b.draw_vline2(1, 2, 3, 0xFF0000FF);
    EXPECT_EQ(painted(b), 8) << "two columns of four";
}

} // namespace
