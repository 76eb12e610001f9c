#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

#include "core/trigger/TriggerControl.h"
#include "widgets/kel_checkbox.h"
#include "widgets/row_fit.h"
#include "toolkit/lvgl.h"
#include "data/language/menu_text.h"

namespace {
const char* const kWithoutMenu = "without menu";
const char* const kMenuError = "menu error";
constexpr uint32_t kScrollbarColour = 0x9D9D9D;
} // namespace

const char* trigger_menu_caption(const menu_text* section, int k) {
    if (!section || k < 0 || k >= (int)section->rows.size() || !section->rows[k] || !section->rows[k]->label)
        return kWithoutMenu;
    return section->rows[k]->label;
}

std::vector<const char*> trigger_menu_options(const menu_text* section, int k) {
    std::vector<const char*> out;
    if (section && k >= 0 && k < (int)section->rows.size() && section->rows[k])
        for (const char* item : section->rows[k]->items)
            out.push_back(item);
    if (out.empty())
        out = {kMenuError, kMenuError};
    return out;
}

kel_trigger_conf_base::kel_trigger_conf_base(kel_obj* parent, const char* page_name) : kel_page(parent, page_name) {
    if (!obj)
        return;
    int16_t w = 0, h = 0;
    if (parent && parent->obj) {
        lv_obj_update_layout(parent->obj);
        w = parent->get_width();
        h = parent->get_height();
    }
    set_size(w, h);
    content_width = (int16_t)(w - 20);
    add_flag(LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_width(obj, 3, LV_PART_SCROLLBAR);
    lv_obj_set_style_radius(obj, 1, LV_PART_SCROLLBAR);
    lv_obj_set_style_pad_right(obj, 5, LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_opa(obj, 255, LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_color(obj, lv_color_hex(kScrollbarColour), LV_PART_SCROLLBAR);
}

const char* kel_trigger_conf_base::item_caption(int k) const {
    return trigger_menu_caption(menu ? menu->section : nullptr, k);
}

std::vector<const char*> kel_trigger_conf_base::item_options(int k) const {
    return trigger_menu_options(menu ? menu->section : nullptr, k);
}

int16_t kel_trigger_conf_base::below(kel_obj* control, int gap) {
    if (!control || !control->obj)
        return 0;
    lv_obj_update_layout(control->obj);
    return (int16_t)(control->get_y2() + (gap < 0 ? gap_y : gap));
}

int16_t kel_trigger_conf_base::column(int which) {
    const int p = get_width();
    switch (which) {
    case 1: return (int16_t)(p / 3);
    case 2: return (int16_t)(p / 2);
    case 3: return (int16_t)(2 * p / 3);
    default: return 10;
    }
}

void kel_trigger_conf_base::fit_rows() {
    if (obj)
        fit_control_rows(obj, static_cast<lv_coord_t>(get_width() - 12));
}

void kel_trigger_conf_base::place_pictures() {
    if (obj)
        place_free_pictures(obj, static_cast<lv_coord_t>(get_width() - 12));
}

kel_checkbox* make_level_link_box(kel_obj* parent, const char* caption, kel_obj* beside) {
    auto* box = new kel_checkbox(parent, caption);
    lv_obj_update_layout(beside->obj);
    box->set_pos((int16_t)(beside->get_x2() + 40), beside->get_y());
    if (TriggerControl* t = get_trigger_controller()) {
        t->bind_level_link(box);
        box->set_checked(t->get_level_link() != 0);
    }
    return box;
}
