#include "widgets/kel_page.h"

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

page_menu* load_page_menu(const char* menu_name, page_menu* existing) {
    page_menu* m = existing ? existing : new page_menu;
    std::lock_guard<std::mutex> l(menu_text_mtx);
    delete m->section;
    delete m->loader;
    m->loader = new kel_language_win;
    m->section = new menu_text;
    m->loader->load_menu_str(menu_name, m->section);
    return m;
}

void release_page_menu(page_menu*& menu) {
    if (!menu)
        return;
    std::lock_guard<std::mutex> l(menu_text_mtx);
    delete menu->section;
    delete menu->loader;
    delete menu;
    menu = nullptr;
}

namespace {
const menu_row* page_row(kel_page* page, int row) {
    if (!page || !page->menu || !page->menu->section || row < 0 ||
        row >= static_cast<int>(page->menu->section->rows.size()))
        return nullptr;
    return page->menu->section->rows[row];
}
} // namespace

const char* page_row_caption(kel_page* page, int row) {
    const menu_row* r = page_row(page, row);
    return r && r->label ? r->label : "without menu";
}

std::vector<const char*> page_row_options(kel_page* page, int row) {
    const menu_row* r = page_row(page, row);
    if (!r || r->items.empty())
        return {"menu error", "menu error"};
    return std::vector<const char*>(r->items.begin(), r->items.end());
}
