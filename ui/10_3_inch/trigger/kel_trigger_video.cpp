#include "ui/10_3_inch/trigger/kel_trigger_video.h"

#include <vector>

#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

namespace {
enum Standard { PAL, NTSC, SECAM, R525P60, R625P50, R720P24, R720P25, R720P30, R720P50, R720P60, R1080I25,
                R1080I30, R1080P24, R1080P25, R1080P30, R1080PSF24 };
enum Sync { SYNC_ODD, SYNC_EVEN, SYNC_ALL, SYNC_ALINES, SYNC_LINE };

} // namespace

kel_trigger_conf_base* make_trigger_video(kel_obj* parent) { return new kel_trigger_video(parent); }

int kel_trigger_video::line_count(int s) {
    switch (s) {
    case NTSC:
    case R525P60: return 525;
    case R720P24:
    case R720P25:
    case R720P30:
    case R720P50:
    case R720P60: return 750;
    case R1080I25:
    case R1080I30:
    case R1080P24:
    case R1080P25:
    case R1080P30:
    case R1080PSF24: return 1125;
    default: return 625;
    }
}

bool kel_trigger_video::has_fields(int s) {
    return s == PAL || s == NTSC || s == SECAM || s == R1080I25 || s == R1080I30 || s == R1080PSF24;
}

kel_trigger_video::kel_trigger_video(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_VIDEO") {
    TriggerControl* t = get_trigger_controller();
    if (!obj || !t)
        return;
    const int W = get_width();
    source = new kel_trigger_source(this, item_caption(0), false, false, 140, 0);
    source->set_pos(10, 10);
    band = new kel_img(this, TRIGGER_PICTURES "decorate_band.png");
    band->stretch_width(W - 20);
    band->set_pos((int16_t)(source->get_x() - 5), below(source, 10));
    band->move_background();

    std::vector<const char*> o = item_options(1);
    sync = new kel_one_check_box(this, item_caption(1), (int)o.size(), o.data(), 0, 0);
    sync->set_check_look(true);
    sync->set_btn_width(138);
    sync->set_pos(source->get_x(), below(source, 10));

    const keyboard_limits l = integer_limits(item_caption(2), 1, 255, 1);
    line = new kel_knob_box_num(this, item_caption(2), &l, 0, true);
    line->set_pos(source->get_x(), below(sync, 10));

    o = item_options(3);
    standard = new kel_drop_btn_title(this, item_caption(3), (int)o.size(), o.data(), 0, 140, 0);
    standard->set_pos((int16_t)(W / 2), source->get_y());

    level = new kel_trigger_level(this, item_caption(4), 0, 0);
    level->set_pos(standard->get_x(), below(sync, 10));
    level->set_hidden(true);

    picture = new kel_img(this, TRIGGER_PICTURES "video_graph.png");
    picture->set_pos(250, 120);

    t->bind_video_sync(sync);
    t->bind_video_line(line);
    t->bind_video_std(standard);
    const auto upd = get_event_update();
    sync->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_video::cb_sync);
    sync->add_event(upd, this, &kel_trigger_video::cb_sync_refresh);
    line->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_video::cb_line);
    line->add_event(get_event_keyboard(), this, &kel_trigger_video::cb_line);
    line->add_event(upd, this, &kel_trigger_video::cb_line_refresh);
    standard->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_video::cb_standard);
    standard->add_event(upd, this, &kel_trigger_video::cb_standard_refresh);

    cb_sync_refresh(nullptr);
    cb_line_refresh(nullptr);
    cb_standard_refresh(nullptr);
    update_field_options();
    update_line_limit();
}

void kel_trigger_video::update_line_limit() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int n = line_count(t->get_video_std(0));
    line->set_value_limit(n, 1);
    if (t->get_video_line(0) > n)
        t->set_video_line(0, (int16_t)n, false);
    // The box was created with a narrower range than most standards have: show the stored
    // line under the new limits.
    line->set_value(t->get_video_line(0));
    line->set_hidden(t->get_video_sync(0) != SYNC_LINE);
}

void kel_trigger_video::update_field_options() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int s = standard->get_selected();
    if (has_fields(s)) {
        for (int i : {SYNC_ODD, SYNC_EVEN})
            if (kel_btn* b = sync->get_btns()->get_btn(i))
                b->set_hidden(false);
        // The interlaced standards keep and show a stored odd or even field.
        sync->set_selected(t->get_video_sync(0));
        return;
    }
    sync->set_btn_hidden(SYNC_ODD);
    sync->set_btn_hidden(SYNC_EVEN);
    const int v = t->get_video_sync(0);
    if (v == SYNC_ODD || v == SYNC_EVEN) {
        t->set_video_sync(0, SYNC_ALL, false);
        sync->set_selected(SYNC_ALL);
    }
}

void kel_trigger_video::cb_sync(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    const int i = sync->get_selected();
    if (!t || i < 0)
        return;
    t->set_video_sync(0, (uint8_t)i, false);
    update_line_limit();
}
void kel_trigger_video::cb_sync_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        sync->set_selected(t->get_video_sync(0));
    update_line_limit();
}

void kel_trigger_video::cb_line(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_video_line(0, (int16_t)line->get_value(), true);
    update_line_limit();
}
void kel_trigger_video::cb_line_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        line->set_value(t->get_video_line(0));
    update_line_limit();
}

void kel_trigger_video::cb_standard(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    const int i = standard->get_selected();
    if (!t || i < 0)
        return;
    t->set_video_std(0, (uint8_t)i, true);
    update_field_options();
    update_line_limit();
}
void kel_trigger_video::cb_standard_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        standard->set_selected(t->get_video_std(0));
    update_field_options();
    update_line_limit();
}
