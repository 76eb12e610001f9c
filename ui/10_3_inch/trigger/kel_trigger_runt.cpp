#include "ui/10_3_inch/trigger/kel_trigger_runt.h"

#include <vector>

#include "core/trigger/TriggerControl.h"
#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

kel_trigger_conf_base* make_trigger_runt(kel_obj* parent) { return new kel_trigger_runt(parent); }

kel_trigger_runt::kel_trigger_runt(kel_obj* parent)
    : kel_trigger_conf_base(parent, "TRIGGER_RUNT"), control(get_trigger_controller()) {
    TriggerControl* t = control;
    if (!obj || !t)
        return;
    picture = new kel_img(this, TRIGGER_PICTURES "runt_graph.png");
    picture->set_pos(270, 120);
    source = new kel_trigger_source(this, item_caption(0), false, false, 0);
    source->set_pos(10, 10);
    auto* band = new kel_img(this, TRIGGER_PICTURES "decorate_band.png");
    band->stretch_width(get_width() - 2 * source->get_x() + 10);
    band->set_pos((int16_t)(source->get_x() - 5), below(source));

    std::vector<const char*> conditions = item_options(1);
    condition = new kel_one_check_box(this, item_caption(1), (int)conditions.size(), conditions.data(), 0, 0);
    condition->set_check_look(true);
    condition->set_btn_width(120);
    condition->set_pos(source->get_x(), below(source));
    t->bind_runt_condition(condition);
    condition->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_runt::cb_condition);
    condition->add_event(get_event_update(), this, &kel_trigger_runt::cb_condition_refresh);

    std::vector<const char*> polarities = item_options(2);
    polarity = new kel_one_check_box(this, item_caption(2), (int)polarities.size(), polarities.data(), 0, 0);
    polarity->set_pos(column(2), source->get_y());
    t->bind_runt_polarity(polarity);
    polarity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_runt::cb_polarity);
    polarity->add_event(get_event_update(), this, &kel_trigger_runt::cb_polarity_refresh);

    high = new kel_trigger_level(this, item_caption(3), 0, 0);
    high->set_pos(polarity->get_x(), below(condition));
    low = new kel_trigger_level(this, item_caption(4), 0, 1);
    low->set_pos(polarity->get_x(), below(high));
    level_link = make_level_link_box(this, item_caption(5), low);
    level_link->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_runt::cb_level_link);
    level_link->add_event(get_event_update(), this, &kel_trigger_runt::cb_level_link_refresh);

    auto time_box = [this](int item) {
        auto* b = new kel_spinbox_time(this, item_caption(item), 160, 6, 1, -12, kTimeCountNs);
        b->set_time_range(kMaxTimeCounts, 1);
        return b;
    };
    upper = time_box(6);
    upper->set_pos(condition->get_x(), below(condition));
    lower = time_box(7);
    lower->set_pos(upper->get_x(), below(upper));
    t->bind_runt_time_width(upper);
    t->bind_runt_time_width(lower);
    upper->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_runt::cb_top_limit_changed);
    upper->add_event(get_event_keyboard(), this, &kel_trigger_runt::cb_top_limit_changed);
    upper->add_event(get_event_update(), this, &kel_trigger_runt::update_top_limit);
    lower->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_runt::cb_lower);
    lower->add_event(get_event_keyboard(), this, &kel_trigger_runt::cb_lower);
    lower->add_event(get_event_update(), this, &kel_trigger_runt::cb_lower_refresh);

    cb_condition_refresh(nullptr);
    cb_polarity_refresh(nullptr);
    cb_level_link_refresh(nullptr);
    cb_lower_refresh(nullptr);
    update_top_limit(nullptr);
    show_limits();
}

void kel_trigger_runt::show_limits() {
    switch (control->get_runt_condition()) {
    case 0: lower->set_hidden(false); upper->set_hidden(true); break;
    case 1: lower->set_hidden(true); upper->set_hidden(false); break;
    case 2: lower->set_hidden(false); upper->set_hidden(false); break;
    case 3: lower->set_hidden(true); upper->set_hidden(true); break;
    default: break;
    }
}

void kel_trigger_runt::cb_condition(kas_event_t*) {
    if (condition->get_selected() >= 0)
        control->set_runt_condition((uint8_t)condition->get_selected(), true);
    show_limits();
}

void kel_trigger_runt::cb_condition_refresh(kas_event_t*) {
    condition->set_selected(control->get_runt_condition());
    show_limits();
}

void kel_trigger_runt::cb_polarity(kas_event_t*) {
    if (polarity->get_selected() >= 0)
        control->set_runt_polarity((uint8_t)polarity->get_selected(), true);
}

void kel_trigger_runt::cb_polarity_refresh(kas_event_t*) { polarity->set_selected(control->get_runt_polarity()); }

void kel_trigger_runt::cb_level_link(kas_event_t*) { control->set_level_link(level_link->is_checked() ? 1 : 0, true); }

void kel_trigger_runt::cb_level_link_refresh(kas_event_t*) { level_link->set_checked(control->get_level_link() != 0); }

void kel_trigger_runt::cb_top_limit_changed(kas_event_t*) {
    control->set_runt_time_width(1, (uint64_t)upper->get_time_width(), true);
}

void kel_trigger_runt::update_top_limit(kas_event_t*) {
    upper->set_time_width_update((int64_t)control->get_runt_time_width(1));
}

void kel_trigger_runt::cb_lower(kas_event_t*) {
    control->set_runt_time_width(0, (uint64_t)lower->get_time_width(), true);
}

void kel_trigger_runt::cb_lower_refresh(kas_event_t*) {
    lower->set_time_width_update((int64_t)control->get_runt_time_width(0));
}
