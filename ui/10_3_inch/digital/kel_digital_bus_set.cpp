#include "ui/10_3_inch/digital/kel_digital_bus_set.h"

#include "usr_lib/Assistant.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/LogicAnalyzerModel.h"
#include "ui/10_3_inch/digital/digital_set_rules.h"
#include "core/hardware/hw_interface.h"
#include "widgets/keyboard_limits.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/digital/kel_digital_pages.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box_unit.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_matrix_btns.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {
constexpr int LA = 0;
constexpr int kNoClock = 18;
constexpr std::uint16_t kUnitSecond = 1;
constexpr std::uint16_t kMultipleNano = 1;
constexpr double kJitterMaxNs = 50000;
// The FPGA's bus display source after a bus is switched on or off.
constexpr int kBusDataFloatSel = 3;
constexpr int16_t kSelectorButtonWidth = 100;

Logic_Analyzer_Control& la() { return *get_logic_analyzer_control(); }

const keyboard_limits* jitter_limits(const char* title) {
    static keyboard_limits l;
    l.type = 1;
    l.title = title;
    l.max_value = kJitterMaxNs * 1e-9;
    l.min_value = 0;
    return &l;
}
} // namespace

kel_digital_bus_set::kel_digital_bus_set(kel_obj* parent) : kel_page(parent, "DIGITAL_BUS_SET") {
    style_scrolling_page(this, parent);
    LogicAnalyzerModel& m = la().model();

    std::vector<const char*> o = page_row_options(this, 0);
    bus_selector = new kel_one_check_box(this, page_row_caption(this, 0), (int)o.size(), o.data(), 1, 0);
    // The selector's width sets the right column (60 beyond it): wide enough that the four
    // member buttons a row and the fast-select list stay left of that column.
    bus_selector->set_btn_width(kSelectorButtonWidth);
    bus_selector->set_pos(20, 20);
    bus_selector->update_layout();
    m.cells().cur_bus->bind(bus_selector);
    bus_selector->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_bus_set::cb_bus);
    bus_selector->add_event(get_event_update(), this, &kel_digital_bus_set::cb_update);

    bus_switch = new kel_switch(this, page_row_caption(this, 1), 1);
    bus_switch->set_pos(digital_right_of(bus_selector, 60), bus_selector->get_y());
    bus_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_bus_set::cb_bus_switch);

    o = page_row_options(this, 2);
    fast_select = new kel_drop_btn_title(this, page_row_caption(this, 2), (int)o.size(), o.data(), 0, 140, 0);
    fast_select->set_pos(bus_selector->get_x(), digital_bottom_of(bus_selector, 20));
    fast_select->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_bus_set::cb_fast_select);

    o = page_row_options(this, 3);
    bit_order = new kel_one_check_box(this, page_row_caption(this, 3), (int)o.size(), o.data(), 1, 0);
    bit_order->set_pos(bus_switch->get_x(), fast_select->get_y());
    bit_order->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_bus_set::cb_bit_order);

    auto* members_caption = new kel_label(this, 18, page_row_caption(this, 4));
    members_caption->set_pos(fast_select->get_x(), digital_bottom_of(fast_select, 20));
    std::vector<const char*> captions = digital_matrix_captions(page_row_options(this, 4), DIGITAL_BUS_ROWS, 4);
    members = new kel_matrix_btns(this, captions.data(), (uint8_t)captions.size(), 2, 2, true);
    members->set_pos(members_caption->get_x(), digital_bottom_of(members_caption, 10));
    members->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_bus_set::cb_member);

    o = page_row_options(this, 5);
    clock = new kel_drop_btn_title(this, page_row_caption(this, 5), (int)o.size(), o.data(), 0, 140, 0);
    clock->set_pos(bit_order->get_x(), digital_bottom_of(bit_order, 20));
    clock->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_bus_set::cb_clock);
    o = page_row_options(this, 6);
    clock_edge = new kel_drop_btn_title(this, page_row_caption(this, 6), (int)o.size(), o.data(), 0, 140, 0);
    clock_edge->set_pos(clock->get_x(), digital_bottom_of(clock, 20));
    clock_edge->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_bus_set::cb_clock_edge);
    o = page_row_options(this, 7);
    data_format = new kel_drop_btn_title(this, page_row_caption(this, 7), (int)o.size(), o.data(), 0, 140, 0);
    data_format->set_pos(clock_edge->get_x(), digital_bottom_of(clock_edge, 20));
    data_format->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_bus_set::cb_data_format);

    jitter_switch = new kel_switch(this, page_row_caption(this, 8), 1);
    jitter_switch->set_pos(members->get_x(), digital_bottom_of(members, 20));
    jitter_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_bus_set::cb_jitter_switch);
    jitter_time = new kel_knob_box_unit(this, page_row_caption(this, 9), jitter_limits(page_row_caption(this, 9)),
                                        kUnitSecond, kMultipleNano, 1);
    jitter_time->set_pos(clock_edge->get_x(), jitter_switch->get_y());
    jitter_time->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_bus_set::cb_jitter_time);
    jitter_time->add_event(get_event_keyboard(), this, &kel_digital_bus_set::cb_jitter_time);

    for (int b = 0; b < 2; ++b) {
        LogicAnalyzerModel::BusCells& c = m.bus(b);
        c.bus_active->bind(bus_switch);
        c.bus_bit_order->bind(bit_order);
        c.bus_clk_channel->bind(clock);
        c.bus_clk_edge->bind(clock_edge);
        c.bus_data_format->bind(data_format);
        c.bus_jitter_suppression->bind(jitter_switch);
        c.bus_jitter_time->bind(jitter_time);
    }
    for (int ch = 0; ch < DIGITAL_BUS_ROWS; ++ch)
        m.channel(ch).channel_bus_id->bind(members);
    for (kel_obj* w : std::initializer_list<kel_obj*>{bus_switch, bit_order, clock, clock_edge, data_format,
                                                      jitter_switch, jitter_time, members})
        w->add_event(get_event_update(), this, &kel_digital_bus_set::cb_update);
    refresh_page();
}

kel_digital_bus_set::~kel_digital_bus_set() = default;

int kel_digital_bus_set::bus() const {
    const int b = bus_selector->get_selected();
    return b == 1 ? 1 : 0;
}

void kel_digital_bus_set::update_jitter_controls() {
    const bool usable = bus_jitter_usable(la().get_bus_clk_channel(LA, bus()));
    jitter_switch->set_disabled(!usable);
    jitter_time->set_disabled(!usable || la().get_bus_jitter_suppression(LA, bus()) != 1);
}

void kel_digital_bus_set::refresh_page() {
    Logic_Analyzer_Control& c = la();
    bus_selector->set_selected(c.get_cur_bus(LA));
    const int b = bus();
    for (int k = 0; k < DIGITAL_BUS_ROWS; ++k)
        members->set_btn_checked((uint8_t)k, (c.get_channel_bus_id(LA, digital_button_channel(k)) >> b) & 1);
    bus_switch->set_checked(c.get_bus_active(LA, b) != 0);
    jitter_time->set_value(c.get_bus_jitter_time(LA, b) * 1e-9);
    data_format->set_selected(c.get_bus_data_format(LA, b));
    clock_edge->set_selected(c.get_bus_clk_edge(LA, b));
    clock->set_selected(c.get_bus_clk_channel(LA, b));
    jitter_switch->set_checked(c.get_bus_jitter_suppression(LA, b) == 1);
    bit_order->set_selected(c.get_bus_bit_order(LA, b));
    fast_select->set_selected(c.get_bus_bit_fast_sel(LA, b));
    update_jitter_controls();
    update_bus_bitwidth(c, b);
}

void kel_digital_bus_set::cb_bus(kas_event_t*) {
    la().set_cur_bus(LA, (std::uint8_t)bus_selector->get_selected(), true);
    refresh_page();
}

void kel_digital_bus_set::cb_bus_switch(kas_event_t*) {
    la().set_bus_active(LA, bus(), bus_switch->is_checked() ? 1 : 0, true);
    if (hw_interface* hw = get_hw_interface())
        hw->set_data_float_sel(0, kBusDataFloatSel);
}

void kel_digital_bus_set::cb_fast_select(kas_event_t*) {
    const int t = fast_select->get_selected();
    std::printf("\n fast_check====%d,bus_ID===%d\n", t, bus());
    la().set_bus_bit_fast_sel(LA, bus(), (std::uint8_t)t, true);
    apply_bus_fast_select(la(), bus(), t);
    refresh_page();
}

void kel_digital_bus_set::cb_bit_order(kas_event_t*) {
    la().set_bus_bit_order(LA, bus(), (std::uint8_t)bit_order->get_selected(), true);
}

void kel_digital_bus_set::cb_member(kas_event_t*) {
    const int k = members->get_selected();
    if (k < 0 || k >= DIGITAL_BUS_ROWS)
        return;
    set_bus_member(la(), bus(), digital_button_channel(k), members->is_btn_checked((uint8_t)k) != 0);
}

void kel_digital_bus_set::cb_clock(kas_event_t*) {
    const int item = clock->get_selected();
    la().set_bus_clk_channel(LA, bus(), (std::uint8_t)item, true);
    jitter_switch->set_disabled(item < kNoClock);
    jitter_time->set_disabled(item < kNoClock || la().get_bus_jitter_suppression(LA, bus()) != 1);
}

void kel_digital_bus_set::cb_clock_edge(kas_event_t*) {
    la().set_bus_clk_edge(LA, bus(), (std::uint8_t)clock_edge->get_selected(), true);
}

void kel_digital_bus_set::cb_data_format(kas_event_t*) {
    la().set_bus_data_format(LA, bus(), (std::uint8_t)data_format->get_selected(), true);
}

void kel_digital_bus_set::cb_jitter_switch(kas_event_t*) {
    const bool on = jitter_switch->is_checked();
    la().set_bus_jitter_suppression(LA, bus(), on ? 1 : 0, true);
    jitter_time->set_disabled(!on);
}

void kel_digital_bus_set::cb_jitter_time(kas_event_t*) {
    const double ns = std::lround(jitter_time->get_value() * 1e9);
    la().set_bus_jitter_time(LA, bus(), (std::uint16_t)(ns < 0 ? 0 : ns > kJitterMaxNs ? kJitterMaxNs : ns), true);
}
