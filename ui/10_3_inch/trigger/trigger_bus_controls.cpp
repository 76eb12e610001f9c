#include "ui/10_3_inch/trigger/trigger_bus_controls.h"

#include <algorithm>
#include <vector>

#include "core/trigger/TriggerControl.h"
#include "base/console_log.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"
#include "toolkit/lvgl.h"

kel_drop_btn_title* make_entry_list(kel_trigger_conf_base* page, int k, uint16_t width) {
    std::vector<const char*> items = page->item_options(k);
    return new kel_drop_btn_title(page, page->item_caption(k), (int)items.size(), items.data(), 0, width, 0);
}

kel_one_check_box* make_entry_buttons(kel_trigger_conf_base* page, int k, int16_t btn_width) {
    std::vector<const char*> items = page->item_options(k);
    // Plain buttons: a check mark before each caption would cost the three columns of the bus
    // views room they do not have.
    auto* b = new kel_one_check_box(page, page->item_caption(k), (int)items.size(), items.data(), 0, 0);
    b->set_btn_width(btn_width);
    return b;
}

kel_hex_box_title* make_entry_hex(kel_trigger_conf_base* page, int k, uint8_t bits, uint8_t groups,
                                  int16_t width) {
    return new kel_hex_box_title(page, page->item_caption(k), bits, groups, width, 0);
}

kel_knob_box_num* make_entry_count(kel_trigger_conf_base* page, int k, int def, int min, int max,
                                   int16_t width) {
    keyboard_limits l;
    l.type = 7;
    l.title = page->item_caption(k);
    l.def_value = def;
    l.max_value = max;
    l.min_value = min;
    auto* box = new kel_knob_box_num(page, page->item_caption(k), &l, 0, true);
    if (width > 0)
        box->set_edit_width(width);
    return box;
}

void set_count_limits(kel_knob_box_num* box, int def, int min, int max) {
    keyboard_limits l = box->limits;
    l.type = 7;
    l.def_value = def;
    l.max_value = max;
    l.min_value = min;
    box->set_range(l);
}

hex_pair read_hex(kel_hex_box_title* field, int n) {
    hex_pair p;
    n = std::clamp(n, 0, 16);
    field->get_data(p.value, n);
    field->get_mask(p.mask, n);
    return p;
}

void write_hex_pair(kel_hex_box_title* field, int n, trigger_bytes_setter mask, trigger_bytes_setter value,
                    bool notify) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const hex_pair p = read_hex(field, n);
    (t->*mask)(p.mask, (std::uint32_t)n, false);
    (t->*value)(p.value, (std::uint32_t)n, notify);
}

int16_t lowest_bottom(std::initializer_list<kel_obj*> controls) {
    int16_t y = 0;
    for (kel_obj* c : controls) {
        if (!c || !c->obj)
            continue;
        lv_obj_update_layout(c->obj);
        y = std::max(y, c->get_y2());
    }
    return y;
}

TriggerControl* trigger_page_controller(const kel_trigger_conf_base* page) {
    TriggerControl* t = get_trigger_controller();
    if (!t) {
        ERROR_PRINT("trg_ctrl is NULL\r\n");
        return nullptr;
    }
    return page->obj ? t : nullptr;
}
