#include "ui/10_3_inch/trigger/kel_trigger_manchester.h"

#include <algorithm>
#include <cstdio>

#include "core/trigger/TriggerControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kas_event.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_controls.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

const uint32_t kManRates[kManRateCount] = {1200,   2400,   4800,    9600,    10410,   19200,   125000,
                                           250000, 500000, 1000000, 2000000, 5000000, 10000000};

namespace {
constexpr int kPageHeight = 400;
constexpr int16_t kEditWidth = 160;

using u8_getter = std::uint8_t (TriggerControl::*)() const;
using u8_setter = bool (TriggerControl::*)(std::uint8_t, bool);
using u32_getter = std::uint32_t (TriggerControl::*)() const;
using u32_setter = bool (TriggerControl::*)(std::uint32_t, bool);

// One pattern field: its value and mask cells.
struct pattern_cells {
    u32_getter value, mask;
    u32_setter set_value, set_mask;
};
constexpr pattern_cells kHeader = {&TriggerControl::get_man_header, &TriggerControl::get_man_header_mask,
                                   &TriggerControl::set_man_header, &TriggerControl::set_man_header_mask};
constexpr pattern_cells kData = {&TriggerControl::get_man_data, &TriggerControl::get_man_data_mask,
                                 &TriggerControl::set_man_data, &TriggerControl::set_man_data_mask};
constexpr pattern_cells kEnder = {&TriggerControl::get_man_ender, &TriggerControl::get_man_ender_mask,
                                  &TriggerControl::set_man_ender, &TriggerControl::set_man_ender_mask};

void le_bytes(std::uint32_t v, uint8_t* out) {
    for (int i = 0; i < 4; i++)
        out[i] = (uint8_t)(v >> (8 * i));
}
std::uint32_t le_value(const uint8_t* b) {
    return (std::uint32_t)b[0] | (std::uint32_t)b[1] << 8 | (std::uint32_t)b[2] << 16 | (std::uint32_t)b[3] << 24;
}

void show_pattern(kel_hex_box_title* field, const pattern_cells& c) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !field)
        return;
    uint8_t v[4], m[4];
    le_bytes((t->*c.value)(), v);
    le_bytes((t->*c.mask)(), m);
    field->set_data(v, m);
}

// Mask quietly, then the value with notification: observers refresh once and see both.
void write_pattern(kel_hex_box_title* field, const pattern_cells& c, const char* what) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const hex_pair p = read_hex(field, 4);
    const std::uint32_t v = le_value(p.value), m = le_value(p.mask);
    (t->*c.set_mask)(m, false);
    (t->*c.set_value)(v, true);
    DEBUG_PRINT("%s value:%x, mask:%x\n", what, (unsigned)v, (unsigned)m);
}

// A field width of n bits (an empty field keeps one bit to type into).
void field_width(kel_hex_box_title* field, int n) {
    if (field)
        field->set_bits((uint8_t)std::clamp(n, 1, 32));
}
} // namespace

kel_trigger_conf_base* make_trigger_manchester(kel_obj* parent) { return new kel_trigger_manchester(parent); }

kel_trigger_manchester::kel_trigger_manchester(kel_obj* parent)
    : kel_trigger_conf_base(parent, "TRIGGER_MANCHESTER") {
    TriggerControl* t = trigger_page_controller(this);
    if (!t)
        return;
    const uint32_t upd = get_event_update(), key = get_event_keyboard();
    auto count = [this](int k, int def, int min, int max) {
        return make_entry_count(this, k, def, min, max, kEditWidth);
    };
    source = new kel_trigger_source(this, item_caption(0), true, false, 160, 0);
    coding = make_entry_buttons(this, 1, 80);
    level = new kel_trigger_level(this, item_caption(2), 0, 0);
    level->set_edit_width(kEditWidth);
    bit_rate = make_rate_list(this, 3, kManRateCount, 1200, 10000000, 500, 160);
    bit_order = make_entry_buttons(this, 4, 80);
    header_bits = count(5, 1, 0, 32);
    start_bits = count(6, 1, 1, 32);
    idle_level = make_entry_buttons(this, 7, 80);
    sync_bits = count(8, 1, 0, 32);
    mid1_bits = count(9, 1, 0, 32);
    mid2_bits = count(10, 1, 0, 32);
    data_words = count(11, 1, 1, 255);
    word_size = count(12, 1, 1, 8);
    mid3_bits = count(13, 1, 0, 32);
    trailer_bits = count(14, 1, 0, 32);
    frame_space = count(15, 1, 0, 32);
    condition = make_entry_list(this, 16, 160);
    header = make_entry_hex(this, 17, 32, 1, kEditWidth);
    data_bits = count(18, 1, 1, 32);
    data = make_entry_hex(this, 19, 32, 1, kEditWidth);
    ender = make_entry_hex(this, 20, 32, 1, kEditWidth);

    // Three columns, rows 20 apart; the trailer value shares the header value's place, since
    // a condition shows at most one of them.
    const int16_t x[3] = {10, column(1), column(3)};
    using row = std::initializer_list<kel_obj*>;
    int16_t y = 10;
    for (row r : {row{source, coding, level}, row{bit_rate, bit_order, header_bits},
                  row{start_bits, idle_level, sync_bits}, row{mid1_bits, mid2_bits, data_words},
                  row{word_size, mid3_bits, trailer_bits}, row{frame_space, condition, header},
                  row{data_bits, data}}) {
        int i = 0;
        for (kel_obj* o : r)
            o->set_pos(x[i++], y);
        y = (int16_t)(lowest_bottom(r) + gap_y);
    }
    ender->set_pos(header->get_x(), header->get_y());

    t->bind_man_mode(coding);
    t->bind_man_bit_order(bit_order);
    t->bind_man_idle_bit(idle_level);
    for (kel_obj* o : {(kel_obj*)coding, (kel_obj*)bit_order, (kel_obj*)idle_level}) {
        o->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_manchester::cb_choice);
        o->add_event(upd, this, &kel_trigger_manchester::cb_choice_refresh);
    }
    t->bind_man_title_field(header_bits);
    t->bind_man_start_bit(start_bits);
    t->bind_man_sync_field(sync_bits);
    t->bind_man_mid_field_one(mid1_bits);
    t->bind_man_mid_field_two(mid2_bits);
    t->bind_man_data_len(data_words);
    t->bind_man_byte_len(word_size);
    t->bind_man_mid_field_three(mid3_bits);
    t->bind_man_ender_field(trailer_bits);
    t->bind_man_frame_space(frame_space);
    t->bind_man_bit(data_bits);
    for (kel_obj* o : {(kel_obj*)header_bits, (kel_obj*)start_bits, (kel_obj*)sync_bits, (kel_obj*)mid1_bits,
                       (kel_obj*)mid2_bits, (kel_obj*)data_words, (kel_obj*)word_size, (kel_obj*)mid3_bits,
                       (kel_obj*)trailer_bits, (kel_obj*)frame_space, (kel_obj*)data_bits}) {
        o->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_manchester::cb_count);
        o->add_event(key, this, &kel_trigger_manchester::cb_count);
        o->add_event(upd, this, &kel_trigger_manchester::cb_count_refresh);
    }
    t->bind_man_condition(condition);
    condition->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_manchester::cb_condition);
    condition->add_event(key, this, &kel_trigger_manchester::cb_condition);
    condition->add_event(upd, this, &kel_trigger_manchester::cb_condition_refresh);
    t->bind_trg_man_baud_rate(bit_rate);
    bit_rate->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_manchester::cb_bit_rate);
    bit_rate->add_event(key, this, &kel_trigger_manchester::cb_bit_rate_key);
    bit_rate->add_event(upd, this, &kel_trigger_manchester::cb_bit_rate_refresh);
    t->bind_man_header(header);
    header->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_manchester::cb_header_changed);
    header->add_event(key, this, &kel_trigger_manchester::cb_header_changed);
    header->add_event(upd, this, &kel_trigger_manchester::cb_header_refresh);
    t->bind_man_data(data);
    data->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_manchester::cb_data_changed);
    data->add_event(key, this, &kel_trigger_manchester::cb_data_changed);
    data->add_event(upd, this, &kel_trigger_manchester::cb_data_refresh);
    t->bind_man_ender(ender);
    ender->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_manchester::cb_ender_changed);
    ender->add_event(key, this, &kel_trigger_manchester::cb_ender_changed);
    ender->add_event(upd, this, &kel_trigger_manchester::cb_ender_refresh);

    update_all();
}

void kel_trigger_manchester::update_condition() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !condition)
        return;
    const int c = t->get_man_condition();
    condition->set_selected(c);
    // header value, data bits, data value, trailer value
    struct shown {
        bool header, data_bits, data, ender;
    };
    static constexpr shown kShown[5] = {{false, false, false, false},
                                        {true, false, false, false},
                                        {false, true, true, false},
                                        {false, false, false, true},
                                        {false, false, false, false}};
    // Conditions no remote keyword names keep the fields of the one before.
    if (c >= 0 && c < 5) {
        header->set_hidden(!kShown[c].header);
        data_bits->set_hidden(!kShown[c].data_bits);
        data->set_hidden(!kShown[c].data);
        ender->set_hidden(!kShown[c].ender);
    }
    set_height(kPageHeight);
}

void kel_trigger_manchester::update_baud_rate() {
    if (TriggerControl* t = get_trigger_controller(); t && bit_rate)
        show_rate(bit_rate, kManRates, kManRateCount, t->get_trg_man_baud_rate());
}

void kel_trigger_manchester::update_header() { show_pattern(header, kHeader); }
void kel_trigger_manchester::update_data() { show_pattern(data, kData); }
void kel_trigger_manchester::update_ender() { show_pattern(ender, kEnder); }

void kel_trigger_manchester::update_all() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !coding)
        return;
    coding->set_selected(t->get_man_mode());
    update_baud_rate();
    bit_order->set_selected(t->get_man_bit_order());
    idle_level->set_selected(t->get_man_idle_bit());
    refresh_counts();
    update_condition();
    update_header();
    update_data();
    update_ender();
}

// The counts, and the pattern widths that follow the header, trailer and data bits.
void kel_trigger_manchester::refresh_counts() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !start_bits)
        return;
    const std::pair<kel_knob_box_num*, u8_getter> counts[] = {
        {start_bits, &TriggerControl::get_man_start_bit},       {sync_bits, &TriggerControl::get_man_sync_field},
        {mid1_bits, &TriggerControl::get_man_mid_field_one},    {header_bits, &TriggerControl::get_man_title_field},
        {mid2_bits, &TriggerControl::get_man_mid_field_two},    {data_words, &TriggerControl::get_man_data_len},
        {word_size, &TriggerControl::get_man_byte_len},         {mid3_bits, &TriggerControl::get_man_mid_field_three},
        {trailer_bits, &TriggerControl::get_man_ender_field},   {frame_space, &TriggerControl::get_man_frame_space},
        {data_bits, &TriggerControl::get_man_bit}};
    for (const auto& [box, get] : counts)
        box->set_value((t->*get)());
    field_width(header, t->get_man_title_field());
    field_width(ender, t->get_man_ender_field());
    field_width(data, t->get_man_bit());
}

void kel_trigger_manchester::cb_choice(kas_event_t* e) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !e)
        return;
    lv_obj_t* target = kas_event_get_current_target(e);
    write_choice_at<kel_one_check_box>(t, target, {
        {coding, &TriggerControl::set_man_mode},
        {bit_order, &TriggerControl::set_man_bit_order},
        {idle_level, &TriggerControl::set_man_idle_bit}});
}

void kel_trigger_manchester::cb_choice_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller()) {
        coding->set_selected(t->get_man_mode());
        bit_order->set_selected(t->get_man_bit_order());
        idle_level->set_selected(t->get_man_idle_bit());
    }
}

void kel_trigger_manchester::cb_count(kas_event_t* e) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !e)
        return;
    lv_obj_t* target = kas_event_get_current_target(e);
    if (target == data_bits->obj)
        field_width(data, data_bits->get_value());
    const std::pair<kel_knob_box_num*, u8_setter> counts[] = {
        {header_bits, &TriggerControl::set_man_title_field}, {start_bits, &TriggerControl::set_man_start_bit},
        {sync_bits, &TriggerControl::set_man_sync_field},    {mid1_bits, &TriggerControl::set_man_mid_field_one},
        {mid2_bits, &TriggerControl::set_man_mid_field_two}, {data_words, &TriggerControl::set_man_data_len},
        {word_size, &TriggerControl::set_man_byte_len},      {mid3_bits, &TriggerControl::set_man_mid_field_three},
        {trailer_bits, &TriggerControl::set_man_ender_field}, {frame_space, &TriggerControl::set_man_frame_space},
        {data_bits, &TriggerControl::set_man_bit}};
    for (const auto& [box, set] : counts)
        if (box->obj == target)
            (t->*set)((uint8_t)std::clamp(box->get_value(), 0, 255), true);
}

void kel_trigger_manchester::cb_count_refresh(kas_event_t*) { refresh_counts(); }

void kel_trigger_manchester::cb_condition(kas_event_t*) {
    write_choice(condition, &TriggerControl::set_man_condition);
    update_condition();
}

void kel_trigger_manchester::cb_condition_refresh(kas_event_t*) { update_condition(); }

void kel_trigger_manchester::cb_bit_rate(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int i = bit_rate->get_selected();
    if (i == kManRateCount)
        t->set_trg_man_baud_rate(t->get_trg_man_baud_rate(), true); // the keyboard brings the new rate
    else if (i >= 0 && i < kManRateCount)
        t->set_trg_man_baud_rate(kManRates[i], true);
    // An entry past the custom one (a longer text list) stands for no rate: nothing written.
}

void kel_trigger_manchester::cb_bit_rate_key(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && bit_rate->get_selected() == kManRateCount)
        t->set_trg_man_baud_rate((uint32_t)bit_rate->get_custom_value(), true);
}

void kel_trigger_manchester::cb_bit_rate_refresh(kas_event_t*) { update_baud_rate(); }

void kel_trigger_manchester::cb_header_changed(kas_event_t*) { write_pattern(header, kHeader, "header"); }
void kel_trigger_manchester::cb_data_changed(kas_event_t*) {
    write_pattern(data, kData, "data");
    if (TriggerControl* t = get_trigger_controller())
        DEBUG_PRINT("data value:%x, mask:%x\n", (unsigned)t->get_man_data(), (unsigned)t->get_man_data_mask());
}
void kel_trigger_manchester::cb_ender_changed(kas_event_t*) { write_pattern(ender, kEnder, "ender"); }
void kel_trigger_manchester::cb_header_refresh(kas_event_t*) { update_header(); }
void kel_trigger_manchester::cb_data_refresh(kas_event_t*) { update_data(); }
void kel_trigger_manchester::cb_ender_refresh(kas_event_t*) { update_ender(); }
