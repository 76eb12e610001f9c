#include "ui/10_3_inch/trigger/kel_trigger_sent.h"

#include <cmath>
#include <vector>

#include "usr_lib/Assistant.h"
#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_knob_box_unit.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

namespace {
constexpr uint16_t kUnitPercent = 10;
constexpr int64_t kTickMin = 500, kTickMax = 300000;
constexpr int kFullDataBits = 12; // the data display's fixed width: three nibbles

// A box's first n bytes of value and mask as little-endian numbers.
void read_box(kel_hex_box_title* box, int n, uint32_t* value, uint32_t* mask) {
    uint8_t v[4] = {}, m[4] = {};
    read_pattern(box, v, m, n);
    *value = *mask = 0;
    for (int i = n - 1; i >= 0; i--) {
        *value = *value << 8 | v[i];
        *mask = *mask << 8 | m[i];
    }
}

void show_box(kel_hex_box_title* box, uint32_t value, uint32_t mask) {
    uint8_t v[4], m[4];
    for (int i = 0; i < 4; i++) {
        v[i] = (uint8_t)(value >> (8 * i));
        m[i] = (uint8_t)(mask >> (8 * i));
    }
    box->set_data(v, m);
}

uint32_t below_bit(uint32_t x, int bits) { return bits >= 32 ? x : x & ((1u << bits) - 1); }
} // namespace

kel_trigger_conf_base* make_trigger_sent(kel_obj* parent) { return new kel_trigger_sent(parent); }


namespace {
// The slow condition list names the short-message conditions first (positions 1-4) and the
// enhanced ones after them (5-8), while the condition cell, the register and the remote
// commands number the enhanced ones 1-4 and the short ones 5-8. Swapping the two blocks maps
// either way; sync (0), CRC error (9) and values beyond stay where they are.
int slow_list_position(int v) {
    if (v >= 1 && v <= 4)
        return v + 4;
    if (v >= 5 && v <= 8)
        return v - 4;
    return v;
}
}  // namespace

kel_trigger_sent::kel_trigger_sent(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_SENT") {
    TriggerControl* t = get_trigger_controller();
    if (!obj || !t)
        return;
    const int P = get_width();
    auto check_box = [this](int k) {
        std::vector<const char*> o = item_options(k);
        return new kel_one_check_box(this, item_caption(k), (int)o.size(), o.data(), 0, 0);
    };
    auto drop_list = [this](int k, uint16_t grouping) {
        std::vector<const char*> o = item_options(k);
        return new kel_drop_btn_title(this, item_caption(k), (int)o.size(), o.data(), 0, 160, grouping);
    };
    auto hex = [this](int k, uint8_t bits) { return new kel_hex_box_title(this, item_caption(k), bits, 1, 160, 0); };

    source = new kel_trigger_source(this, item_caption(0), true, false, 160, 0);
    source->set_pos(10, 10);
    level = new kel_trigger_level(this, item_caption(1), 0, 0);
    level->set_edit_width(160);
    level->set_pos((int16_t)(P / 3), source->get_y());
    channel = check_box(2);
    channel->set_pos((int16_t)(2 * P / 3), source->get_y());

    const int16_t row1 = below(source, 20);
    clock_tick = new kel_spinbox_time(this, item_caption(3), 160, 3, -3, -9, 1.0);
    clock_tick->set_time_range(kTickMax, kTickMin);
    clock_tick->set_pos(10, row1);
    keyboard_limits l;
    l.type = 3;
    l.title = item_caption(4);
    l.def_value = 3;
    l.max_value = 30;
    l.min_value = 3;
    tolerance = new kel_knob_box_unit(this, item_caption(4), &l, kUnitPercent, MULTIPLE_UNITY, 0);
    tolerance->set_edit_width(160);
    tolerance->set_pos((int16_t)(P / 3), row1);

    const int16_t row2 = below(clock_tick, 20);
    l = integer_limits(item_caption(6), 1, 6, 1);
    nibble_count = new kel_knob_box_num(this, item_caption(6), &l, 0, true);
    nibble_count->set_edit_width(160);
    nibble_count->set_pos(10, row2);
    pause = drop_list(7, 0);
    pause->set_pos((int16_t)(P / 3), row2);
    frame_type = check_box(8);
    frame_type->set_pos((int16_t)(2 * P / 3), row2);

    fast_condition = drop_list(9, 4);
    fast_condition->set_pos(10, below(nibble_count, 20));
    l = integer_limits(item_caption(10), 1, 6, 1);
    compared = new kel_knob_box_num(this, item_caption(10), &l, 0, true);
    compared->set_edit_width(160);
    status = hex(11, 4);
    crc = hex(12, 4);
    data = hex(13, 8);
    data_display = check_box(14);
    slow_condition = drop_list(15, 0);
    slow_condition->set_pos(10, below(nibble_count, 20));
    short_id = hex(16, 4);
    short_data = hex(17, 8);
    short_crc = hex(18, 4);
    long_id = hex(19, 8);
    long_data = hex(20, 8);
    long_crc = hex(21, 6);

    t->bind_sent_trg_select(channel);
    t->bind_sent_clk_period(clock_tick);
    t->bind_sent_allowance(tolerance);
    t->bind_sent_half_byte_cnt(nibble_count);
    t->bind_sent_stop_mode(pause);
    t->bind_sent_frame_type(frame_type);
    t->bind_sent_type(fast_condition);
    t->bind_sent_byte_num(compared);
    t->bind_sent_state(status);
    t->bind_sent_crc(crc);
    t->bind_sent_data(data);
    t->bind_sent_data_disp(data_display);
    t->bind_sent_type_slow(slow_condition);
    t->bind_sent_id_short(short_id);
    t->bind_sent_data_short(short_data);
    t->bind_sent_crc_short(short_crc);
    t->bind_sent_id_long(long_id);
    t->bind_sent_data_long(long_data);
    t->bind_sent_crc_long(long_crc);

    const auto upd = get_event_update();
    const auto key = get_event_keyboard();
    using S = kel_trigger_sent;
    channel->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_channel);
    channel->add_event(upd, this, &S::cb_channel_refresh);
    clock_tick->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_clock_tick);
    clock_tick->add_event(key, this, &S::cb_clock_tick);
    clock_tick->add_event(upd, this, &S::cb_clock_tick_refresh);
    tolerance->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_tolerance);
    tolerance->add_event(key, this, &S::cb_tolerance);
    tolerance->add_event(upd, this, &S::cb_tolerance_refresh);
    nibble_count->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_half_byte_cnt_changed);
    nibble_count->add_event(key, this, &S::cb_half_byte_cnt_changed);
    nibble_count->add_event(upd, this, &S::update_half_byte_cnt);
    pause->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_pause);
    pause->add_event(upd, this, &S::cb_pause_refresh);
    frame_type->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_frame_type);
    frame_type->add_event(upd, this, &S::cb_frame_type_refresh);
    fast_condition->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_fast_condition);
    fast_condition->add_event(upd, this, &S::cb_fast_condition_refresh);
    compared->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_compared);
    compared->add_event(key, this, &S::cb_compared);
    compared->add_event(upd, this, &S::cb_compared_refresh);
    status->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_state_changed);
    status->add_event(upd, this, &S::cb_state_refresh);
    status->add_event(key, this, &S::cb_state_refresh);
    crc->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_crc);
    crc->add_event(upd, this, &S::update_crc);
    crc->add_event(key, this, &S::update_crc);
    data->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_data);
    data->add_event(upd, this, &S::cb_data_refresh);
    data->add_event(key, this, &S::cb_data_refresh);
    data_display->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_data_display);
    data_display->add_event(upd, this, &S::cb_data_display_refresh);
    slow_condition->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_slow_condition);
    slow_condition->add_event(upd, this, &S::cb_slow_condition_refresh);
    short_id->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_short_id);
    short_id->add_event(upd, this, &S::cb_short_id_refresh);
    short_data->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_short_data);
    short_data->add_event(upd, this, &S::cb_short_data_refresh);
    short_crc->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_short_crc);
    short_crc->add_event(upd, this, &S::cb_short_crc_refresh);
    long_id->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_long_id);
    long_id->add_event(upd, this, &S::cb_long_id_refresh);
    long_data->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_long_data);
    long_data->add_event(upd, this, &S::cb_long_data_refresh);
    long_crc->add_event(LV_EVENT_VALUE_CHANGED, this, &S::cb_long_crc);
    long_crc->add_event(upd, this, &S::cb_long_crc_refresh);

    // Every cell shown once, in the controls' order (the layout runs with those that move boxes).
    cb_channel_refresh(nullptr);
    cb_clock_tick_refresh(nullptr);
    cb_tolerance_refresh(nullptr);
    update_half_byte_cnt(nullptr);
    cb_pause_refresh(nullptr);
    cb_frame_type_refresh(nullptr);
    cb_fast_condition_refresh(nullptr);
    cb_compared_refresh(nullptr);
    cb_state_refresh(nullptr);
    update_crc(nullptr);
    cb_data_refresh(nullptr);
    cb_data_display_refresh(nullptr);
    cb_slow_condition_refresh(nullptr);
    cb_short_id_refresh(nullptr);
    cb_short_data_refresh(nullptr);
    cb_short_crc_refresh(nullptr);
    cb_long_id_refresh(nullptr);
    cb_long_data_refresh(nullptr);
    cb_long_crc_refresh(nullptr);
    update_layout();
}

void kel_trigger_sent::place(kel_obj* control, int x, int y) {
    control->set_pos((int16_t)x, (int16_t)y);
    control->set_hidden(false);
}

void kel_trigger_sent::update_layout() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int P = get_width();

    // The enhanced message's widths. Bits outside them are forced to don't care; the user's
    // don't-care digits inside them stay (the boxes go on showing them).
    const bool four_bit_id = t->get_sent_frame_type() != 0;
    long_id_bits = four_bit_id ? 4 : 8;
    long_data_bits = four_bit_id ? 16 : 12;
    const uint8_t id_outside = four_bit_id ? 0xF0 : 0x00;
    const uint32_t data_outside = four_bit_id ? 0x0000 : 0xF000;
    t->set_sent_id_long_mask((uint8_t)((t->get_sent_id_long_mask() & ~id_outside & 0xFF) | id_outside), false);
    t->set_sent_data_long_mask((t->get_sent_data_long_mask() & ~data_outside & 0xFFFF) | data_outside, false);
    long_id->set_bits((uint8_t)long_id_bits);
    long_data->set_bits((uint8_t)long_data_bits);

    fast_condition->set_hidden(true);
    for (kel_obj* o : {static_cast<kel_obj*>(compared), static_cast<kel_obj*>(status), static_cast<kel_obj*>(crc),
                       static_cast<kel_obj*>(data), static_cast<kel_obj*>(data_display),
                       static_cast<kel_obj*>(slow_condition), static_cast<kel_obj*>(short_id),
                       static_cast<kel_obj*>(short_data), static_cast<kel_obj*>(short_crc),
                       static_cast<kel_obj*>(long_id), static_cast<kel_obj*>(long_data),
                       static_cast<kel_obj*>(long_crc)})
        o->set_hidden(true);

    if (t->get_sent_trg_select() != 0) {
        const int row = below(nibble_count, 20);
        place(slow_condition, 10, row);
        kel_obj* first = nullptr;
        kel_obj* second = nullptr;
        const int c = slow_list_position(t->get_sent_type_slow());
        switch (c) {
        case 1: first = short_id; break;
        case 2: first = short_data; break;
        case 3: first = short_crc; break;
        case 4: first = short_id, second = short_data; break;
        case 5: first = long_id; break;
        case 6: first = long_data; break;
        case 7: first = long_crc; break;
        case 8: first = long_id, second = long_data; break;
        default: break;
        }
        frame_type->set_hidden(c < 5 || c > 8);
        if (first)
            place(first, P / 3, row);
        if (second)
            place(second, 2 * P / 3, row);
        return;
    }

    fast_condition->set_hidden(false);
    frame_type->set_hidden(true);
    const int R = fast_condition->get_y();
    const int S = pause->get_y();
    const bool whole = t->get_sent_data_disp() == 0;
    const int under_list = below(fast_condition, 20);
    const int under_pause = below(pause, 20);
    switch (t->get_sent_type()) {
    case 1: place(status, 2 * P / 3, S); break;
    case 2:
        place(data, P / 3, R);
        place(data_display, 2 * P / 3, S);
        if (whole) {
            place(compared, 2 * P / 3, R);
            nibble_count->set_hidden(false);
        } else {
            nibble_count->set_hidden(true);
        }
        break;
    case 3: place(crc, 2 * P / 3, S); break;
    case 4:
        if (whole)
            place(compared, 10, under_list);
        place(data, P / 3, R);
        place(data_display, 2 * P / 3, S);
        place(status, 2 * P / 3, under_pause);
        break;
    case 5:
        place(crc, 10, under_list);
        if (whole)
            place(compared, P / 3, under_list);
        place(data, P / 3, R);
        place(data_display, 2 * P / 3, S);
        place(status, 2 * P / 3, under_pause);
        break;
    default: break;
    }
}

void kel_trigger_sent::cb_channel(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && channel->get_selected() >= 0)
        t->set_sent_trg_select((uint8_t)channel->get_selected(), true);
}
void kel_trigger_sent::cb_channel_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        channel->set_selected(t->get_sent_trg_select());
    update_layout();
}

void kel_trigger_sent::cb_clock_tick(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_sent_clk_period((uint32_t)clock_tick->get_time_width(), true);
}
void kel_trigger_sent::cb_clock_tick_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        clock_tick->set_time_width(t->get_sent_clk_period());
}

void kel_trigger_sent::cb_tolerance(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    t->set_sent_allowance((uint8_t)std::trunc(tolerance->get_value()), true);
    tolerance->set_value(t->get_sent_allowance());
}
void kel_trigger_sent::cb_tolerance_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        tolerance->set_value(t->get_sent_allowance());
}

void kel_trigger_sent::cb_half_byte_cnt_changed(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    t->set_sent_half_byte_cnt((uint8_t)nibble_count->get_value(), true);
    nibble_count->set_value(t->get_sent_half_byte_cnt());
    update_layout();
}
void kel_trigger_sent::update_half_byte_cnt(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        nibble_count->set_value(t->get_sent_half_byte_cnt());
    update_layout();
}

void kel_trigger_sent::cb_pause(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && pause->get_selected() >= 0)
        t->set_sent_stop_mode((uint8_t)pause->get_selected(), true);
}
void kel_trigger_sent::cb_pause_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        pause->set_selected(t->get_sent_stop_mode());
}

void kel_trigger_sent::cb_frame_type(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && frame_type->get_selected() >= 0)
        t->set_sent_frame_type((uint8_t)frame_type->get_selected(), true);
}
void kel_trigger_sent::cb_frame_type_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        frame_type->set_selected(t->get_sent_frame_type());
    update_layout();
}

void kel_trigger_sent::cb_fast_condition(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && fast_condition->get_selected() >= 0)
        t->set_sent_type((uint8_t)fast_condition->get_selected(), true);
    update_layout();
}
void kel_trigger_sent::cb_fast_condition_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        fast_condition->set_selected(t->get_sent_type());
    update_layout();
}

void kel_trigger_sent::cb_compared(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int v = compared->get_value();
    t->set_sent_byte_num((uint8_t)v, true);
    data->set_bits((uint8_t)(4 * v));
    update_layout();
}
void kel_trigger_sent::cb_compared_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller()) {
        const int n = t->get_sent_byte_num();
        compared->set_value(n);
        data->set_bits((uint8_t)(4 * n));
    }
    update_layout();
}

void kel_trigger_sent::cb_state_changed(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    uint32_t v, m;
    read_box(status, 1, &v, &m);
    t->set_sent_state_mask((uint8_t)m, false);
    t->set_sent_state((uint8_t)v, true);
}
void kel_trigger_sent::cb_state_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        show_box(status, t->get_sent_state(), t->get_sent_state_mask());
}

void kel_trigger_sent::cb_crc(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    uint32_t v, m;
    read_box(crc, 1, &v, &m);
    t->set_sent_crc_mask((uint8_t)m, false);
    t->set_sent_crc((uint8_t)v, true);
}
void kel_trigger_sent::update_crc(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        show_box(crc, t->get_sent_crc(), t->get_sent_crc_mask());
}

void kel_trigger_sent::cb_data(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    uint32_t v, m;
    read_box(data, (t->get_sent_byte_num() + 1) / 2, &v, &m);
    t->set_sent_data_mask(m, false);
    t->set_sent_data(v, true);
}
void kel_trigger_sent::cb_data_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        show_box(data, t->get_sent_data(), t->get_sent_data_mask());
}

void kel_trigger_sent::cb_data_display(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    const int i = data_display->get_selected();
    if (!t || i < 0)
        return;
    // The fast data shown whole: six nibbles per frame, three compared.
    if (i != 0) {
        t->set_sent_half_byte_cnt(6, true);
        t->set_sent_byte_num(3, true);
    }
    t->set_sent_data_disp((uint8_t)i, true);
    data->set_bits(kFullDataBits);
}
void kel_trigger_sent::cb_data_display_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        data_display->set_selected(t->get_sent_data_disp());
    update_layout();
}

void kel_trigger_sent::cb_slow_condition(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && slow_condition->get_selected() >= 0)
        t->set_sent_type_slow((uint8_t)slow_list_position(slow_condition->get_selected()), true);
}
void kel_trigger_sent::cb_slow_condition_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        slow_condition->set_selected(slow_list_position(t->get_sent_type_slow()));
    update_layout();
}

void kel_trigger_sent::cb_short_id(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    uint32_t v, m;
    read_box(short_id, 1, &v, &m);
    t->set_sent_id_short_mask((uint8_t)m, false);
    t->set_sent_id_short((uint8_t)v, true);
}
void kel_trigger_sent::cb_short_id_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        show_box(short_id, t->get_sent_id_short(), t->get_sent_id_short_mask());
}

void kel_trigger_sent::cb_short_data(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    uint32_t v, m;
    read_box(short_data, 1, &v, &m);
    t->set_sent_data_short_mask(m, false);
    t->set_sent_data_short(v, true);
}
void kel_trigger_sent::cb_short_data_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        show_box(short_data, t->get_sent_data_short(), t->get_sent_data_short_mask());
}

void kel_trigger_sent::cb_short_crc(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    uint32_t v, m;
    read_box(short_crc, 1, &v, &m);
    t->set_sent_crc_short_mask((uint8_t)m, false);
    t->set_sent_crc_short((uint8_t)v, true);
}
void kel_trigger_sent::cb_short_crc_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        show_box(short_crc, t->get_sent_crc_short(), t->get_sent_crc_short_mask());
}

void kel_trigger_sent::cb_long_id(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    uint32_t v, m;
    read_box(long_id, 1, &v, &m);
    t->set_sent_id_long_mask((uint8_t)m, false);
    t->set_sent_id_long((uint8_t)v, true);
}
void kel_trigger_sent::cb_long_id_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        show_box(long_id, t->get_sent_id_long(), t->get_sent_id_long_mask());
}

void kel_trigger_sent::cb_long_data(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    uint32_t v, m;
    read_box(long_data, (long_data_bits + 7) / 8, &v, &m);
    // Bits above the data width stay don't care, as the layout keeps them.
    t->set_sent_data_long_mask(below_bit(m, long_data_bits) | (long_data_bits < 16 ? 0xF000u : 0u), false);
    t->set_sent_data_long(below_bit(v, long_data_bits), true);
}
void kel_trigger_sent::cb_long_data_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        show_box(long_data, below_bit(t->get_sent_data_long(), long_data_bits), t->get_sent_data_long_mask());
}

void kel_trigger_sent::cb_long_crc(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    uint32_t v, m;
    read_box(long_crc, 1, &v, &m);
    t->set_sent_crc_long_mask((uint8_t)m, false);
    t->set_sent_crc_long((uint8_t)v, true);
}
void kel_trigger_sent::cb_long_crc_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        show_box(long_crc, t->get_sent_crc_long(), t->get_sent_crc_long_mask());
}
