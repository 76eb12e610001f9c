#include "XControl.h"

#include "AcqCoreProvider.h"
#include "x_scale_table.h"

#include <atomic>
#include <cmath>
#include <mutex>

namespace {
std::atomic<XControl*> g_controller{nullptr};
} // namespace

XModel* XControl::get_channel_model(int) { return &models_[0]; }

std::int8_t XControl::get_min_scale_index() {
    AcqCoreProvider& p = acq_core();
    const double bw = p.bandwidth_hz();
    int index;
    if (bw >= 500000000)
        index = 8;
    else if (bw >= 100000000 && bw < 300000000)
        index = 10;
    else
        index = 9;
    const double st = p.sample_time_ps();
    while (index < kXScaleCount - 1 && x_scale_time_ps(index) / kPointsPerDiv * 100 < st)
        ++index;
    return static_cast<std::int8_t>(index);
}

bool XControl::load_scale_into_model(XModel* model, int index, bool zoom) {
    AcqCoreProvider& p = acq_core();
    if (!model || !acquire_system_ || p.acq_status() == 0)
        return false;
    p.refresh_scale_table();
    XScaleBlock& b = zoom ? model->zoom : model->main;
    b.decimation = p.scale_decimation(index);
    b.time_per_div = x_scale_time_ps(index);
    b.sample_interval = p.scale_sample_interval(index);
    return true;
}

double XControl::point_to_time(int x, double scale) {
    return (kScreenCentre - x) * scale / kPointsPerDiv;
}

int XControl::time_to_point(double scale, double time) {
    const double p = time * kPointsPerDiv / scale;
    if (!std::isfinite(p))
        return kScreenCentre;  // no scale: no position to convert to
    if (p > 0)
        return kScreenCentre + static_cast<int>(std::trunc(-0.5 - p));
    return kScreenCentre + static_cast<int>(std::trunc(0.5 - p));
}

XControl* create_x_controller() {
    static std::mutex mtx;
    std::lock_guard<std::mutex> lk(mtx);
    if (XControl* x = g_controller.load())
        return x;
    auto* x = new XControl();  // lives for the process
    g_controller.store(x);
    return x;
}

XControl* get_x_controller() { return g_controller.load(); }
