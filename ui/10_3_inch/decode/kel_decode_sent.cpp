#include "ui/10_3_inch/decode/kel_decode_sent.h"

#include "usr_lib/Assistant.h"
#include "plugins/decode/DecodeControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_knob_box_unit.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "toolkit/lvgl.h"

#include <cstdio>

namespace {
constexpr std::uint16_t kUnitPercent = 10;
}

kel_decode_sent::kel_decode_sent(kel_obj* parent) : kel_decode_page(parent, "DECODE_SENT") {
    if (!controller_ready())
        return;
    bus = static_cast<std::uint8_t>(edited_bus());
    source = make_source(0, 160, true, 0, 10, 10);
    level = make_level(1, 0, 0, 160, 280, source->get_y());
    select = make_choice(2, 80, 560, source->get_y());
    // The tick is held in nanoseconds and shown in seconds.
    tick = new kel_spinbox_time(this, item_caption(3), 160, 3, -3, -9, 1.0);
    tick->set_time_range(300000, 500);
    tick->set_pos(10, below(source, 20));
    keyboard_limits t{3, item_caption(5), 0, 30, 3};
    tolerance = new kel_knob_box_unit(this, item_caption(5), &t, kUnitPercent, MULTIPLE_UNITY, 0);
    tolerance->set_edit_width(160);
    tolerance->set_pos(280, below(source, 20));
    nibbles = make_number(6, 1, 6, 1, 160, 10, below(tick, 20));
    const std::vector<const char*> o = item_options(7);
    stop_mode = new kel_drop_btn_title(this, item_caption(7), static_cast<int>(o.size()), o.data(), 0, 160, 0);
    stop_mode->set_pos(280, below(tick, 20));
    frame_type = make_choice(8, 80, 560, below(source, 20));

    ctl->bind_sent_trg_select(bus, select);
    ctl->bind_sent_clk_period(bus, tick);
    ctl->bind_sent_allowance(bus, tolerance);
    ctl->bind_sent_half_byte_cnt(bus, nibbles);
    ctl->bind_sent_stop_mode(bus, stop_mode);
    ctl->bind_sent_frame_type(bus, frame_type);
    for (kel_obj* w : {static_cast<kel_obj*>(select), static_cast<kel_obj*>(tick), static_cast<kel_obj*>(tolerance),
                       static_cast<kel_obj*>(nibbles), static_cast<kel_obj*>(stop_mode),
                       static_cast<kel_obj*>(frame_type)})
        w->add_event(get_event_update(), this, &kel_decode_sent::cb_refresh);
    select->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_sent::cb_select);
    tick->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_sent::cb_tick);
    tick->add_event(get_event_keyboard(), this, &kel_decode_sent::cb_tick);
    tolerance->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_sent::cb_tolerance);
    tolerance->add_event(get_event_keyboard(), this, &kel_decode_sent::cb_tolerance);
    nibbles->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_sent::cb_nibbles);
    nibbles->add_event(get_event_keyboard(), this, &kel_decode_sent::cb_nibbles);
    stop_mode->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_sent::cb_stop_mode);
    frame_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_sent::cb_frame_type);
    refresh();
}

void kel_decode_sent::refresh() {
    if (!ctl || !select)
        return;
    const std::uint8_t s = ctl->get_sent_trg_select(bus);
    select->set_selected(s);
    frame_type->set_hidden(s != 0);
    tick->set_time_width(ctl->get_sent_clk_period(bus));
    tolerance->set_value(ctl->get_sent_allowance(bus));
    nibbles->set_value(static_cast<int>(ctl->get_sent_half_byte_cnt(bus)));
    stop_mode->set_selected(ctl->get_sent_stop_mode(bus));
    frame_type->set_selected(ctl->get_sent_frame_type(bus));
}

void kel_decode_sent::cb_select(kas_event_t*) {
    ctl->set_sent_trg_select(bus, static_cast<std::uint8_t>(select->get_selected()), true);
}

void kel_decode_sent::cb_tick(kas_event_t*) {
    ctl->set_sent_clk_period(bus, static_cast<std::uint32_t>(tick->get_time_width()), true);
}

// The cell holds the tolerance to 3..30 %; the box shows what it kept.
void kel_decode_sent::cb_tolerance(kas_event_t*) {
    const double v = tolerance->get_value();
    ctl->set_sent_allowance(bus, static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v), true);
    tolerance->set_value(ctl->get_sent_allowance(bus));
}

void kel_decode_sent::cb_nibbles(kas_event_t*) {
    ctl->set_sent_half_byte_cnt(bus, static_cast<std::uint32_t>(nibbles->get_value() < 0 ? 0 : nibbles->get_value()), true);
    nibbles->set_value(static_cast<int>(ctl->get_sent_half_byte_cnt(bus)));
}

void kel_decode_sent::cb_stop_mode(kas_event_t*) {
    ctl->set_sent_stop_mode(bus, static_cast<std::uint8_t>(stop_mode->get_selected()), true);
}

void kel_decode_sent::cb_frame_type(kas_event_t*) {
    ctl->set_sent_frame_type(bus, static_cast<std::uint8_t>(frame_type->get_selected()), true);
}
