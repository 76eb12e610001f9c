#include "ui/10_3_inch/channel/kel_ch_probe_mul.h"

#include "usr_lib/Assistant.h"
#include "ui/10_3_inch/channel/channel_cells.h"
#include "board/api/input_records.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_key_line_edit.h"
#include "toolkit/lvgl.h"

#include <cstdio>

namespace {
constexpr std::int16_t kUnitVPerA = 18, kUnitX = 32;
constexpr int kCustom = 7;

std::vector<std::string> copy_texts(int n, const char* const* items) {
    std::vector<std::string> v;
    for (int i = 0; items && i < n && i < 10; ++i)
        v.emplace_back(items[i] ? items[i] : "");
    return v;
}
} // namespace

kel_ch_probe_mul::kel_ch_probe_mul(kel_obj* parent, const char* title, int v_count, const char* const* v_items,
                                   int i_count, const char* const* i_items, int layout, uint16_t width,
                                   uint8_t channel)
    : kel_drop_btn_title(parent, title, v_count, v_items, layout, width, 0),
      voltage_texts(copy_texts(v_count, v_items)), current_texts(copy_texts(i_count, i_items)), ch_id(channel),
      caption(title ? title : "") {
    custom_edit = new kel_key_line_edit(drop_btn, static_cast<int16_t>(width - 40));
    custom_edit->enable_keyboard_input(keyboard_limits{7, caption.c_str(), 1.0, 20000, 0.001}, input_buf,
                                       static_cast<uint8_t>(sizeof input_buf));
    custom_edit->add_event(get_event_keyboard(), this, &kel_ch_probe_mul::cb_value_input);
    update_view();
    if (YModel* m = channel_model(channel)) {
        m->bind(YCell::Probe, this);
        m->bind(YCell::Unit, this);
    }
    add_event(get_event_update(), this, &kel_ch_probe_mul::cb_update);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ch_probe_mul::cb_value_changed);
}

bool kel_ch_probe_mul::is_current() const {
    YModel* m = channel_model(ch_id);
    return m && m->get_unit() == 1;
}

int kel_ch_probe_mul::find_index(double factor) {
    const double* list = is_current() ? kCurrentProbeFactors : kVoltageProbeFactors;
    for (int i = 0; i < 7; ++i)
        if (static_cast<float>(list[i]) == static_cast<float>(factor))
            return i;
    return kCustom;
}

double kel_ch_probe_mul::value_at(int index) {
    if (index < 0 || index > 6)
        return 1.0;
    return is_current() ? kCurrentProbeFactors[index] : kVoltageProbeFactors[index];
}

void kel_ch_probe_mul::update_view() {
    const bool current = is_current();
    set_items(current ? current_texts : voltage_texts);
    keyboard_limits lim = current ? keyboard_limits{13, caption.c_str(), 1.0, 1000, 0.00005}
                                  : keyboard_limits{11, caption.c_str(), 1.0, 20000, 0.001};
    custom_edit->set_input_limits(lim);
    YModel* m = channel_model(ch_id);
    const double f = ch_id <= 3 && m ? m->get_probe() : 1.0;
    std::printf("probe:%f\r\n", f);
    const int i = find_index(f);
    std::printf("probe_index:%d\r\n", i);
    set_selected(i);
    if (i < kCustom) {
        custom_edit->set_text(get_text(i));
        return;
    }
    // A factor of 0 has no reciprocal: the field stays empty rather than show an infinity.
    char buf[16] = {};
    if (f != 0) {
        Assistant a;
        a.set_value(current ? 1.0 / f : f, current ? kUnitVPerA : kUnitX, MULTIPLE_UNITY);
        a.LogicValueToStr(buf, sizeof buf, 2, 5, true);
    }
    custom_edit->set_text(buf);
    set_text("");
}

void kel_ch_probe_mul::cb_value_changed(kas_event_t*) {
    const int l = get_selected();
    if (l > 6) {
        GestureEvent g;
        g.type = 2;
        custom_edit->send_event(get_event_gesture(), &g);
        set_text("");
        return;
    }
    const double value = value_at(l);
    std::printf("probe_val:%f\r\n", value);
    if (YModel* m = channel_model(ch_id))
        m->set_probe(static_cast<float>(value), true);
}

void kel_ch_probe_mul::cb_value_input(kas_event_t*) {
    double x = custom_edit->get_input_value();
    // 0 would store an infinite ratio for an ampere channel and none for a voltage one.
    if (x == 0)
        return;
    if (is_current())
        x = 1.0 / x;
    if (YModel* m = channel_model(ch_id))
        m->set_probe(static_cast<float>(x), true);
}
