#include "ui/10_3_inch/timing_analyze/kel_can_param_setting.h"

#include <algorithm>

#include "ui/10_3_inch/timing_analyze/analyze_box_value.h"
#include "plugins/timing_analyze/bus_analyzers.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_level.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_knob_box_unit.h"
#include "toolkit/lvgl.h"

namespace {
constexpr double kMilli = 0.001;
constexpr int kPercentKeyboard = 3;
constexpr uint16_t kPercentUnit = 10, kUnity = 4;

CAN_Analyzer& can() { return *CAN_Analyzer::instance(); }
} // namespace

kel_can_param_setting::kel_can_param_setting(kel_obj* parent) : kel_analyze_param_page(parent, "CAN_PARAM") {
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    dominant_max = new kel_analyze_level(this, page_row_caption(this, 0), 0, 4.5, 2.75, 10);
    dominant_max->set_pos(10, 20);
    dominant_max->update_layout();
    dominant_min = new kel_analyze_level(this, page_row_caption(this, 1), 0, 2.75, 0.01, 4.5);
    dominant_min->set_pos((int16_t)(dominant_max->get_x2() + 10), dominant_max->get_y());
    dominant_min->update_layout();
    recessive_max = new kel_analyze_level(this, page_row_caption(this, 2), 0, 3, 2, 10);
    recessive_max->set_pos((int16_t)(dominant_min->get_x2() + 10), dominant_max->get_y());
    recessive_max->update_layout();
    recessive_min = new kel_analyze_level(this, page_row_caption(this, 3), 0, 2, -0.5, 3);
    recessive_min->set_pos((int16_t)(recessive_max->get_x2() + 10), recessive_max->get_y());
    recessive_min->update_layout();
    threshold_limits = keyboard_limits{kPercentKeyboard, page_row_caption(this, 4), 50, 90, 10};
    threshold = new kel_knob_box_unit(this, page_row_caption(this, 4), &threshold_limits, kPercentUnit, kUnity, 1);
    threshold->set_pos((int16_t)(recessive_min->get_x2() + 10), recessive_min->get_y());

    CAN_Analyzer& a = can();
    a.bind_dominant_max(dominant_max);
    a.bind_dominant_min(dominant_min);
    a.bind_rescessive_max(recessive_max);
    a.bind_recessive_min(recessive_min);
    a.bind_threshold(threshold);
    const uint32_t kb = get_event_keyboard(), upd = get_event_update();
    for (uint32_t code : {(uint32_t)LV_EVENT_VALUE_CHANGED, kb}) {
        dominant_max->add_event(code, this, &kel_can_param_setting::cb_dominant_max);
        dominant_min->add_event(code, this, &kel_can_param_setting::cb_dominant_min);
        recessive_max->add_event(code, this, &kel_can_param_setting::cb_recessive_max);
        recessive_min->add_event(code, this, &kel_can_param_setting::cb_recessive_min);
        threshold->add_event(code, this, &kel_can_param_setting::cb_threshold);
    }
    dominant_max->add_event(upd, this, &kel_can_param_setting::upd_dominant_max);
    dominant_min->add_event(upd, this, &kel_can_param_setting::upd_dominant_min);
    recessive_max->add_event(upd, this, &kel_can_param_setting::upd_recessive_max);
    recessive_min->add_event(upd, this, &kel_can_param_setting::upd_recessive_min);
    threshold->add_event(upd, this, &kel_can_param_setting::upd_threshold);
    refresh();
}

void kel_can_param_setting::load_defaults() { can().load_default_limits(); }

void kel_can_param_setting::refresh() {
    threshold->set_disabled(can().get_type() != CAN_TYPE_DIFF);
    upd_dominant_max();
    upd_dominant_min();
    upd_recessive_max();
    upd_recessive_min();
    upd_threshold();
}

void kel_can_param_setting::cb_dominant_max(kas_event_t* e) {
    can().set_dominant_max(std::max(analyze_box_value(dominant_max, e), can().get_dominant_min() + kMilli), true);
}

void kel_can_param_setting::cb_dominant_min(kas_event_t* e) {
    can().set_dominant_min(std::min(analyze_box_value(dominant_min, e), can().get_dominant_max() - kMilli), true);
}

void kel_can_param_setting::cb_recessive_max(kas_event_t* e) {
    can().set_rescessive_max(std::max(analyze_box_value(recessive_max, e), can().get_recessive_min() + kMilli), true);
}

void kel_can_param_setting::cb_recessive_min(kas_event_t* e) {
    can().set_recessive_min(std::min(analyze_box_value(recessive_min, e), can().get_rescessive_max() - kMilli), true);
}

void kel_can_param_setting::cb_threshold(kas_event_t* e) {
    can().set_threshold((float)analyze_box_value(threshold, e), true);
}

void kel_can_param_setting::upd_dominant_max(kas_event_t*) {
    const double v = can().get_dominant_max();
    dominant_min->set_range(v - kMilli, 0.01);
    dominant_max->set_value(v);
}

void kel_can_param_setting::upd_dominant_min(kas_event_t*) {
    const double v = can().get_dominant_min();
    dominant_max->set_range(10, v + kMilli);
    dominant_min->set_value(v);
}

void kel_can_param_setting::upd_recessive_max(kas_event_t*) {
    const double v = can().get_rescessive_max();
    recessive_min->set_range(v - kMilli, -0.5);
    recessive_max->set_value(v);
}

void kel_can_param_setting::upd_recessive_min(kas_event_t*) {
    const double v = can().get_recessive_min();
    recessive_max->set_range(10, v + kMilli);
    recessive_min->set_value(v);
}

void kel_can_param_setting::upd_threshold(kas_event_t*) { threshold->set_value(can().get_threshold()); }
