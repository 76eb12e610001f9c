#include "ui/10_3_inch/trigger/kel_trigger_1553.h"

#include <utility>
#include <vector>

#include "core/trigger/TriggerControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kas_event.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_controls.h"

namespace {
constexpr int kTypeSync = 0, kTypeCommand = 1, kTypeStatus = 2, kTypeData = 3, kTypeError = 4;
constexpr int16_t kEditWidth = 160, kButtonWidth = 90;
constexpr int kStatusEntry = 13; // the first status bit's menu entry; all share entry 12's choices

using u8_getter = std::uint8_t (TriggerControl::*)() const;
using u8_setter = bool (TriggerControl::*)(std::uint8_t, bool);

// The eight status bits in the order of their menu entries.
constexpr std::pair<u8_getter, u8_setter> kStatusCells[8] = {
    {&TriggerControl::get_mil1553_msg_error, &TriggerControl::set_mil1553_msg_error},
    {&TriggerControl::get_mil1553_instr, &TriggerControl::set_mil1553_instr},
    {&TriggerControl::get_mil1553_service_req, &TriggerControl::set_mil1553_service_req},
    {&TriggerControl::get_mil1553_bcr, &TriggerControl::set_mil1553_bcr},
    {&TriggerControl::get_mil1553_busy, &TriggerControl::set_mil1553_busy},
    {&TriggerControl::get_mil1553_sub_system_flag, &TriggerControl::set_mil1553_sub_system_flag},
    {&TriggerControl::get_mil1553_dbca, &TriggerControl::set_mil1553_dbca},
    {&TriggerControl::get_mil1553_termial_flag, &TriggerControl::set_mil1553_termial_flag}};
enum { kMsgError, kInstr, kServiceReq, kBcr, kBusy, kSubsystem, kDbca, kTerminal };

// A 5-bit field's value and mask (one byte each): the mask quietly, then the value.
struct byte_field {
    u8_getter value, mask;
    u8_setter set_value, set_mask;
};
constexpr byte_field kRtAddr = {&TriggerControl::get_mil1553_rt_addr, &TriggerControl::get_mil1553_rt_addr_mask,
                                &TriggerControl::set_mil1553_rt_addr, &TriggerControl::set_mil1553_rt_addr_mask};
constexpr byte_field kSubAddr = {&TriggerControl::get_mil1553_bit_addr, &TriggerControl::get_mil1553_bit_addr_mask,
                                 &TriggerControl::set_mil1553_bit_addr, &TriggerControl::set_mil1553_bit_addr_mask};
constexpr byte_field kWordCount = {&TriggerControl::get_mil1553_bit_cnt, &TriggerControl::get_mil1553_bit_cnt_mask,
                                   &TriggerControl::set_mil1553_bit_cnt, &TriggerControl::set_mil1553_bit_cnt_mask};

void show_byte_field(kel_hex_box_title* field, const byte_field& c) {
    if (TriggerControl* t = get_trigger_controller(); t && field) {
        const uint8_t v = (t->*c.value)(), m = (t->*c.mask)();
        field->set_data(&v, &m);
    }
}

void write_byte_field(kel_hex_box_title* field, const byte_field& c) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const hex_pair p = read_hex(field, 1);
    (t->*c.set_mask)(p.mask[0], false);
    (t->*c.set_value)(p.value[0], true);
}
} // namespace

kel_trigger_conf_base* make_trigger_1553(kel_obj* parent) { return new kel_trigger_1553(parent); }

kel_trigger_1553::kel_trigger_1553(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_1553") {
    TriggerControl* t = trigger_page_controller(this);
    if (!t)
        return;
    const uint32_t upd = get_event_update(), key = get_event_keyboard();
    const int16_t c1 = column(1), c2 = column(3);

    source = new kel_trigger_source(this, item_caption(0), false, false, 160, 0);
    polarity = make_entry_buttons(this, 1, kButtonWidth);
    level0 = new kel_trigger_level(this, item_caption(2), 0, 0);
    level0->set_edit_width(kEditWidth);
    level1 = new kel_trigger_level(this, item_caption(3), 0, 1);
    level1->set_edit_width(kEditWidth);
    data_block = make_entry_buttons(this, 4, kButtonWidth);
    word_format = make_entry_buttons(this, 5, kButtonWidth);
    type = make_entry_list(this, 6, 160);
    {
        std::vector<const char*> items = item_options(7);
        qualifier = new kel_drop_btn_title(this, item_caption(7), (int)items.size(), items.data(), 0, 160, 4);
    }
    rt_addr = make_entry_hex(this, 8, 1, 5, kEditWidth);
    tr_bit = make_entry_list(this, 9, 160);
    sub_addr = make_entry_hex(this, 10, 1, 5, kEditWidth);
    word_count = make_entry_hex(this, 11, 1, 5, kEditWidth);
    parity = make_entry_list(this, 12, 160);
    const std::vector<const char*> bit_choices = item_options(12);
    for (int i = 0; i < 8; i++)
        status[i] = new kel_drop_btn_title(this, item_caption(kStatusEntry + i), (int)bit_choices.size(),
                                           bit_choices.data(), 0, 160, 0);
    data = make_entry_hex(this, 21, 1, 16, kEditWidth);
    error_type = make_entry_list(this, 22, 160);
    data_block->set_hidden(true);

    source->set_pos(10, 10);
    polarity->set_pos(c1, 10);
    level0->set_pos(c2, 10);
    level1->set_pos(c2, below(level0));
    data_block->set_pos(c1, below(polarity));
    word_format->set_pos(c1, level1->get_y());
    type->set_pos(10, below(source));
    qualifier->set_pos(10, below(type));
    qualifier_y = qualifier->get_y();
    rt_addr->set_pos(c2, (int16_t)(below(qualifier, 30)));
    tr_bit->set_pos(10, qualifier_y);
    sub_addr->set_pos(c1, below(word_format));
    word_count->set_pos(c1, below(sub_addr));
    parity->set_pos(10, below(type));
    status[kInstr]->set_pos(10, below(type));
    status[kBusy]->set_pos(10, below(status[kInstr]));
    status[kTerminal]->set_pos(10, below(status[kBusy]));
    status[kMsgError]->set_pos(10, below(status[kTerminal]));
    status[kServiceReq]->set_pos(c1, below(word_format));
    status[kSubsystem]->set_pos(c1, below(status[kServiceReq]));
    status[kBcr]->set_pos(c2, below(tr_bit));
    status[kDbca]->set_pos(c2, below(status[kBcr]));
    data->set_pos(10, below(type));
    error_type->set_pos(10, below(type));
    parity_y_sync = below(sub_addr);
    parity_y_command = below(tr_bit);
    parity_y_status = below(status[kSubsystem]);

    t->bind_mil1553_polarity(polarity);
    t->bind_mil1553_block_ctrl(data_block);
    t->bind_mil1553_cmd_format(word_format);
    for (kel_obj* o : {(kel_obj*)polarity, (kel_obj*)data_block, (kel_obj*)word_format})
        o->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_1553::cb_button);
    polarity->add_event(upd, this, &kel_trigger_1553::cb_choice_refresh);
    data_block->add_event(upd, this, &kel_trigger_1553::cb_choice_refresh);
    word_format->add_event(upd, this, &kel_trigger_1553::cb_format_refresh);

    t->bind_mil1553_type(type);
    type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_1553::cb_list);
    type->add_event(upd, this, &kel_trigger_1553::cb_type_refresh);
    t->bind_mil1553_condition1(qualifier);
    t->bind_mil1553_tr_bit(tr_bit);
    t->bind_mil1553_parity(parity);
    t->bind_mil1553_msg_error(status[kMsgError]);
    t->bind_mil1553_instr(status[kInstr]);
    t->bind_mil1553_service_req(status[kServiceReq]);
    t->bind_mil1553_bcr(status[kBcr]);
    t->bind_mil1553_busy(status[kBusy]);
    t->bind_mil1553_sub_system_flag(status[kSubsystem]);
    t->bind_mil1553_dbca(status[kDbca]);
    t->bind_mil1553_termial_flag(status[kTerminal]);
    t->bind_mil1553_error_type(error_type);
    for (kel_obj* o : {(kel_obj*)qualifier, (kel_obj*)tr_bit, (kel_obj*)parity, (kel_obj*)error_type})
        o->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_1553::cb_list);
    for (kel_drop_btn_title* s : status)
        s->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_1553::cb_list);
    for (kel_obj* o : {(kel_obj*)qualifier, (kel_obj*)tr_bit, (kel_obj*)parity, (kel_obj*)error_type})
        o->add_event(upd, this, &kel_trigger_1553::cb_choice_refresh);
    for (kel_drop_btn_title* s : status)
        s->add_event(upd, this, &kel_trigger_1553::cb_choice_refresh);

    t->bind_mil1553_rt_addr(rt_addr);
    t->bind_mil1553_bit_addr(sub_addr);
    t->bind_mil1553_bit_cnt(word_count);
    t->bind_mil1553_data(data);
    for (kel_obj* o : {(kel_obj*)rt_addr, (kel_obj*)sub_addr, (kel_obj*)word_count, (kel_obj*)data}) {
        o->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_1553::cb_field);
        o->add_event(key, this, &kel_trigger_1553::cb_field);
        o->add_event(upd, this, &kel_trigger_1553::cb_field_refresh);
    }

    update_all();
    update_layout();
}

void kel_trigger_1553::update_layout() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !type)
        return;
    const int ty = t->get_mil1553_type();
    qualifier->set_hidden(true);
    rt_addr->set_pos(column(3), qualifier_y);
    if (ty > kTypeError)
        return; // a type no remote keyword names leaves the page as it was
    const bool command = ty == kTypeCommand, st = ty == kTypeStatus;
    rt_addr->set_hidden(!(command || st));
    tr_bit->set_hidden(!command);
    sub_addr->set_hidden(!command);
    word_count->set_hidden(!command);
    for (kel_drop_btn_title* s : status)
        s->set_hidden(!st);
    data->set_hidden(ty != kTypeData);
    error_type->set_hidden(ty != kTypeError);
    parity->set_hidden(ty == kTypeSync || ty == kTypeError);
    switch (ty) {
    case kTypeSync:
        parity->set_pos(10, parity_y_sync);
        break;
    case kTypeCommand:
        parity->set_pos(10, parity_y_command);
        break;
    case kTypeStatus:
        parity->set_pos(column(1), parity_y_status);
        break;
    case kTypeData:
        parity->set_pos(column(3), qualifier_y);
        break;
    default:
        break;
    }
}

void kel_trigger_1553::update_format() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !word_format)
        return;
    const int f = t->get_mil1553_cmd_format();
    word_format->set_selected(f);
    const int ty = t->get_mil1553_type();
    // The command-word and status-word types follow the word format.
    if (f == 0 && ty == kTypeStatus)
        t->set_mil1553_type(kTypeCommand, true);
    else if (f == 1 && ty == kTypeCommand)
        t->set_mil1553_type(kTypeStatus, true);
    type->set_list_hidden(kTypeStatus, f == 0);
    type->set_list_hidden(kTypeCommand, f != 0);
}

void kel_trigger_1553::update_rt_addr() { show_byte_field(rt_addr, kRtAddr); }
void kel_trigger_1553::update_bit_addr() { show_byte_field(sub_addr, kSubAddr); }
void kel_trigger_1553::update_bit_cnt() { show_byte_field(word_count, kWordCount); }

void kel_trigger_1553::update_data() {
    if (TriggerControl* t = get_trigger_controller(); t && data) {
        const auto v = t->get_mil1553_data();
        const auto m = t->get_mil1553_data_mask();
        data->set_data(v.data(), m.data());
    }
}

void kel_trigger_1553::update_all() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !polarity)
        return;
    polarity->set_selected(t->get_mil1553_polarity());
    data_block->set_selected(t->get_mil1553_block_ctrl());
    update_format();
    type->set_selected(t->get_mil1553_type());
    update_layout();
    qualifier->set_selected(t->get_mil1553_condition1());
    update_rt_addr();
    tr_bit->set_selected(t->get_mil1553_tr_bit());
    update_bit_addr();
    update_bit_cnt();
    parity->set_selected(t->get_mil1553_parity());
    for (int i = 0; i < 8; i++)
        status[i]->set_selected((t->*kStatusCells[i].first)());
    update_data();
    error_type->set_selected(t->get_mil1553_error_type());
}

void kel_trigger_1553::cb_button(kas_event_t* e) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !e)
        return;
    lv_obj_t* target = kas_event_get_current_target(e);
    write_choice_at<kel_one_check_box>(t, target, {
        {polarity, &TriggerControl::set_mil1553_polarity},
        {data_block, &TriggerControl::set_mil1553_block_ctrl},
        {word_format, &TriggerControl::set_mil1553_cmd_format}});
}

void kel_trigger_1553::cb_list(kas_event_t* e) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !e)
        return;
    lv_obj_t* target = kas_event_get_current_target(e);
    std::vector<std::pair<kel_drop_btn_title*, u8_setter>> lists = {
        {type, &TriggerControl::set_mil1553_type},
        {qualifier, &TriggerControl::set_mil1553_condition1},
        {tr_bit, &TriggerControl::set_mil1553_tr_bit},
        {parity, &TriggerControl::set_mil1553_parity},
        {error_type, &TriggerControl::set_mil1553_error_type}};
    for (int i = 0; i < 8; i++)
        lists.emplace_back(status[i], kStatusCells[i].second);
    for (const auto& [list, set] : lists)
        if (list->obj == target && list->get_selected() >= 0)
            (t->*set)((uint8_t)list->get_selected(), true);
    if (target == type->obj)
        update_layout();
}

void kel_trigger_1553::cb_field(kas_event_t* e) {
    if (!e)
        return;
    lv_obj_t* target = kas_event_get_current_target(e);
    if (target == rt_addr->obj)
        write_byte_field(rt_addr, kRtAddr);
    else if (target == sub_addr->obj)
        write_byte_field(sub_addr, kSubAddr);
    else if (target == word_count->obj)
        write_byte_field(word_count, kWordCount);
    else if (target == data->obj)
        write_hex_pair(data, 2, &TriggerControl::set_mil1553_data_mask, &TriggerControl::set_mil1553_data, true);
}

void kel_trigger_1553::cb_choice_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    polarity->set_selected(t->get_mil1553_polarity());
    data_block->set_selected(t->get_mil1553_block_ctrl());
    qualifier->set_selected(t->get_mil1553_condition1());
    tr_bit->set_selected(t->get_mil1553_tr_bit());
    parity->set_selected(t->get_mil1553_parity());
    for (int i = 0; i < 8; i++)
        status[i]->set_selected((t->*kStatusCells[i].first)());
    error_type->set_selected(t->get_mil1553_error_type());
}

void kel_trigger_1553::cb_type_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller()) {
        type->set_selected(t->get_mil1553_type());
        update_layout();
    }
}

void kel_trigger_1553::cb_format_refresh(kas_event_t*) { update_format(); }

void kel_trigger_1553::cb_field_refresh(kas_event_t*) {
    update_rt_addr();
    update_bit_addr();
    update_bit_cnt();
    update_data();
}
