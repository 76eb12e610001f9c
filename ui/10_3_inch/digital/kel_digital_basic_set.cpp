#include "ui/10_3_inch/digital/kel_digital_basic_set.h"

#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/LogicAnalyzerModel.h"
#include "ui/10_3_inch/digital/digital_set_rules.h"
#include "data/lvgl_interface/kas_event.h"
#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/digital/kel_digital_pages.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_matrix_btns.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"

#include <cstdio>
#include <vector>

namespace {
constexpr int LA = 0;
constexpr int kLargeWave = 2;
constexpr int kDelayMax = 100, kDelayMin = -100;
constexpr int16_t kPresetWidth = 100;  // room for the preset captions
constexpr int kCaptionAbove = 1;

Logic_Analyzer_Control& la() { return *get_logic_analyzer_control(); }

int16_t right_of(kel_obj* o) { return digital_right_of(o); }
int16_t bottom_of(kel_obj* o) { return digital_bottom_of(o); }
} // namespace

kel_digital_basic_set::kel_digital_basic_set(kel_obj* parent) : kel_page(parent, "DIGITAL_BASIC_SET") {
    style_scrolling_page(this, parent);
    Logic_Analyzer_Control& c = la();
    LogicAnalyzerModel::AnalyzerCells& cells = c.model().cells();

    la_switch = new kel_switch(this, page_row_caption(this, 0), 1);
    la_switch->set_pos(20, 20);
    c.bind_la_active(LA, la_switch);
    la_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_basic_set::cb_la_switch);
    la_switch->add_event(get_event_update(), this, &kel_digital_basic_set::cb_la_update);

    std::vector<const char*> o = page_row_options(this, 1);
    current_channel = new kel_drop_btn_title(this, page_row_caption(this, 1), (int)o.size(), o.data(), 0, 94, 0);
    current_channel->set_pos((int16_t)(right_of(la_switch) + 120), la_switch->get_y());
    cells.select_channel->bind(current_channel);
    current_channel->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_basic_set::cb_current_channel);
    current_channel->add_event(get_event_update(), this, &kel_digital_basic_set::cb_current_update);

    h8_switch = new kel_switch(this, page_row_caption(this, 2), 1);
    h8_switch->set_pos(la_switch->get_x(), (int16_t)(bottom_of(la_switch) + 20));
    cells.h8_channel_active->bind(h8_switch);
    h8_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_basic_set::cb_h8);
    h8_switch->add_event(get_event_update(), this, &kel_digital_basic_set::cb_byte_update);
    l8_switch = new kel_switch(this, page_row_caption(this, 3), 1);
    l8_switch->set_pos((int16_t)(right_of(h8_switch) + 120), h8_switch->get_y());
    cells.l8_channel_active->bind(l8_switch);
    l8_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_basic_set::cb_l8);
    l8_switch->add_event(get_event_update(), this, &kel_digital_basic_set::cb_byte_update);

    o = page_row_options(this, 4);
    for (int g = 0; g < DIGITAL_GROUPS; ++g) {
        groups[g] = new kel_checkbox(this, g < (int)o.size() ? o[g] : "menu error");
        if (g == 0)
            groups[g]->set_pos(h8_switch->get_x(), (int16_t)(bottom_of(h8_switch) + 20));
        else
            groups[g]->set_pos((int16_t)(right_of(groups[g - 1]) + 20), groups[g - 1]->get_y());
        cells.group_active->bind(groups[g]);
        groups[g]->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_basic_set::cb_group);
        groups[g]->add_event(get_event_update(), this, &kel_digital_basic_set::cb_group_update);
    }

    std::vector<const char*> captions = digital_matrix_captions(page_row_options(this, 5), DIGITAL_CHANNELS, 4);
    channel_matrix = new kel_matrix_btns(this, captions.data(), (uint8_t)captions.size(), 2, 2, true);
    channel_matrix->set_pos(groups[0]->get_x(), (int16_t)(bottom_of(groups[0]) + 20));
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        c.bind_channel_active(LA, ch, channel_matrix);
    cells.h8_channel_active->bind(channel_matrix);
    cells.l8_channel_active->bind(channel_matrix);
    channel_matrix->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_basic_set::cb_matrix);
    channel_matrix->add_event(get_event_update(), this, &kel_digital_basic_set::cb_matrix_update);

    captions = digital_matrix_captions(page_row_options(this, 6), 8, 2);
    preset_matrix = new kel_matrix_btns(this, captions.data(), (uint8_t)captions.size(), 2, 2, false);
    preset_matrix->set_all_widths(kPresetWidth);
    preset_matrix->set_pos((int16_t)(right_of(channel_matrix) + 10), channel_matrix->get_y());
    preset_matrix->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_basic_set::cb_preset);

    o = page_row_options(this, 7);
    wave_size = new kel_drop_btn_title(this, page_row_caption(this, 7), (int)o.size(), o.data(), kCaptionAbove, 120, 0);
    wave_size->set_pos(channel_matrix->get_x(), (int16_t)(bottom_of(channel_matrix) + 20));
    cells.wave_size->bind(wave_size);
    wave_size->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_basic_set::cb_wave_size);
    wave_size->add_event(get_event_update(), this, &kel_digital_basic_set::cb_wave_update);

    sort_switch = new kel_switch(this, page_row_caption(this, 8), 1);
    sort_switch->set_state_texts("D15-D0", "D0-D15");
    sort_switch->set_pos(l8_switch->get_x(), wave_size->get_y());
    cells.sort_mode->bind(sort_switch);
    sort_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_basic_set::cb_sort);
    sort_switch->add_event(get_event_update(), this, &kel_digital_basic_set::cb_sort_update);

    // The stored integer is nanoseconds: one count is one nanosecond.
    delay = new kel_spinbox_time(this, page_row_caption(this, 9), 160, 4, -7, -9, 1.0);
    delay->set_time_range(kDelayMax, kDelayMin);
    delay->set_pos(wave_size->get_x(), (int16_t)(bottom_of(wave_size) + 20));
    c.bind_delay_cal(LA, delay);
    delay->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_basic_set::cb_delay);
    delay->add_event(get_event_keyboard(), this, &kel_digital_basic_set::cb_delay);
    delay->add_event(get_event_update(), this, &kel_digital_basic_set::cb_delay_update);

    refresh_page();
    refresh_switches_and_groups();
    refresh_wave_options();
}

kel_digital_basic_set::~kel_digital_basic_set() = default;

void kel_digital_basic_set::refresh_page() {
    Logic_Analyzer_Control& c = la();
    la_switch->set_checked(c.get_la_active(LA));
    current_channel->set_selected(c.get_select_channel(LA));
    h8_switch->set_checked(c.is_h8_on(LA));
    l8_switch->set_checked(c.is_l8_on(LA));
    for (int g = 0; g < DIGITAL_GROUPS; ++g)
        groups[g]->set_checked(c.get_group_active(LA, g) != 0);
    refresh_matrix();
    wave_size->set_selected(c.get_wave_size(LA));
    if (c.is_h8_on(LA) && c.is_l8_on(LA))
        refresh_wave_options();
    sort_switch->set_checked(c.get_sort_mode(LA) != 0);
    delay->set_time_width_update(c.get_delay_cal(LA));
}

void kel_digital_basic_set::refresh_matrix() {
    for (int b = 0; b < DIGITAL_CHANNELS; ++b)
        channel_matrix->set_btn_checked((uint8_t)b, la().get_channel_active(LA, digital_button_channel(b)) != 0);
    refresh_wave_options();
}

void kel_digital_basic_set::refresh_wave_options() {
    wave_large_enabled = wave_size_large_allowed(la());
    wave_size->set_list_disabled(kLargeWave, !wave_large_enabled);
    if (!wave_large_enabled && wave_size->get_selected() == kLargeWave)
        wave_size->set_selected(1);
}

void kel_digital_basic_set::refresh_switches_and_groups() {
    const digital_switch_state s = ::refresh_switches_and_groups(la());
    l8_switch->set_checked(s.l8_on);
    h8_switch->set_checked(s.h8_on);
    for (int g = 0; g < DIGITAL_GROUPS; ++g)
        if (!s.group_on[g])
            groups[g]->set_checked(false);
}

void kel_digital_basic_set::after_channel_change() {
    la().sort_channel_position(LA, la().get_sort_mode(LA) != 0);
    refresh_switches_and_groups();
    apply_wave_size_rule(la());
}

void kel_digital_basic_set::apply_preset(int button) {
    apply_channel_preset(la(), button);
    const int first = (button / 2) * 4;
    for (int ch = first; ch < first + 4; ++ch)
        channel_matrix->set_btn_checked((uint8_t)digital_button_channel(ch), button % 2 == 0);
    after_channel_change();
}

void kel_digital_basic_set::cb_la_switch(kas_event_t*) { la().set_active(LA, la_switch->is_checked(), true); }
void kel_digital_basic_set::cb_la_update(kas_event_t*) { la_switch->set_checked(la().get_la_active(LA)); }

void kel_digital_basic_set::cb_current_channel(kas_event_t*) {
    la().set_select_channel(LA, (std::uint8_t)current_channel->get_selected(), true);
}
void kel_digital_basic_set::cb_current_update(kas_event_t*) {
    current_channel->set_selected(la().get_select_channel(LA));
}

void kel_digital_basic_set::cb_h8(kas_event_t*) {
    la().set_h8_channel_active(LA, h8_switch->is_checked(), true);
    apply_wave_size_rule(la());
}
void kel_digital_basic_set::cb_l8(kas_event_t*) {
    la().set_l8_channel_active(LA, l8_switch->is_checked(), true);
    apply_wave_size_rule(la());
}
void kel_digital_basic_set::cb_byte_update(kas_event_t*) {
    h8_switch->set_checked(la().is_h8_on(LA));
    l8_switch->set_checked(la().is_l8_on(LA));
}

void kel_digital_basic_set::cb_group(kas_event_t* e) {
    lv_obj_t* target = kas_event_get_current_target(e);
    for (int g = 0; g < DIGITAL_GROUPS; ++g)
        if (groups[g]->obj == target) {
            la().set_group_active(LA, g, groups[g]->is_checked(), true);
            last_group = g;
        }
    apply_wave_size_rule(la());
}

void kel_digital_basic_set::cb_matrix(kas_event_t*) {
    for (int b = 0; b < DIGITAL_CHANNELS; ++b)
        la().set_channel_active(LA, digital_button_channel(b), channel_matrix->is_btn_checked((uint8_t)b) != 0, true);
    after_channel_change();
}

void kel_digital_basic_set::cb_preset(kas_event_t*) { apply_preset(preset_matrix->get_selected()); }

void kel_digital_basic_set::cb_wave_size(kas_event_t*) {
    la().set_wave_size(LA, (std::uint8_t)wave_size->get_selected(), true);
}
void kel_digital_basic_set::cb_wave_update(kas_event_t*) {
    wave_size->set_selected(la().get_wave_size(LA));
    refresh_matrix();
}

void kel_digital_basic_set::cb_sort(kas_event_t*) {
    const bool on = sort_switch->is_checked();
    std::printf("\n -----------select----%d\n", on ? 1 : 0);
    la().set_sort_mode(LA, on ? 1 : 0, true);
    la().sort_channel_position(LA, on);
}
void kel_digital_basic_set::cb_sort_update(kas_event_t*) { sort_switch->set_checked(la().get_sort_mode(LA) != 0); }

void kel_digital_basic_set::cb_delay(kas_event_t*) {
    la().set_delay_cal(LA, (std::int16_t)delay->get_time_width(), true);
}
void kel_digital_basic_set::cb_delay_update(kas_event_t*) { delay->set_time_width_update(la().get_delay_cal(LA)); }
