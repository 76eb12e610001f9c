#include "ui/10_3_inch/trigger/kel_trigger_pulse_width.h"

#include <algorithm>
#include <vector>

#include "core/channel_order/ChannelOrder.h"
#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_trigger_delay.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "ui/10_3_inch/trigger/kel_trigger_time_width.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

namespace {
constexpr const char* kActive = TRIGGER_PICTURES "pulse_width/active.png";
constexpr const char* kPassive = TRIGGER_PICTURES "pulse_width/passive.png";
int current_set() { return ChannelOrder::instance().get_current_channel(); }
} // namespace

kel_trigger_conf_base* make_trigger_pulse_width(kel_obj* parent) { return new kel_trigger_pulse_width(parent); }

kel_trigger_pulse_width::kel_trigger_pulse_width(kel_obj* parent)
    : kel_trigger_conf_base(parent, "TRIGGER_PULSE_WIDTH"), control(get_trigger_controller()) {
    TriggerControl* t = control;
    if (!obj || !t)
        return;
    source = new kel_trigger_source(this, item_caption(0), true, true, 0);
    source->set_pos(10, 10);
    for (int i : {20, 21, 22})
        source->set_list_hidden(i, true);

    std::vector<const char*> polarities = item_options(1);
    polarity = new kel_one_check_box(this, item_caption(1), (int)polarities.size(), polarities.data(), 0, 0);
    polarity->set_pos(column(2), source->get_y());
    t->bind_trig_src_list(polarity);
    polarity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_pulse_width::cb_trigger_polarity);
    polarity->add_event(get_event_update(), this, &kel_trigger_pulse_width::cb_polarity_refresh);

    const int16_t row2 = below(source);
    auto* band = new kel_img(this, TRIGGER_PICTURES "decorate_band.png");
    band->stretch_width(get_width() - 2 * source->get_x() + 10);
    band->set_pos((int16_t)(source->get_x() - 5), row2);

    std::vector<const char*> conditions = item_options(2);
    condition = new kel_one_check_box(this, item_caption(2), (int)conditions.size(), conditions.data(), 0, 0);
    condition->set_check_look(true);
    condition->set_btn_width(100);
    condition->set_pos(source->get_x(), row2);
    t->bind_trigger_conditions(0, condition);
    condition->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_pulse_width::cb_trigger_condition);
    condition->add_event(get_event_update(), this, &kel_trigger_pulse_width::cb_condition_refresh);

    const int16_t row3 = below(condition);
    level = new kel_trigger_level(this, item_caption(3), 0, 0);
    level->set_pos(polarity->get_x(), row3);
    upper = new kel_trigger_time_width(this, item_caption(4), 1);
    upper->set_pos(condition->get_x(), row3);
    lower = new kel_trigger_time_width(this, item_caption(5), 0);
    lower->set_pos(upper->get_x(), below(upper));
    picture = new kel_img(this, kActive);
    picture->set_pos((int16_t)(condition->get_x() + 250), row3);

    cb_polarity_refresh(nullptr);
    condition->set_selected(t->get_trigger_conditions(0));
    update_polarity_img();
    show_limits();
}

void kel_trigger_pulse_width::update_polarity_img() {
    const int p = control->get_polarity(current_set(), 0);
    if (p == 1)
        picture->set_src(kActive);
    else if (p == 0)
        picture->set_src(kPassive);
}

void kel_trigger_pulse_width::cb_trigger_polarity(kas_event_t*) {
    const int i = polarity->get_selected();
    if (i < 0)
        return;
    control->set_polarity(current_set(), 0, i != 0 ? 1 : 0, true);
    update_polarity_img();
}

void kel_trigger_pulse_width::cb_polarity_refresh(kas_event_t*) {
    polarity->set_selected(control->get_polarity(current_set(), 0));
    // The picture follows a polarity changed elsewhere too, not only the user's choice.
    update_polarity_img();
}

void kel_trigger_pulse_width::show_limits() {
    // Condition 3, which the cell admits, is no choice of this view: the boxes stay.
    const int c = control->get_trigger_conditions(0);
    if (c <= 2)
        show_time_limits(c, lower, upper);
}

void kel_trigger_pulse_width::cb_trigger_condition(kas_event_t*) {
    const int i = condition->get_selected();
    if (i >= 0)
        control->set_trigger_conditions(current_set(), (uint8_t)std::min(i, 2), true);
    show_limits();
}

void kel_trigger_pulse_width::cb_condition_refresh(kas_event_t*) {
    condition->set_selected(control->get_trigger_conditions(0));
    show_limits();
}
