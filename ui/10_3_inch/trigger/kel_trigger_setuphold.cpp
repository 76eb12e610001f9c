#include "ui/10_3_inch/trigger/kel_trigger_setuphold.h"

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
const char* const kConditionPictures[] = {TRIGGER_PICTURES "setuphold/setup.png", TRIGGER_PICTURES "setuphold/hold.png",
                                          TRIGGER_PICTURES "setuphold/setuphold.png"};
} // namespace

kel_trigger_conf_base* make_trigger_setuphold(kel_obj* parent) { return new kel_trigger_setuphold(parent); }

kel_trigger_setuphold::kel_trigger_setuphold(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_SETUPHOLD") {
    TriggerControl* t = get_trigger_controller();
    if (!obj || !t)
        return;
    const int16_t w = get_width();
    auto check_box = [this](kel_obj* parent_obj, int item, int16_t btn_width) {
        std::vector<const char*> texts = item_options(item);
        auto* b = new kel_one_check_box(parent_obj, item_caption(item), (int)texts.size(), texts.data(), 0, 0);
        b->set_check_look(true);
        b->set_btn_width(btn_width);
        return b;
    };
    bands[0] = new kel_img(this, TRIGGER_PICTURES "decorate_band.png");
    bands[0]->set_pos(10, 10);
    kel_img* b1 = bands[0];

    clock = new kel_trigger_source(b1, item_caption(0), true, false, 120, 0);
    clock->set_pos(10, 10);
    clock_edge = check_box(b1, 1, 95);
    clock_edge->set_pos((int16_t)(w / 3 - 10), clock->get_y());
    t->bind_setuphold_polarity(clock_edge);
    clock_edge->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_setuphold::cb_clock_edge);
    clock_edge->add_event(get_event_update(), this, &kel_trigger_setuphold::cb_clock_edge_refresh);
    clock_level = new kel_trigger_level(b1, item_caption(2), 0, 0);
    clock_level->set_pos((int16_t)(2 * w / 3), clock->get_y());

    data = new kel_trigger_source(b1, item_caption(3), true, false, 120, 1);
    lv_obj_update_layout(clock->obj);
    data->set_pos(clock->get_x(), (int16_t)(clock->get_y2() + 10));
    data_pattern = check_box(b1, 4, 95);
    data_pattern->set_pos((int16_t)(w / 3 - 10), data->get_y());
    t->bind_setuphold_polarity_1(data_pattern);
    data_pattern->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_setuphold::cb_data_pattern);
    data_pattern->add_event(get_event_update(), this, &kel_trigger_setuphold::cb_data_pattern_refresh);
    data_level = new kel_trigger_level(b1, item_caption(5), 1, 0);
    data_level->set_pos(clock_level->get_x(), data->get_y());
    lv_obj_update_layout(data->obj);
    b1->stretch(w - 20, data->get_y2() - clock->get_y() + 20);

    lv_obj_update_layout(b1->obj);
    bands[1] = new kel_img(this, TRIGGER_PICTURES "decorate_band.png");
    bands[1]->set_pos(10, (int16_t)(b1->get_y2() + 10));
    condition = check_box(bands[1], 6, 120);
    condition->set_pos(10, 10);
    t->bind_setuphold_condition(condition);
    condition->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_setuphold::cb_condition);
    condition->add_event(get_event_update(), this, &kel_trigger_setuphold::cb_condition_refresh);
    lv_obj_update_layout(condition->obj);
    bands[1]->stretch(w - 20, condition->get_y2() + 10);

    lv_obj_update_layout(bands[1]->obj);
    time = new kel_spinbox_time(this, item_caption(7), 160, 6, 1, -12, kTimeCountNs);
    time->set_time_range(kMaxTimeCounts, 1);
    time->set_pos(20, (int16_t)(bands[1]->get_y2() + 10));
    t->bind_setuphold_time(time);
    time->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_setuphold::cb_time);
    time->add_event(get_event_keyboard(), this, &kel_trigger_setuphold::cb_time);
    time->add_event(get_event_update(), this, &kel_trigger_setuphold::cb_time_refresh);

    picture = new kel_img(this, kConditionPictures[0]);
    picture->set_pos(data_level->get_x(), time->get_y());

    cb_condition_refresh(nullptr);
    time->set_time_width_update((int64_t)t->get_setuphold_time());
    cb_clock_edge_refresh(nullptr);
    cb_data_pattern_refresh(nullptr);
}

void kel_trigger_setuphold::cb_clock_edge(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && clock_edge->get_selected() >= 0)
        t->set_setuphold_polarity((uint8_t)clock_edge->get_selected(), true);
}

void kel_trigger_setuphold::cb_clock_edge_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        clock_edge->set_selected(t->get_setuphold_polarity());
}

void kel_trigger_setuphold::cb_data_pattern(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && data_pattern->get_selected() >= 0)
        t->set_setuphold_polarity_1((uint8_t)data_pattern->get_selected(), true);
}

void kel_trigger_setuphold::cb_data_pattern_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        data_pattern->set_selected(t->get_setuphold_polarity_1());
}

void kel_trigger_setuphold::cb_condition(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && condition->get_selected() >= 0)
        t->set_setuphold_condition((uint8_t)condition->get_selected(), true);
}

void kel_trigger_setuphold::cb_condition_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int c = t->get_setuphold_condition();
    condition->set_selected(c);
    if (c >= 0 && c < 3)
        picture->set_src(kConditionPictures[c]);
}

void kel_trigger_setuphold::cb_time(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_setuphold_time((uint64_t)time->get_time_width(), true);
}

void kel_trigger_setuphold::cb_time_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        time->set_time_width((int64_t)t->get_setuphold_time());
}
