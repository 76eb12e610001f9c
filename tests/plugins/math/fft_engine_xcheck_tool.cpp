// Writes, for the numpy cross-check, records run through an engine: the raw record, the window
// table and the magnitudes the worker left, as little-endian float32 files
// (rec_<N>.f32, win_<N>.f32, mag_<N>.f32) in the folder given as the only argument; and, for
// the remote-client check, the mark list of a rendered spectrum as the query returns it
// (marks.txt: a 1 MHz peak at -20 dB over a -40 dB floor).
#include "plugins/math/FftEngineLinks.h"
#include "plugins/math/MathFFT.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct RunningLinks : FftEngineLinks {
    bool acquisition_running() override { return true; }
    int position(int) override { return 0; }
    int coupling(int) override { return 0; }
    double scale_per_div(int) override { return 1.0; }
};

bool write(const std::string& path, const float* v, std::size_t n) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(v, sizeof(float), n, f) == n;
    return std::fclose(f) == 0 && ok;
}

bool run(const std::string& dir, int index, int window) {
    MathFFT e(12);
    e.set_onoff(1);
    e.update_buffers();
    e.set_window_kind(window);
    e.set_points(window, index);
    const int n = e.get_n();
    // Codes as the ADC gives them: a sine between bins, a second tone and seeded noise.
    std::mt19937 gen(1234u + unsigned(index));
    std::uniform_real_distribution<float> noise(-20.0f, 20.0f);
    std::vector<float> rec(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        rec[std::size_t(i)] = std::round(2048.0f + 900.0f * float(std::sin(2 * M_PI * 37.3 * i / n)) +
                                         120.0f * float(std::sin(2 * M_PI * (n / 8) * double(i) / n)) + noise(gen));
    float* buf = e.get_sample_buffer(false);
    if (!buf)
        return false;
    std::copy(rec.begin(), rec.end(), buf);
    e.mark_new_record();
    e.calculate_fft(12, nullptr);
    if (!e.wait_transform(60000))
        return false;
    const std::string tag = std::to_string(n);
    return write(dir + "/rec_" + tag + ".f32", rec.data(), rec.size()) &&
           write(dir + "/win_" + tag + ".f32", e.window_table(), std::size_t(n)) &&
           write(dir + "/mag_" + tag + ".f32", buf, std::size_t(n / 2 + 1));
}

bool export_marks(const std::string& dir) {
    MathFFT e(12);
    e.set_onoff(1);
    e.update_buffers();
    e.set_sample_rate(8192 * 2000.0);  // 2000 Hz per bin
    e.set_start(0);
    e.set_end(2e6);
    e.set_mark_count(2);
    float* buf = e.get_sample_buffer(false);
    if (!buf)
        return false;
    for (int k = 0; k <= 4096; ++k)
        buf[k] = k == 500 ? 50.0f : 5.0f;  // dB of 50 x 0.002 V is -20
    e.inject_result_for_test();
    e.calculate_fft(12, nullptr);
    char text[MathFFT::kExportCapacity];
    const int n = e.export_marks(text);
    FILE* f = std::fopen((dir + "/marks.txt").c_str(), "wb");
    if (!f)
        return false;
    const bool ok = n > 0 && std::fwrite(text, 1, std::size_t(n - 1), f) == std::size_t(n - 1);
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    RunningLinks links;
    set_fft_engine_links(&links);
    const bool ok = run(argv[1], 0, 0) && run(argv[1], 7, 3) && export_marks(argv[1]);
    set_fft_engine_links(nullptr);
    return ok ? 0 : 1;
}
