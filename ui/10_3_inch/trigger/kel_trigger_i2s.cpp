#include "ui/10_3_inch/trigger/kel_trigger_i2s.h"

#include <algorithm>
#include <cstdio>
#include <utility>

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
constexpr int kFormatTdm = 3;
constexpr int kDataBytes = 4;
constexpr int kRowWs = 2, kRowSync = 3;
constexpr int16_t kRowGap = 10;
bool analog_source(TriggerControl* t, int row) {
    return t->get_trigger_src(0, row) < 4;
}
} // namespace

kel_trigger_conf_base* make_trigger_i2s(kel_obj* parent) {
    return new kel_trigger_i2s(parent);
}

kel_trigger_i2s::kel_trigger_i2s(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_I2S") {
    TriggerControl* t = trigger_page_controller(this);
    if (!t)
        return;
    const int16_t x[3] = {10, column(1), column(3)};
    auto source = [this](int k, int row) {
        return new kel_trigger_source(this, item_caption(k), true, false, 145, row);
    };
    auto level = [this](int k, int row) { return new kel_trigger_level(this, item_caption(k), row, 0); };

    format = make_entry_list(this, 0, 145);
    bit_order = make_entry_buttons(this, 1, 80);
    bit_len = make_entry_count(this, 14, 4, 4, 32, 0);
    clock_source = source(2, 0);
    clock_edge = make_entry_buttons(this, 3, 80);
    clock_level = level(4, 0);
    data_source = source(5, 1);
    data_polarity = make_entry_buttons(this, 6, 80);
    data_level = level(7, 1);
    ws_source = source(8, kRowWs);
    ws_polarity = make_entry_buttons(this, 9, 80);
    ws_level = level(10, kRowWs);
    sync_source = source(11, kRowSync);
    sync_polarity = make_entry_buttons(this, 12, 80);
    sync_level = level(13, kRowSync);
    data_bits = make_entry_count(this, 15, 4, 4, 32, 160);
    clock_bits = make_entry_count(this, 16, 4, 4, 32, 160);
    channels = make_entry_count(this, 17, 4, 2, 64, 0);
    bit_delay = make_entry_count(this, 18, 0, 0, 31, 0);
    type = make_entry_list(this, 19, 145);
    audio_channel = make_entry_list(this, 20, 160);
    data = new kel_hex_box_title(this, item_caption(21), 8, 1, 120, 0);
    tdm_type = make_entry_list(this, 22, 160);
    tdm_channel = make_entry_count(this, 23, 0, 0, 63, 160);

    // Rows of three columns, each 10 below the lowest control of the row above; rows 4 and 5
    // hold two sets in the same places, of which one is shown.
    using row = std::initializer_list<kel_obj*>;
    int16_t y = 10;
    for (row r : {row{format, bit_order, bit_len}, row{clock_source, clock_edge, clock_level},
                  row{data_source, data_polarity, data_level}}) {
        int i = 0;
        for (kel_obj* o : r)
            o->set_pos(x[i++], y);
        y = (int16_t)(lowest_bottom(r) + kRowGap);
    }
    ws_source->set_pos(x[0], y);
    ws_polarity->set_pos(x[1], y);
    ws_level->set_pos(x[2], y);
    sync_source->set_pos(x[0], y);
    sync_polarity->set_pos(x[1], y);
    sync_level->set_pos(x[2], y);
    y = (int16_t)(lowest_bottom({ws_source, ws_polarity, ws_level, sync_source, sync_polarity, sync_level}) +
                  kRowGap);
    row5_y = y;
    row5_right_x = x[2];
    data_bits->set_pos(x[0], y);
    clock_bits->set_pos(x[1], y);
    channels->set_pos(x[2], y);
    type->set_pos(x[0], y);
    audio_channel->set_pos(x[1], y);
    data->set_pos(x[2], y);
    y = (int16_t)(lowest_bottom({data_bits, clock_bits, channels, type, audio_channel, data}) + kRowGap);
    bit_delay->set_pos(x[0], y);
    row7_y = (int16_t)(lowest_bottom({bit_delay}) + kRowGap);
    tdm_type->set_pos(x[0], row7_y);
    tdm_channel->set_pos(x[1], row7_y);

    t->bind_i2s_format(format);
    format->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2s::cb_format);
    t->bind_i2s_type(type);
    type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2s::cb_type);
    t->bind_i2s_tdm_type(tdm_type);
    tdm_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2s::cb_tdm_type_changed);
    t->bind_i2s_bit_order(bit_order);
    t->bind_i2s_edge(clock_edge);
    t->bind_i2s_data_polarity(data_polarity);
    t->bind_i2s_ws_polarity(ws_polarity);
    t->bind_i2s_sync_polarity(sync_polarity);
    t->bind_i2s_data_kind(audio_channel);
    for (kel_obj* o : {(kel_obj*)bit_order, (kel_obj*)clock_edge, (kel_obj*)data_polarity,
                       (kel_obj*)ws_polarity, (kel_obj*)sync_polarity, (kel_obj*)audio_channel})
        o->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2s::cb_choice);
    t->bind_i2s_bit_len(bit_len);
    t->bind_i2s_ch_num_per_frame(channels);
    t->bind_i2s_ch(tdm_channel);
    for (kel_obj* o : {(kel_obj*)bit_len, (kel_obj*)channels, (kel_obj*)tdm_channel}) {
        o->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2s::cb_count);
        o->add_event(get_event_keyboard(), this, &kel_trigger_i2s::cb_count);
    }
    t->bind_i2s_data_bit_per_ch(data_bits);
    data_bits->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2s::cb_data_bits);
    data_bits->add_event(get_event_keyboard(), this, &kel_trigger_i2s::cb_data_bits);
    t->bind_i2s_clk_bit_per_ch(clock_bits);
    clock_bits->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2s::cb_clock_bits);
    clock_bits->add_event(get_event_keyboard(), this, &kel_trigger_i2s::cb_clock_bits);
    t->bind_i2s_bit_delay(bit_delay);
    bit_delay->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2s::cb_bit_delay);
    bit_delay->add_event(get_event_keyboard(), this, &kel_trigger_i2s::cb_bit_delay);
    t->bind_i2s_data(data);
    data->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i2s::cb_data);
    data->add_event(get_event_update(), this, &kel_trigger_i2s::cb_data_refresh);
    // The word-select and frame-sync sources also decide whether their levels show.
    for (kel_obj* o :
         {(kel_obj*)format, (kel_obj*)type, (kel_obj*)tdm_type, (kel_obj*)bit_order, (kel_obj*)clock_edge,
          (kel_obj*)data_polarity, (kel_obj*)ws_polarity, (kel_obj*)sync_polarity, (kel_obj*)audio_channel,
          (kel_obj*)bit_len, (kel_obj*)channels, (kel_obj*)tdm_channel, (kel_obj*)data_bits,
          (kel_obj*)clock_bits, (kel_obj*)bit_delay, (kel_obj*)ws_source, (kel_obj*)sync_source})
        o->add_event(get_event_update(), this, &kel_trigger_i2s::cb_refresh);

    update_all();
}

void kel_trigger_i2s::data_update_logic() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !format)
        return;
    const bool tdm = t->get_i2s_format() == kFormatTdm;
    for (kel_obj* o : {(kel_obj*)ws_source, (kel_obj*)ws_polarity, (kel_obj*)bit_len, (kel_obj*)type})
        o->set_hidden(tdm);
    ws_level->set_hidden(tdm || !analog_source(t, kRowWs));
    for (kel_obj* o : {(kel_obj*)sync_source, (kel_obj*)sync_polarity, (kel_obj*)data_bits,
                       (kel_obj*)clock_bits, (kel_obj*)channels, (kel_obj*)bit_delay, (kel_obj*)tdm_type})
        o->set_hidden(!tdm);
    sync_level->set_hidden(!tdm || !analog_source(t, kRowSync));
    if (!tdm) {
        tdm_channel->set_hidden(true);
        const bool with_data = t->get_i2s_type() != 0;
        audio_channel->set_hidden(!with_data);
        data->set_hidden(!with_data);
        data->set_pos(row5_right_x, row5_y);
    } else {
        const int tt = t->get_i2s_tdm_type();
        DEBUG_PRINT("tdm trigger type %d\r\n", tt);
        audio_channel->set_hidden(true);
        data->set_hidden(tt != 1 && tt != 2);
        tdm_channel->set_hidden(tt != 2);
        if (tt == 1 || tt == 2)
            data->set_pos(row5_right_x, row7_y);
    }
    data->set_bits(tdm ? t->get_i2s_data_bit_per_ch() : t->get_i2s_bit_len());
}

void kel_trigger_i2s::update_all() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !format)
        return;
    format->set_selected(t->get_i2s_format());
    bit_order->set_selected(t->get_i2s_bit_order());
    clock_edge->set_selected(t->get_i2s_edge());
    ws_polarity->set_selected(t->get_i2s_ws_polarity());
    sync_polarity->set_selected(t->get_i2s_sync_polarity());
    data_polarity->set_selected(t->get_i2s_data_polarity());
    bit_len->set_value(t->get_i2s_bit_len());
    data_bits->set_value(t->get_i2s_data_bit_per_ch());
    clock_bits->set_value(t->get_i2s_clk_bit_per_ch());
    channels->set_value(t->get_i2s_ch_num_per_frame());
    bit_delay->set_value(t->get_i2s_bit_delay());
    type->set_selected(t->get_i2s_type());
    audio_channel->set_selected(t->get_i2s_data_kind());
    tdm_type->set_selected(t->get_i2s_tdm_type());
    tdm_channel->set_value(t->get_i2s_ch());
    data_update_logic();
    cb_data_refresh(nullptr);
}

void kel_trigger_i2s::cb_refresh(kas_event_t*) {
    update_all();
}

void kel_trigger_i2s::cb_format(kas_event_t*) {
    write_choice(format, &TriggerControl::set_i2s_format);
    data_update_logic();
}

void kel_trigger_i2s::cb_type(kas_event_t*) {
    write_choice(type, &TriggerControl::set_i2s_type);
    data_update_logic();
}

void kel_trigger_i2s::cb_tdm_type_changed(kas_event_t*) {
    const int i = tdm_type->get_selected();
    std::printf("\n ---cb_tdm_type_changed----id---%d\n", i);
    if (TriggerControl* t = get_trigger_controller(); t && i >= 0)
        t->set_i2s_tdm_type((uint8_t)i, true);
    data_update_logic();
}

void kel_trigger_i2s::cb_choice(kas_event_t* e) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !e)
        return;
    lv_obj_t* target = kas_event_get_current_target(e);
    if (target == audio_channel->obj) {
        if (audio_channel->get_selected() >= 0)
            t->set_i2s_data_kind((uint8_t)audio_channel->get_selected(), true);
        return;
    }
    write_choice_at<kel_one_check_box>(t, target, {
        {bit_order, &TriggerControl::set_i2s_bit_order},
        {clock_edge, &TriggerControl::set_i2s_edge},
        {data_polarity, &TriggerControl::set_i2s_data_polarity},
        {ws_polarity, &TriggerControl::set_i2s_ws_polarity},
        {sync_polarity, &TriggerControl::set_i2s_sync_polarity}});
}

void kel_trigger_i2s::cb_count(kas_event_t* e) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !e)
        return;
    lv_obj_t* target = kas_event_get_current_target(e);
    if (target == bit_len->obj)
        t->set_i2s_bit_len((uint8_t)std::clamp(bit_len->get_value(), 0, 255), true);
    else if (target == channels->obj)
        t->set_i2s_ch_num_per_frame((uint8_t)std::clamp(channels->get_value(), 0, 255), true);
    else if (target == tdm_channel->obj)
        t->set_i2s_ch((uint8_t)std::clamp(tdm_channel->get_value(), 0, 255), true);
}

void kel_trigger_i2s::cb_data_bits(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int v = std::min(data_bits->get_value(), (int)t->get_i2s_clk_bit_per_ch());
    t->set_i2s_data_bit_per_ch((uint8_t)std::clamp(v, 0, 255), true);
    data_bits->set_value(t->get_i2s_data_bit_per_ch());
    data_update_logic();
}

void kel_trigger_i2s::cb_clock_bits(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    t->set_i2s_clk_bit_per_ch((uint8_t)std::clamp(clock_bits->get_value(), 0, 255), true);
    const int v = t->get_i2s_clk_bit_per_ch();
    if (t->get_i2s_data_bit_per_ch() > v) {
        t->set_i2s_data_bit_per_ch((uint8_t)v, true);
        data_bits->set_value(v);
        data_update_logic();
    }
    // The delay stays below the slot's clock count, as a typed delay does.
    if (t->get_i2s_bit_delay() >= v) {
        t->set_i2s_bit_delay((uint8_t)(v - 1), true);
        bit_delay->set_value(t->get_i2s_bit_delay());
    }
}

void kel_trigger_i2s::cb_bit_delay(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int clk = t->get_i2s_clk_bit_per_ch();
    const int v = bit_delay->get_value() < clk ? bit_delay->get_value() : clk - 1;
    t->set_i2s_bit_delay((uint8_t)std::clamp(v, 0, 255), true);
    bit_delay->set_value(t->get_i2s_bit_delay());
}

void kel_trigger_i2s::cb_data(kas_event_t*) {
    write_hex_pair(data, kDataBytes, &TriggerControl::set_i2s_data_mask, &TriggerControl::set_i2s_data, true);
}

void kel_trigger_i2s::cb_data_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        data->set_data(t->get_i2s_data().data(), t->get_i2s_data_mask().data());
}
