#include "ui/10_3_inch/trigger/kel_trigger_i2c.h"

#include <vector>

#include "core/trigger/TriggerControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_controls.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

namespace {
constexpr int kAddrBytes = 2, kDataBytes = 5;
constexpr int16_t kBandGap = 10;
enum Condition { kAddress = 4, kData = 5, kAddressData = 6 };
} // namespace

kel_trigger_conf_base* make_trigger_i2c(kel_obj* parent) {
    return new kel_trigger_i2c(parent);
}

kel_img* kel_trigger_i2c::make_band(int16_t y) {
    auto* band = new kel_img(this, TRIGGER_PICTURES "decorate_band.png");
    band->stretch_width(get_width() - 10);
    band->set_pos(5, y);
    return band;
}

void kel_trigger_i2c::fit_band(kel_img* band, kel_obj* top, kel_obj* bottom, int16_t pad) {
    lv_obj_update_layout(bottom->obj);
    band->stretch(get_width() - 10, (int16_t)(bottom->get_y2() - top->get_y() + pad));
}

kel_trigger_i2c::kel_trigger_i2c(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_I2C") {
    TriggerControl* t = trigger_page_controller(this);
    if (!t)
        return;
    const int16_t right = (int16_t)(get_width() / 2);

    bands[0] = make_band(10);
    scl_source = new kel_trigger_source(bands[0], item_caption(0), true, false, 160, 0);
    scl_source->set_pos(5, 10);
    scl_level = new kel_trigger_level(bands[0], item_caption(1), 0, 0);
    scl_level->set_edit_width(160);
    scl_level->set_pos(right, 10);
    sda_source = new kel_trigger_source(bands[0], item_caption(2), true, false, 160, 1);
    sda_source->set_pos(5, below(scl_source, gap_y));
    sda_level = new kel_trigger_level(bands[0], item_caption(3), 1, 0);
    sda_level->set_edit_width(160);
    sda_level->set_pos(right, sda_source->get_y());
    fit_band(bands[0], scl_source, sda_source, 20);

    bands[1] = make_band(0);
    condition = make_entry_list(this, 4, 160);
    condition->set_parent(bands[1]);
    condition->set_pos(5, 10);
    direction = make_entry_buttons(this, 5, 80);
    direction->set_parent(bands[1]);
    direction->set_pos(right, 10);
    bands[1]->stretch(get_width() - 10, (int16_t)(lowest_bottom({condition, direction}) + 10));

    bands[2] = make_band(0);
    const char* fallback[] = {"menu error", "menu error"};
    std::vector<const char*> widths = item_options(6);
    if (widths.size() < 2)
        widths.assign(fallback, fallback + 2);
    addr_width = new kel_one_check_box(bands[2], item_caption(6), 2, widths.data(), 0, 0);
    addr_width->set_check_look(true);
    addr_width->set_btn_width(80);
    addr_width->set_pos(5, 10);
    address = new kel_hex_box_title(bands[2], item_caption(7), 7, 1, 160, 0);
    address->set_pos(right, 10);
    bands[2]->stretch(get_width() - 10, (int16_t)(lowest_bottom({addr_width, address}) + 10));

    bands[3] = make_band(0);
    data_bytes = make_entry_list(this, 8, 160);
    data_bytes->set_parent(bands[3]);
    data_bytes->set_pos(5, 10);
    data = new kel_hex_box_title(bands[3], item_caption(9), 8, 1, 160, 0);
    data->set_pos(right, 10);
    bands[3]->stretch(get_width() - 10, (int16_t)(lowest_bottom({data_bytes, data}) + 10));

    t->bind_i2c_condition(condition);
    condition->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2c::cb_condition);
    condition->add_event(get_event_update(), this, &kel_trigger_i2c::cb_condition_refresh);
    t->bind_i2c_direction(direction);
    direction->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2c::cb_direction);
    direction->add_event(get_event_update(), this, &kel_trigger_i2c::cb_direction_refresh);
    t->bind_i2c_addr_wide(addr_width);
    addr_width->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2c::cb_addr_width);
    addr_width->add_event(get_event_update(), this, &kel_trigger_i2c::cb_addr_width_refresh);
    t->bind_i2c_addr(address);
    address->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2c::cb_address);
    address->add_event(get_event_update(), this, &kel_trigger_i2c::cb_address_refresh);
    t->bind_i2c_data_wide(data_bytes);
    data_bytes->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2c::cb_data_bytes);
    data_bytes->add_event(get_event_update(), this, &kel_trigger_i2c::cb_data_bytes_refresh);
    t->bind_i2c_data(data);
    data->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2c::cb_data);
    data->add_event(get_event_update(), this, &kel_trigger_i2c::cb_data_refresh);

    update_all();
}

void kel_trigger_i2c::update_condition() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !condition)
        return;
    const int c = t->get_i2c_condition();
    condition->set_selected(c);
    const bool with_address = c == kAddress || c == kAddressData;
    const bool with_data = c == kData || c == kAddressData;
    direction->set_hidden(!with_address);
    bands[2]->set_hidden(!with_address);
    bands[3]->set_hidden(!with_data);
    lv_obj_update_layout(bands[0]->obj);
    bands[1]->set_pos(5, (int16_t)(bands[0]->get_y2() + kBandGap));
    lv_obj_update_layout(bands[1]->obj);
    bands[2]->set_pos(5, (int16_t)(bands[1]->get_y2() + kBandGap));
    lv_obj_update_layout(bands[2]->obj);
    kel_img* above = with_address ? bands[2] : bands[1];
    bands[3]->set_pos(5, (int16_t)(above->get_y2() + kBandGap));
}

void kel_trigger_i2c::update_all() {
    update_condition();
    cb_data_bytes_refresh(nullptr);
    cb_data_refresh(nullptr);
    cb_addr_width_refresh(nullptr);
    cb_address_refresh(nullptr);
    cb_direction_refresh(nullptr);
}

void kel_trigger_i2c::cb_condition(kas_event_t*) {
    const int c = condition->get_selected();
    if (TriggerControl* t = get_trigger_controller(); t && c >= 0)
        t->set_i2c_condition((uint8_t)c, true);
    update_condition();
}

void kel_trigger_i2c::cb_condition_refresh(kas_event_t*) {
    update_condition();
}

void kel_trigger_i2c::cb_direction(kas_event_t*) {
    const int d = direction->get_selected();
    if (TriggerControl* t = get_trigger_controller(); t && d >= 0)
        t->set_i2c_direction((uint8_t)d, false);
}

void kel_trigger_i2c::cb_direction_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        direction->set_selected(t->get_i2c_direction());
}

void kel_trigger_i2c::cb_addr_width(kas_event_t*) {
    const int w = addr_width->get_selected();
    TriggerControl* t = get_trigger_controller();
    if (!t || w < 0)
        return;
    t->set_i2c_addr_wide((uint8_t)w, false);
    // The stored address keeps its two bytes; only the field's width changes.
    address->set_bits(t->get_i2c_addr_wide() ? 10 : 7);
    cb_address_refresh(nullptr);
}

void kel_trigger_i2c::cb_addr_width_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    addr_width->set_selected(t->get_i2c_addr_wide());
    address->set_bits(t->get_i2c_addr_wide() ? 10 : 7);
    cb_address_refresh(nullptr);
}

void kel_trigger_i2c::cb_address(kas_event_t*) {
    write_hex_pair(address, kAddrBytes, &TriggerControl::set_i2c_addr_mask, &TriggerControl::set_i2c_addr,
                   true);
}

void kel_trigger_i2c::cb_address_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        address->set_data(t->get_i2c_addr().data(), t->get_i2c_addr_mask().data());
}

void kel_trigger_i2c::cb_data_bytes(kas_event_t*) {
    const int n = data_bytes->get_selected();
    TriggerControl* t = get_trigger_controller();
    if (!t || n < 0)
        return;
    t->set_i2c_data_wide((uint8_t)n, false);
    data->set_groups((uint8_t)(t->get_i2c_data_wide() + 1));
    cb_data_refresh(nullptr);
}

void kel_trigger_i2c::cb_data_bytes_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    data_bytes->set_selected(t->get_i2c_data_wide());
    data->set_groups((uint8_t)(t->get_i2c_data_wide() + 1));
    cb_data_refresh(nullptr);
}

void kel_trigger_i2c::cb_data(kas_event_t*) {
    write_hex_pair(data, kDataBytes, &TriggerControl::set_i2c_data_mask, &TriggerControl::set_i2c_data, true);
}

void kel_trigger_i2c::cb_data_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        data->set_data(t->get_i2c_data().data(), t->get_i2c_data_mask().data());
}
