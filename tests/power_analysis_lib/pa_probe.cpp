// Runs the power-analysis computations on fixed synthetic records and prints the records and
// the results as JSON, for pa_numpy_check.py to recompute with numpy.
#include "meas_lib/meas_lib.h"
#include "power_analysis_lib/power_analysis.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

void print_array(const char* name, const std::vector<float>& x) {
    std::printf("\"%s\": [", name);
    for (size_t k = 0; k < x.size(); ++k)
        std::printf("%s%.9g", k ? "," : "", double(x[k]));
    std::printf("],\n");
}

meas_source_info source(const std::vector<float>& x, double dt, double scale) {
    meas_source_info in{};
    in.data = x.data();
    in.end = uint32_t(x.size());
    in.ref_pos = in.end / 2;
    in.dt = dt;
    in.scale = scale;
    in.zero = 2048.0f;
    return in;
}

} // namespace

int main() {
    std::vector<meas_thresh_cfg> th(4, meas_thresh_cfg{15, 0, 90.0, 50.0, 10.0});
    meas_common_resources res{4, 4096, th.data(), 0, 0.001, 0, 0};
    if (!common_resources_init(&res))
        return 1;
    const int n = 20000;
    const double fs = 163840;
    std::vector<float> v(n), i(n);
    for (int k = 0; k < n; ++k) {
        const double t = k / fs;
        v[size_t(k)] = float(2048 + 900 * std::sin(2 * kPi * 50 * t) + 40 * std::sin(2 * kPi * 250 * t));
        i[size_t(k)] = float(2048 + 400 * std::sin(2 * kPi * 50 * t - 0.7) + 90 * std::sin(2 * kPi * 150 * t + 0.3) +
                             30 * std::sin(2 * kPi * 350 * t));
    }
    const meas_source_info sv = source(v, 1 / fs, 0.01), si = source(i, 1 / fs, 0.002);
    meas_set_source(0, &sv);
    meas_set_source(1, &si);
    std::printf("{\n\"fs\": %.17g, \"scale_v\": 0.01, \"scale_i\": 0.002, \"centre\": 2048,\n", fs);
    print_array("v", v);
    print_array("i", i);
    pa_power_quality(0, 1);
    std::printf("\"quality\": [");
    for (int e = 0; e <= PA_PHASE_ANGLE; ++e) {
        float x = 0;
        const int ok = pa_get_result(e, &x);
        std::printf("%s%.9g", e ? "," : "", ok ? double(x) : -1e30);
    }
    std::printf("],\n");
    pa_harmonics_config_rec cfg{};
    cfg.compute_spectrum = 1;
    cfg.fixed_fundamental = 1;
    cfg.fundamental = 50;
    cfg.format = 2;
    cfg.power_factor = FLT_MAX;
    cfg.active_power = FLT_MAX;
    pa_harmonics_config(&cfg);
    pa_current_harmonics(1, 0);
    pa_harmonics_block b{};
    pa_get_harmonics(0, &b);
    std::printf("\"fundamental\": %.9g,\n\"amplitude\": [", double(b.fundamental));
    for (int k = 0; k < PA_HARMONICS; ++k)
        std::printf("%s%.9g", k ? "," : "", b.amplitude[k] == FLT_MAX ? -1.0 : double(b.amplitude[k]));
    std::printf("]\n}\n");
    return 0;
}
