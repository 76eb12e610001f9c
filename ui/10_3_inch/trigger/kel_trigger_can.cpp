#include "ui/10_3_inch/trigger/kel_trigger_can.h"

#include <vector>

#include "core/trigger/TriggerControl.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "ui/10_3_inch/trigger/trigger_bus_controls.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

namespace {
constexpr int kIdBytes = 4, kDataBytes = 8;
} // namespace

kel_trigger_conf_base* make_trigger_can(kel_obj* parent) { return new kel_trigger_can(parent); }

kel_trigger_can::kel_trigger_can(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_CAN") {
    TriggerControl* t = get_trigger_controller();
    if (!obj || !t)
        return;
    const int16_t right = column(2);
    source = new kel_trigger_source(this, item_caption(0), true, false, 160, 0);
    source->set_pos(10, 10);
    level = new kel_trigger_level(this, item_caption(1), 0, 0);
    level->set_edit_width(160);
    level->set_pos(right, 10);

    std::vector<const char*> o = item_options(2);
    condition = new kel_drop_btn_title(this, item_caption(2), (int)o.size(), o.data(), 0, 160, 0);
    condition->set_pos(10, below(source));
    o = item_options(3);
    signal_type = new kel_one_check_box(this, item_caption(3), (int)o.size(), o.data(), 0, 0);
    signal_type->set_btn_width(80);
    signal_type->set_pos(right, condition->get_y());

    bit_rate = make_rate_list(this, 4, kCanRateCount, 10000, 10000000, 10000, 160);
    bit_rate->set_pos(10, below(condition));
    o = item_options(5);
    id_type = new kel_one_check_box(this, item_caption(5), (int)o.size(), o.data(), 0, 0);
    id_type->set_btn_width(80);
    id_type->set_pos(right, bit_rate->get_y());

    id = new kel_hex_box_title(this, item_caption(6), 11, 1, 160, 0);
    id->set_pos(10, below(bit_rate));
    o = item_options(7);
    direction = new kel_drop_btn_title(this, item_caption(7), (int)o.size(), o.data(), 0, 160, 0);
    direction->set_pos(right, id->get_y());

    o = item_options(8);
    byte_len = new kel_drop_btn_title(this, item_caption(8), (int)o.size(), o.data(), 0, 160, 0);
    byte_len->set_pos(10, below(id));
    data = new kel_hex_box_title(this, item_caption(9), 8, 1, 260, 0);
    data->set_pos(right, byte_len->get_y());

    id_x = id->get_x(), id_y = id->get_y();
    id_type_x = id_type->get_x(), id_type_y = id_type->get_y();
    byte_len_x = byte_len->get_x(), byte_len_y = byte_len->get_y();
    data_x = data->get_x(), data_y = data->get_y();
    direction_x = direction->get_x();

    t->bind_can_condition(condition);
    t->bind_can_type(signal_type);
    t->bind_can_bit_rate(bit_rate);
    t->bind_can_id_type(id_type);
    t->bind_can_id(id);
    t->bind_can_direction(direction);
    t->bind_can_byte_len(byte_len);
    t->bind_can_data(data);
    condition->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can::cb_condition);
    signal_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can::cb_signal_type);
    bit_rate->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can::cb_bit_rate);
    bit_rate->add_event(get_event_keyboard(), this, &kel_trigger_can::cb_bit_rate_key);
    id_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can::cb_id_type);
    id->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can::cb_id);
    direction->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can::cb_direction);
    byte_len->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can::cb_byte_len);
    data->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can::cb_data);
    for (kel_obj* c : {static_cast<kel_obj*>(condition), static_cast<kel_obj*>(signal_type),
                       static_cast<kel_obj*>(bit_rate), static_cast<kel_obj*>(id_type), static_cast<kel_obj*>(id),
                       static_cast<kel_obj*>(direction), static_cast<kel_obj*>(byte_len), static_cast<kel_obj*>(data)})
        c->add_event(get_event_update(), this, &kel_trigger_can::cb_refresh);
    update_all();
}

kel_trigger_can::~kel_trigger_can() {
    if (TriggerControl* t = get_trigger_controller(); t && condition) {
        t->unbind_can_condition(condition);
        t->unbind_can_type(signal_type);
        t->unbind_can_bit_rate(bit_rate);
        t->unbind_can_id_type(id_type);
        t->unbind_can_id(id);
        t->unbind_can_direction(direction);
        t->unbind_can_byte_len(byte_len);
        t->unbind_can_data(data);
    }
}

void kel_trigger_can::update_all() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !condition)
        return;
    signal_type->set_selected(t->get_can_type());
    update_condition();
    update_bit_rate();
    update_id_type();
    const auto iv = t->get_can_id(), im = t->get_can_id_mask();
    id->set_data(iv.data(), im.data());
    direction->set_selected(t->get_can_direction());
    show_byte_len();
    const auto dv = t->get_can_data(), dm = t->get_can_data_mask();
    data->set_data(dv.data(), dm.data());
}

void kel_trigger_can::cb_refresh(kas_event_t* e) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    lv_obj_t* target = e ? lv_event_get_current_target(e) : nullptr;
    if (target == condition->obj)
        update_condition();
    else if (target == signal_type->obj)
        signal_type->set_selected(t->get_can_type());
    else if (target == bit_rate->obj)
        update_bit_rate();
    else if (target == id_type->obj)
        update_id_type();
    else if (target == direction->obj)
        direction->set_selected(t->get_can_direction());
    else if (target == byte_len->obj)
        show_byte_len();
    else if (target == id->obj) {
        const auto v = t->get_can_id(), m = t->get_can_id_mask();
        id->set_data(v.data(), m.data());
    } else if (target == data->obj) {
        const auto v = t->get_can_data(), m = t->get_can_data_mask();
        data->set_data(v.data(), m.data());
    }
}

void kel_trigger_can::show_byte_len() {
    const int n = get_trigger_controller()->get_can_byte_len();
    byte_len->set_selected(n);
    data->set_groups((uint8_t)(n + 1));
}

void kel_trigger_can::update_condition() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !condition)
        return;
    const int c = t->get_can_condition();
    condition->set_selected(c);
    const bool with_id = c == 5 || c == 7, with_data = c == 6 || c == 7;
    for (kel_obj* o : {static_cast<kel_obj*>(id_type), static_cast<kel_obj*>(id), static_cast<kel_obj*>(direction)})
        o->set_hidden(!with_id);
    byte_len->set_hidden(!with_data);
    data->set_hidden(!with_data);
    if (c == 6) {
        byte_len->set_pos(id_x, id_y);
        data->set_pos(id_type_x, id_type_y);
    } else if (c == 7) {
        const int16_t y = below(id);
        byte_len->set_pos(id_x, y);
        data->set_pos(direction_x, y);
    }
}

void kel_trigger_can::update_bit_rate() {
    if (TriggerControl* t = get_trigger_controller())
        show_rate(bit_rate, kCanRates, kCanRateCount, t->get_can_bit_rate());
}

void kel_trigger_can::update_id_type() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int k = t->get_can_id_type();
    id_type->set_selected(k);
    id->set_bits(k == 1 ? 29 : 11);
}

void kel_trigger_can::cb_condition(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && condition->get_selected() >= 0)
        t->set_can_condition((uint8_t)condition->get_selected(), true);
}

void kel_trigger_can::cb_signal_type(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && signal_type->get_selected() >= 0)
        t->set_can_type((uint8_t)signal_type->get_selected(), true);
}

void kel_trigger_can::cb_bit_rate(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int i = bit_rate->get_selected();
    if (i == kCanRateCount)
        t->set_can_bit_rate(t->get_can_bit_rate(), true); // the keypad brings the new rate
    else
        t->set_can_bit_rate(i >= 0 && i < kCanRateCount ? kCanRates[i] : 0, true);
}

void kel_trigger_can::cb_bit_rate_key(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && bit_rate->get_selected() == kCanRateCount)
        t->set_can_bit_rate((uint32_t)bit_rate->get_custom_value(), true);
}

void kel_trigger_can::cb_id_type(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && id_type->get_selected() >= 0)
        t->set_can_id_type((uint8_t)id_type->get_selected(), true);
}

void kel_trigger_can::cb_id(kas_event_t*) {
    write_hex_pair(id, kIdBytes, &TriggerControl::set_can_id_mask, &TriggerControl::set_can_id, true);
}

void kel_trigger_can::cb_direction(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && direction->get_selected() >= 0)
        t->set_can_direction((uint8_t)direction->get_selected(), true);
}

void kel_trigger_can::cb_byte_len(kas_event_t*) {
    const int i = byte_len->get_selected();
    if (i < 0)
        return;
    get_trigger_controller()->set_can_byte_len((uint8_t)i, true);
    data->set_groups((uint8_t)(i + 1));
}

void kel_trigger_can::cb_data(kas_event_t*) {
    write_hex_pair(data, kDataBytes, &TriggerControl::set_can_data_mask, &TriggerControl::set_can_data, true);
}
