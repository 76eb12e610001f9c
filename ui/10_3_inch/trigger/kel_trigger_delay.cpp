#include "ui/10_3_inch/trigger/kel_trigger_delay.h"

#include <vector>

#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

namespace {
constexpr int64_t kMaxTime = 1562500000, kMinTime = 1;
constexpr double kTimePeriodNs = 6.4;
} // namespace

void show_time_limits(int c, kel_obj* lower, kel_obj* upper) {
    switch (c) {
    case 0: lower->set_hidden(false); upper->set_hidden(true); break;
    case 1: lower->set_hidden(true); upper->set_hidden(false); break;
    case 2:
    case 3: lower->set_hidden(false); upper->set_hidden(false); break;
    default: break;
    }
}

kel_trigger_conf_base* make_trigger_delay(kel_obj* parent) { return new kel_trigger_delay(parent); }

kel_trigger_delay::kel_trigger_delay(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_DELAY") {
    TriggerControl* t = get_trigger_controller();
    if (!obj || !t)
        return;
    auto edge_box = [this](int item) {
        std::vector<const char*> texts = item_options(item);
        auto* b = new kel_one_check_box(this, item_caption(item), (int)texts.size(), texts.data(), 0, 0);
        b->set_check_look(true);
        b->set_btn_width(90);
        return b;
    };
    auto time_box = [this](int item) {
        auto* b = new kel_spinbox_time(this, item_caption(item), 160, 6, 1, -12, kTimePeriodNs);
        b->set_time_range(kMaxTime, kMinTime);
        return b;
    };

    bands[0] = new kel_img(this, TRIGGER_PICTURES "decorate_band.png");
    bands[0]->stretch_width(get_width() - 10);
    bands[0]->set_pos(5, 10);
    source1 = new kel_trigger_source(this, item_caption(0), true, false, 135, 1);
    source1->set_pos(10, 10);
    edge1 = edge_box(1);
    edge1->set_pos(column(1), 10);
    t->bind_delay_polarity(edge1);
    edge1->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_delay::cb_edge1);
    edge1->add_event(get_event_update(), this, &kel_trigger_delay::cb_edge1_refresh);
    level1 = new kel_trigger_level(this, item_caption(2), 1, 0);
    level1->set_pos(column(3), 10);

    const int16_t row2 = below(source1);
    bands[1] = new kel_img(this, TRIGGER_PICTURES "decorate_band.png");
    bands[1]->stretch_width(get_width() - 10);
    bands[1]->set_pos(5, row2);
    source0 = new kel_trigger_source(this, item_caption(3), true, false, 135, 0);
    source0->set_pos(10, row2);
    edge0 = edge_box(4);
    edge0->set_pos(column(1), row2);
    t->bind_delay_polarity_1(edge0);
    edge0->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_delay::cb_edge0);
    edge0->add_event(get_event_update(), this, &kel_trigger_delay::cb_edge0_refresh);
    level0 = new kel_trigger_level(this, item_caption(5), 0, 0);
    level0->set_pos(column(3), row2);

    const int16_t row3 = below(source0);
    std::vector<const char*> conditions = item_options(6);
    condition = new kel_one_check_box(this, item_caption(6), (int)conditions.size(), conditions.data(), 0, 0);
    condition->set_check_look(true);
    condition->set_btn_width(80);
    condition->set_pos(10, row3);
    t->bind_delay_condition(condition);
    condition->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_delay::cb_condition);
    condition->add_event(get_event_update(), this, &kel_trigger_delay::cb_condition_refresh);

    upper = time_box(7);
    upper->set_pos(10, below(condition));
    lower = time_box(8);
    lower->set_pos(10, below(upper));
    for (kel_spinbox_time* b : {upper, lower}) {
        t->bind_delay_time_width(b);
        b->add_event(get_event_update(), this, &kel_trigger_delay::cb_limits_refresh);
    }
    upper->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_delay::cb_upper);
    upper->add_event(get_event_keyboard(), this, &kel_trigger_delay::cb_upper);
    lower->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_delay::cb_lower);
    lower->add_event(get_event_keyboard(), this, &kel_trigger_delay::cb_lower);

    diagram = new kel_img(this, TRIGGER_PICTURES "delay_graph.png");
    diagram->set_pos(column(1), row3);

    cb_condition_refresh(nullptr);
    cb_edge1_refresh(nullptr);
    cb_edge0_refresh(nullptr);
    upper->set_time_width_update((int64_t)t->get_delay_time_width(1));
    lower->set_time_width_update((int64_t)t->get_delay_time_width(0));
}

void kel_trigger_delay::cb_edge1(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && edge1->get_selected() >= 0)
        t->set_delay_polarity((uint8_t)edge1->get_selected(), true);
}

void kel_trigger_delay::cb_edge1_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        edge1->set_selected(t->get_delay_polarity());
}

void kel_trigger_delay::cb_edge0(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && edge0->get_selected() >= 0)
        t->set_delay_polarity_1((uint8_t)edge0->get_selected(), true);
}

void kel_trigger_delay::cb_edge0_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        edge0->set_selected(t->get_delay_polarity_1());
}

void kel_trigger_delay::show_limits() {
    if (TriggerControl* t = get_trigger_controller())
        show_time_limits(t->get_delay_condition(), lower, upper);
}

void kel_trigger_delay::cb_condition(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && condition->get_selected() >= 0)
        t->set_delay_condition((uint8_t)condition->get_selected(), true);
    show_limits();
}

void kel_trigger_delay::cb_condition_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        condition->set_selected(t->get_delay_condition());
    show_limits();
}

void kel_trigger_delay::cb_upper(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_delay_time_width(1, (uint64_t)upper->get_time_width(), true);
}

void kel_trigger_delay::cb_lower(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_delay_time_width(0, (uint64_t)lower->get_time_width(), true);
}

void kel_trigger_delay::cb_limits_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    upper->set_time_width((int64_t)t->get_delay_time_width(1));
    lower->set_time_width((int64_t)t->get_delay_time_width(0));
}
