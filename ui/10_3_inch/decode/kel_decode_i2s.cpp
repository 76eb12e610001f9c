#include "ui/10_3_inch/decode/kel_decode_i2s.h"

#include "plugins/decode/DecodeControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int16_t kCol1 = 266, kCol2 = 533;
constexpr int kFormatTdm = 3;
constexpr std::uint8_t kLastAnalogSource = 3;
constexpr std::uint32_t kScrollbarPart = 0x10000;
} // namespace

kel_decode_i2s::kel_decode_i2s(kel_obj* parent) : kel_decode_page(parent, "DECODE_I2S") {
    if (!controller_ready())
        return;
    bus = static_cast<std::uint8_t>(edited_bus());
    const std::vector<const char*> o = item_options(0);
    format = new kel_drop_btn_title(this, item_caption(0), static_cast<int>(o.size()), o.data(), 0, 145, 0);
    format->set_pos(10, 0);
    bit_order = make_choice(1, 80, kCol1, format->get_y());
    source0 = make_source(2, 145, true, 0, 10, below(format, 10));
    edge = make_choice(3, 80, kCol1, source0->get_y());
    level0 = make_level(4, 0, 0, 120, kCol2, source0->get_y());
    source1 = make_source(5, 145, true, 1, 10, below(source0, 10));
    data_polarity = make_choice(6, 80, kCol1, source1->get_y());
    level1 = make_level(7, 1, 0, 120, kCol2, source1->get_y());
    // The word-select line (formats 0..2) and the frame-sync line (TDM) share a row.
    const int16_t row3 = below(source1, 10);
    source2 = make_source(8, 145, true, 2, 10, row3);
    ws_polarity = make_choice(9, 80, kCol1, row3);
    level2 = make_level(10, 2, 0, 120, kCol2, row3);
    source3 = make_source(11, 145, true, 3, 10, row3);
    sync_polarity = make_choice(12, 80, kCol1, row3);
    level3 = make_level(13, 3, 0, 120, kCol2, row3);
    bit_len = make_number(14, 4, 32, 4, 120, kCol2, format->get_y());
    data_bits = make_number(15, 4, 32, 4, 120, kCol2, format->get_y());
    clk_bits = make_number(16, 4, 32, 4, 160, kCol1, below(source3, 10));
    ch_per_frame = make_number(17, 2, 64, 2, 120, kCol2, below(level2, 10));
    bit_delay = make_number(18, 0, 31, 0, 145, 10, below(source3, 10));

    ctl->bind_i2s_format(bus, format);
    ctl->bind_i2s_bit_order(bus, bit_order);
    ctl->bind_i2s_edge(bus, edge);
    ctl->bind_i2s_data_polarity(bus, data_polarity);
    ctl->bind_i2s_ws_polarity(bus, ws_polarity);
    ctl->bind_i2s_sync_polarity(bus, sync_polarity);
    ctl->bind_i2s_bit_len(bus, bit_len);
    ctl->bind_i2s_data_bit_per_ch(bus, data_bits);
    ctl->bind_i2s_clk_bit_per_ch(bus, clk_bits);
    ctl->bind_i2s_ch_num_per_frame(bus, ch_per_frame);
    ctl->bind_i2s_bit_delay(bus, bit_delay);
    // A source change of the word-select line decides whether its threshold shows.
    ctl->bind_decode_src(bus, this);
    add_event(get_event_update(), this, &kel_decode_i2s::cb_refresh);
    for (kel_obj* w : {static_cast<kel_obj*>(format), static_cast<kel_obj*>(bit_order), static_cast<kel_obj*>(edge),
                       static_cast<kel_obj*>(data_polarity), static_cast<kel_obj*>(ws_polarity),
                       static_cast<kel_obj*>(sync_polarity), static_cast<kel_obj*>(bit_len),
                       static_cast<kel_obj*>(data_bits), static_cast<kel_obj*>(clk_bits),
                       static_cast<kel_obj*>(ch_per_frame), static_cast<kel_obj*>(bit_delay)})
        w->add_event(get_event_update(), this, &kel_decode_i2s::cb_refresh);
    format->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_i2s::cb_format);
    for (kel_one_check_box* b : {bit_order, edge, data_polarity, ws_polarity, sync_polarity})
        b->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_i2s::cb_choice);
    const struct {
        kel_knob_box_num* box;
        void (kel_decode_i2s::*handler)(kas_event_t*);
    } numbers[] = {{bit_len, &kel_decode_i2s::cb_bit_len},
                   {data_bits, &kel_decode_i2s::cb_data_bits},
                   {clk_bits, &kel_decode_i2s::cb_clk_bits},
                   {ch_per_frame, &kel_decode_i2s::cb_ch_per_frame},
                   {bit_delay, &kel_decode_i2s::cb_bit_delay}};
    for (const auto& n : numbers) {
        n.box->add_event(LV_EVENT_VALUE_CHANGED, this, n.handler);
        n.box->add_event(get_event_keyboard(), this, n.handler);
    }
    refresh();

    lv_obj_set_width(obj, lv_obj_get_width(lv_obj_get_parent(obj)));
    add_flag(LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_width(obj, 3, kScrollbarPart);
    lv_obj_set_style_radius(obj, 1, kScrollbarPart);
    lv_obj_set_style_pad_right(obj, 5, kScrollbarPart);
    lv_obj_set_style_bg_opa(obj, 255, kScrollbarPart);
    lv_obj_set_style_bg_color(obj, lv_color_hex(0x9D9D9D), kScrollbarPart);
    bind_scroll();
}

void kel_decode_i2s::refresh() {
    if (!ctl || !format)
        return;
    format->set_selected(ctl->get_i2s_format(bus));
    update_visibility();
    bit_order->set_selected(ctl->get_i2s_bit_order(bus));
    edge->set_selected(ctl->get_i2s_edge(bus));
    data_polarity->set_selected(ctl->get_i2s_data_polarity(bus));
    ws_polarity->set_selected(ctl->get_i2s_ws_polarity(bus));
    sync_polarity->set_selected(ctl->get_i2s_sync_polarity(bus));
    bit_len->set_value(ctl->get_i2s_bit_len(bus));
    data_bits->set_value(ctl->get_i2s_data_bit_per_ch(bus));
    clk_bits->set_value(ctl->get_i2s_clk_bit_per_ch(bus));
    ch_per_frame->set_value(ctl->get_i2s_ch_num_per_frame(bus));
    bit_delay->set_value(ctl->get_i2s_bit_delay(bus));
}

// Formats 0..2 have a word-select line and one word length; TDM has a frame-sync line and its
// frame lengths. A threshold fed by a digital channel stays hidden, as its box does itself.
void kel_decode_i2s::update_visibility() {
    const int f = ctl->get_i2s_format(bus);
    if (f < 0 || f > kFormatTdm)
        return;
    const bool tdm = f == kFormatTdm;
    for (kel_obj* w : {static_cast<kel_obj*>(source2), static_cast<kel_obj*>(ws_polarity),
                       static_cast<kel_obj*>(bit_len)})
        w->set_hidden(tdm);
    for (kel_obj* w : {static_cast<kel_obj*>(source3), static_cast<kel_obj*>(sync_polarity),
                       static_cast<kel_obj*>(data_bits), static_cast<kel_obj*>(clk_bits),
                       static_cast<kel_obj*>(ch_per_frame), static_cast<kel_obj*>(bit_delay)})
        w->set_hidden(!tdm);
    level2->set_hidden(tdm || ctl->get_decode_src(bus, 2) > kLastAnalogSource);
    level3->set_hidden(!tdm || ctl->get_decode_src(bus, 3) > kLastAnalogSource);
}

void kel_decode_i2s::cb_format(kas_event_t*) {
    ctl->set_i2s_format(bus, static_cast<std::uint8_t>(format->get_selected()), true);
    update_visibility();
}

void kel_decode_i2s::cb_choice(kas_event_t* e) {
    const lv_obj_t* t = lv_event_get_current_target(e);
    auto sel = [](kel_one_check_box* b) { return static_cast<std::uint8_t>(b->get_selected()); };
    if (t == bit_order->obj)
        ctl->set_i2s_bit_order(bus, sel(bit_order), true);
    else if (t == edge->obj)
        ctl->set_i2s_edge(bus, sel(edge), true);
    else if (t == data_polarity->obj)
        ctl->set_i2s_data_polarity(bus, sel(data_polarity), true);
    else if (t == ws_polarity->obj)
        ctl->set_i2s_ws_polarity(bus, sel(ws_polarity), true);
    else if (t == sync_polarity->obj)
        ctl->set_i2s_sync_polarity(bus, sel(sync_polarity), true);
}

void kel_decode_i2s::cb_bit_len(kas_event_t*) {
    ctl->set_i2s_bit_len(bus, static_cast<std::uint8_t>(bit_len->get_value()), true);
    update_visibility();
}

// A channel's data bits never exceed its clock bits.
void kel_decode_i2s::cb_data_bits(kas_event_t*) {
    const int v = std::min(data_bits->get_value(), static_cast<int>(ctl->get_i2s_clk_bit_per_ch(bus)));
    ctl->set_i2s_data_bit_per_ch(bus, static_cast<std::uint8_t>(v), true);
    update_visibility();
}

// Fewer clock bits pull the data bits and the bit delay down with them.
void kel_decode_i2s::cb_clk_bits(kas_event_t*) {
    const int c = clk_bits->get_value();
    ctl->set_i2s_clk_bit_per_ch(bus, static_cast<std::uint8_t>(c), true);
    if (c < ctl->get_i2s_data_bit_per_ch(bus))
        ctl->set_i2s_data_bit_per_ch(bus, static_cast<std::uint8_t>(c), true);
    if (c < ctl->get_i2s_bit_delay(bus))
        ctl->set_i2s_bit_delay(bus, static_cast<std::uint8_t>(c), true);
}

void kel_decode_i2s::cb_ch_per_frame(kas_event_t*) {
    ctl->set_i2s_ch_num_per_frame(bus, static_cast<std::uint8_t>(ch_per_frame->get_value()), true);
}

// The delay stays below the clock bits of a channel.
void kel_decode_i2s::cb_bit_delay(kas_event_t*) {
    const int c = ctl->get_i2s_clk_bit_per_ch(bus);
    const int v = bit_delay->get_value();
    ctl->set_i2s_bit_delay(bus, static_cast<std::uint8_t>(v < c ? v : c - 1), true);
}
