#include "ui/10_3_inch/search/kel_search_time_width.h"

#include "core/acquire/AcquireControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "plugins/search/kel_search_control.h"

#include <algorithm>

namespace {
constexpr std::int16_t kWidth = 160;
constexpr double kRecordSamples = 4000000000.0;
constexpr double kPulseBoundNs = 4000000000.0, kSlopeBoundNs = 1000000000.0, kOtherBoundNs = 10000000000.0;
} // namespace

std::int64_t search_time_upper_limit(int type, double rate, double f) {
    const double bound = type == SEARCH_PULSE_WIDTH ? kPulseBoundNs : type == SEARCH_SLOPE ? kSlopeBoundNs : kOtherBoundNs;
    double max = bound / f;
    // Without an acquired record the sample term is infinite: casting it would be undefined.
    if (rate > 0)
        max = std::min(max, kRecordSamples / (f * rate));
    return static_cast<std::int64_t>(max);
}

kel_search_time_width::kel_search_time_width(kel_obj* parent, const char* caption, double factor_ns)
    : kel_spinbox_time(parent, caption, kWidth, 6, 1, -12, factor_ns) {
    min_count = 1;
    if (AcquireControl* a = get_acquire_controller())
        a->bind_sample_time(this);
    add_event(get_event_update(), this, &kel_search_time_width::cb_update);
    update_limit();
}

void kel_search_time_width::update_limit() {
    kel_search_control* c = kel_search_control::instance();
    const int type = c ? c->get_search_type() : 0;
    const double rate = c ? c->get_sample_rate() : 0;
    set_time_range(search_time_upper_limit(type, rate, count_period_ns), min_count);
    set_time_width(count); // a value above the new limit is shown clamped
}
