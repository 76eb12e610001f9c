#include "ui/10_3_inch/trigger/kel_trigger_extremum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_knob_box.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_controls.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

namespace {
constexpr int kCouplingItems = 5;
constexpr int kMaxFilterLevel = 31;
constexpr double kThresholdMin = 0.1, kThresholdMax = 8;
const char* const kPictures[] = {TRIGGER_PICTURES "extremum/max_demo.png", TRIGGER_PICTURES "extremum/min_demo.png"};
} // namespace

kel_trigger_extremum::kel_trigger_extremum(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_EXTREMUM") {
    TriggerControl* t = trigger_page_controller(this);
    if (!t)
        return;
    const uint32_t upd = get_event_update();
    source = new kel_trigger_source(this, item_caption(0), false, false, 0);
    source->set_pos(10, 10);

    std::vector<const char*> couplings = item_options(1);
    coupling = new kel_drop_btn_title(this, item_caption(1), (int)couplings.size(), couplings.data(), 0, 140, 0);
    coupling->set_pos(column(2), 10);
    t->bind_trigger_coupling(0, coupling);
    t->bind_trigger_src(0, coupling);
    coupling->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_extremum::cb_coupling);
    coupling->add_event(upd, this, &kel_trigger_extremum::cb_coupling_refresh);

    std::vector<const char*> kinds = item_options(2);
    extremum = new kel_one_check_box(this, item_caption(2), (int)kinds.size(), kinds.data(), 0, 0);
    extremum->set_check_look(true);
    extremum->set_pos(10, below(source));
    t->bind_extremum_polarity(extremum);
    extremum->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_extremum::cb_extremum);
    extremum->add_event(upd, this, &kel_trigger_extremum::cb_extremum_refresh);

    timeout = new kel_spinbox_time(this, item_caption(3), 160, 6, 1, -12, 1.0);
    timeout->set_pos(column(2), below(coupling));
    t->bind_extremum_timeout(timeout);
    // The limit follows the record: timebase, time position and depth of the current channel.
    const int ch = ChannelOrder::instance().get_current_channel();
    if (XControl* x = get_x_controller()) {
        x->bind_scale(ch, false, timeout);
        x->bind_time(ch, false, timeout);
    }
    if (AcquireControl* a = get_acquire_controller())
        a->bind_acq_depth(timeout);
    timeout->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_extremum::cb_timeout);
    timeout->add_event(get_event_keyboard(), this, &kel_trigger_extremum::cb_timeout);
    timeout->add_event(upd, this, &kel_trigger_extremum::cb_timeout_refresh);

    std::vector<const char*> onoff = item_options(4);
    filter = new kel_one_check_box(this, item_caption(4), (int)onoff.size(), onoff.data(), 0, 0);
    filter->set_check_look(true);
    filter->set_pos(column(2), below(timeout));
    t->bind_extremum_filter_en(filter);
    filter->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_extremum::cb_filter);
    filter->add_event(upd, this, &kel_trigger_extremum::cb_filter_refresh);

    filter_level = new kel_knob_box(this, item_caption(5), 0);
    filter_level->set_pos(column(2), below(filter));
    t->bind_extremum_filter_level(filter_level);
    filter_level->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_extremum::cb_filter_level);
    filter_level->add_event(upd, this, &kel_trigger_extremum::cb_filter_level_refresh);

    threshold = new kel_spinbox_copy_title(this, item_caption(6), 100, 3, 2, -1, 0, 0);
    keyboard_limits l;
    l.type = 7;
    l.title = item_caption(6);
    l.def_value = kThresholdMin;
    l.max_value = kThresholdMax;
    l.min_value = kThresholdMin;
    threshold->enable_keyboard_input(l, threshold_input, sizeof threshold_input);
    threshold->set_pos(10, (int16_t)(extremum->get_y() + 200));
    t->bind_extremum_threshold(threshold);
    threshold->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_extremum::cb_threshold);
    threshold->add_event(get_event_keyboard(), this, &kel_trigger_extremum::cb_threshold_key);
    threshold->add_event(upd, this, &kel_trigger_extremum::cb_threshold_refresh);

    picture = new kel_img(this, kPictures[0]);
    picture->set_pos(10, below(threshold));

    update_all();
}

std::int64_t extremum_timeout_limit(const DATA_ZOOM_INFO* r) {
    if (!r)
        return 0;
    const double ns = ((double)r->DataDepth * r->SampleTime * 0.5 + r->TrigTime) / 1000.0;
    // A negative time offset could take the maximum below the minimum 0.
    return ns > 0 ? (std::int64_t)ns : 0;
}

std::int64_t kel_trigger_extremum::timeout_limit() {
    AcquireControl* a = get_acquire_controller();
    if (!a)
        return 0;
    const DATA_ZOOM_INFO r = a->published_source_info(ChannelOrder::instance().get_current_channel());
    return extremum_timeout_limit(&r);
}

void kel_trigger_extremum::update_all() {
    cb_coupling_refresh(nullptr);
    cb_extremum_refresh(nullptr);
    cb_timeout_refresh(nullptr);
    cb_filter_refresh(nullptr);
    cb_filter_level_refresh(nullptr);
    cb_threshold_refresh(nullptr);
}

void kel_trigger_extremum::cb_coupling(kas_event_t*) {
    const int i = std::clamp(coupling->get_selected(), 0, kCouplingItems - 1);
    if (TriggerControl* t = get_trigger_controller())
        t->set_trigger_coupling(0, (uint8_t)i, true);
}

void kel_trigger_extremum::cb_coupling_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !coupling)
        return;
    coupling->set_selected(t->get_trigger_coupling(0));
    for (int i = 0; i < kCouplingItems; i++)
        coupling->set_list_hidden(i, i >= 2);
}

void kel_trigger_extremum::cb_extremum(kas_event_t*) {
    const int s = extremum->get_selected();
    if (TriggerControl* t = get_trigger_controller(); t && s >= 0)
        t->set_extremum_polarity((uint8_t)s, true);
}

void kel_trigger_extremum::cb_extremum_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !extremum)
        return;
    const int s = t->get_extremum_polarity();
    extremum->set_selected(s);
    picture->set_src(kPictures[s == 1 ? 1 : 0]);
}

void kel_trigger_extremum::cb_timeout(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_extremum_timeout((double)timeout->get_time_width(), true);
}

void kel_trigger_extremum::cb_timeout_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !timeout)
        return;
    timeout->set_time_range(timeout_limit(), 0);
    timeout->set_time_width((std::int64_t)t->get_extremum_timeout());
}

void kel_trigger_extremum::cb_filter(kas_event_t*) {
    const int s = filter->get_selected();
    if (TriggerControl* t = get_trigger_controller(); t && s >= 0)
        t->set_extremum_filter_en(s != 0, true);
    cb_filter_refresh(nullptr);
}

void kel_trigger_extremum::cb_filter_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !filter)
        return;
    const bool on = t->get_extremum_filter_en() != 0;
    filter->set_selected(on ? 1 : 0);
    filter_level->set_hidden(!on);
}

void kel_trigger_extremum::cb_filter_level(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int l = t->get_extremum_filter_level();
    // The knob walks the levels the filter uses, though the cell takes more.
    const int v = filter_level->get_event_value() == kel_knob_box::kStepDown ? std::max(l - 1, 0)
                                                                              : std::min(l + 1, kMaxFilterLevel);
    t->set_extremum_filter_level((uint8_t)v, true);
}

void kel_trigger_extremum::cb_filter_level_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !filter_level)
        return;
    char text[8];
    std::snprintf(text, sizeof text, "%d", (int)t->get_extremum_filter_level());
    filter_level->set_text(text);
}

void kel_trigger_extremum::cb_threshold(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_extremum_threshold((float)threshold->get_value(), true);
}

void kel_trigger_extremum::cb_threshold_key(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_extremum_threshold((float)threshold->get_input_value(), true);
}

void kel_trigger_extremum::cb_threshold_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && threshold)
        threshold->set_value_quiet(t->get_extremum_threshold());
}
