#include "ui/10_3_inch/trigger/kel_trigger_lin.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/trigger/TriggerControl.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

namespace {
constexpr uint32_t kRates[] = {1200, 2400, 4800, 9600, 10417, 19200, 20000};
constexpr int kRateCount = sizeof kRates / sizeof *kRates; // the custom item follows
constexpr int kDataBytes = 8;
} // namespace

kel_trigger_conf_base* make_trigger_lin(kel_obj* parent) { return new kel_trigger_lin(parent); }

int kel_trigger_lin::data_units(int byte_len) { return std::clamp(byte_len + 1, 1, kDataBytes); }

kel_trigger_lin::kel_trigger_lin(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_LIN") {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        std::fprintf(stderr, "error: kel_trigger_lin: trg_ctrl is NULL\n");
    if (!obj)
        return;
    source = new kel_trigger_source(this, item_caption(0), true, false, 145, 0);
    source->set_pos(10, 10);

    std::vector<const char*> o = item_options(1);
    polarity = new kel_one_check_box(this, item_caption(1), (int)o.size(), o.data(), 0, 0);
    polarity->set_btn_width(90);
    polarity->set_pos(column(3), 10);

    level = new kel_trigger_level(this, item_caption(2), 0, 0);
    level->set_edit_width(120);
    level->set_pos(column(1), 10);

    o = item_options(3);
    condition = new kel_drop_btn_title(this, item_caption(3), (int)o.size(), o.data(), 0, 145, 0);
    condition->set_pos(10, below(source, 10));
    o = item_options(4);
    version = new kel_drop_btn_title(this, item_caption(4), (int)o.size(), o.data(), 0, 120, 0);
    version->set_pos(column(1), condition->get_y());
    bit_rate = make_rate_list(this, 5, kRateCount, 1000, 10000000, 1000, 175);
    bit_rate->set_pos(column(3), condition->get_y());

    const int16_t row3 = below(condition, 10);
    o = item_options(6);
    id_parity = new kel_one_check_box(this, item_caption(6), (int)o.size(), o.data(), 0, 0);
    id_parity->set_pos(10, row3);
    data_len_switch = new kel_switch(this, item_caption(7), 0);
    data_len_switch->set_pos(column(1), row3);
    keyboard_limits l;
    l.type = 7;
    l.title = item_caption(8);
    l.def_value = 1;
    l.max_value = 8;
    l.min_value = 1;
    data_len = new kel_knob_box_num(this, item_caption(8), &l, 0, true);
    data_len->set_edit_width(175);
    data_len->set_pos(column(3), row3);
    data_len_x = data_len->get_x();
    data_len_y = data_len->get_y();

    id = new kel_hex_box_title(this, item_caption(9), 8, 1, 145, 0);
    id->set_pos(10, below(id_parity, 10));
    o = item_options(10);
    byte_len = new kel_drop_btn_title(this, item_caption(10), (int)o.size(), o.data(), 0, 145, 0);
    byte_len->set_pos(10, below(id, 10));
    data = new kel_hex_box_title(this, item_caption(11), 8, 1, 300, 0);
    data->set_pos(column(1), below(data_len_switch, 10));
    o = item_options(12);
    error_type = new kel_drop_btn_title(this, item_caption(12), (int)o.size(), o.data(), 0, 140, 0);
    error_type->set_pos(10, row3);

    if (t) {
        t->bind_lin_polarity(polarity);
        t->bind_lin_condition(condition);
        t->bind_lin_version(version);
        t->bind_lin_bit_rate(bit_rate);
        t->bind_lin_id_parity(id_parity);
        t->bind_lin_data_len_switch(data_len_switch);
        t->bind_lin_data_len(data_len);
        t->bind_lin_id(id);
        t->bind_lin_byte_len(byte_len);
        t->bind_lin_data(data);
        t->bind_lin_error_type(error_type);
    }
    const auto upd = get_event_update();
    polarity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_lin::cb_polarity);
    polarity->add_event(upd, this, &kel_trigger_lin::cb_polarity_refresh);
    condition->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_lin::cb_condition);
    condition->add_event(upd, this, &kel_trigger_lin::cb_condition_refresh);
    version->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_lin::cb_version);
    version->add_event(upd, this, &kel_trigger_lin::cb_version_refresh);
    bit_rate->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_lin::cb_bit_rate);
    bit_rate->add_event(get_event_keyboard(), this, &kel_trigger_lin::cb_bit_rate_key);
    bit_rate->add_event(upd, this, &kel_trigger_lin::cb_bit_rate_refresh);
    id_parity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_lin::cb_id_parity);
    id_parity->add_event(upd, this, &kel_trigger_lin::cb_id_parity_refresh);
    data_len_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_lin::cb_switch);
    data_len_switch->add_event(upd, this, &kel_trigger_lin::cb_switch_refresh);
    data_len->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_lin::cb_data_len);
    data_len->add_event(get_event_keyboard(), this, &kel_trigger_lin::cb_data_len);
    data_len->add_event(upd, this, &kel_trigger_lin::cb_data_len_refresh);
    id->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_lin::cb_id);
    id->add_event(get_event_keyboard(), this, &kel_trigger_lin::cb_id);
    id->add_event(upd, this, &kel_trigger_lin::cb_id_refresh);
    byte_len->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_lin::cb_byte_len);
    byte_len->add_event(upd, this, &kel_trigger_lin::cb_byte_len_refresh);
    data->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_lin::cb_data);
    data->add_event(get_event_keyboard(), this, &kel_trigger_lin::cb_data);
    data->add_event(upd, this, &kel_trigger_lin::cb_data_refresh);
    error_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_lin::cb_error_type);
    error_type->add_event(upd, this, &kel_trigger_lin::cb_error_type_refresh);
    // Until a condition places them, the condition-dependent fields are out of the way.
    for (kel_obj* c : {static_cast<kel_obj*>(id), static_cast<kel_obj*>(byte_len), static_cast<kel_obj*>(data),
                       static_cast<kel_obj*>(error_type)})
        c->set_hidden(true);
    refresh_all();
}

void kel_trigger_lin::refresh_all() {
    if (!get_trigger_controller())
        return;
    condition_layout();
    cb_version_refresh(nullptr);
    cb_polarity_refresh(nullptr);
    cb_bit_rate_refresh(nullptr);
    cb_id_parity_refresh(nullptr);
    cb_switch_refresh(nullptr);
    cb_data_len_refresh(nullptr);
    cb_id_refresh(nullptr);
    cb_byte_len_refresh(nullptr);
    cb_data_refresh(nullptr);
    cb_error_type_refresh(nullptr);
}

void kel_trigger_lin::place_below(kel_obj* control, kel_obj* above, int gap) {
    control->set_pos(above->get_x(), below(above, gap));
    control->set_hidden(false);
}

void kel_trigger_lin::condition_layout() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int c = t->get_lin_condition();
    condition->set_selected(c);
    if (c >= 7)
        return; // the error conditions keep whatever the last layout showed
    for (kel_obj* o : {static_cast<kel_obj*>(id_parity), static_cast<kel_obj*>(id), static_cast<kel_obj*>(byte_len),
                       static_cast<kel_obj*>(data), static_cast<kel_obj*>(error_type)})
        o->set_hidden(true);
    switch (c) {
    case 1:
        place_below(id, condition);
        id_parity->set_hidden(false);
        switch_layout();
        break;
    case 2:
        place_below(id_parity, condition);
        place_below(byte_len, id_parity);
        place_below(data, data_len_switch);
        break;
    case 3:
        place_below(id, condition);
        place_below(byte_len, id);
        place_below(id_parity, byte_len);
        place_below(data, data_len_switch);
        break;
    case 6:
        error_type->set_hidden(false);
        break;
    default:
        place_below(id_parity, condition);
        break;
    }
}

void kel_trigger_lin::switch_layout() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const bool on = data_len_switch->is_checked();
    data_len->set_hidden(!on);
    if (t->get_lin_condition() != 1)
        return;
    if (on)
        id_parity->set_pos(id->get_x(), below(id, 20));
    else
        id_parity->set_pos(data_len_x, data_len_y);
}

void kel_trigger_lin::cb_polarity(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && polarity->get_selected() >= 0)
        t->set_lin_polarity((uint8_t)polarity->get_selected(), false);
}
void kel_trigger_lin::cb_polarity_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        polarity->set_selected(t->get_lin_polarity());
}

void kel_trigger_lin::cb_condition(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && condition->get_selected() >= 0)
        t->set_lin_condition((uint8_t)condition->get_selected(), false);
    condition_layout();
}
void kel_trigger_lin::cb_condition_refresh(kas_event_t*) { condition_layout(); }

void kel_trigger_lin::cb_version(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && version->get_selected() >= 0)
        t->set_lin_version((uint8_t)version->get_selected(), false);
}
void kel_trigger_lin::cb_version_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        version->set_selected(t->get_lin_version());
}

void kel_trigger_lin::cb_bit_rate(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int i = bit_rate->get_selected();
    if (i == kRateCount)
        t->set_lin_bit_rate(t->get_lin_bit_rate(), true); // the keyboard brings the new rate
    else
        t->set_lin_bit_rate(i >= 0 && i < kRateCount ? kRates[i] : 0, true);
}
void kel_trigger_lin::cb_bit_rate_key(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && bit_rate->get_selected() == kRateCount)
        t->set_lin_bit_rate((uint32_t)bit_rate->get_custom_value(), true);
}
void kel_trigger_lin::cb_bit_rate_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        show_rate(bit_rate, kRates, kRateCount, t->get_lin_bit_rate());
}

void kel_trigger_lin::cb_id_parity(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && id_parity->get_selected() >= 0)
        t->set_lin_id_parity((uint8_t)id_parity->get_selected(), true);
}
void kel_trigger_lin::cb_id_parity_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int p = t->get_lin_id_parity();
    id_parity->set_selected(p);
    id->set_bits(p == 1 ? 6 : 8); // with parity the frame's top two bits are not the ID's
}

void kel_trigger_lin::cb_switch(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_lin_data_len_switch(data_len_switch->is_checked() ? 1 : 0, false);
    switch_layout();
}
void kel_trigger_lin::cb_switch_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        data_len_switch->set_checked(t->get_lin_data_len_switch() != 0);
    switch_layout();
}

void kel_trigger_lin::cb_data_len(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_lin_data_len((uint8_t)data_len->get_value(), true);
}
void kel_trigger_lin::cb_data_len_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        data_len->set_value(t->get_lin_data_len());
}

void kel_trigger_lin::cb_id(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    uint8_t v = 0, m = 0;
    read_pattern(id, &v, &m, 1);
    t->set_lin_id_mask(m, false);
    t->set_lin_id(v, true);
}
void kel_trigger_lin::cb_id_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller()) {
        const uint8_t v = t->get_lin_id(), m = t->get_lin_id_mask();
        id->set_data(&v, &m);
    }
}

void kel_trigger_lin::cb_byte_len(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    const int i = byte_len->get_selected();
    if (!t || i < 0)
        return;
    t->set_lin_byte_len((uint8_t)i, false);
    data->set_groups((uint8_t)data_units(i));
}
void kel_trigger_lin::cb_byte_len_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller()) {
        const int n = t->get_lin_byte_len();
        byte_len->set_selected(std::min(n, kDataBytes - 1));
        data->set_groups((uint8_t)data_units(n));
    }
}

void kel_trigger_lin::cb_data(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    auto v = t->get_lin_data();
    auto m = t->get_lin_data_mask();
    read_pattern(data, v.data(), m.data(), kDataBytes);
    t->set_lin_data_mask(m.data(), kDataBytes, false);
    t->set_lin_data(v.data(), kDataBytes, true);
}
void kel_trigger_lin::cb_data_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller()) {
        const auto v = t->get_lin_data(), m = t->get_lin_data_mask();
        data->set_data(v.data(), m.data());
    }
}

void kel_trigger_lin::cb_error_type(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && error_type->get_selected() >= 0)
        t->set_lin_error_type((uint8_t)error_type->get_selected(), false);
}
void kel_trigger_lin::cb_error_type_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        error_type->set_selected(t->get_lin_error_type());
}
