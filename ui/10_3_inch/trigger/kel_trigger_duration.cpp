#include "ui/10_3_inch/trigger/kel_trigger_duration.h"

#include <vector>

#include "core/channel_order/ChannelOrder.h"
#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_matrix_btns.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "ui/10_3_inch/trigger/kel_trigger_delay.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "widgets/logic_analyzer_links.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

namespace {
constexpr int64_t kMaxTime = 1562500000, kMinTime = 1;
constexpr double kTimePeriodNs = 6.4;
constexpr int kBtnGap = 4;
constexpr unsigned char kSymbolX = 2;
const char* kPadKeys[] = {"H", "L", "X"};

bool digital_on() {
    auto& l = get_logic_analyzer_links();
    return l.get_la_active && l.get_la_active(0);
}
int current_set() { return ChannelOrder::instance().get_current_channel(); }
} // namespace

kel_trigger_conf_base* make_trigger_duration(kel_obj* parent) { return new kel_trigger_duration(parent); }

kel_trigger_duration::kel_trigger_duration(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_DURATION") {
    TriggerControl* t = get_trigger_controller();
    if (!obj || !t)
        return;
    if (!digital_on()) {
        // Digital lines that are off take no part: their symbols become X (stored quietly).
        auto code = t->get_duration_digital_code();
        for (int i = 4; i < kPatternSources; i++)
            code[i] = kSymbolX;
        t->set_duration_digital_code(code.data(), kPatternSources, false);
    }

    std::vector<const char*> conditions = item_options(0);
    condition = new kel_one_check_box(this, item_caption(0), (int)conditions.size(), conditions.data(), 0, 0);
    condition->set_check_look(true);
    condition->set_pos(column(2), 10);
    t->bind_duration_condition(condition);
    condition->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_duration::cb_condition);
    condition->add_event(get_event_update(), this, &kel_trigger_duration::cb_condition_refresh);

    grid.build(this, 10, 40);
    sources = grid.buttons;
    t->bind_duration_digital_code(sources);
    t->bind_trigger_src(0, sources);
    sources->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_duration::cb_source);
    sources->add_event(get_event_update(), this, &kel_trigger_duration::cb_sources_refresh);

    pad = new kel_matrix_btns(this, kPadKeys, 3, kBtnGap, kBtnGap, false);
    pad->set_pos(10, below(sources, 10));
    pad->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_duration::cb_symbol);

    level = new kel_trigger_level(this, item_caption(1), 0, 0);
    level->set_pos(column(2), below(condition, 15));
    auto time_box = [this](int item) {
        auto* b = new kel_spinbox_time(this, item_caption(item), 160, 6, 1, -12, kTimePeriodNs);
        b->set_time_range(kMaxTime, kMinTime);
        return b;
    };
    upper = time_box(2);
    upper->set_pos(column(2), below(level, 15));
    lower = time_box(3);
    lower->set_pos(column(2), below(upper, 15));
    for (kel_spinbox_time* b : {upper, lower}) {
        t->bind_duration_time_width(b);
        b->add_event(get_event_update(), this, &kel_trigger_duration::cb_limits_refresh);
    }
    upper->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_duration::cb_upper);
    upper->add_event(get_event_keyboard(), this, &kel_trigger_duration::cb_upper);
    lower->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_duration::cb_lower);
    lower->add_event(get_event_keyboard(), this, &kel_trigger_duration::cb_lower);

    diagram = new kel_img(this, TRIGGER_PICTURES "duration_graph.png");
    diagram->set_pos(500, 200);

    cb_condition_refresh(nullptr);
    refresh_sources();
    lower->set_time_width_update((int64_t)t->get_duration_time_width(0));
    upper->set_time_width_update((int64_t)t->get_duration_time_width(1));
}

void kel_trigger_duration::show_limits() {
    if (TriggerControl* t = get_trigger_controller())
        show_time_limits(t->get_duration_condition(), lower, upper);
}

void kel_trigger_duration::cb_condition(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && condition->get_selected() >= 0)
        t->set_duration_condition((uint8_t)condition->get_selected(), true);
    show_limits();
}

void kel_trigger_duration::cb_condition_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        condition->set_selected(t->get_duration_condition());
    show_limits();
}

void kel_trigger_duration::cb_source(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    const int b = sources->get_selected();
    if (!t || b < 0)
        return;
    t->set_trigger_src(0, 0, (uint8_t)trigger_pattern_grid::source_of(b), true);
    t->set_trigger_src_select(current_set(), 0, true);
}

void kel_trigger_duration::cb_sources_refresh(kas_event_t*) { refresh_sources(); }

void kel_trigger_duration::refresh_sources() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const auto code = t->get_duration_digital_code();
    const int set = current_set();
    const int s = t->get_trigger_src(0, t->get_trigger_src_select(set));
    if (s > 19) {
        sources->set_selected(0);
        t->set_trigger_src(0, 0, 0, true);
        t->set_trigger_src_select(set, 0, true);
    } else {
        sources->set_selected(button_of(s));
    }
    grid.show_digital(digital_on());
    for (int src = 0; src < kPatternSources; src++)
        grid.show_symbol(src, code[src]);
}

void kel_trigger_duration::cb_symbol(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    const int b = sources->get_selected();
    if (!t || b < 0)
        return;
    sources->add_text(b, pad->get_selected_text());
    const trigger_pattern code = grid.read();
    t->set_duration_digital_code(code.data(), kPatternSources, false);
}

void kel_trigger_duration::cb_upper(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_duration_time_width(1, (uint64_t)upper->get_time_width(), true);
}

void kel_trigger_duration::cb_lower(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_duration_time_width(0, (uint64_t)lower->get_time_width(), true);
}

void kel_trigger_duration::cb_limits_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    upper->set_time_width((int64_t)t->get_duration_time_width(1));
    lower->set_time_width((int64_t)t->get_duration_time_width(0));
}
