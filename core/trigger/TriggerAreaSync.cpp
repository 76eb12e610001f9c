// The area trigger's zones in the acquisition's memory coordinates. The zones are stored in
// time and probe-tip volts; here they become stored-sample positions and ADC codes of the
// zone's source channel.
#include "core/trigger/TriggerSystem.h"

#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerSystemLinks.h"
#include "core/hardware/hw_interface.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr int kZoneCount = 2;
constexpr double kCodeMin = 48;
constexpr double kCodeMax = 4048;
constexpr double kPointsPerDiv = 125;

// The ADC code of a probe-tip voltage, clamped to the comparator's range.
std::int16_t area_code(double volts, double volts_per_div, int zero) {
    double code = 2048.0 + zero;
    if (volts_per_div > 0)
        code += volts / volts_per_div * 500.0;
    if (!(code >= kCodeMin))
        code = kCodeMin;
    if (code > kCodeMax)
        code = kCodeMax;
    return static_cast<std::int16_t>(code);
}

// Truncated toward zero; out-of-range values (a zone far off the record) saturate.
std::int64_t to_points(double v) {
    if (!(v == v))
        return 0;
    if (v >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

} // namespace

void TriggerSystem::trigger_area_hw_sync() {
    if (!ready())
        return;
    TriggerSystemLinks& links = trigger_system_links();
    // Both zones off while they are reprogrammed.
    hw_->set_trg_rect_en(0);
    const bool stopped = links.acq_status() == 0;
    int enable = 0;
    int type = 0;
    for (int zone = 0; zone < kZoneCount; ++zone) {
        if (control_->get_area_trg_switch(zone) == 0)
            continue;
        const int c = std::min<int>(control_->get_area_trg_src(zone), 3);
        const TriggerHwChannel ch = links.channel(c);
        if (!ch.on)
            continue;
        const double x0 = control_->get_area_x0(zone);
        const double y0 = control_->get_area_y0(zone);
        const double x1 = control_->get_area_x1(zone);
        const double y1 = control_->get_area_y1(zone);
        const double vpd = ch.mv_per_div / 1000.0 * ch.probe;
        const std::int16_t code_y0 = area_code(y0, vpd, ch.zero);
        const std::int16_t code_y1 = area_code(y1, vpd, ch.zero);

        // A zone stays enabled even when its stretch cannot be mapped this time: the FPGA
        // keeps the positions of the last synchronisation.
        enable |= (1 << zone) | (c << (2 + 2 * zone));
        if (control_->get_area_trg_mode(zone) == TRIGGER_AREA_INTERSECT)
            type |= 1 << zone;

        const double ps_per_point = links.time_per_div_ps(c) / kPointsPerDiv;
        if (!(ps_per_point > 0))
            continue;
        const std::int64_t d = links.depth(c);
        const std::int64_t left = d + to_points(x0 * 1000.0 / ps_per_point);
        const std::int64_t right = d + to_points(x1 * 1000.0 / ps_per_point);
        TriggerAreaMapping map;
        if (!links.get_data_info(c, stopped, left, right, &map))
            continue;

        const DATA_ZOOM_INFO& rec = map.second;
        std::int64_t read_start = rec.FromLeft - rec.FromTrigger;
        std::int64_t x_size;
        if (rec.sample >= rec.insert) {
            if (stopped)
                read_start -= rec.insert_remove;
            hw_->set_trg_rect_ddr_offset(zone, static_cast<std::uint64_t>(read_start));
            hw_->set_trg_rect_remainder(zone, 0);
            x_size = rec.insert > 0 ? to_points((right - left) * rec.sample / rec.insert) : right - left;
        } else {
            std::int64_t start = 0;
            if (map.alignment == -1)
                start = -read_start;
            else if (map.alignment != 0)
                start = read_start / map.alignment;
            hw_->set_trg_rect_ddr_offset(zone, static_cast<std::uint64_t>(start));
            hw_->set_trg_rect_remainder(zone, static_cast<int>(rec.insert_remove));
            x_size = right - left;
        }
        hw_->set_trg_rect_xsize(zone, static_cast<std::uint32_t>(x_size));
        hw_->set_trg_rect_ymin(zone, code_y1);
        hw_->set_trg_rect_ymax(zone, code_y0);
    }
    hw_->set_trg_rect_type(type);
    hw_->set_trg_rect_en(enable);
}
