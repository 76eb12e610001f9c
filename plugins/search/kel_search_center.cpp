// Centring the time base on one search event and zooming around it.
#include "plugins/search/kel_search_control.h"
#include "plugins/search/search_mark.h"

#include <cmath>

namespace {

constexpr double MAX_ZOOM_EVENTS = 256;
constexpr double NARROWEST_HALF_WIDTH = 0.078125;  // divisions, with 256 events or more
constexpr double HALF_WIDTH_DIVISIONS = 20;        // divided by the event count

} // namespace

void kel_search_control::set_mark_center(std::int32_t index) {
    const SearchLinks& l = links_;
    search_mark* mark = this->mark();
    const search_node list = mark ? mark->get_display_list() : nullptr;
    event_count_ = list ? static_cast<double>(list->events.size()) : 0;

    const int ch = l.current_channel ? l.current_channel() : 0;
    const bool stopped = l.acq_status && l.acq_status() == 0;
    DATA_ZOOM_INFO data, display;
    if (!l.window_info || !l.window_info(ch, stopped, &data, &display) || !l.time_to_point || !l.scale_time_ps)
        return;
    const double raw = static_cast<double>(index - display.FromTrigger) * data.SampleTime;
    const double t = raw > 0 ? std::ceil(raw) : std::floor(raw);
    const double scale_ps = l.scale_time_ps(ch);
    if (l.set_position)
        l.set_position(ch, l.time_to_point(scale_ps, t));

    // Without an event on screen there is no count to size the window by: the event is
    // centred and the zoom window stays as it is.
    if (event_count_ <= 0)
        return;
    double half = 0;
    if (event_count_ > MAX_ZOOM_EVENTS) {
        event_count_ = MAX_ZOOM_EVENTS;
        half = NARROWEST_HALF_WIDTH;
    } else {
        half = HALF_WIDTH_DIVISIONS / event_count_;
    }
    const double h = scale_ps / 1e12;
    const double c = l.trigger_time_ps ? l.trigger_time_ps(ch) / 1e12 : 0;
    zoom_left_ = c - h * half;
    zoom_right_ = c + h * half;
    if (l.zoom_enabled && l.zoom_enabled()) {
        if (l.set_zoom_window)
            l.set_zoom_window(zoom_left_, zoom_right_);
        return;
    }
    if (l.zoom_enable)
        l.zoom_enable();
    task_register();
}

void kel_search_control::task_register() {
    if (!links_.add_long_task)
        return;
    // The window as it is when the task runs: repeated centring while the zoom time base
    // switches on queues one task, which takes the latest window.
    links_.add_long_task("set_zoom_time", [this] {
        if (links_.set_zoom_window)
            links_.set_zoom_window(zoom_left_, zoom_right_);
    });
}
