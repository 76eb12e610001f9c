#include "ui/10_3_inch/trigger/kel_trigger_slope.h"

#include <vector>

#include "core/trigger/TriggerControl.h"
#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "ui/10_3_inch/trigger/kel_trigger_delay.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

namespace {
const char* const kEdgePictures[] = {TRIGGER_PICTURES "slope_rise.png", TRIGGER_PICTURES "slope_fall.png"};
constexpr double kSlopeCountNs = 1.6;
constexpr int64_t kMaxSlopeCounts = 625000000, kMinSlopeCounts = 2;
} // namespace

kel_trigger_conf_base* make_trigger_slope(kel_obj* parent) { return new kel_trigger_slope(parent); }

kel_trigger_slope::kel_trigger_slope(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_SLOPE") {
    TriggerControl* t = get_trigger_controller();
    if (!obj || !t)
        return;
    source = new kel_trigger_source(this, item_caption(0), false, false, 140, 0);
    source->set_pos(10, 10);
    band = new kel_img(this, TRIGGER_PICTURES "decorate_band.png");
    band->stretch_width(get_width() - 2 * source->get_x() + 10);
    band->set_pos((int16_t)(source->get_x() - 5), below(source));

    std::vector<const char*> qualifiers = item_options(1);
    qualifier = new kel_one_check_box(this, item_caption(1), (int)qualifiers.size(), qualifiers.data(), 0, 0);
    qualifier->set_check_look(true);
    qualifier->set_btn_width(120);
    qualifier->set_pos(source->get_x(), below(source));
    t->bind_slope_condition(qualifier);
    qualifier->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_slope::cb_qualifier);
    qualifier->add_event(get_event_update(), this, &kel_trigger_slope::cb_qualifier_refresh);

    std::vector<const char*> edges = item_options(2);
    edge = new kel_one_check_box(this, item_caption(2), (int)edges.size(), edges.data(), 0, 0);
    edge->set_pos(column(2), source->get_y());
    t->bind_slope_polarity(edge);
    edge->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_slope::cb_edge);
    edge->add_event(get_event_update(), this, &kel_trigger_slope::cb_edge_refresh);

    high = new kel_trigger_level(this, item_caption(3), 0, 0);
    high->set_pos(edge->get_x(), below(qualifier));
    low = new kel_trigger_level(this, item_caption(4), 0, 1);
    low->set_pos(edge->get_x(), below(high));
    level_link = make_level_link_box(this, item_caption(5), low);
    level_link->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_slope::cb_level_link);
    level_link->add_event(get_event_update(), this, &kel_trigger_slope::cb_level_link_refresh);

    auto time_box = [this](int item) {
        auto* b = new kel_spinbox_time(this, item_caption(item), 160, 6, 1, -12, kSlopeCountNs);
        b->set_time_range(kMaxSlopeCounts, kMinSlopeCounts);
        return b;
    };
    upper = time_box(6);
    upper->set_pos(qualifier->get_x(), below(qualifier));
    lower = time_box(7);
    lower->set_pos(upper->get_x(), below(upper));
    t->bind_slope_time_width(upper);
    t->bind_slope_time_width(lower);
    upper->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_slope::cb_top_limit_changed);
    upper->add_event(get_event_keyboard(), this, &kel_trigger_slope::cb_top_limit_changed);
    upper->add_event(get_event_update(), this, &kel_trigger_slope::update_top_limit);
    lower->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_slope::cb_lower);
    lower->add_event(get_event_keyboard(), this, &kel_trigger_slope::cb_lower);
    lower->add_event(get_event_update(), this, &kel_trigger_slope::cb_lower_refresh);

    picture = new kel_img(this, kEdgePictures[0]);
    picture->set_pos(270, 120);

    qualifier->set_selected(t->get_slope_condition());
    update_limit_visibility();
    upper->set_time_width_update((int64_t)t->get_slope_time_width(1));
    lower->set_time_width_update((int64_t)t->get_slope_time_width(0));
    cb_edge_refresh(nullptr);
    cb_level_link_refresh(nullptr);
    update_limit_visibility();
}

void kel_trigger_slope::update_limit_visibility() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    show_time_limits(t->get_slope_condition(), lower, upper);
}

void kel_trigger_slope::cb_qualifier(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && qualifier->get_selected() >= 0)
        t->set_slope_condition((uint8_t)qualifier->get_selected(), true);
    update_limit_visibility();
}

void kel_trigger_slope::cb_qualifier_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        qualifier->set_selected(t->get_slope_condition());
    update_limit_visibility();
}

void kel_trigger_slope::cb_edge(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && edge->get_selected() >= 0)
        t->set_slope_polarity((uint8_t)edge->get_selected(), true);
}

void kel_trigger_slope::cb_edge_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int p = t->get_slope_polarity();
    edge->set_selected(p);
    if (p >= 0 && p < 2)
        picture->set_src(kEdgePictures[p]);
}

void kel_trigger_slope::cb_level_link(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_level_link(level_link->is_checked() ? 1 : 0, true);
}

void kel_trigger_slope::cb_level_link_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        level_link->set_checked(t->get_level_link() != 0);
}

void kel_trigger_slope::cb_top_limit_changed(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_slope_time_width(1, (uint64_t)upper->get_time_width(), true);
}

void kel_trigger_slope::update_top_limit(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        upper->set_time_width((int64_t)t->get_slope_time_width(1));
}

void kel_trigger_slope::cb_lower(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_slope_time_width(0, (uint64_t)lower->get_time_width(), true);
}

void kel_trigger_slope::cb_lower_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        lower->set_time_width((int64_t)t->get_slope_time_width(0));
}
