#include "ui/10_3_inch/power_analysis/kel_power_analysis_input_src.h"

#include <vector>

#include "data/lvgl_interface/kas_event.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint16_t kButtonWidth = 140;
constexpr int16_t kRowGap = 30;
constexpr const char* kSourceCells[kel_power_analysis_input_src::kButtons] = {
    "analysis_input_vol_src", "analysis_input_cur_src", "analysis_output_vol_src", "analysis_output_cur_src"};

kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }

std::uint8_t source_of(int k) {
    kel_power_analysis_control& c = control();
    switch (k) {
    case 0: return c.get_analysis_input_vol_src();
    case 1: return c.get_analysis_input_cur_src();
    case 2: return c.get_analysis_output_vol_src();
    default: return c.get_analysis_output_cur_src();
    }
}

void set_source(int k, std::uint8_t src) {
    kel_power_analysis_control& c = control();
    switch (k) {
    case 0: c.set_analysis_input_vol_src(src, true); break;
    case 1: c.set_analysis_input_cur_src(src, true); break;
    case 2: c.set_analysis_output_vol_src(src, true); break;
    default: c.set_analysis_output_cur_src(src, true); break;
    }
}
} // namespace

kel_power_analysis_input_src::kel_power_analysis_input_src(kel_obj* parent, bool show_iv, bool show_ic, bool show_ov,
                                                           bool show_oc)
    : kel_page(parent, "POWER_ANALYSIS_INPUT_SRC"), shown{show_iv, show_ic, show_ov, show_oc} {
    const int16_t w = parent ? parent->get_width() : 0;
    set_width(w);
    for (int k = 0; k < kButtons; ++k) {
        std::vector<const char*> items = page_row_options(this, k);
        buttons[k] = new kel_drop_btn_title(this, page_row_caption(this, k), static_cast<int>(items.size()), items.data(),
                                            1, kButtonWidth, 0);
        buttons[k]->update_layout();
    }
    const int16_t half = static_cast<int16_t>(w / 2);
    // The shown buttons fill a two-column grid in order; the outputs start a second row
    // when both inputs are shown.
    buttons[0]->set_pos(20, 0);
    buttons[1]->set_pos(shown[0] ? half : 20, 0);
    int d = (shown[0] ? 1 : 0) + (shown[1] ? 1 : 0);
    const int16_t second_row = static_cast<int16_t>(buttons[0]->get_y2() + kRowGap);
    buttons[2]->set_pos((d % 2) ? half : 20, d == 2 ? second_row : 0);
    d += shown[2] ? 1 : 0;
    buttons[3]->set_pos((d % 2) ? half : 20, d >= 2 ? second_row : 0);
    int16_t bottom = 0;
    for (int k = 0; k < kButtons; ++k) {
        buttons[k]->set_hidden(!shown[k]);
        buttons[k]->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_power_analysis_input_src::on_changed);
        buttons[k]->add_event(get_event_update(), this, &kel_power_analysis_input_src::on_update);
        control().bind_cell(kSourceCells[k], buttons[k]);
        if (shown[k] && buttons[k]->get_y2() > bottom)
            bottom = buttons[k]->get_y2();
    }
    set_height(bottom);
    refresh();
}

int kel_power_analysis_input_src::index_of(kas_event_t* e) const {
    lv_obj_t* target = e ? kas_event_get_current_target(e) : nullptr;
    for (int k = 0; k < kButtons; ++k)
        if (buttons[k] && buttons[k]->obj == target)
            return k;
    return -1;
}

void kel_power_analysis_input_src::on_changed(kas_event_t* e) {
    const int k = index_of(e);
    if (k >= 0)
        set_source(k, static_cast<std::uint8_t>(buttons[k]->get_selected()));
}

void kel_power_analysis_input_src::on_update(kas_event_t*) { refresh(); }

void kel_power_analysis_input_src::refresh() {
    for (int k = 0; k < kButtons; ++k)
        if (buttons[k])
            buttons[k]->set_selected(source_of(k));
}
