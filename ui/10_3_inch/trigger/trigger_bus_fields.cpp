#include "trigger_bus_fields.h"

#include "kel_buad_mul.h"
#include "kel_hex_box_title.h"
#include "kel_trigger_conf_base.h"
#include "lvgl.h"

kel_buad_mul* make_rate_list(kel_trigger_conf_base* view, int k, uint8_t custom, double def, double max, double min,
                             uint16_t width) {
    keyboard_limits l;
    l.type = 9;
    l.title = view->item_caption(k);
    l.def_value = def;
    l.max_value = max;
    l.min_value = min;
    std::vector<const char*> items = view->item_options(k);
    return new kel_buad_mul(view, view->item_caption(k), (int)items.size(), items.data(), custom, l, 0, width, 0);
}

int rate_entry(const uint32_t* presets, int n, uint32_t rate) {
    for (int i = 0; i < n; i++)
        if (presets[i] == rate)
            return i;
    return -1;
}

void show_rate(kel_buad_mul* list, const uint32_t* presets, int n, uint32_t rate) {
    const int i = rate_entry(presets, n, rate);
    if (i >= 0) {
        list->select_item(i);
        return;
    }
    list->select_item(list->custom_index);
    list->set_custom_value(rate);
}

void read_pattern(kel_hex_box_title* field, uint8_t* value, uint8_t* mask, int n) {
    field->get_data(value, n);
    field->get_mask(mask, n);
}

#include "TriggerControl.h"
#include "kel_trigger_arinc429.h"
#include "kel_trigger_can.h"
#include "kel_trigger_can_fd.h"
#include "kel_trigger_can_xl.h"
#include "kel_trigger_lin.h"
#include "trigger_bus_views.h"

void register_trigger_bus_views(std::array<trigger_view_maker, kTriggerViewCodes>& m) {
    m[TRIG_TYPE_LIN] = make_trigger_lin;
    m[TRIG_TYPE_CAN] = make_trigger_can;
    m[TRIG_TYPE_CAN_FD] = make_trigger_can_fd;
    m[TRIG_TYPE_CAN_XL] = make_trigger_can_xl;
    m[TRIG_TYPE_ARINC429] = make_trigger_arinc429;
}
