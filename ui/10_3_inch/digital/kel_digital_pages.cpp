#include "ui/10_3_inch/digital/kel_digital_pages.h"

#include "ui/10_3_inch/digital/kel_digital_basic_set.h"
#include "ui/10_3_inch/digital/kel_digital_bus_set.h"
#include "ui/10_3_inch/digital/kel_digital_group_set.h"
#include "ui/10_3_inch/digital/kel_digital_label_set.h"
#include "ui/10_3_inch/digital/kel_digital_threshold_set.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int16_t kTabColumn = 112;
constexpr int16_t kVerticalMargin = 20;
} // namespace

std::vector<const char*> digital_matrix_captions(const std::vector<const char*>& items, std::size_t count,
                                                 std::size_t per_row) {
    std::vector<const char*> out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i && i % per_row == 0)
            out.push_back("\n");
        out.push_back(i < items.size() ? items[i] : "");
    }
    return out;
}

std::int16_t digital_right_of(kel_obj* o, int gap) { return (std::int16_t)(o->get_x() + o->get_width() + gap); }
std::int16_t digital_bottom_of(kel_obj* o, int gap) { return (std::int16_t)(o->get_y() + o->get_height() + gap); }

void style_scrolling_page(kel_page* page, kel_obj* parent) {
    if (!page->obj)
        return;
    page->bind_scroll();
    // The page scrolls up and down only: its rows are as wide as the page.
    lv_obj_set_scroll_dir(page->obj, LV_DIR_VER);
    page->add_flag(LV_OBJ_FLAG_CLICKABLE);
    if (parent)
        page->set_size((int16_t)(parent->get_width() - kTabColumn), (int16_t)(parent->get_height() - kVerticalMargin));
    lv_obj_set_style_width(page->obj, 3, LV_PART_SCROLLBAR);
    lv_obj_set_style_radius(page->obj, 1, LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_opa(page->obj, 255, LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_color(page->obj, lv_color_hex(0x9D9D9D), LV_PART_SCROLLBAR);
}

kel_page* create_digital_page(kel_obj* parent, int tab) {
    switch (tab) {
    case 1: return new kel_digital_group_set(parent);
    case 2: return new kel_digital_threshold_set(parent);
    case 3: return new kel_digital_bus_set(parent);
    case 4: return new kel_digital_label_set(parent);
    default: return new kel_digital_basic_set(parent);
    }
}
