#include "widgets/kel_search_time.h"

#include <cmath>
#include <cstring>

#include "core/acquire/AcquireControl.h"
#include "usr_lib/Assistant.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/knob_keys.h"

namespace {
constexpr uint16_t kUnitSeconds = 1;
constexpr uint16_t kMultipleNano = 1;
constexpr short kUnitSampleRate = 11;
constexpr short kMultipleGiga = 7;
constexpr int kAnalogChannels = 4;
} // namespace

double search_time_step_of(double interval_ps) {
    if (!(interval_ps > 0) || !std::isfinite(interval_ps))
        return 0;
    Assistant a;
    a.set_value(1e12 / interval_ps, kUnitSampleRate, MULTIPLE_UNITY);
    char buf[20];
    a.LogicValueToStr(buf, sizeof buf, 3, -1, true);
    Assistant back;
    back.set_value(0, kUnitSampleRate, kMultipleGiga);
    const double giga = back.parse_value(buf, (int)std::strlen(buf));
    return giga > 0 ? 1 / giga : 0;
}

kel_search_time::kel_search_time(kel_obj* parent, const char* title, const keyboard_limits* limits, uint8_t layout)
    : kel_knob_box_unit(parent, title, limits, kUnitSeconds, kMultipleNano, layout) {
    add_event(get_event_update(), this, &kel_search_time::cb_update);
    if (AcquireControl* acq = get_acquire_controller()) {
        acq->bind_acq_status(this);
        acq->bind_acq_depth(this);
    }
    if (XControl* x = get_x_controller())
        for (int ch = 0; ch < kAnalogChannels; ch++)
            x->bind_scale(ch, false, this);
    if (YControl* y = get_y_controller())
        for (int ch = 0; ch < kAnalogChannels; ch++)
            if (YModel* m = y->get_model(ch))
                m->bind_active(this);
    refresh_step();
}

void kel_search_time::refresh_step() {
    AcquireControl* acq = get_acquire_controller();
    if (!acq)
        return;
    const DATA_ZOOM_INFO info = acq->published_source_info(ChannelOrder::instance().get_current_channel());
    // A record without a sample interval keeps the last step rather than an infinite one.
    const double s = search_time_step_of(info.SampleTime);
    if (s > 0)
        step = s;
}

void kel_search_time::cb_update(kas_event_t*) { refresh_step(); }

void kel_search_time::value_changed_handle(kas_event_t*) {
    const int k = get_value_muti();
    step_and_show(k == 0 ? step : step * std::pow(1000.0, k), active_keypad_key() != 0);
}
