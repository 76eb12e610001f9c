#include "ui/10_3_inch/digital/kel_digital_group_set.h"

#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "ui/10_3_inch/digital/digital_set_rules.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/digital/kel_digital_pages.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_matrix_btns.h"

#include <cstdio>
#include <vector>

namespace {
constexpr int LA = 0;
Logic_Analyzer_Control& la() { return *get_logic_analyzer_control(); }
} // namespace

kel_digital_group_set::kel_digital_group_set(kel_obj* parent) : kel_page(parent, "DIGITAL_GROUP_SET") {
    std::vector<const char*> o = page_row_options(this, 0);
    group_list = new kel_drop_btn_title(this, page_row_caption(this, 0), (int)o.size(), o.data(), 0, 140, 0);
    group_list->set_pos(20, 20);
    group_list->set_selected(0);
    group_list->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_group_set::cb_group);

    std::vector<const char*> captions = digital_matrix_captions(page_row_options(this, 1), DIGITAL_CHANNELS, 4);
    members = new kel_matrix_btns(this, captions.data(), (uint8_t)captions.size(), 2, 2, true);
    members->set_pos(group_list->get_x(), digital_bottom_of(group_list, 20));
    members->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_group_set::cb_channel_selected);

    auto button = [this](int entry) {
        auto* b = new kel_btn(this);
        b->set_text(page_row_caption(this, entry));
        b->set_img_width((int16_t)(b->get_text_width() + 20));
        return b;
    };
    select_all = button(2);
    select_all->set_pos(digital_right_of(members, 20), members->get_y());
    select_all->add_event(LV_EVENT_CLICKED, this, &kel_digital_group_set::cb_select_all);
    clear = button(3);
    clear->set_pos(select_all->get_x(), digital_bottom_of(select_all, 20));
    clear->add_event(LV_EVENT_CLICKED, this, &kel_digital_group_set::cb_clear);
    set_default = button(4);
    set_default->set_pos(digital_right_of(clear, 20), select_all->get_y());
    set_default->add_event(LV_EVENT_CLICKED, this, &kel_digital_group_set::cb_default);

    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        la().model().channel(ch).channel_group_id->bind(clear);
    clear->add_event(get_event_update(), this, &kel_digital_group_set::cb_group_update);
    refresh_matrix();
}

kel_digital_group_set::~kel_digital_group_set() = default;

int kel_digital_group_set::group() const {
    const int g = group_list->get_selected();
    return g >= 0 && g < DIGITAL_GROUPS ? g : 0;
}

void kel_digital_group_set::refresh_matrix() {
    for (int b = 0; b < DIGITAL_CHANNELS; ++b)
        members->set_btn_checked((uint8_t)b, group_has_member(la(), group(), digital_button_channel(b)));
}

void kel_digital_group_set::cb_group_update(kas_event_t*) {
    std::printf("\n ----disp_group_update_cb===---");
    refresh_matrix();
}

void kel_digital_group_set::cb_channel_selected(kas_event_t*) {
    const int b = members->get_selected();
    if (b < 0 || b >= DIGITAL_CHANNELS)
        return;
    const int ch = digital_button_channel(b);
    const bool on = members->is_btn_checked((uint8_t)b) != 0;
    std::printf("\n -----cb_channel_selected-------id==%d---,onoff_state==%d,group_index==%d,%d\n", ch, on ? 1 : 0,
                group(), group());
    set_group_member(la(), group(), ch, on);
}

void kel_digital_group_set::cb_select_all(kas_event_t*) {
    members->set_all_checked(true);
    group_select_all(la(), group());
}

void kel_digital_group_set::cb_clear(kas_event_t*) {
    group_clear(la(), group());
    refresh_matrix();
}

void kel_digital_group_set::cb_default(kas_event_t*) {
    members->set_all_checked(false);
    group_default(la(), group());
    refresh_matrix();
}
