#include "ui/10_3_inch/trigger/kel_trigger_area_draw.h"

#include <algorithm>

#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "base/console_log.h"
#include "widgets/kel_color_wheel_win.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/trigger/kel_trigger_area_set.h"
#include "toolkit/lv_layout_check.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_area_geometry.h"

std::atomic<kel_trigger_area_draw*> trig_area_draw[2] = {};

namespace {
#define AREA_PICTURES "/run/media/mmcblk0p7/oscillograph/picture_suc//trigger/"
constexpr const char* kIntersectPicture = AREA_PICTURES "area_bg_a.png";
constexpr const char* kDisjointPicture = AREA_PICTURES "area_bg_b.png";
#undef AREA_PICTURES
constexpr int kTagSize = 18;
constexpr uint32_t kTagFill = 0xFFFF0000;
constexpr int kChannels = 4;
} // namespace

void creat_trigger_area_draw(kel_obj* parent, int32_t area) {
    if (area < 0 || area > 1 || trig_area_draw[area].load())
        return;
    trig_area_draw[area] = new kel_trigger_area_draw(parent, area);
}

void refresh_area_draws() {
    TriggerControl* t = get_trigger_controller();
    for (auto& slot : trig_area_draw) {
        kel_trigger_area_draw* d = slot.load();
        if (!d || !d->obj)
            continue;
        if (t && t->get_area_trg_switch(d->area))
            d->reset_size_positon();
        else
            d->show(false);
    }
}

kel_trigger_area_draw::kel_trigger_area_draw(kel_obj* p, int32_t a) : kel_img(p, kIntersectPicture), area(a), parent(p) {
    if (!obj)
        return;
    // The zone and its tag go where the zone's bounds put them, over whatever the waveform area
    // shows there: drawn up the column of level labels, a sliver of a zone lays its frame across
    // a label's letters and its tag lies on a label. Markers of the bounds, not covers of them.
    lv_obj_add_flag(obj, LV_OBJ_FLAG_IGNORE_LAYOUT | LV_LAYOUT_FLAG_MARKER);
    // The tag lies on the parent, over the zone's top left corner, drawn after the zone: as the
    // zone's child it was cut to the zone, and a zone drawn narrower or lower than the tag showed
    // part of its letter. It takes no press of its own: a press there reaches the zone below it.
    tag = new kel_img(parent, kTagSize, kTagSize, kTagFill);
    lv_obj_add_flag(tag->obj, LV_OBJ_FLAG_IGNORE_LAYOUT | LV_LAYOUT_FLAG_MARKER);
    tag->clear_flag(LV_OBJ_FLAG_CLICKABLE);
    tag_label = new kel_label(tag);
    tag_label->set_text(area == 0 ? "A" : "B");
    tag_label->set_text_color(0xFF000000);
    tag_label->center();

    set_drag_track();
    add_event(LV_EVENT_PRESSED, this, &kel_trigger_area_draw::cb_pressed);
    add_event(LV_EVENT_PRESSING, this, &kel_trigger_area_draw::cb_area_pressing);
    add_event(LV_EVENT_DELETE, this, &kel_trigger_area_draw::cb_deleted);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);

    TriggerControl* t = get_trigger_controller();
    const uint32_t upd = get_event_update();
    if (XControl* x = get_x_controller()) {
        x->bind_scale(0, false, this);
        x->bind_time(0, false, this);
    }
    // Every channel's vertical settings: a zone follows the channel it watches, whichever
    // that is, not only CH1.
    if (YControl* y = get_y_controller())
        for (int ch = 0; ch < kChannels; ch++)
            if (YModel* m = y->get_model(ch)) {
                m->bind_position(this);
                m->bind_scale(this);
            }
    if (t) {
        t->bind_area_trg_switch(area, this);
        t->bind_area_x0(area, this);
        t->bind_area_x1(area, this);
        t->bind_area_y0(area, this);
        t->bind_area_y1(area, this);
        t->bind_area_trg_mode(area, this);
        for (int zone = 0; zone < 2; zone++)
            t->bind_area_trg_src(zone, tag);
    }
    add_event(upd, this, &kel_trigger_area_draw::cb_update);
    tag->add_event(upd, this, &kel_trigger_area_draw::cb_tag_update);
    cb_tag_update(nullptr);
    if (t && t->get_area_trg_switch(area))
        reset_size_positon();
    else
        show(false);
}

kel_trigger_area_draw::~kel_trigger_area_draw() { forget(); }

void kel_trigger_area_draw::show(bool on) {
    set_hidden(!on);
    if (tag && tag->obj)
        tag->set_hidden(!on);
}

void kel_trigger_area_draw::forget() {
    kel_trigger_area_draw* self = this;
    if (area >= 0 && area <= 1)
        trig_area_draw[area].compare_exchange_strong(self, nullptr);
}

void kel_trigger_area_draw::cb_deleted(kas_event_t*) { forget(); }

void kel_trigger_area_draw::reset_size_positon() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !obj)
        return;
    show(true);
    set_src(t->get_area_trg_mode(area) == 0 ? kIntersectPicture : kDisjointPicture);
    TriggerAreaInfo b;
    t->get_trigger_area(area, &b);
    TriggerAreaScreen px;
    if (!trigger_area_to_pixels(area, b, &px)) {
        show(false);
        return;
    }
    auto limit = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    const int wave_x = limit(px.x0, px.width), wave_y = limit(px.y0, px.height);
    const int right = limit(px.x1, px.width), bottom = limit(px.y1, px.height);
    int wave_w = right - wave_x + 1, wave_h = bottom - wave_y + 1;
    wave_w = wave_w < 0 ? -wave_w : wave_w;
    wave_h = wave_h < 0 ? -wave_h : wave_h;
    DEBUG_PRINT("wave_x = %d, wave_y = %d, wave_w = %d, wave_h = %d\r\n", wave_x, wave_y, wave_w, wave_h);
    stretch(wave_w, wave_h);
    set_size((int16_t)wave_w, (int16_t)wave_h);
    set_pos((int16_t)(wave_x + kAreaLeftInset), (int16_t)wave_y);
    // The tag at the zone's corner, whole inside the drawing area where the zone lies at its
    // right or bottom edge.
    const int tag_x = std::min(wave_x, std::max(0, px.width - kTagSize));
    const int tag_y = std::min(wave_y, std::max(0, px.height - kTagSize));
    tag->set_pos((int16_t)(tag_x + kAreaLeftInset), (int16_t)tag_y);
    tag_label->set_text(area == 0 ? "A" : "B");
}

void kel_trigger_area_draw::cb_pressed(kas_event_t*) {
    // The rectangle in the background's coordinates, as a freshly drawn one is handed over:
    // its last column and row, the drawing being one wider than their distance.
    const int x = get_x(), y = get_y();
    creat_trigger_area_set(parent, x, y, x + get_width() - 1, y + get_height() - 1, 1, area + 1);
}

void kel_trigger_area_draw::cb_area_pressing(kas_event_t*) {
    if (drag_dx == 0 && drag_dy == 0)
        return;
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    TriggerAreaInfo b;
    t->get_trigger_area(area, &b);
    TriggerAreaScreen px;
    if (!trigger_area_to_pixels(area, b, &px))
        return;
    px.x0 += drag_dx;
    px.x1 += drag_dx;
    px.y0 += drag_dy;
    px.y1 += drag_dy;
    TriggerAreaInfo info;
    if (!trigger_area_from_pixels(area, px, &info))
        return;
    t->set_trigger_area(area, true, info.t_x0, info.v_y0, info.t_x1, info.v_y1);
    DEBUG_PRINT("info.x0 = %f, info.y0 = %f, info.x1 = %f, info.y1 = %f\r\n", info.t_x0, info.v_y0, info.t_x1,
                info.v_y1);
}

void kel_trigger_area_draw::cb_update(kas_event_t*) {
    request_close_area_set();
    refresh_area_draws();
}

void kel_trigger_area_draw::cb_tag_update(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !tag)
        return;
    tag->set_img_color(channel_color(t->get_area_trg_src(area)) & 0xFFFFFF);
    // The rectangle is stored in the source's volts: another source places it elsewhere.
    if (!has_flag(LV_OBJ_FLAG_HIDDEN))
        reset_size_positon();
}
