#pragma once
// The cursor type group of the settings pages.
#include <cstdint>

#include "widgets/kel_page.h"

class kel_one_check_box;

// Caption and options from the page's first entry, check-box look, at (10, 0).
kel_one_check_box* new_cursor_type_group(kel_page* page, int16_t button_width);
