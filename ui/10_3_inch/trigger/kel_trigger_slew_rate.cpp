#include "ui/10_3_inch/trigger/kel_trigger_slew_rate.h"

#include <cstdio>
#include <cstring>

#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kWidth = 100, kHeight = 36;
constexpr uint32_t kColour = 0xff000000;
constexpr uint8_t kAlpha = 100;
constexpr int kBottomGap = 17;
constexpr uint8_t kGreater = 0, kLess = 1, kInRange = 2;
// A bound of no time gives no rate.
const char* const kNoRate = "---";

void rate_text(const TriggerControl* t, int k, char* buf, int size) {
    if (!t->get_slew_rate_str(buf, size, k))
        std::snprintf(buf, (size_t)size, "%s", kNoRate);
}
} // namespace

kel_trigger_slew_rate::kel_trigger_slew_rate(kel_obj* parent) : kel_img(parent, kWidth, kHeight, kColour) {
    if (data)
        data->set_alpha(kAlpha);
    caption = new kel_label(this, 16, "");
    if (caption->obj)
        lv_obj_center(caption->obj);
    if (TriggerControl* t = get_trigger_controller()) {
        t->bind_slew_rate(this);
        t->bind_trigger_src(0, this);
        t->bind_trigger_type(0, this);
        t->bind_trig_src_list(this);
        t->bind_slope_condition(this);
        t->bind_slope_time_width(this);
    }
    refresh();
    add_event(get_event_update(), this, &kel_trigger_slew_rate::cb_refresh);
}

void kel_trigger_slew_rate::cb_refresh(kas_event_t*) { refresh(); }

void kel_trigger_slew_rate::place(const int16_t* a) {
    area = a;
    if (!a || !obj)
        return;
    lv_obj_update_layout(obj);
    const int w = get_width(), h = get_height();
    set_pos((int16_t)((a[2] - w) / 2), (int16_t)(a[3] - kBottomGap - h));
}

void kel_trigger_slew_rate::refresh() {
    TriggerControl* t = get_trigger_controller();
    if (!t || t->get_trigger_type(0) != TRIG_TYPE_SLOPE) {
        set_hidden(true);
        return;
    }
    std::memset(rate0, 0, sizeof rate0);
    std::memset(rate1, 0, sizeof rate1);
    std::memset(text, 0, sizeof text);
    const uint8_t c = t->get_slope_condition();
    if (c == kGreater || c == kLess) {
        rate_text(t, c, rate0, sizeof rate0);
        std::snprintf(text, sizeof text, "SlewRate:%s", rate0);
    } else if (c == kInRange) {
        // The upper time bound gives the lower rate, which reads first.
        rate_text(t, 1, rate1, sizeof rate1);
        rate_text(t, 0, rate0, sizeof rate0);
        std::snprintf(text, sizeof text, "SlewRate:%s-%s", rate1, rate0);
    }
    caption->set_text(text);
    if (caption->obj)
        lv_obj_update_layout(caption->obj);
    const int16_t lw = caption->get_text_width();
    const int16_t lh = caption->get_height();
    stretch(lw + 10, lh > 0 ? lh : kHeight);
    set_size((int16_t)(lw + 10), lh > 0 ? lh : (int16_t)kHeight);
    if (caption->obj)
        lv_obj_center(caption->obj);
    set_hidden(false);
}
