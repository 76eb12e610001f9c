#include "core/acquire/zoom_info_init.h"

#include "core/acquire/AcqLinks.h"
#include "base/console_log.h"
#include "core/horizontal/x_scale_table.h"

namespace {

constexpr double kPointsPerDiv = 125.0;

} // namespace

void init_zoom_info(DATA_ZOOM_INFO& d, int ch, std::int64_t depth, bool zoom, std::int64_t left, std::int64_t right,
                    bool use_fine) {
    AcqLinks& l = acq_links();
    if (!l.x_system_exists()) {
        ERROR_PRINT("x_system is null \r\n");
        return;
    }
    const double scale = use_fine ? l.scale_time(ch, zoom) : get_scale_table_time(l.scale_index(ch, zoom));
    const double trig_time = l.trig_time(ch, zoom);
    const int trig_point = l.time_to_point(scale, trig_time);
    d.clear();
    d.bValid = 1;
    d.DataDepth = depth;
    d.Trigger = trig_point;
    d.End = d.Right = depth;
    d.Start = d.Left = 0;
    d.TrigTime = trig_time;
    d.ScaleTime = scale;
    d.SampleTime = scale / kPointsPerDiv;
    if (left >= 0) {
        if (left < depth)
            d.Start = d.Left = left;
        else
            d.bValid = 0;
    }
    if (right >= 0) {
        if (left < right && right < depth)
            d.End = d.Right = right;
        if (left >= right)
            d.bValid = 0;
    }
}
