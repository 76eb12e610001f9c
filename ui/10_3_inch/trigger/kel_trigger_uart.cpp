#include "ui/10_3_inch/trigger/kel_trigger_uart.h"

#include <vector>

#include "core/trigger/TriggerControl.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

namespace {
// The list's standard rates; entry 7 is the custom one, whose value is typed.
constexpr uint32_t kStandardRates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr int kStandardCount = sizeof kStandardRates / sizeof *kStandardRates;
constexpr uint8_t kCustomItem = 7;
constexpr int kConditionData = 3;

kel_img* make_band(kel_obj* parent) { return new kel_img(parent, TRIGGER_PICTURES "decorate_band.png"); }

} // namespace

kel_trigger_conf_base* make_trigger_uart(kel_obj* parent) { return new kel_trigger_uart(parent); }

kel_trigger_uart::kel_trigger_uart(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_UART") {
    TriggerControl* t = get_trigger_controller();
    if (!obj || !t)
        return;
    const int W = get_width();

    band_a = make_band(this);
    band_a->set_pos(5, 10);
    source = new kel_trigger_source(band_a, item_caption(0), true, false, 160, 0);
    source->set_pos(5, 10);
    std::vector<const char*> o = item_options(1);
    polarity = new kel_one_check_box(band_a, item_caption(1), (int)o.size(), o.data(), 0, 0);
    polarity->set_btn_width(80);
    polarity->set_pos((int16_t)(W / 3), source->get_y());
    level = new kel_trigger_level(band_a, item_caption(2), 0, 0);
    level->set_edit_width(160);
    level->set_pos((int16_t)(2 * W / 3), source->get_y());
    band_a->stretch(W - 10, below(level, 10));

    band_b = make_band(this);
    band_b->set_pos(band_a->get_x(), below(band_a, 10));
    keyboard_limits l;
    l.type = 9;
    l.title = item_caption(3);
    l.def_value = 115200;
    l.max_value = 29491200;
    l.min_value = 100;
    o = item_options(3);
    baud = new kel_buad_mul(band_b, item_caption(3), (int)o.size(), o.data(), kCustomItem, l, 0, 160, 0);
    baud->set_pos(source->get_x(), 10);
    o = item_options(4);
    parity = new kel_drop_btn_title(band_b, item_caption(4), (int)o.size(), o.data(), 0, 160, 0);
    parity->set_pos((int16_t)(W / 2), baud->get_y());
    o = item_options(5);
    stop_bit = new kel_one_check_box(band_b, item_caption(5), (int)o.size(), o.data(), 0, 0);
    stop_bit->set_btn_width(80);
    stop_bit->set_pos(baud->get_x(), below(baud, 20));
    o = item_options(6);
    bit_order = new kel_one_check_box(band_b, item_caption(6), (int)o.size(), o.data(), 0, 0);
    bit_order->set_btn_width(80);
    bit_order->set_pos((int16_t)(W / 2), stop_bit->get_y());
    o = item_options(7);
    data_width = new kel_drop_btn_title(band_b, item_caption(7), (int)o.size(), o.data(), 0, 160, 0);
    data_width->set_pos(stop_bit->get_x(), below(bit_order, 20));
    band_b->stretch(W - 10, below(data_width, 0) - baud->get_y() + 20);

    band_c = make_band(this);
    band_c->set_pos(band_b->get_x(), below(band_b, 10));
    o = item_options(8);
    condition = new kel_one_check_box(band_c, item_caption(8), (int)o.size(), o.data(), 0, 0);
    condition->set_check_look(true);
    condition->set_btn_width(120);
    condition->set_pos(data_width->get_x(), 0);
    band_c->stretch_width(W - 10);

    band_d = make_band(this);
    band_d->set_pos(band_c->get_x(), below(band_c, 10));
    data = new kel_hex_box_title(band_d, item_caption(9), 8, 1, 160, 0);
    data->set_pos(condition->get_x(), 10);
    band_d->stretch(W - 10, below(data, 10));

    t->bind_uart_polarity(polarity);
    t->bind_uart_baud_rate(baud);
    t->bind_uart_parity(parity);
    t->bind_uart_stop_bit(stop_bit);
    t->bind_uart_bit_order(bit_order);
    t->bind_uart_data_wide(data_width);
    t->bind_uart_condition(condition);
    t->bind_uart_data(data);

    const auto upd = get_event_update();
    polarity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_uart::cb_polarity);
    polarity->add_event(upd, this, &kel_trigger_uart::cb_polarity_refresh);
    baud->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_uart::cb_baud);
    baud->add_event(get_event_keyboard(), this, &kel_trigger_uart::cb_baud_key);
    baud->add_event(upd, this, &kel_trigger_uart::update_baud_rate_cb);
    parity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_uart::cb_parity);
    parity->add_event(upd, this, &kel_trigger_uart::cb_parity_refresh);
    stop_bit->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_uart::cb_stop_bit);
    stop_bit->add_event(upd, this, &kel_trigger_uart::cb_stop_bit_refresh);
    bit_order->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_uart::cb_bit_order);
    bit_order->add_event(upd, this, &kel_trigger_uart::cb_bit_order_refresh);
    data_width->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_uart::cb_data_width);
    data_width->add_event(upd, this, &kel_trigger_uart::cb_data_width_refresh);
    condition->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_uart::cb_condition);
    condition->add_event(upd, this, &kel_trigger_uart::cb_condition_refresh);
    data->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_uart::cb_data_changed);
    data->add_event(get_event_keyboard(), this, &kel_trigger_uart::cb_data_changed);
    data->add_event(upd, this, &kel_trigger_uart::cb_data_refresh);

    update_condition();
    cb_polarity_refresh(nullptr);
    cb_parity_refresh(nullptr);
    cb_data_width_refresh(nullptr);
    cb_stop_bit_refresh(nullptr);
    cb_bit_order_refresh(nullptr);
    update_baud_rate();
    cb_data_refresh(nullptr);
}

kel_trigger_uart::~kel_trigger_uart() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !condition)
        return;
    t->unbind_uart_condition(condition);
    t->unbind_uart_data(data);
    t->unbind_uart_parity(parity);
    t->unbind_uart_data_wide(data_width);
    t->unbind_uart_stop_bit(stop_bit);
    t->unbind_uart_bit_order(bit_order);
    t->unbind_uart_baud_rate(baud);
}

void kel_trigger_uart::cb_polarity(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && polarity->get_selected() >= 0)
        t->set_uart_polarity((uint8_t)polarity->get_selected(), true);
}
void kel_trigger_uart::cb_polarity_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        polarity->set_selected(t->get_uart_polarity());
}

void kel_trigger_uart::cb_baud(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    const int i = baud->get_selected();
    if (!t || i < 0)
        return;
    // The custom entry keeps the stored rate (and tells the observers again) until a value is
    // typed.
    if (i == kCustomItem)
        t->set_uart_baud_rate(t->get_uart_baud_rate(), true);
    else if (i < kStandardCount)
        t->set_uart_baud_rate(kStandardRates[i], true);
}
void kel_trigger_uart::cb_baud_key(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (t && baud->get_selected() == kCustomItem)
        t->set_uart_baud_rate((uint32_t)baud->get_custom_value(), true);
}
void kel_trigger_uart::update_baud_rate_cb(kas_event_t*) { update_baud_rate(); }
void kel_trigger_uart::update_baud_rate() {
    if (TriggerControl* t = get_trigger_controller())
        show_rate(baud, kStandardRates, kStandardCount, t->get_uart_baud_rate());
}

void kel_trigger_uart::cb_parity(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && parity->get_selected() >= 0)
        t->set_uart_parity((uint8_t)parity->get_selected(), true);
}
void kel_trigger_uart::cb_parity_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        parity->set_selected(t->get_uart_parity());
}

void kel_trigger_uart::cb_stop_bit(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && stop_bit->get_selected() >= 0)
        t->set_uart_stop_bit((uint8_t)stop_bit->get_selected(), true);
}
void kel_trigger_uart::cb_stop_bit_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        stop_bit->set_selected(t->get_uart_stop_bit());
}

void kel_trigger_uart::cb_bit_order(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && bit_order->get_selected() >= 0)
        t->set_uart_bit_order((uint8_t)bit_order->get_selected(), true);
}
void kel_trigger_uart::cb_bit_order_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        bit_order->set_selected(t->get_uart_bit_order());
}

void kel_trigger_uart::cb_data_width(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && data_width->get_selected() >= 0)
        t->set_uart_data_wide((uint8_t)data_width->get_selected(), true);
}
void kel_trigger_uart::cb_data_width_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        data_width->set_selected(t->get_uart_data_wide());
}

void kel_trigger_uart::cb_condition(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && condition->get_selected() >= 0)
        t->set_uart_condition((uint8_t)condition->get_selected(), true);
}
void kel_trigger_uart::cb_condition_refresh(kas_event_t*) { update_condition(); }
void kel_trigger_uart::update_condition() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int c = t->get_uart_condition();
    band_d->set_hidden(c != kConditionData);
    condition->set_selected(c);
}

void kel_trigger_uart::cb_data_changed(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    uint8_t v = 0, m = 0;
    read_pattern(data, &v, &m, 1);
    t->set_uart_mask(m, false);
    t->set_uart_data(v, true);
}
void kel_trigger_uart::cb_data_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller()) {
        const uint8_t v = t->get_uart_data(), m = t->get_uart_mask();
        data->set_data(&v, &m);
    }
}
