#include "ui/10_3_inch/trigger/kel_trigger_edge.h"

#include <vector>

#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_polarity.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

namespace {
constexpr int kCouplingItems = 5;
constexpr uint8_t kExt = 20, kAcLine = 22;
const char* const kSlopePictures[] = {TRIGGER_PICTURES "edge/rise.png", TRIGGER_PICTURES "edge/fall.png",
                                      TRIGGER_PICTURES "edge/arb.png"};
} // namespace

kel_trigger_conf_base* make_trigger_edge(kel_obj* parent) { return new kel_trigger_edge(parent); }

kel_trigger_edge::kel_trigger_edge(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_EDGE") {
    TriggerControl* t = get_trigger_controller();
    if (!obj || !t)
        return;
    source = new kel_trigger_source(this, item_caption(0), true, true, 0);
    source->set_pos(10, 10);
    // A stored EXT or AC line stays selected, but neither is offered.
    source->set_list_hidden(22, true);
    for (int i : {20, 21, 22})
        source->set_list_hidden(i, true);

    std::vector<const char*> couplings = item_options(1);
    coupling = new kel_drop_btn_title(this, item_caption(1), (int)couplings.size(), couplings.data(), 0, 140, 0);
    coupling->set_pos(column(2), source->get_y());
    t->bind_trigger_coupling(0, coupling);
    t->bind_trigger_src(0, coupling);
    coupling->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_edge::cb_coupling);
    coupling->add_event(get_event_update(), this, &kel_trigger_edge::cb_coupling_refresh);

    const int16_t slope_y = below(source);
    band = new kel_img(this, TRIGGER_PICTURES "decorate_band.png");
    band->stretch_width(get_width() - 10);
    band->set_pos(5, slope_y);

    std::vector<const char*> slopes = item_options(2);
    slope = new kel_trigger_polarity(this, item_caption(2), (int)slopes.size(), slopes.data(), 0, 0);
    slope->set_check_look(true);
    slope->set_btn_width(200);
    slope->set_pos(10, slope_y);
    slope->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_edge::cb_slope_picture);
    slope->add_event(get_event_update(), this, &kel_trigger_edge::cb_slope_picture);

    const int16_t level_y = below(slope);
    level = new kel_trigger_level(this, item_caption(3), 0, 0);
    level->set_pos(column(2), level_y);
    slope_picture = new kel_img(this, kSlopePictures[0]);
    slope_picture->set_pos(10 + 100, level_y);

    refresh_coupling();
    refresh_picture();
}

void kel_trigger_edge::cb_coupling(kas_event_t*) {
    int i = (int16_t)coupling->get_selected();
    if (i < 0)
        i = 0;
    if (i > 4)
        i = 4;
    if (TriggerControl* t = get_trigger_controller())
        t->set_trigger_coupling(0, (uint8_t)i, true);
}

void kel_trigger_edge::cb_coupling_refresh(kas_event_t*) { refresh_coupling(); }

void kel_trigger_edge::refresh_coupling() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const uint8_t c = t->get_trigger_coupling(0);
    const uint8_t s = t->get_trigger_src(0, 0);
    // The stored coupling, also for EXT (which keeps AC): the list shows what the trigger uses.
    coupling->set_selected(c);
    coupling->set_list_hidden(1, false);
    for (int i = 0; i < kCouplingItems; i++) {
        bool hide = false;
        if (s == kAcLine)
            hide = i >= 1;
        else if (s == kExt)
            hide = i >= 2;
        coupling->set_list_hidden(i, hide);
    }
}

void kel_trigger_edge::cb_slope_picture(kas_event_t*) { refresh_picture(); }

void kel_trigger_edge::refresh_picture() {
    const int s = slope->get_selected();
    if (s >= 0 && s < 3)
        slope_picture->set_src(kSlopePictures[s]);
}
