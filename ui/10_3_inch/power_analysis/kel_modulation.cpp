#include "ui/10_3_inch/power_analysis/kel_modulation.h"

#include <vector>

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_input_src.h"
#include "ui/10_3_inch/power_analysis/kel_power_quality.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kModulationType = 7;
constexpr int16_t kButtonWidth = 120;
constexpr uint16_t kDropWidth = 140;
constexpr const char* kLinePic = "/run/media/mmcblk0p7/oscillograph/picture_suc/trigger/decorate_line.png";

kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }

} // namespace

kel_modulation::kel_modulation(kel_obj* parent) : kel_page(parent, "MODULATION_CONFIG") {
    const int16_t w = parent ? parent->get_width() : 0;
    set_width(w);
    const int16_t half = static_cast<int16_t>(w / 2);
    kel_power_analysis_control& c = control();
    const uint32_t upd = get_event_update();

    sources = new kel_power_analysis_input_src(this, true, true, false, false);
    sources->set_pos(0, 0);

    auto_btn = pa_text_button(this, page_row_caption(this, 0), kButtonWidth);
    auto_btn->set_pos(20, static_cast<int16_t>(sources->get_y2() + 30));
    auto_btn->add_event(LV_EVENT_CLICKED, this, &kel_modulation::on_auto);

    line = new kel_img(this, kLinePic);
    line->set_pos(10, static_cast<int16_t>(auto_btn->get_y2() + 20));
    line->stretch_width(w - 20);

    source = pa_drop_button(this, 2, kDropWidth);
    source->set_pos(20, static_cast<int16_t>(line->get_y2() + 20));
    source->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_modulation::on_source_changed);
    source->add_event(upd, this, &kel_modulation::on_update);
    c.bind_cell("modulation_src", source);

    quantity = pa_drop_button(this, 3, kDropWidth);
    quantity->set_pos(half, source->get_y());
    quantity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_modulation::on_quantity_changed);
    quantity->add_event(upd, this, &kel_modulation::on_update);
    c.bind_cell("modulation_type", quantity);

    trend_switch = new kel_switch(this, page_row_caption(this, 4), 1);
    trend_switch->set_pos(20, static_cast<int16_t>(source->get_y2() + 30));
    trend_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_modulation::on_trend_changed);
    trend_switch->add_event(upd, this, &kel_modulation::on_update);
    c.bind_cell("modulation_trend", trend_switch);

    apply_btn = pa_text_button(this, page_row_caption(this, 5), kButtonWidth);
    apply_btn->set_pos(20, static_cast<int16_t>(trend_switch->get_y2() + 30));
    apply_btn->add_event(LV_EVENT_CLICKED, this, &kel_modulation::on_apply);

    wiring_btn = pa_text_button(this, page_row_caption(this, 6), kButtonWidth);
    wiring_btn->set_pos(half, apply_btn->get_y());
    wiring_btn->add_event(LV_EVENT_CLICKED, this, &kel_modulation::on_wiring);

    set_height(static_cast<int16_t>(apply_btn->get_y2() + 10));
    refresh();
}

kel_modulation::~kel_modulation() = default;

void kel_modulation::refresh() {
    kel_power_analysis_control& c = control();
    // Any non-zero source means the current channel.
    source->set_selected(c.get_modulation_src() != 0 ? 1 : 0);
    quantity->set_selected(c.get_modulation_type());
    trend_switch->set_checked(c.get_modulation_trend());
}

void kel_modulation::on_source_changed(kas_event_t*) {
    const int i = source->get_selected();
    if (i >= 0)
        control().set_modulation_src(static_cast<std::uint8_t>(i), true);
}

void kel_modulation::on_quantity_changed(kas_event_t*) {
    const int i = quantity->get_selected();
    if (i >= 0)
        control().set_modulation_type(static_cast<std::uint8_t>(i), true);
}

void kel_modulation::on_trend_changed(kas_event_t*) {
    control().set_modulation_trend(trend_switch->is_checked(), true);
    // Kept off while the analysis is off: the switch shows what the control stored.
    refresh();
}

void kel_modulation::on_auto(kas_event_t*) { control().request_auto_setup(kModulationType); }

void kel_modulation::on_apply(kas_event_t*) { control().apply_analysis_setup(kModulationType); }

void kel_modulation::on_wiring(kas_event_t*) { control().set_analysis_wiring_diagram(true, true); }
