#pragma once
// The pages of the DIGITAL_SET window, one per tab; each loads the Menu.txt section named after
// it and edits analyzer 0's cells through Logic_Analyzer_Control.
#include "widgets/kel_page.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The page of tab 0..4 (basic, group, threshold, bus, label) under parent.
kel_page* create_digital_page(kel_obj* parent, int tab);
// The basic, bus and label pages follow scrolling, fill the window beside the tabs and show a
// thin scroll bar.
void style_scrolling_page(kel_page* page, kel_obj* parent);
// Captions of a button matrix of `count` buttons in rows of `per_row` ("\n" breaks a row);
// missing items show empty.
std::vector<const char*> digital_matrix_captions(const std::vector<const char*>& items, std::size_t count,
                                                 std::size_t per_row);
// Right and bottom edge of an object plus a gap, for placing the next control.
std::int16_t digital_right_of(kel_obj* o, int gap = 0);
std::int16_t digital_bottom_of(kel_obj* o, int gap = 0);
