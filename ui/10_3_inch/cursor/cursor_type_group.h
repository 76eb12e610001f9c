#pragma once
// The cursor type group of the settings pages, and the page texts it takes: a missing caption
// reads "without menu", a missing option list gives two options "menu error".
#include <cstdint>
#include <vector>

class kel_page;
class kel_one_check_box;

const char* page_row_caption(kel_page* page, int row);
std::vector<const char*> page_row_options(kel_page* page, int row);
// Caption and options from the page's first entry, check-box look, at (10, 0).
kel_one_check_box* new_cursor_type_group(kel_page* page, int16_t button_width);
