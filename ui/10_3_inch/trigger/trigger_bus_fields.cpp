#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "usr_lib/Assistant.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_knob_box_unit.h"
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"
#include "toolkit/lvgl.h"

const uint32_t kCanRates[kCanRateCount] = {10000,  19200,  20000,  33300,   38400,   50000,   57600,   62500,
                                           83300,  100000, 115200, 125000,  230400,  250000,  490800,  500000,
                                           800000, 921600, 1000000, 2000000, 3000000, 4000000, 5000000};
const uint32_t kCanFdRates[kCanFdRateCount] = {250000,  500000,  800000,  1000000, 1500000,
                                               2000000, 4000000, 5000000, 6000000, 8000000};

keyboard_limits integer_limits(const char* title, double def, double max, double min) {
    keyboard_limits l;
    l.type = 7;
    l.title = title;
    l.def_value = def;
    l.max_value = max;
    l.min_value = min;
    return l;
}

kel_knob_box_unit* make_sample_point(kel_trigger_conf_base* view, int k) {
    constexpr uint16_t kUnitPercent = 10;
    keyboard_limits l;
    l.type = 3;
    l.title = view->item_caption(k);
    l.def_value = 30;
    l.max_value = 90;
    l.min_value = 30;
    auto* box = new kel_knob_box_unit(view, view->item_caption(k), &l, kUnitPercent, MULTIPLE_UNITY, 0);
    box->set_edit_width(160);
    return box;
}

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

#include "core/trigger/TriggerControl.h"
#include "ui/10_3_inch/trigger/kel_trigger_arinc429.h"
#include "ui/10_3_inch/trigger/kel_trigger_can.h"
#include "ui/10_3_inch/trigger/kel_trigger_can_fd.h"
#include "ui/10_3_inch/trigger/kel_trigger_can_xl.h"
#include "ui/10_3_inch/trigger/kel_trigger_lin.h"
#include "ui/10_3_inch/trigger/trigger_bus_views.h"

void register_trigger_bus_views(std::array<trigger_view_maker, kTriggerViewCodes>& m) {
    m[TRIG_TYPE_LIN] = make_trigger_lin;
    m[TRIG_TYPE_CAN] = make_trigger_can;
    m[TRIG_TYPE_CAN_FD] = make_trigger_can_fd;
    m[TRIG_TYPE_CAN_XL] = make_trigger_can_xl;
    m[TRIG_TYPE_ARINC429] = make_trigger_arinc429;
}
