#include "ui/10_3_inch/trigger/kel_trigger_1_wire.h"

#include <algorithm>

#include "core/trigger/TriggerControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kas_event.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_controls.h"

namespace {
constexpr int kMethodCount = 6;
constexpr int16_t kEditWidth = 160;
constexpr int kIdBytes = 8;
} // namespace

kel_trigger_conf_base* make_trigger_1_wire(kel_obj* parent) { return new kel_trigger_1_wire(parent); }

kel_trigger_1_wire::kel_trigger_1_wire(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_1_WIRE") {
    TriggerControl* t = trigger_page_controller(this);
    if (!t)
        return;
    const uint32_t upd = get_event_update(), key = get_event_keyboard();
    const int16_t c1 = column(1), c2 = column(3);

    source = new kel_trigger_source(this, item_caption(0), true, false, 160, 0);
    speed = make_entry_buttons(this, 1, 80);
    level = new kel_trigger_level(this, item_caption(2), 0, 0);
    level->set_edit_width(kEditWidth);
    method = make_entry_list(this, 3, 160);
    rom_cmd = make_entry_list(this, 4, 160);
    dev_cmd = make_entry_hex(this, 5, 1, 8, kEditWidth);
    rom_id = make_entry_hex(this, 6, 4, 16, kEditWidth);
    data = make_entry_hex(this, 7, 1, 8, kEditWidth);
    cmd1 = make_entry_hex(this, 8, 1, 8, kEditWidth);
    cmd2 = make_entry_hex(this, 9, 1, 8, kEditWidth);
    gap = make_entry_count(this, 10, 0, 0, 255, kEditWidth);

    source->set_pos(10, 10);
    speed->set_pos(c1, 10);
    level->set_pos(c2, 10);
    method->set_pos(10, below(source));
    gap->set_pos(10, below(method));
    for (kel_obj* o : {(kel_obj*)rom_cmd, (kel_obj*)dev_cmd, (kel_obj*)rom_id, (kel_obj*)data, (kel_obj*)cmd1})
        o->set_pos(c1, below(speed));
    cmd2->set_pos(c2, below(level));

    groups[1] = {rom_cmd};
    groups[2] = {dev_cmd};
    groups[3] = {rom_id};
    groups[4] = {data};
    groups[5] = {cmd1, cmd2, gap};
    method_controls = {rom_cmd, dev_cmd, rom_id, data, cmd1, cmd2, gap};

    t->bind_wire_1_speed_mode(speed);
    speed->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_1_wire::cb_speed);
    t->bind_wire_1_trigger_methods(method);
    method->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_1_wire::cb_method);
    t->bind_wire_1_trigger_cmd(rom_cmd);
    rom_cmd->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_1_wire::cb_rom_cmd);
    t->bind_wire_1_dev_cmd(dev_cmd);
    t->bind_wire_1_id(rom_id);
    t->bind_wire_1_data(data);
    t->bind_wire_1_cmd_1(cmd1);
    t->bind_wire_1_cmd_2(cmd2);
    for (kel_obj* o : {(kel_obj*)dev_cmd, (kel_obj*)rom_id, (kel_obj*)data, (kel_obj*)cmd1, (kel_obj*)cmd2}) {
        o->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_1_wire::cb_field);
        o->add_event(key, this, &kel_trigger_1_wire::cb_field);
    }
    t->bind_wire_1_gap(gap);
    gap->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_1_wire::cb_gap);
    gap->add_event(key, this, &kel_trigger_1_wire::cb_gap);
    for (kel_obj* o : {(kel_obj*)speed, (kel_obj*)method, (kel_obj*)rom_cmd, (kel_obj*)dev_cmd, (kel_obj*)rom_id,
                       (kel_obj*)data, (kel_obj*)cmd1, (kel_obj*)cmd2, (kel_obj*)gap})
        o->add_event(upd, this, &kel_trigger_1_wire::cb_refresh);

    update_all();
}

void kel_trigger_1_wire::update_groups() {
    if (!method)
        return;
    const int m = method->get_selected();
    for (kel_obj* o : method_controls)
        o->set_hidden(true);
    if (m < 0 || m >= kMethodCount)
        return;
    for (kel_obj* o : groups[m]) {
        o->set_hidden(false);
        o->move_foreground();
    }
}

void kel_trigger_1_wire::show_fields() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const uint8_t zero = 0;
    const uint8_t dv = t->get_wire_1_dev_cmd(), dm = t->get_wire_1_dev_cmd_mask();
    dev_cmd->set_data(&dv, &dm);
    const auto id = t->get_wire_1_id(), id_mask = t->get_wire_1_id_mask();
    rom_id->set_data(id.data(), id_mask.data());
    const uint8_t v = t->get_wire_1_data(), m = t->get_wire_1_data_mask();
    data->set_data(&v, &m);
    const uint8_t c1 = t->get_wire_1_cmd_1(), c2 = t->get_wire_1_cmd_2();
    cmd1->set_data(&c1, &zero);
    cmd2->set_data(&c2, &zero);
}

void kel_trigger_1_wire::update_all() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !method)
        return;
    method->set_selected(t->get_wire_1_trigger_methods());
    update_groups();
    speed->set_selected(t->get_wire_1_speed_mode());
    rom_cmd->set_selected(t->get_wire_1_trigger_cmd());
    show_fields();
    gap->set_value(t->get_wire_1_gap());
}

void kel_trigger_1_wire::cb_speed(kas_event_t*) {
    write_choice(speed, &TriggerControl::set_wire_1_speed_mode);
}

void kel_trigger_1_wire::cb_method(kas_event_t*) {
    write_choice(method, &TriggerControl::set_wire_1_trigger_methods);
    update_groups();
}

void kel_trigger_1_wire::cb_rom_cmd(kas_event_t*) {
    write_choice(rom_cmd, &TriggerControl::set_wire_1_trigger_cmd);
}

void kel_trigger_1_wire::cb_field(kas_event_t* e) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !e)
        return;
    lv_obj_t* target = kas_event_get_current_target(e);
    if (target == rom_id->obj) {
        write_hex_pair(rom_id, kIdBytes, &TriggerControl::set_wire_1_id_mask, &TriggerControl::set_wire_1_id, true);
        return;
    }
    if (target == dev_cmd->obj) {
        const hex_pair p = read_hex(dev_cmd, 1);
        t->set_wire_1_dev_cmd_mask(p.mask[0], false);
        t->set_wire_1_dev_cmd(p.value[0], true);
    } else if (target == data->obj) {
        const hex_pair p = read_hex(data, 1);
        t->set_wire_1_data_mask(p.mask[0], false);
        t->set_wire_1_data(p.value[0], true);
    } else if (target == cmd1->obj) {
        t->set_wire_1_cmd_1(read_hex(cmd1, 1).value[0], true); // custom commands have no mask
    } else if (target == cmd2->obj) {
        t->set_wire_1_cmd_2(read_hex(cmd2, 1).value[0], true);
    }
}

void kel_trigger_1_wire::cb_gap(kas_event_t*) {
    // Stored quietly: other observers of the gap are not refreshed.
    if (TriggerControl* t = get_trigger_controller())
        t->set_wire_1_gap((uint8_t)std::clamp(gap->get_value(), 0, 255), false);
}

void kel_trigger_1_wire::cb_refresh(kas_event_t*) { update_all(); }
