#include "ui/10_3_inch/power_analysis/kel_current_harmonics.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/power_analysis/kel_current_harmonics_hist_win.h"
#include "ui/10_3_inch/power_analysis/kel_current_harmonics_table_win.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_keyboard.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_file_export_win.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_input_src.h"
#include "ui/10_3_inch/power_analysis/pa_page_parts.h"
#include "ui/10_3_inch/power_analysis/kel_power_quality.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kHarmonicsType = 1;
constexpr int16_t kButtonWidth = 120, kEditWidth = 140, kStdWidth = 184;

kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }

} // namespace

kel_current_harmonics::kel_current_harmonics(kel_obj* parent) : kel_page(parent, "CURRENT_HARMONIC_CONFIG") {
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
    periods->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_current_harmonics::on_periods_changed);
    periods->add_event(get_event_keyboard(), this, &kel_current_harmonics::on_periods_typed);
    periods->add_event(upd, this, &kel_current_harmonics::on_periods_update);
    c.bind_cell("cur_harmonics_period_num", periods);

    auto_btn->add_event(LV_EVENT_CLICKED, this, &kel_current_harmonics::on_auto);

    freq = pa_drop_button(this, 2, kEditWidth);
    freq->set_pos(20, static_cast<int16_t>(line->get_y2() + 20));
    freq->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_current_harmonics::on_freq_changed);
    freq->add_event(upd, this, &kel_current_harmonics::on_freq_update);
    c.bind_cell("cur_harmonics_freq", freq);

    standard = pa_drop_button(this, 3, kStdWidth);
    standard->set_pos(half, freq->get_y());
    standard->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_current_harmonics::on_std_changed);
    standard->add_event(upd, this, &kel_current_harmonics::on_std_update);
    c.bind_cell("cur_harmonics_std", standard);

    table_switch = new kel_switch(this, page_row_caption(this, 4), 1);
    table_switch->set_pos(20, static_cast<int16_t>(freq->get_y2() + 30));
    table_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_current_harmonics::on_table_changed);
    table_switch->add_event(upd, this, &kel_current_harmonics::on_table_update);
    c.bind_cell("cur_harmonics_table", table_switch);

    export_btn = pa_text_button(this, page_row_caption(this, 5), kButtonWidth);
    export_btn->set_pos(half, table_switch->get_y());
    export_btn->add_event(LV_EVENT_CLICKED, this, &kel_current_harmonics::on_export);

    hist_switch = new kel_switch(this, page_row_caption(this, 6), 1);
    hist_switch->set_pos(20, static_cast<int16_t>(table_switch->get_y2() + 30));
    hist_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_current_harmonics::on_hist_changed);
    hist_switch->add_event(upd, this, &kel_current_harmonics::on_hist_update);
    c.bind_cell("cur_harmonics_hist", hist_switch);

    clear_btn = pa_text_button(this, page_row_caption(this, 7), kButtonWidth);
    clear_btn->set_pos(half, hist_switch->get_y());
    clear_btn->add_event(LV_EVENT_CLICKED, this, &kel_current_harmonics::on_clear);

    apply_btn = pa_text_button(this, page_row_caption(this, 8), kButtonWidth);
    apply_btn->set_pos(20, static_cast<int16_t>(hist_switch->get_y2() + 30));
    apply_btn->add_event(LV_EVENT_CLICKED, this, &kel_current_harmonics::on_apply);

    wiring_btn = pa_text_button(this, page_row_caption(this, 9), kButtonWidth);
    wiring_btn->set_pos(half, apply_btn->get_y());
    wiring_btn->add_event(LV_EVENT_CLICKED, this, &kel_current_harmonics::on_wiring);

    set_height(static_cast<int16_t>(apply_btn->get_y2() + 10));
    add_event(LV_EVENT_DELETE, this, &kel_current_harmonics::on_deleted);
    refresh();
}

kel_current_harmonics::~kel_current_harmonics() { table_step_.cancel(); }

// Leaving the page closes its export window (as the page's object goes: the wrapper itself is
// freed later, with the cells' lock held, where closing is not allowed).
void kel_current_harmonics::on_deleted(kas_event_t*) { close_pa_export_wins(); }

void kel_current_harmonics::refresh() {
    on_periods_update(nullptr);
    on_freq_update(nullptr);
    on_std_update(nullptr);
    update_table_switch();
    on_hist_update(nullptr);
}

void kel_current_harmonics::on_periods_changed(kas_event_t*) {
    kel_power_analysis_control& c = control();
    const int v = c.get_cur_harmonics_period_num();
    int next = periods->get_event_value() == kel_knob_box::kStepDown ? v - 1 : v + 1;
    // The cell clamps to 1..40; a step below 1 must not wrap through the byte.
    if (next < 1)
        next = 1;
    if (next > 40)
        next = 40;
    c.set_cur_harmonics_period_num(static_cast<std::uint8_t>(next), true);
}

void kel_current_harmonics::on_periods_typed(kas_event_t*) {
    long v = std::strtol(text_buf, nullptr, 10);
    v = v < 1 ? 1 : (v > 40 ? 40 : v);
    control().set_cur_harmonics_period_num(static_cast<std::uint8_t>(v), true);
}

void kel_current_harmonics::on_periods_update(kas_event_t*) {
    char text[12];
    std::snprintf(text, sizeof text, "%d", control().get_cur_harmonics_period_num());
    periods->set_text(text);
}

void kel_current_harmonics::on_freq_changed(kas_event_t*) {
    const int i = freq->get_selected();
    if (i >= 0)
        control().set_cur_harmonics_freq(static_cast<std::uint8_t>(i), true);
}

void kel_current_harmonics::on_freq_update(kas_event_t*) { freq->set_selected(control().get_cur_harmonics_freq()); }

void kel_current_harmonics::on_std_changed(kas_event_t*) {
    const int i = standard->get_selected();
    if (i >= 0)
        control().set_cur_harmonics_std(static_cast<std::uint8_t>(i), true);
}

void kel_current_harmonics::on_std_update(kas_event_t*) { standard->set_selected(control().get_cur_harmonics_std()); }

void kel_current_harmonics::on_table_changed(kas_event_t*) {
    control().set_cur_harmonics_table(table_switch->is_checked(), true);
    // The control keeps the table off while the analysis is off: the switch shows what it stored.
    update_table_switch();
}

void kel_current_harmonics::update_table_switch() {
    const bool on = control().get_cur_harmonics_table();
    table_switch->set_checked(on);
    export_btn->set_disabled(!on);
}

void kel_current_harmonics::on_hist_changed(kas_event_t*) {
    control().set_cur_harmonics_hist(hist_switch->is_checked(), true);
    on_hist_update(nullptr);
}

void kel_current_harmonics::on_hist_update(kas_event_t*) { hist_switch->set_checked(control().get_cur_harmonics_hist()); }

void kel_current_harmonics::on_auto(kas_event_t*) { control().request_auto_setup(kHarmonicsType); }

void kel_current_harmonics::on_export(kas_event_t*) { toggle_pa_export_win(gScreen(), kHarmonicsType); }

void kel_current_harmonics::on_clear(kas_event_t*) { control().reset_harmonics_result(); }

void kel_current_harmonics::on_apply(kas_event_t*) { control().apply_analysis_setup(kHarmonicsType); }

void kel_current_harmonics::on_wiring(kas_event_t*) { control().set_analysis_wiring_diagram(true, true); }

void sync_harmonics_table_window() {
    kel_power_analysis_control& c = control();
    const bool on = c.get_cur_harmonics_table();
    kel_current_harmonics_table_win* w = kel_current_harmonics_table_win::instance();
    if (on && !w)
        new kel_current_harmonics_table_win();
    else if (!on && w)
        kel_current_harmonics_table_win::close_instance();
}

void sync_harmonics_hist_window() {
    kel_power_analysis_control& c = control();
    const bool on = c.get_cur_harmonics_hist();
    kel_current_harmonics_hist_win* w = kel_current_harmonics_hist_win::instance();
    if (on && !w)
        new kel_current_harmonics_hist_win();
    else if (!on && w)
        kel_current_harmonics_hist_win::close_instance();
}
