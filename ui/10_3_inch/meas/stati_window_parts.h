#pragma once
// What the two statistics windows share: axis labels beside the axes picture and the two
// source labels after the title.
#include <cstdint>

class kel_img;
class kel_label;
class kel_window;
struct stati_source_info;

// A label of font size 12 whose right edge is 2 pixels left of the axes picture, vertically
// centred on the picture's y + dy.
void place_y_label(kel_label* l, kel_img* coor, int16_t dy);
// Centres a label horizontally on x with its top at y.
void centre_label_at(kel_label* l, int16_t x, int16_t y);
// The frame both statistics windows share: 500 x 300, centred, dragged by the title, a close
// button, closed by a touch outside, exclusion level 5 without coexistence; and the two source
// labels (font 20) in the title bar.
void frame_stati_window(kel_window* w, kel_label** src1_label, kel_label** src2_label);
// Title, title colour, source labels and unit label of a statistics window.
void apply_stati_info(kel_window* w, const stati_source_info& info, kel_label* src1_label, kel_label* src2_label,
                      kel_label* unit_label);
