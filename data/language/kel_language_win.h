#pragma once
// Reads sections of the active language's Menu.txt for windows, pages and exporters.
#include "data/language/menu_text.h"

#include <mutex>

// Held around every load and release of a menu section.
extern std::mutex menu_text_mtx;

// Longest menu text in bytes.
constexpr unsigned MENU_TEXT_MAX = 127;

class kel_language_win {
public:
    // 1 when the section was read to its end marker; 0 for a null table, a missing section
    // or title, or a file that ends first (rows completed so far are kept); -2 when
    // Menu.txt cannot be opened.
    int load_menu_str(const char* menu_name, menu_text* table);
};
