#include "ui/10_3_inch/power_analysis/kel_power_quality.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_keyboard.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_file_export_win.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_input_src.h"
#include "ui/10_3_inch/power_analysis/pa_page_parts.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kPowerQualityType = 0;
constexpr int16_t kButtonWidth = 120;

kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }
} // namespace

kel_power_quality::kel_power_quality(kel_obj* parent) : kel_page(parent, "POWER_QUALITY_CONFIG") {
    const int16_t w = parent ? parent->get_width() : 0;
    set_width(w);
    const int16_t half = static_cast<int16_t>(w / 2);
    kel_power_analysis_control& c = control();
    const uint32_t upd = get_event_update();

    const pa_periods_head head = pa_make_periods_head(this, 0, 1, text_buf, sizeof text_buf);
    sources = head.sources;
    periods = head.periods;
    auto_btn = head.auto_btn;
    line = head.line;
    periods->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_power_quality::on_periods_changed);
    periods->add_event(get_event_keyboard(), this, &kel_power_quality::on_periods_typed);
    periods->add_event(upd, this, &kel_power_quality::on_periods_update);
    c.bind_cell("pwr_quality_period_num", periods);

    auto_btn->add_event(LV_EVENT_CLICKED, this, &kel_power_quality::on_auto);

    table_switch = new kel_switch(this, page_row_caption(this, 3), 1);
    table_switch->set_pos(20, static_cast<int16_t>(line->get_y2() + 20));
    table_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_power_quality::on_table_changed);
    table_switch->add_event(upd, this, &kel_power_quality::on_table_update);
    c.bind_cell("pwr_quality_result_table", table_switch);

    export_btn = pa_text_button(this, page_row_caption(this, 4), kButtonWidth);
    export_btn->set_pos(half, table_switch->get_y());
    export_btn->add_event(LV_EVENT_CLICKED, this, &kel_power_quality::on_export);

    apply_btn = pa_text_button(this, page_row_caption(this, 6), kButtonWidth);
    apply_btn->set_pos(20, static_cast<int16_t>(table_switch->get_y2() + 30));
    apply_btn->add_event(LV_EVENT_CLICKED, this, &kel_power_quality::on_apply);

    wiring_btn = pa_text_button(this, page_row_caption(this, 7), kButtonWidth);
    wiring_btn->set_pos(half, apply_btn->get_y());
    wiring_btn->add_event(LV_EVENT_CLICKED, this, &kel_power_quality::on_wiring);

    set_height(static_cast<int16_t>(apply_btn->get_y2() + 10));
    add_event(LV_EVENT_DELETE, this, &kel_power_quality::on_deleted);
    on_periods_update(nullptr);
    on_table_update(nullptr);
}

kel_power_quality::~kel_power_quality() = default;

// Leaving the page closes its export window. This runs as the page's object goes (the
// wrapper itself is freed later, with the cells' lock held, where closing is not allowed).
void kel_power_quality::on_deleted(kas_event_t*) { close_pa_export_wins(); }

void kel_power_quality::on_periods_changed(kas_event_t*) {
    kel_power_analysis_control& c = control();
    const int v = c.get_pwr_quality_period_num();
    int next = v;
    if (periods->get_event_value() == kel_knob_box::kStepUp)
        next = v + 1;
    else if (periods->get_event_value() == kel_knob_box::kStepDown)
        next = v - 1;
    // The cell clamps to 1..40; a step below 1 must not wrap through the byte.
    if (next < 1)
        next = 1;
    c.set_pwr_quality_period_num(static_cast<std::uint8_t>(next > 255 ? 255 : next), true);
}

void kel_power_quality::on_periods_typed(kas_event_t*) {
    long v = std::strtol(text_buf, nullptr, 10);
    if (v < 1)
        v = 1;
    if (v > 255)
        v = 255;
    control().set_pwr_quality_period_num(static_cast<std::uint8_t>(v), true);
}

void kel_power_quality::on_periods_update(kas_event_t*) {
    char text[12];
    std::snprintf(text, sizeof text, "%d", control().get_pwr_quality_period_num());
    periods->set_text(text);
}

void kel_power_quality::on_auto(kas_event_t*) { control().request_auto_setup(kPowerQualityType); }

void kel_power_quality::on_table_changed(kas_event_t*) {
    kel_power_analysis_control& c = control();
    c.set_pwr_quality_result_table(table_switch->is_checked(), true);
    // The control keeps the table off while the analysis is off: the switch shows what it stored.
    on_table_update(nullptr);
}

void kel_power_quality::on_table_update(kas_event_t*) {
    const bool on = control().get_pwr_quality_result_table();
    table_switch->set_checked(on);
    export_btn->set_disabled(!on);
}

void kel_power_quality::on_export(kas_event_t*) { toggle_pa_export_win(gScreen(), kPowerQualityType); }

void kel_power_quality::on_apply(kas_event_t*) { control().apply_analysis_setup(kPowerQualityType); }

void kel_power_quality::on_wiring(kas_event_t*) {
    kel_power_analysis_control& c = control();
    if (!c.get_analysis_wiring_diagram())
        c.set_analysis_wiring_diagram(true, true);
}
