#include "ui/10_3_inch/cursor/cursor_type_group.h"

#include "widgets/kel_one_check_box.h"
#include "widgets/kel_page.h"

kel_one_check_box* new_cursor_type_group(kel_page* page, int16_t button_width) {
    const std::vector<const char*> options = page_row_options(page, 0);
    auto* g = new kel_one_check_box(page, page_row_caption(page, 0), static_cast<int>(options.size()), options.data(),
                                    0, 0);
    g->set_check_look(true);
    g->set_btn_width(button_width);
    g->set_pos(10, 0);
    return g;
}
