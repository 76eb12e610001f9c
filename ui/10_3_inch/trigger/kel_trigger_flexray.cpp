#include "ui/10_3_inch/trigger/kel_trigger_flexray.h"

#include <algorithm>
#include <vector>

#include "data/language/PromptManager.h"
#include "core/trigger/TriggerControl.h"
#include "base/console_log.h"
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
#include "ui/10_3_inch/trigger/trigger_bus_controls.h"

namespace {
constexpr int kPromptLimit = 49; // "MSG_WARNING_LIMIT"
constexpr int kMaxCycle = 63;
constexpr int kDataBytes = 16;
constexpr int16_t kRowGap = 20;
enum Condition {
    kIndicator = 1,
    kFrameId,
    kCycle,
    kHeader,
    kData,
    kIdData,
    kEndOfFrame,
    kError,
    kLastCondition = kError
};
} // namespace

kel_trigger_conf_base* make_trigger_flexray(kel_obj* parent) {
    return new kel_trigger_flexray(parent);
}

kel_trigger_flexray::kel_trigger_flexray(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_FLEXRAY") {
    TriggerControl* t = get_trigger_controller();
    if (!t) {
        ERROR_PRINT("get trigger controller fail\r\n");
        return;
    }
    if (!obj)
        return;
    const int16_t x[3] = {10, column(1), column(3)};

    source = new kel_trigger_source(this, item_caption(0), true, false, 160, 0);
    polarity = make_entry_buttons(this, 1, 90);
    level = new kel_trigger_level(this, item_caption(2), 0, 0);
    level->set_edit_width(140);
    condition = make_entry_list(this, 3, 160);
    channel = make_entry_buttons(this, 4, 90);
    keyboard_limits rate_limits;
    rate_limits.type = 9;
    rate_limits.title = item_caption(5);
    rate_limits.def_value = kRates[0];
    rate_limits.min_value = kRates[0];
    rate_limits.max_value = kRates[2];
    std::vector<const char*> rates = item_options(5);
    bit_rate = new kel_buad_mul(this, item_caption(5), (int)rates.size(), rates.data(), kCustomRate,
                                rate_limits, 0, 140, 0);
    indicator = make_entry_list(this, 6, 160);
    indicator_bits = make_entry_hex(this, 7, 5, 1, 160);
    frame_id = make_entry_hex(this, 8, 11, 1, 140);
    payload_len = make_entry_hex(this, 9, 7, 1, 160);
    header_crc = make_entry_hex(this, 10, 11, 1, 160);
    cycle_count = make_entry_hex(this, 11, 6, 1, 140);
    byte_len = make_entry_count(this, 12, 1, 1, kDataBytes, 160);
    data = make_entry_hex(this, 13, 8, 1, 300);
    offset = new kel_switch(this, item_caption(14), 0);
    byte_offset = make_entry_count(this, 15, 0, 0, 253, 160);
    frame_type = make_entry_list(this, 16, 160);
    error_type = make_entry_list(this, 17, 160);

    using row = std::initializer_list<kel_obj*>;
    int16_t y = 10;
    for (row r : {row{source, polarity, level}, row{condition, channel, bit_rate},
                  row{indicator, indicator_bits, frame_id}, row{payload_len, header_crc, cycle_count}}) {
        int i = 0;
        for (kel_obj* o : r)
            o->set_pos(x[i++], y);
        if (r.begin()[0] == indicator)
            row3_y = y;
        y = (int16_t)(lowest_bottom(r) + kRowGap);
    }
    // The header condition shows these three where the layout put them.
    for (kel_obj* o : {(kel_obj*)indicator_bits, (kel_obj*)payload_len, (kel_obj*)header_crc})
        homes.push_back({o, o->get_x(), o->get_y()});
    byte_len->set_pos(x[0], y);
    offset->set_pos(x[2], y);
    y = (int16_t)(lowest_bottom({byte_len, offset}) + kRowGap);
    data->set_pos(x[0], y);
    y = (int16_t)(lowest_bottom({data}) + kRowGap);
    byte_offset->set_pos(x[0], y);
    frame_type->set_pos(x[1], y);
    error_type->set_pos(x[2], y);

    auto wire = [this](kel_obj* o, void (kel_trigger_flexray::*cb)(kas_event_t*)) {
        o->add_event(LV_EVENT_VALUE_CHANGED, this, cb);
        o->add_event(get_event_update(), this, &kel_trigger_flexray::cb_refresh);
    };
    t->bind_flexray_polarity(polarity);
    wire(polarity, &kel_trigger_flexray::cb_polarity);
    t->bind_flexray_condition(condition);
    wire(condition, &kel_trigger_flexray::cb_condition);
    t->bind_flexray_ch_type(channel);
    wire(channel, &kel_trigger_flexray::cb_channel);
    t->bind_flexray_bit_rate(bit_rate);
    wire(bit_rate, &kel_trigger_flexray::cb_bit_rate);
    bit_rate->add_event(get_event_keyboard(), this, &kel_trigger_flexray::cb_bit_rate_typed);
    t->bind_flexray_indicator_list(indicator);
    wire(indicator, &kel_trigger_flexray::cb_indicator);
    t->bind_flexray_indicator_bit(indicator_bits);
    wire(indicator_bits, &kel_trigger_flexray::cb_indicator_bits);
    t->bind_flexray_id(frame_id);
    wire(frame_id, &kel_trigger_flexray::cb_id_changed);
    t->bind_flexray_cycle_num(cycle_count);
    wire(cycle_count, &kel_trigger_flexray::cb_cycle_num_changed);
    t->bind_flexray_static_load_len(payload_len);
    wire(payload_len, &kel_trigger_flexray::cb_payload_len);
    t->bind_flexray_head_crc(header_crc);
    wire(header_crc, &kel_trigger_flexray::cb_head_crc_changed);
    t->bind_flexray_byte_len(byte_len);
    wire(byte_len, &kel_trigger_flexray::cb_byte_len);
    byte_len->add_event(get_event_keyboard(), this, &kel_trigger_flexray::cb_byte_len);
    t->bind_flexray_data(data);
    wire(data, &kel_trigger_flexray::cb_data);
    t->bind_flexray_offset(offset);
    wire(offset, &kel_trigger_flexray::cb_offset);
    t->bind_flexray_byte_offset(byte_offset);
    wire(byte_offset, &kel_trigger_flexray::cb_byte_offset);
    byte_offset->add_event(get_event_keyboard(), this, &kel_trigger_flexray::cb_byte_offset);
    t->bind_flexray_frame_type(frame_type);
    wire(frame_type, &kel_trigger_flexray::cb_frame_type);
    t->bind_flexray_frame_id(error_type);
    wire(error_type, &kel_trigger_flexray::cb_error_type);

    update_all();
}

void kel_trigger_flexray::update_condition() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !condition)
        return;
    const int c = t->get_flexray_condition();
    condition->set_selected(c);
    // Values past the named conditions keep what the previous one showed.
    if (c > kLastCondition)
        return;
    kel_obj* conditional[] = {indicator, indicator_bits, frame_id, payload_len, header_crc, cycle_count,
                              byte_len,  data,           offset,   byte_offset, frame_type, error_type};
    for (kel_obj* o : conditional)
        o->set_hidden(true);
    const int16_t left = 10, mid = column(1), right = column(3);
    auto show_at = [](kel_obj* o, int16_t x, int16_t y) {
        o->set_hidden(false);
        o->set_pos(x, y);
    };
    switch (c) {
    case kIndicator:
        show_at(indicator, left, row3_y);
        break;
    case kFrameId:
        show_at(frame_id, left, row3_y);
        break;
    case kCycle:
        show_at(cycle_count, left, row3_y);
        break;
    case kHeader: {
        show_at(cycle_count, left, row3_y);
        show_at(frame_id, right, below(bit_rate));
        for (const home& h : homes)
            show_at(h.control, h.x, h.y);
        break;
    }
    case kData:
    case kIdData:
        show_at(byte_len, left, row3_y);
        show_at(data, mid, below(channel));
        show_at(offset, left, below(byte_len));
        byte_offset->set_pos(mid, below(data));
        if (c == kIdData)
            show_at(frame_id, left, below(offset));
        break;
    case kEndOfFrame:
        show_at(frame_type, left, row3_y);
        break;
    case kError:
        show_at(error_type, left, row3_y);
        break;
    default:
        break;
    }
    update_offset();
}

void kel_trigger_flexray::update_bit_rate() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !bit_rate)
        return;
    const uint32_t rate = t->get_flexray_bit_rate();
    const auto it = std::find(std::begin(kRates), std::end(kRates), rate);
    const int id = it == std::end(kRates) ? kCustomRate : (int)(it - std::begin(kRates));
    DEBUG_PRINT("id =%d\r\n", id);
    bit_rate->select_item(id);
    if (id == kCustomRate)
        bit_rate->set_custom_value(rate);
}

void kel_trigger_flexray::update_cycle_num() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !cycle_count)
        return;
    const uint8_t v = t->get_flexray_cycle_num(), m = t->get_flexray_cycle_num_mask();
    DEBUG_PRINT("value: %X, mask%X\r\n", v, m);
    cycle_count->set_data(&v, &m);
}

void kel_trigger_flexray::update_offset() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !offset)
        return;
    const bool on = t->get_flexray_offset() != 0;
    const int c = t->get_flexray_condition();
    offset->set_checked(on);
    byte_offset->set_hidden(!(on && (c == kData || c == kIdData)));
}

void kel_trigger_flexray::update_all() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !polarity)
        return;
    polarity->set_selected(t->get_flexray_polarity());
    update_condition();
    channel->set_selected(t->get_flexray_ch_type());
    update_bit_rate();
    indicator->set_selected(t->get_flexray_indicator_list());
    const uint8_t ib = t->get_flexray_indicator_bit(), ibm = t->get_flexray_indicator_bit_mask();
    indicator_bits->set_data(&ib, &ibm);
    frame_id->set_data(t->get_flexray_id().data(), t->get_flexray_id_mask().data());
    update_cycle_num();
    const uint8_t pl = t->get_flexray_static_load_len(), plm = t->get_flexray_static_load_len_mask();
    payload_len->set_data(&pl, &plm);
    header_crc->set_data(t->get_flexray_head_crc().data(), t->get_flexray_head_crc_mask().data());
    byte_len->set_value(t->get_flexray_byte_len());
    data->set_groups(t->get_flexray_byte_len());
    data->set_data(t->get_flexray_data().data(), t->get_flexray_data_mask().data());
    update_offset();
    byte_offset->set_value(t->get_flexray_byte_offset());
    frame_type->set_selected(t->get_flexray_frame_type());
    error_type->set_selected(t->get_flexray_error_type());
}

void kel_trigger_flexray::cb_refresh(kas_event_t*) {
    update_all();
}

void kel_trigger_flexray::cb_polarity(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && polarity->get_selected() >= 0)
        t->set_flexray_polarity((uint8_t)polarity->get_selected(), true);
}

void kel_trigger_flexray::cb_condition(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && condition->get_selected() >= 0)
        t->set_flexray_condition((uint8_t)condition->get_selected(), true);
    update_condition();
}

void kel_trigger_flexray::cb_channel(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && channel->get_selected() >= 0)
        t->set_flexray_ch_type((uint8_t)channel->get_selected(), true);
}

void kel_trigger_flexray::cb_bit_rate(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    const int id = bit_rate->get_selected();
    if (!t || id < 0)
        return;
    if (id < kCustomRate)
        t->set_flexray_bit_rate(kRates[id], true);
    else if (id > kCustomRate)
        t->set_flexray_bit_rate(0, true); // the cell raises it to its minimum
    else
        // The custom entry's keypad brings the typed rate; until then the list returns to the
        // entry of the rate in force.
        t->set_flexray_bit_rate(t->get_flexray_bit_rate(), true);
}

void kel_trigger_flexray::cb_bit_rate_typed(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t || bit_rate->get_selected() != kCustomRate)
        return;
    t->set_flexray_bit_rate((uint32_t)bit_rate->get_custom_value(), true);
}

void kel_trigger_flexray::cb_indicator(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && indicator->get_selected() >= 0)
        t->set_flexray_indicator_list((uint8_t)indicator->get_selected(), true);
}

void kel_trigger_flexray::cb_indicator_bits(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller()) {
        const hex_pair p = read_hex(indicator_bits, 1);
        t->set_flexray_indicator_bit_mask(p.mask[0], false);
        t->set_flexray_indicator_bit(p.value[0], true);
    }
}

void kel_trigger_flexray::cb_id_changed(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller()) {
        const hex_pair p = read_hex(frame_id, 2);
        DEBUG_PRINT("flexray id: %x %x\r\n", p.value[0], p.value[1]);
        DEBUG_PRINT("flexray mask: %x %x\r\n", p.mask[0], p.mask[1]);
        t->set_flexray_id_mask(p.mask, 2, false);
        t->set_flexray_id(p.value, 2, true);
    }
}

void kel_trigger_flexray::cb_cycle_num_changed(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    hex_pair p = read_hex(cycle_count, 1);
    DEBUG_PRINT("data_data: %X, data_mask%X\r\n", p.value[0], p.mask[0]);
    if (p.value[0] > kMaxCycle) {
        p.value[0] = kMaxCycle;
        show_prompt(kPromptLimit, 2, PROMPT_LEVEL_AUTO, 5);
    }
    t->set_flexray_cycle_num_mask(p.mask[0], false);
    t->set_flexray_cycle_num(p.value[0], true);
}

void kel_trigger_flexray::cb_payload_len(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller()) {
        const hex_pair p = read_hex(payload_len, 1);
        t->set_flexray_static_load_len_mask(p.mask[0], false);
        t->set_flexray_static_load_len(p.value[0], true);
    }
}

void kel_trigger_flexray::cb_head_crc_changed(kas_event_t*) {
    write_hex_pair(header_crc, 2, &TriggerControl::set_flexray_head_crc_mask,
                   &TriggerControl::set_flexray_head_crc, true);
}

void kel_trigger_flexray::cb_byte_len(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    t->set_flexray_byte_len((uint8_t)std::clamp(byte_len->get_value(), 0, 255), true);
    data->set_groups(t->get_flexray_byte_len());
}

void kel_trigger_flexray::cb_data(kas_event_t*) {
    write_hex_pair(data, kDataBytes, &TriggerControl::set_flexray_data_mask,
                   &TriggerControl::set_flexray_data, true);
}

void kel_trigger_flexray::cb_offset(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const bool on = offset->is_checked();
    t->set_flexray_offset(on ? 1 : 0, true);
    byte_offset->set_hidden(!on);
}

void kel_trigger_flexray::cb_byte_offset(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_flexray_byte_offset((uint8_t)std::clamp(byte_offset->get_value(), 0, 255), true);
}

void kel_trigger_flexray::cb_frame_type(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && frame_type->get_selected() >= 0)
        t->set_flexray_frame_type((uint8_t)frame_type->get_selected(), true);
}

void kel_trigger_flexray::cb_error_type(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && error_type->get_selected() >= 0)
        t->set_flexray_frame_id((uint8_t)error_type->get_selected(), true);
}
