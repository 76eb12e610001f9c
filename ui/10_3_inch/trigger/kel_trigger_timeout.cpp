#include "ui/10_3_inch/trigger/kel_trigger_timeout.h"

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
const char* const kStatePictures[] = {TRIGGER_PICTURES "timeout/rise.png", TRIGGER_PICTURES "timeout/fall.png",
                                      TRIGGER_PICTURES "timeout/arb.png"};
} // namespace

kel_trigger_conf_base* make_trigger_timeout(kel_obj* parent) { return new kel_trigger_timeout(parent); }

kel_trigger_timeout::kel_trigger_timeout(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_TIMEOUT") {
    TriggerControl* t = get_trigger_controller();
    if (!obj || !t)
        return;
    source = new kel_trigger_source(this, item_caption(0), true, false, 140, 0);
    source->set_pos(10, 10);
    band = new kel_img(this, TRIGGER_PICTURES "decorate_band.png");
    band->stretch_width(get_width() - 2 * source->get_x() + 10);
    band->set_pos(5, below(source));
    band->move_background();

    std::vector<const char*> states = item_options(1);
    state = new kel_one_check_box(this, item_caption(1), (int)states.size(), states.data(), 0, 0);
    state->set_check_look(true);
    state->set_btn_width(140);
    state->set_pos(10, below(source));
    t->bind_timeout_polarity(state);
    state->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_timeout::cb_state);
    state->add_event(get_event_update(), this, &kel_trigger_timeout::cb_state_refresh);

    level = new kel_trigger_level(this, item_caption(2), 0, 0);
    level->set_pos(column(2), below(state));

    time = new kel_spinbox_time(this, item_caption(3), 160, 6, 1, -12, kTimeCountNs);
    time->set_time_range(kMaxTimeCounts, 1);
    time->set_pos(column(2), below(level));
    t->bind_timeout_time(time);
    time->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_timeout::cb_time);
    time->add_event(get_event_keyboard(), this, &kel_trigger_timeout::cb_time);
    time->add_event(get_event_update(), this, &kel_trigger_timeout::cb_time_refresh);

    picture = new kel_img(this, kStatePictures[0]);
    picture->set_pos(250, 120);

    cb_state_refresh(nullptr);
    time->set_time_width_update((int64_t)t->get_timeout_time());
}

void kel_trigger_timeout::cb_state(kas_event_t*) {
    const int s = state->get_selected();
    if (TriggerControl* t = get_trigger_controller(); t && s >= 0)
        t->set_timeout_polarity((uint8_t)s, true);
}

void kel_trigger_timeout::cb_state_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int s = t->get_timeout_polarity();
    state->set_selected(s);
    if (s >= 0 && s < 3)
        picture->set_src(kStatePictures[s]);
}

void kel_trigger_timeout::cb_time(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_timeout_time((uint64_t)time->get_time_width(), true);
}

void kel_trigger_timeout::cb_time_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        time->set_time_width((int64_t)t->get_timeout_time());
}
