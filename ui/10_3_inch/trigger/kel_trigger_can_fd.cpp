#include "ui/10_3_inch/trigger/kel_trigger_can_fd.h"

#include <cstdio>
#include <vector>

#include "usr_lib/Assistant.h"
#include "core/trigger/TriggerControl.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_knob_box_unit.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "ui/10_3_inch/trigger/trigger_bus_controls.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

namespace {
constexpr int kIdBytes = 4, kDataBytes = 16;
} // namespace

kel_trigger_conf_base* make_trigger_can_fd(kel_obj* parent) { return new kel_trigger_can_fd(parent); }

kel_trigger_can_fd::kel_trigger_can_fd(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_CAN_FD") {
    trg_ctrl = get_trigger_controller();
    if (!trg_ctrl) {
        std::fprintf(stderr, "error: kel_trigger_can_fd::kel_trigger_can_fd: new get_trigger_controller() failed\n");
        return;
    }
    if (!obj)
        return;
    TriggerControl* t = trg_ctrl;
    const int16_t right = column(2);
    source = new kel_trigger_source(this, item_caption(0), true, false, 160, 0);
    source->set_pos(10, 10);
    level = new kel_trigger_level(this, item_caption(1), 0, 0);
    level->set_edit_width(160);
    level->set_pos(right, 10);

    bit_rate = make_rate_list(this, 2, kCanRateCount, 10000, 10000000, 10000, 160);
    fd_bit_rate = make_rate_list(this, 3, kCanFdRateCount, 1000, 10000000, 1000, 160);
    fd_bit_rate->set_pos(right, below(level));
    bit_rate->set_pos(10, fd_bit_rate->get_y());

    sample = make_sample_point(this, 4);
    sample->set_pos(10, below(bit_rate));
    std::vector<const char*> o = item_options(5);
    signal_type = new kel_one_check_box(this, item_caption(5), (int)o.size(), o.data(), 0, 0);
    signal_type->set_btn_width(80);
    signal_type->set_pos(right, sample->get_y());

    o = item_options(6);
    condition = new kel_drop_btn_title(this, item_caption(6), (int)o.size(), o.data(), 0, 160, 0);
    condition->set_pos(10, below(sample));
    o = item_options(7);
    id_type = new kel_drop_btn_title(this, item_caption(7), (int)o.size(), o.data(), 0, 160, 0);
    id_type->set_pos(10, below(condition));
    id = new kel_hex_box_title(this, item_caption(8), 11, 1, 160, 0);
    id->set_pos(right, condition->get_y());
    keyboard_limits bl = integer_limits(item_caption(9), 1, 16, 1);
    byte_len = new kel_knob_box_num(this, item_caption(9), &bl, 0, true);
    byte_len->set_edit_width(160);
    byte_len->set_pos(right, condition->get_y());
    data = new kel_hex_box_title(this, item_caption(10), 8, 1, 400, 0);
    data->set_pos(10, id_type->get_y());
    offset = new kel_switch(this, item_caption(11), 0);
    offset->set_pos(10, below(data));
    keyboard_limits ol = integer_limits(item_caption(12), 0, 63, 0);
    byte_offset = new kel_knob_box_num(this, item_caption(12), &ol, 0, true);
    byte_offset->set_edit_width(160);
    byte_offset->set_pos(right, offset->get_y());

    t->bind_can_fd_type(signal_type);
    t->bind_can_fd_condition(condition);
    t->bind_can_fd_bit_rate(bit_rate);
    t->bind_can_fd_fd_bit_rate(fd_bit_rate);
    t->bind_can_fd_sample(sample);
    t->bind_can_fd_id_type(id_type);
    t->bind_can_fd_id(id);
    t->bind_can_fd_byte_len(byte_len);
    t->bind_can_fd_data(data);
    t->bind_can_fd_offset(offset);
    t->bind_can_fd_byte_offset(byte_offset);

    signal_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can_fd::cb_signal_type);
    condition->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can_fd::cb_condition);
    id_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can_fd::cb_id_type);
    sample->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can_fd::cb_sample);
    sample->add_event(get_event_keyboard(), this, &kel_trigger_can_fd::cb_sample);
    byte_len->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can_fd::cb_byte_len);
    byte_len->add_event(get_event_keyboard(), this, &kel_trigger_can_fd::cb_byte_len);
    byte_offset->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can_fd::cb_byte_offset);
    byte_offset->add_event(get_event_keyboard(), this, &kel_trigger_can_fd::cb_byte_offset);
    id->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can_fd::cb_id);
    data->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can_fd::cb_data);
    offset->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can_fd::cb_offset);
    bit_rate->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can_fd::cb_bit_rate);
    bit_rate->add_event(get_event_keyboard(), this, &kel_trigger_can_fd::cb_bit_rate_key);
    fd_bit_rate->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_can_fd::cb_fd_bit_rate);
    fd_bit_rate->add_event(get_event_keyboard(), this, &kel_trigger_can_fd::cb_fd_bit_rate_key);
    for (kel_obj* c :
         {static_cast<kel_obj*>(signal_type), static_cast<kel_obj*>(condition), static_cast<kel_obj*>(bit_rate),
          static_cast<kel_obj*>(fd_bit_rate), static_cast<kel_obj*>(sample), static_cast<kel_obj*>(id_type),
          static_cast<kel_obj*>(id), static_cast<kel_obj*>(byte_len), static_cast<kel_obj*>(data),
          static_cast<kel_obj*>(offset), static_cast<kel_obj*>(byte_offset)})
        c->add_event(get_event_update(), this, &kel_trigger_can_fd::cb_refresh);
    update_all();
}

kel_trigger_can_fd::~kel_trigger_can_fd() {
    TriggerControl* t = trg_ctrl;
    if (!t || !condition)
        return;
    t->unbind_can_fd_type(signal_type);
    t->unbind_can_fd_condition(condition);
    t->unbind_can_fd_bit_rate(bit_rate);
    t->unbind_can_fd_fd_bit_rate(fd_bit_rate);
    t->unbind_can_fd_sample(sample);
    t->unbind_can_fd_id_type(id_type);
    t->unbind_can_fd_id(id);
    t->unbind_can_fd_byte_len(byte_len);
    t->unbind_can_fd_data(data);
    t->unbind_can_fd_offset(offset);
    t->unbind_can_fd_byte_offset(byte_offset);
}

void kel_trigger_can_fd::update_all() {
    if (!trg_ctrl || !condition)
        return;
    signal_type->set_selected(trg_ctrl->get_can_fd_type());
    update_bit_rate();
    update_fd_bit_rate();
    update_id_type();
    show_id();
    update_byte_len();
    show_data();
    update_offset();
    byte_offset->set_value(trg_ctrl->get_can_fd_byte_offset());
    update_sample();
    update_condition();
}

void kel_trigger_can_fd::cb_refresh(kas_event_t* e) {
    if (!trg_ctrl || !e)
        return;
    lv_obj_t* target = lv_event_get_current_target(e);
    if (target == signal_type->obj)
        signal_type->set_selected(trg_ctrl->get_can_fd_type());
    else if (target == condition->obj)
        update_condition();
    else if (target == bit_rate->obj)
        update_bit_rate();
    else if (target == fd_bit_rate->obj)
        update_fd_bit_rate();
    else if (target == sample->obj)
        update_sample();
    else if (target == id_type->obj)
        update_id_type();
    else if (target == id->obj)
        show_id();
    else if (target == byte_len->obj)
        update_byte_len();
    else if (target == data->obj)
        show_data();
    else if (target == offset->obj)
        update_offset();
    else if (target == byte_offset->obj)
        byte_offset->set_value(trg_ctrl->get_can_fd_byte_offset());
}

void kel_trigger_can_fd::show_id() {
    const auto v = trg_ctrl->get_can_fd_id(), m = trg_ctrl->get_can_fd_id_mask();
    id->set_data(v.data(), m.data());
}

void kel_trigger_can_fd::show_data() {
    const auto v = trg_ctrl->get_can_fd_data(), m = trg_ctrl->get_can_fd_data_mask();
    data->set_data(v.data(), m.data());
}

void kel_trigger_can_fd::update_condition() {
    if (!trg_ctrl || !condition)
        return;
    const int c = trg_ctrl->get_can_fd_condition();
    condition->set_selected(c);
    const bool with_id = c == 5 || c == 7, with_data = c == 6 || c == 7;
    const int16_t right = column(2);
    id_type->set_hidden(!with_id);
    id->set_hidden(!with_id);
    byte_len->set_hidden(!with_data);
    data->set_hidden(!with_data);
    offset->set_hidden(!with_data);
    if (with_id) {
        id->set_pos(right, condition->get_y());
        id_type->set_pos(10, below(condition));
    }
    if (c == 6) {
        byte_len->set_pos(right, condition->get_y());
        data->set_pos(10, below(condition));
    } else if (c == 7) {
        byte_len->set_pos(right, below(condition));
        data->set_pos(10, below(byte_len));
    }
    if (with_data)
        offset->set_pos(10, below(data));
    place_byte_offset();
}

void kel_trigger_can_fd::place_byte_offset() {
    const int c = trg_ctrl->get_can_fd_condition();
    const bool shown = offset->is_checked() && (c == 6 || c == 7);
    byte_offset->set_hidden(!shown);
    if (shown)
        byte_offset->set_pos(byte_len->get_x(), offset->get_y());
}

void kel_trigger_can_fd::update_offset() {
    if (!trg_ctrl)
        return;
    offset->set_checked(trg_ctrl->get_can_fd_offset() != 0);
    place_byte_offset();
}

void kel_trigger_can_fd::update_bit_rate() {
    if (trg_ctrl)
        show_rate(bit_rate, kCanRates, kCanRateCount, trg_ctrl->get_can_fd_bit_rate());
}

void kel_trigger_can_fd::update_fd_bit_rate() {
    if (trg_ctrl)
        show_rate(fd_bit_rate, kCanFdRates, kCanFdRateCount, trg_ctrl->get_can_fd_fd_bit_rate());
}

void kel_trigger_can_fd::update_sample() {
    if (trg_ctrl)
        sample->set_value(trg_ctrl->get_can_fd_sample());
}

void kel_trigger_can_fd::update_id_type() {
    if (!trg_ctrl)
        return;
    const int k = trg_ctrl->get_can_fd_id_type();
    id_type->set_selected(k);
    id->set_bits(k == 1 || k == 3 ? 29 : 11);
}

void kel_trigger_can_fd::update_byte_len() {
    if (!trg_ctrl)
        return;
    const int n = trg_ctrl->get_can_fd_byte_len();
    byte_len->set_value(n);
    data->set_groups((uint8_t)n);
}

void kel_trigger_can_fd::cb_signal_type(kas_event_t*) {
    if (signal_type->get_selected() >= 0)
        trg_ctrl->set_can_fd_type((uint8_t)signal_type->get_selected(), true);
}

void kel_trigger_can_fd::cb_condition(kas_event_t*) {
    if (condition->get_selected() >= 0)
        trg_ctrl->set_can_fd_condition((uint8_t)condition->get_selected(), true);
}

void kel_trigger_can_fd::cb_id_type(kas_event_t*) {
    if (id_type->get_selected() >= 0)
        trg_ctrl->set_can_fd_id_type((uint8_t)id_type->get_selected(), true);
    update_id_type();
}

void kel_trigger_can_fd::cb_sample(kas_event_t*) {
    trg_ctrl->set_can_fd_sample((uint8_t)sample->get_value(), true);
}

void kel_trigger_can_fd::cb_byte_len(kas_event_t*) { trg_ctrl->set_can_fd_byte_len((uint8_t)byte_len->get_value(), true); }

void kel_trigger_can_fd::cb_byte_offset(kas_event_t*) {
    trg_ctrl->set_can_fd_byte_offset((uint8_t)byte_offset->get_value(), true);
}

void kel_trigger_can_fd::cb_id(kas_event_t*) {
    write_hex_pair(id, kIdBytes, &TriggerControl::set_can_fd_id_mask, &TriggerControl::set_can_fd_id, true);
}

void kel_trigger_can_fd::cb_data(kas_event_t*) {
    write_hex_pair(data, kDataBytes, &TriggerControl::set_can_fd_data_mask, &TriggerControl::set_can_fd_data, true);
}

void kel_trigger_can_fd::cb_offset(kas_event_t*) {
    trg_ctrl->set_can_fd_offset(offset->is_checked() ? 1 : 0, false);
    place_byte_offset();
}

void kel_trigger_can_fd::cb_bit_rate(kas_event_t*) {
    const int i = bit_rate->get_selected();
    uint32_t r = 0; // past the custom entry: the cell's minimum applies
    if (i >= 0 && i < kCanRateCount)
        r = kCanRates[i];
    else if (i == kCanRateCount)
        r = (uint32_t)bit_rate->get_custom_value();
    trg_ctrl->set_can_fd_bit_rate(r, true);
}

void kel_trigger_can_fd::cb_bit_rate_key(kas_event_t*) {
    if (bit_rate->get_selected() == kCanRateCount)
        trg_ctrl->set_can_fd_bit_rate((uint32_t)bit_rate->get_custom_value(), true);
}

void kel_trigger_can_fd::cb_fd_bit_rate(kas_event_t*) {
    const int i = fd_bit_rate->get_selected();
    std::printf("\n -----selected_id----%d\n", i);
    uint32_t r = 0;
    if (i >= 0 && i < kCanFdRateCount)
        r = kCanFdRates[i];
    else if (i == kCanFdRateCount)
        r = trg_ctrl->get_can_fd_fd_bit_rate(); // the refresh brings the list back to the stored rate
    trg_ctrl->set_can_fd_fd_bit_rate(r, true);
}

void kel_trigger_can_fd::cb_fd_bit_rate_key(kas_event_t*) {
    if (fd_bit_rate->get_selected() == kCanFdRateCount)
        trg_ctrl->set_can_fd_fd_bit_rate((uint32_t)fd_bit_rate->get_custom_value(), true);
}
