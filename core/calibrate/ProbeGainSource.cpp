#include "core/calibrate/ProbeGainSource.h"

#include <mutex>

namespace {
std::mutex g_mtx;
ProbeGainSource g_source;
} // namespace

void set_probe_gain_source(ProbeGainSource source) {
    std::lock_guard<std::mutex> lk(g_mtx);
    g_source = std::move(source);
}

ProbeGainSource& probe_gain_source() { return g_source; }

double probe_gain_of(int ch) {
    ProbeGainSource s;
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        s = g_source;
    }
    if (!s.probe_attached || !s.probe_serial || !s.find_gain || !s.probe_attached(ch))
        return 1.0;
    double gain = 1.0;
    if (!s.find_gain(ch, s.probe_serial(ch), &gain))
        return 1.0;
    if (s.probe_calibration_running && s.probe_calibration_running())
        return 1.0;
    return gain;
}
