#include "cursor_type_group.h"

#include "kel_one_check_box.h"
#include "kel_page.h"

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

kel_one_check_box* new_cursor_type_group(kel_page* page, int16_t button_width) {
    const std::vector<const char*> options = page_row_options(page, 0);
    auto* g = new kel_one_check_box(page, page_row_caption(page, 0), static_cast<int>(options.size()), options.data(),
                                    0, 0);
    g->set_check_look(true);
    g->set_btn_width(button_width);
    g->set_pos(10, 0);
    return g;
}
