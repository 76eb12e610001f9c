// Bringing a decoded frame to the middle of the screen and zooming onto it.
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "plugins/decode/DecodeControl.h"
#include "core/horizontal/XControl.h"
#include "core/area_zoom/kel_area_zoom_control.h"
#include "base/long_task.h"

#include <cmath>
#include <cstdio>

void DecodeControl::set_frame_center(long start, long end) {
    std::printf("timeStart = %d, timeEnd = %d\n", static_cast<int>(start), static_cast<int>(end));
    if (start == 0 || end == 0)
        return;
    const long mid = (start + end) / 2;
    const int ch = ChannelOrder::instance().get_current_channel();
    AcquireControl* acq = get_acquire_controller();
    XControl* x = get_x_controller();
    DATA_ZOOM_INFO* info = acq ? acq->get_source_info(ch) : nullptr;
    if (!acq || !x || !info)
        return;
    const bool stopped = acq->get_acq_status() == 0;
    DATA_ZOOM_INFO record, screen;
    bool mapped = false;
    if (get_active_source(get_active_bus_id()) <= DECODE_SRC_LAST_ANALOG) {
        AcquireSystem* sys = get_acquire_system();
        double align = 0;
        mapped = sys && sys->get_data_info(ch, &record, &screen, &align, stopped, false, -1, -1);
    } else if (links_->la_zoom_info) {
        mapped = links_->la_zoom_info(stopped, &record, &screen);
    }
    if (!mapped)
        return;
    const double raw = static_cast<double>(mid - screen.FromTrigger) * record.SampleTime;
    const double delay = raw >= 0 ? std::ceil(raw) : std::floor(raw);
    const int point = x->time_to_point(x->get_scale_time(ch, false), delay);
    x->set_depth(ch, point, false, true);
    x->move_position(ch, 0);
    const double t_start = static_cast<double>(start - info->Trigger) * info->SampleTime * 1e-12;
    const double t_end = static_cast<double>(end - info->Trigger) * info->SampleTime * 1e-12;
    if (x->is_zoom_enabled()) {
        kel_area_zoom_control::get_instance().set_area_time(t_start, t_end, true, true);
        return;
    }
    x->set_zoom_enable(true, true);
    zoom_start_ = t_start;
    zoom_end_ = t_end;
    set_zoom_time();
}

void DecodeControl::set_zoom_time() {
    const double start = zoom_start_;
    const double end = zoom_end_;
    long_task_item task;
    task.run = [start, end](std::atomic<bool>*) {
        kel_area_zoom_control::get_instance().set_area_time(start, end, true, true);
    };
    task.stop = [] {};
    long_task::get_instance().add_task("set_zoom_time", std::move(task));
}
