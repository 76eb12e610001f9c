#include "kel_page.h"

kel_page::kel_page(kel_obj* parent, const char* menu_name) : kel_widget(parent) {
    if (!menu_name)
        return;
    menu = new page_menu;
    std::lock_guard<std::mutex> l(menu_text_mtx);
    menu->loader = new kel_language_win;
    menu->section = new menu_text;
    menu->loader->load_menu_str(menu_name, menu->section);
}

kel_page::~kel_page() {
    if (!menu)
        return;
    delete menu->section;
    delete menu->loader;
    delete menu;
    menu = nullptr;
}
