#include "ui/10_3_inch/trigger/kel_trigger_Nth_edge.h"

#include <vector>

#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

namespace {
const char* const kSlopePictures[] = {TRIGGER_PICTURES "Nth_edge/rise.png", TRIGGER_PICTURES "Nth_edge/fall.png"};
constexpr int64_t kMaxTime = 1562500000, kMinTime = 1;
constexpr double kTimePeriodNs = 6.4;
} // namespace

kel_trigger_conf_base* make_trigger_Nth_edge(kel_obj* parent) { return new kel_trigger_Nth_edge(parent); }

kel_trigger_Nth_edge::kel_trigger_Nth_edge(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_NTH_EDGE") {
    TriggerControl* t = get_trigger_controller();
    if (!obj || !t)
        return;
    source = new kel_trigger_source(this, item_caption(0), true, false, 0);
    source->set_pos(10, 10);

    std::vector<const char*> slopes = item_options(1);
    slope = new kel_one_check_box(this, item_caption(1), (int)slopes.size(), slopes.data(), 0, 0);
    slope->set_check_look(true);
    slope->set_btn_width(100);
    slope->set_pos(10, below(source));
    t->bind_nth_polarity(slope);
    slope->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_Nth_edge::cb_slope);
    slope->add_event(get_event_update(), this, &kel_trigger_Nth_edge::cb_slope_refresh);

    level = new kel_trigger_level(this, item_caption(2), 0, 0);
    level->set_edit_width(160);
    level->set_pos(column(2), below(slope));

    time = new kel_spinbox_time(this, item_caption(3), 160, 6, 1, -12, kTimePeriodNs);
    time->set_time_range(kMaxTime, kMinTime);
    time->set_pos(column(2), below(level));
    t->bind_nth_time(time);
    time->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_Nth_edge::cb_time);
    time->add_event(get_event_keyboard(), this, &kel_trigger_Nth_edge::cb_time);
    time->add_event(get_event_update(), this, &kel_trigger_Nth_edge::cb_time_refresh);

    keyboard_limits l;
    l.type = 7;
    l.title = item_caption(4);
    l.def_value = 1;
    l.max_value = 65535;
    l.min_value = 1;
    edge_num = new kel_knob_box_num(this, item_caption(4), &l, 0, true);
    edge_num->set_edit_width(160);
    edge_num->set_pos(column(2), below(time));
    t->bind_nth_edge_num(edge_num);
    edge_num->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_Nth_edge::cb_edge_num);
    edge_num->add_event(get_event_keyboard(), this, &kel_trigger_Nth_edge::cb_edge_num);
    edge_num->add_event(get_event_update(), this, &kel_trigger_Nth_edge::cb_edge_num_refresh);

    slope_picture = new kel_img(this, kSlopePictures[0]);
    slope_picture->set_pos(120, 170);

    cb_slope_refresh(nullptr);
    time->set_time_width_update((int64_t)t->get_nth_time());
    cb_edge_num_refresh(nullptr);
}

void kel_trigger_Nth_edge::cb_slope(kas_event_t*) {
    const int s = slope->get_selected();
    if (TriggerControl* t = get_trigger_controller(); t && s >= 0)
        t->set_nth_polarity((uint8_t)s, true);
    if (s >= 0 && s < 2)
        slope_picture->set_src(kSlopePictures[s]);
}

void kel_trigger_Nth_edge::cb_slope_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int s = t->get_nth_polarity();
    slope->set_selected(s);
    if (s >= 0 && s < 2)
        slope_picture->set_src(kSlopePictures[s]);
}

void kel_trigger_Nth_edge::cb_time(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_nth_time((uint64_t)time->get_time_width(), true);
}

void kel_trigger_Nth_edge::cb_time_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        time->set_time_width((int64_t)t->get_nth_time());
}

void kel_trigger_Nth_edge::cb_edge_num(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_nth_edge_num((uint32_t)edge_num->get_value(), true);
}

void kel_trigger_Nth_edge::cb_edge_num_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        edge_num->set_value((int)t->get_nth_edge_num());
}
