#include "ui/10_3_inch/trigger/kel_trigger_arinc429.h"

#include <vector>

#include "core/trigger/TriggerControl.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

namespace {
constexpr uint32_t kSpeeds[] = {100000, 12500};
constexpr int kCustom = 2; // entries past it have no rate and are ignored

// Up to four bytes of a field, least significant first, widened into an integer.
uint32_t widen(const uint8_t* b, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--)
        v = v << 8 | b[i];
    return v;
}
void narrow(uint32_t v, uint8_t* b) {
    for (int i = 0; i < 4; i++)
        b[i] = (uint8_t)(v >> (8 * i));
}
} // namespace

kel_trigger_conf_base* make_trigger_arinc429(kel_obj* parent) { return new kel_trigger_arinc429(parent); }

kel_trigger_arinc429::kel_trigger_arinc429(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_ARINC429") {
    trg_ctrl = get_trigger_controller();
    if (!obj || !trg_ctrl)
        return;
    TriggerControl* t = trg_ctrl;
    source = new kel_trigger_source(this, item_caption(0), false, false, 160, 0);
    source->set_pos(10, 10);
    high_level = new kel_trigger_level(this, item_caption(1), 0, 0);
    high_level->set_edit_width(160);
    high_level->set_pos(column(1), 10);
    low_level = new kel_trigger_level(this, item_caption(2), 0, 1);
    low_level->set_edit_width(160);
    low_level->set_pos(column(3), 10);

    speed = make_rate_list(this, 3, kCustom, 100000, 1000000, 10000, 160);
    std::vector<const char*> o = item_options(5);
    condition = new kel_drop_btn_title(this, item_caption(5), (int)o.size(), o.data(), 0, 160, 0);
    condition->set_pos(10, below(source));
    speed->set_pos(column(1), condition->get_y());
    field_x = column(3);
    field_y = condition->get_y();
    label = new kel_hex_box_title(this, item_caption(6), 8, 1, 160, 0);
    data = new kel_hex_box_title(this, item_caption(7), 19, 1, 160, 0);
    ssm = new kel_hex_box_title(this, item_caption(8), 2, 1, 160, 0);
    sdi = new kel_hex_box_title(this, item_caption(9), 2, 1, 160, 0);
    for (kel_hex_box_title* f : {label, data, ssm, sdi})
        f->set_pos(field_x, field_y);

    t->bind_arinc429_speed(speed);
    t->bind_arinc429_type(condition);
    t->bind_arinc429_label(label);
    t->bind_arinc429_data(data);
    t->bind_arinc429_ssm(ssm);
    t->bind_arinc429_sdi(sdi);
    speed->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_arinc429::cb_speed);
    speed->add_event(get_event_keyboard(), this, &kel_trigger_arinc429::cb_speed_key);
    condition->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_arinc429::cb_condition);
    label->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_arinc429::cb_label_changed);
    data->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_arinc429::cb_data_changed);
    ssm->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_arinc429::cb_ssm_changed);
    sdi->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_arinc429::cb_sdi_changed);
    for (kel_obj* c : {static_cast<kel_obj*>(speed), static_cast<kel_obj*>(condition), static_cast<kel_obj*>(label),
                       static_cast<kel_obj*>(data), static_cast<kel_obj*>(ssm), static_cast<kel_obj*>(sdi)})
        c->add_event(get_event_update(), this, &kel_trigger_arinc429::cb_refresh);
    update_all();
}

void kel_trigger_arinc429::update_all() {
    if (!trg_ctrl || !condition)
        return;
    update_speed();
    condition->set_selected(trg_ctrl->get_arinc429_type());
    update_condition();
    update_label();
    update_data();
    update_ssm();
    update_sdi();
    update_condition();
}

void kel_trigger_arinc429::cb_refresh(kas_event_t* e) {
    if (!trg_ctrl || !e)
        return;
    lv_obj_t* target = lv_event_get_current_target(e);
    if (target == speed->obj)
        update_speed();
    else if (target == condition->obj) {
        condition->set_selected(trg_ctrl->get_arinc429_type());
        update_condition();
    } else if (target == label->obj)
        update_label();
    else if (target == data->obj)
        update_data();
    else if (target == ssm->obj)
        update_ssm();
    else if (target == sdi->obj)
        update_sdi();
}

void kel_trigger_arinc429::update_condition() {
    if (!trg_ctrl || !condition)
        return;
    for (kel_hex_box_title* f : {label, data, ssm, sdi})
        f->set_hidden(true);
    const int c = trg_ctrl->get_arinc429_type();
    kel_hex_box_title* alone = c == 2 ? label : c == 3 ? sdi : c == 4 ? data : c == 5 ? ssm : nullptr;
    if (alone) {
        alone->set_pos(field_x, field_y);
        alone->set_hidden(false);
    } else if (c == 6) {
        label->set_pos(field_x, field_y);
        const int16_t y = below(speed);
        data->set_pos(10, y);
        ssm->set_pos(column(1), y);
        sdi->set_pos(column(3), y);
        for (kel_hex_box_title* f : {label, data, ssm, sdi})
            f->set_hidden(false);
    }
}

void kel_trigger_arinc429::update_speed() {
    if (!trg_ctrl || !speed)
        return;
    show_rate(speed, kSpeeds, kCustom, trg_ctrl->get_arinc429_speed());
    update_condition();
}

void kel_trigger_arinc429::update_label() {
    uint8_t v[4], m[4];
    narrow(trg_ctrl->get_arinc429_label(), v);
    narrow(trg_ctrl->get_arinc429_label_mask(), m);
    label->set_data(v, m);
}

void kel_trigger_arinc429::update_data() {
    uint8_t v[4], m[4];
    narrow(trg_ctrl->get_arinc429_data(), v);
    narrow(trg_ctrl->get_arinc429_data_mask(), m);
    data->set_data(v, m);
}

void kel_trigger_arinc429::update_ssm() {
    uint8_t v[4], m[4];
    narrow(trg_ctrl->get_arinc429_ssm(), v);
    narrow(trg_ctrl->get_arinc429_ssm_mask(), m);
    ssm->set_data(v, m);
}

void kel_trigger_arinc429::update_sdi() {
    uint8_t v[4], m[4];
    narrow(trg_ctrl->get_arinc429_sdi(), v);
    narrow(trg_ctrl->get_arinc429_sdi_mask(), m);
    sdi->set_data(v, m);
}

void kel_trigger_arinc429::cb_condition(kas_event_t*) {
    if (condition->get_selected() >= 0)
        trg_ctrl->set_arinc429_type((uint8_t)condition->get_selected(), true);
    update_condition();
}

void kel_trigger_arinc429::cb_speed(kas_event_t*) {
    const int i = speed->get_selected();
    if (i >= 0 && i < kCustom)
        trg_ctrl->set_arinc429_speed(kSpeeds[i], true);
    else if (i == kCustom)
        trg_ctrl->set_arinc429_speed(trg_ctrl->get_arinc429_speed(), true); // the keypad brings the new one
}

void kel_trigger_arinc429::cb_speed_key(kas_event_t*) {
    if (speed->get_selected() == kCustom)
        trg_ctrl->set_arinc429_speed((uint32_t)speed->get_custom_value(), true);
}

void kel_trigger_arinc429::cb_label_changed(kas_event_t*) {
    uint8_t v[4] = {}, m[4] = {};
    read_pattern(label, v, m, 1);
    trg_ctrl->set_arinc429_label_mask(widen(m, 1), false);
    trg_ctrl->set_arinc429_label(widen(v, 1), true);
}

void kel_trigger_arinc429::cb_data_changed(kas_event_t*) {
    uint8_t v[4] = {}, m[4] = {};
    read_pattern(data, v, m, 3);
    trg_ctrl->set_arinc429_data_mask(widen(m, 3), false);
    trg_ctrl->set_arinc429_data(widen(v, 3), true);
}

void kel_trigger_arinc429::cb_ssm_changed(kas_event_t*) {
    uint8_t v[4] = {}, m[4] = {};
    read_pattern(ssm, v, m, 1);
    trg_ctrl->set_arinc429_ssm_mask((uint8_t)widen(m, 1), false);
    trg_ctrl->set_arinc429_ssm((uint8_t)widen(v, 1), true);
}

void kel_trigger_arinc429::cb_sdi_changed(kas_event_t*) {
    uint8_t v[4] = {}, m[4] = {};
    read_pattern(sdi, v, m, 1);
    trg_ctrl->set_arinc429_sdi_mask((uint8_t)widen(m, 1), false);
    trg_ctrl->set_arinc429_sdi((uint8_t)widen(v, 1), true);
}
