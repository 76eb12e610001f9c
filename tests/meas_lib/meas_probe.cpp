// Prints what the measurement library computes, for the numpy cross-check.
//   meas_probe levels <record.f32> <zero> <volts-per-code> <offset>  -> parameter entries 0..23
//   meas_probe blackman <n>                                        -> the n window values
//   meas_probe shape_window                                        -> the 8192 coefficients
//   meas_probe spectrum <n> <record.f32>                           -> magnitudes 0..n/2
#include "meas_lib/meas_lib.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool read_floats(const char* path, std::vector<float>& out) {
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    float v;
    while (std::fread(&v, sizeof v, 1, f) == 1)
        out.push_back(v);
    std::fclose(f);
    return true;
}

int levels(const char* path, double zero, double scale, double offset) {
    std::vector<float> x;
    if (!read_floats(path, x) || x.empty())
        return 3;
    std::vector<meas_thresh_cfg> th(1, meas_thresh_cfg{15, 0, 90.0, 50.0, 10.0});
    meas_common_resources res{1, 4096, th.data(), 0, 0.001, 0, 0};
    if (!common_resources_init(&res))
        return 4;
    meas_source_info in{};
    in.data = x.data();
    in.end = uint32_t(x.size());
    in.dt = 1e-6;
    in.scale = scale;
    in.offset = offset;
    in.zero = float(zero);
    meas_set_source(0, &in);
    if (!meas_statistics(0))
        return 5;
    for (int i = 0; i < 24; ++i)
        std::printf("%.9g\n", double(meas_param_get(0, i)));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 6 && !std::strcmp(argv[1], "levels"))
        return levels(argv[2], std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]));
    if (argc >= 3 && !std::strcmp(argv[1], "blackman")) {
        const int n = std::atoi(argv[2]);
        std::vector<double> w(size_t(n > 0 ? n : 0));
        meas_window_blackman(w.data(), n);
        for (double v : w)
            std::printf("%.17g\n", v);
        return 0;
    }
    if (argc >= 2 && !std::strcmp(argv[1], "shape_window")) {
        const float* w = meas_shape_window();
        for (int i = 0; i < MEAS_SHAPE_FFT_LEN; ++i)
            std::printf("%.9g\n", double(w[i]));
        return 0;
    }
    if (argc >= 4 && !std::strcmp(argv[1], "spectrum")) {
        const int n = std::atoi(argv[2]);
        std::vector<float> x;
        if (!read_floats(argv[3], x) || int(x.size()) != n)
            return 3;
        std::vector<float> mag(size_t(n / 2 + 1), -1.0f);
        meas_spectrum(x.data(), mag.data(), n);
        for (float v : mag)
            std::printf("%.9g\n", double(v));
        return 0;
    }
    std::fprintf(stderr, "usage: see the head of meas_probe.cpp\n");
    return 2;
}
