// The mouse pointer: a 14 x 20 white arrow with a black outline, drawn here row by row.
#include "boot_updater/src/boot_updater.h"

namespace {
// '#' outline, '.' fill, ' ' transparent.
constexpr const char* kArrow[20] = {
    "#             ", "##            ", "#.#           ", "#..#          ", "#...#         ",
    "#....#        ", "#.....#       ", "#......#      ", "#.......#     ", "#........#    ",
    "#.........#   ", "#..........#  ", "#......######", "#...#..#      ", "#..# #..#     ",
    "#.#  #..#     ", "##    #..#    ", "#     #..#    ", "       ##     ", "              ",
};

struct IconPixels {
    uint8_t bytes[14 * 20 * 4];
    constexpr IconPixels() : bytes() {
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 14; x++) {
                char c = kArrow[y][x];
                uint8_t v = c == '.' ? 0xFF : 0x00;
                uint8_t a = c == ' ' || c == '\0' ? 0x00 : 0xFF;
                uint8_t* p = bytes + (y * 14 + x) * 4;
                p[0] = v; // blue
                p[1] = v; // green
                p[2] = v; // red
                p[3] = a;
            }
    }
};
constexpr IconPixels mouse_cursor_icon_map;
} // namespace

const lv_image_dsc_t mouse_cursor_icon = {
    {LV_IMAGE_HEADER_MAGIC, LV_COLOR_FORMAT_ARGB8888, 0, 14, 20, 14 * 4, 0},
    14 * 20 * 4,
    mouse_cursor_icon_map.bytes,
    nullptr,
};
