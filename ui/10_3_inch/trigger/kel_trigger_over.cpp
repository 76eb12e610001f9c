#include "ui/10_3_inch/trigger/kel_trigger_over.h"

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

namespace {
#define OVER TRIGGER_PICTURES "over/"
const char* const kPictures[] = {OVER "rise_enter.png", OVER "rise_exit.png", OVER "rise_time.png",
                                 OVER "fall_enter.png", OVER "fall_exit.png", OVER "fall_time.png",
                                 OVER "arb_enter.png",  OVER "arb_exit.png",  OVER "arb_time.png"};
#undef OVER
} // namespace

const char* kel_trigger_over::picture_of(int p, int q) {
    const int i = 3 * p + q;
    return p >= 0 && p < 3 && q >= 0 && q < 3 ? kPictures[i] : nullptr;
}

kel_trigger_conf_base* make_trigger_over(kel_obj* parent) { return new kel_trigger_over(parent); }

kel_trigger_over::kel_trigger_over(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_OVER") {
    TriggerControl* t = get_trigger_controller();
    if (!obj || !t)
        return;
    picture = new kel_img(this, kPictures[6]);
    picture->set_pos(250, 120);
    source = new kel_trigger_source(this, item_caption(0), false, false, 0);
    source->set_pos(10, 10);
    auto check_box = [this](int item) {
        std::vector<const char*> texts = item_options(item);
        auto* b = new kel_one_check_box(this, item_caption(item), (int)texts.size(), texts.data(), 0, 0);
        b->set_check_look(true);
        b->set_btn_width(100);
        return b;
    };
    polarity = check_box(1);
    polarity->set_pos(source->get_x(), below(source));
    t->bind_window_polarity(polarity);
    polarity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_over::cb_polarity);
    polarity->add_event(get_event_update(), this, &kel_trigger_over::cb_boxes_refresh);
    position = check_box(2);
    position->set_pos(column(2), polarity->get_y());
    t->bind_window_position(position);
    position->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_over::cb_position);
    position->add_event(get_event_update(), this, &kel_trigger_over::cb_boxes_refresh);

    time = new kel_spinbox_time(this, item_caption(3), 160, 6, 1, -12, kTimeCountNs);
    time->set_time_range(kMaxTimeCounts, 1);
    time->set_pos(position->get_x(), below(position));
    t->bind_window_time(time);
    time->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_over::cb_time);
    time->add_event(get_event_keyboard(), this, &kel_trigger_over::cb_time);
    time->add_event(get_event_update(), this, &kel_trigger_over::cb_time_refresh);

    high = new kel_trigger_level(this, item_caption(4), 0, 0);
    high->set_pos(time->get_x(), below(time));
    low = new kel_trigger_level(this, item_caption(5), 0, 1);
    low->set_pos(high->get_x(), below(high));
    level_link = make_level_link_box(this, item_caption(6), low);
    level_link->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_over::cb_level_link);
    level_link->add_event(get_event_update(), this, &kel_trigger_over::cb_level_link_refresh);

    cb_boxes_refresh(nullptr);
    cb_level_link_refresh(nullptr);
    time->set_time_width_update((int64_t)t->get_window_time());
}

void kel_trigger_over::update_picture() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    if (const char* p = picture_of(t->get_window_polarity(), t->get_window_position()))
        picture->set_src(p);
}

void kel_trigger_over::cb_polarity(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && polarity->get_selected() >= 0)
        t->set_window_polarity((uint8_t)polarity->get_selected(), true);
}

void kel_trigger_over::cb_position(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && position->get_selected() >= 0)
        t->set_window_position((uint8_t)position->get_selected(), true);
}

void kel_trigger_over::cb_boxes_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    position->set_selected(t->get_window_position());
    polarity->set_selected(t->get_window_polarity());
    update_picture();
}

void kel_trigger_over::cb_level_link(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_level_link(level_link->is_checked() ? 1 : 0, true);
}

void kel_trigger_over::cb_level_link_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        level_link->set_checked(t->get_level_link() != 0);
}

void kel_trigger_over::cb_time(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_window_time((uint64_t)time->get_time_width(), true);
}

void kel_trigger_over::cb_time_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        time->set_time_width((int64_t)t->get_window_time());
}
