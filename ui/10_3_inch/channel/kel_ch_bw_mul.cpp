#include "ui/10_3_inch/channel/kel_ch_bw_mul.h"

#include "ui/10_3_inch/channel/channel_cells.h"
#include "board/api/input_records.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_spinbox.h"
#include "toolkit/lvgl.h"
#include "core/vertical/YLinks.h"

#include <cstdio>

namespace {
// The product's bandwidth, as the vertical controller clamps custom values to it.
double product_bandwidth_hz() { return y_links().bandwidth_hz(); }
} // namespace

kel_ch_bw_mul::kel_ch_bw_mul(kel_obj* parent, const char* title, int count, const char* const* items, int layout,
                             uint16_t width, uint8_t channel)
    : kel_drop_btn_title(parent, title, count, items, layout, width, 0), ch_id(channel), caption(title ? title : "") {
    const double b = product_bandwidth_hz();
    custom_edit = new kel_spinbox(drop_btn, static_cast<int16_t>(width - 36), "Hz");
    custom_edit->set_value(50, 0);
    custom_edit->enable_keyboard_input(keyboard_limits{1, caption.c_str(), 1e8, b, 50}, input_buf,
                                       static_cast<uint8_t>(sizeof input_buf));
    custom_edit->set_range(50, b);
    custom_edit->add_event(get_event_keyboard(), this, &kel_ch_bw_mul::cb_value_input);
    custom_edit->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_bw_mul::cb_value_sp_changed);
    update();
    if (YModel* m = channel_model(channel)) {
        m->bind_scale(this);
        m->bind(YCell::Bandwidth, this);
        m->bind(YCell::CustomBw, this);
    }
    add_event(get_event_update(), this, &kel_ch_bw_mul::cb_update);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_bw_mul::cb_value_changed);
}

void kel_ch_bw_mul::update() {
    YModel* m = channel_model(ch_id);
    const int bw = m ? m->get_bandwidth() : 0;
    set_selected(bw);
    if (bw == 2) {
        const double hz = m->has_cell(YCell::CustomBw) ? m->get_custom_bw() : 50;
        custom_edit->set_value(hz, 0);
        custom_edit->set_hidden(false);
        // The value field lies over the choice and stands in for it, as the probe factor's
        // custom entry does: no item text of the choice under it.
        set_text("");
    } else {
        custom_edit->set_hidden(true);
    }
    std::printf("kel_ch_bw_mul::update\r\n");
}

void kel_ch_bw_mul::cb_value_changed(kas_event_t*) {
    YControl* y = get_y_controller();
    if (!y)
        return;
    const int a = get_selected();
    y->set_bandwidth_limit(ch_id, a, true);
    if (a >= 2) {
        GestureEvent g;
        g.type = 2;
        custom_edit->send_event(get_event_gesture(), &g);
        y->set_custom_bandwidth(ch_id, static_cast<std::uint32_t>(custom_edit->get_base_value()), true);
    }
    // The list showed the chosen item's text; a choice the cell already held brings no update.
    update();
}

void kel_ch_bw_mul::cb_value_input(kas_event_t*) {
    const double v = custom_edit->get_input_value();
    std::printf(" custom_edit->get_key_value()=%f\r\n", v);
    if (YControl* y = get_y_controller())
        y->set_custom_bandwidth(ch_id, static_cast<std::uint32_t>(v < 0 ? 0 : v > 4e9 ? 4e9 : v), true);
}

void kel_ch_bw_mul::cb_value_sp_changed(kas_event_t*) {
    if (YControl* y = get_y_controller())
        y->set_custom_bandwidth(ch_id, static_cast<std::uint32_t>(custom_edit->get_base_value()), true);
}
