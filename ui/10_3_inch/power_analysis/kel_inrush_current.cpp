#include "ui/10_3_inch/power_analysis/kel_inrush_current.h"

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_input_src.h"
#include "ui/10_3_inch/power_analysis/kel_power_quality.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kInrushType = 2;
constexpr int16_t kButtonWidth = 120, kEditWidth = 140;
constexpr std::uint8_t kVppKind = 7, kAmpKind = 18;
constexpr int kVoltageKeyboard = 2, kCurrentKeyboard = 16;
constexpr std::uint16_t kVppUnit = 28;
constexpr const char* kLinePic = "/run/media/mmcblk0p7/oscillograph/picture_suc/trigger/decorate_line.png";

kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }
} // namespace

kel_inrush_current::kel_inrush_current(kel_obj* parent) : kel_page(parent, "INRUSH_CURRENT_CONFIG") {
    const int16_t w = parent ? parent->get_width() : 0;
    set_width(w);
    const int16_t half = static_cast<int16_t>(w / 2);
    kel_power_analysis_control& c = control();
    const uint32_t upd = get_event_update();

    sources = new kel_power_analysis_input_src(this, true, true, false, false);
    sources->set_pos(0, 0);

    line = new kel_img(this, kLinePic);
    line->set_pos(10, static_cast<int16_t>(sources->get_y2() + 20));
    line->stretch_width(w - 20);

    voltage = new kel_spinbox_copy_title(this, page_row_caption(this, 0), kEditWidth, 6, 3, -1, kVppKind, 0);
    keyboard_limits vl;
    vl.type = kVoltageKeyboard;
    vl.title = page_row_caption(this, 0);
    vl.def_value = 5;
    vl.max_value = 1000;
    vl.min_value = 1;
    voltage->enable_keyboard_input(vl, voltage_buf, sizeof voltage_buf);
    voltage->set_unit(kVppUnit);
    voltage->set_pos(20, static_cast<int16_t>(line->get_y2() + 20));
    voltage->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_inrush_current::on_voltage_changed);
    voltage->add_event(get_event_keyboard(), this, &kel_inrush_current::on_voltage_typed);
    voltage->add_event(upd, this, &kel_inrush_current::on_update);
    c.bind_cell("inrush_max_input_vol", voltage);

    current = new kel_spinbox_copy_title(this, page_row_caption(this, 1), kEditWidth, 8, 2, -3, kAmpKind, 0);
    keyboard_limits cl;
    cl.type = kCurrentKeyboard;
    cl.title = page_row_caption(this, 1);
    cl.def_value = 5;
    cl.max_value = 500;
    cl.min_value = 0.1;
    current->enable_keyboard_input(cl, current_buf, sizeof current_buf);
    current->set_pos(half, voltage->get_y());
    current->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_inrush_current::on_current_changed);
    current->add_event(get_event_keyboard(), this, &kel_inrush_current::on_current_typed);
    current->add_event(upd, this, &kel_inrush_current::on_update);
    c.bind_cell("inrush_expected_current", current);

    apply_btn = pa_text_button(this, page_row_caption(this, 2), kButtonWidth);
    apply_btn->set_pos(20, static_cast<int16_t>(voltage->get_y2() + 30));
    apply_btn->add_event(LV_EVENT_CLICKED, this, &kel_inrush_current::on_apply);

    wiring_btn = pa_text_button(this, page_row_caption(this, 3), kButtonWidth);
    wiring_btn->set_pos(half, apply_btn->get_y());
    wiring_btn->add_event(LV_EVENT_CLICKED, this, &kel_inrush_current::on_wiring);

    set_height(static_cast<int16_t>(apply_btn->get_y2() + 10));
    refresh();
}

kel_inrush_current::~kel_inrush_current() = default;

// The cells clamp (1..1000 Vpp, 0.1..500 A); the boxes show what they stored.
void kel_inrush_current::refresh() {
    kel_power_analysis_control& c = control();
    voltage->set_value_quiet(c.get_inrush_max_input_vol());
    current->set_value_quiet(c.get_inrush_expected_current());
}

void kel_inrush_current::on_voltage_changed(kas_event_t*) {
    control().set_inrush_max_input_vol(voltage->get_value(), true);
    refresh();
}

void kel_inrush_current::on_voltage_typed(kas_event_t*) {
    control().set_inrush_max_input_vol(voltage->get_input_value(), true);
    refresh();
}

void kel_inrush_current::on_current_changed(kas_event_t*) {
    control().set_inrush_expected_current(current->get_value(), true);
    refresh();
}

void kel_inrush_current::on_current_typed(kas_event_t*) {
    control().set_inrush_expected_current(current->get_input_value(), true);
    refresh();
}

void kel_inrush_current::on_apply(kas_event_t*) { control().apply_analysis_setup(kInrushType); }

void kel_inrush_current::on_wiring(kas_event_t*) { control().set_analysis_wiring_diagram(true, true); }
