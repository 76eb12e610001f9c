#pragma once
// The base of settings pages inside windows: a plain widget owning one Menu.txt section of
// the language active when it was built.
#include "data/language/kel_language_win.h"
#include "data/lvgl_interface/kel_widget.h"

struct page_menu {
    menu_text* section = nullptr;
    kel_language_win* loader = nullptr;
};

// Loads (or, given an existing record, reloads) the named section into a record, under
// menu_text_mtx.
page_menu* load_page_menu(const char* menu_name, page_menu* existing = nullptr);
// Frees the section, its loader and the record under menu_text_mtx, and clears the pointer.
void release_page_menu(page_menu*& menu);

#include <vector>

class kel_page;

// A page's texts: a missing caption reads "without menu", a missing option list gives two
// options "menu error".
const char* page_row_caption(kel_page* page, int row);
std::vector<const char*> page_row_options(kel_page* page, int row);

class kel_page : public kel_widget {
public:
    // menu_name null: no section (menu stays null).
    kel_page(kel_obj* parent, const char* menu_name);
    ~kel_page() override;

    page_menu* menu = nullptr;
};
