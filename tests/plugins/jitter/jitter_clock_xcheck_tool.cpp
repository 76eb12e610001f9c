// Writes seeded inputs of the clock models with this library's results, for
// tests/plugins/jitter/jitter_clock_xcheck.py to recompute with numpy.
// Usage: jitter_clock_xcheck_tool <output folder>
#include "ClockRecovery.h"
#include "SampledClock.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

template <typename T>
bool Write(const std::string& path, const std::vector<T>& v)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (T x : v) std::fprintf(f, "%.17g\n", static_cast<double>(x));
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    using osc::jitter::ClockRecovery;
    using osc::jitter::SampledClock;

    std::mt19937 rng(7);
    std::normal_distribution<double> jitter(0.0, 0.4);
    std::vector<double> edges;
    for (int i = 0; i < 500; ++i) edges.push_back(5.3 + 12.5 * i + jitter(rng) + 0.8 * std::sin(i / 9.0));

    bool ok = Write(dir + "/edges.txt", edges);
    ok = ok && Write(dir + "/constant_clock.txt", ClockRecovery::ConstantRateClock(edges));
    ok = ok && Write(dir + "/tracking_clock.txt", ClockRecovery::TrackingClock(edges, 12.5f, 50.0f));

    // The oscillator without loop correction runs free at half a period per UI.
    std::uniform_real_distribution<double> phase(0.0, 25.0);
    const double start = phase(rng);
    std::vector<float> sine(3000);
    for (std::size_t i = 0; i < sine.size(); ++i) {
        sine[i] = static_cast<float>(0.3 * std::sin(M_PI * (static_cast<double>(i) - start) / 12.5) + 0.1);
    }
    const std::vector<std::vector<float>> none{{0, 0, 0, 0}, {0, 0, 0, 0}};
    ok = ok && Write(dir + "/osc_in.txt", sine);
    ok = ok && Write(dir + "/osc_out.txt", SampledClock::SampledPllClockFiltered(sine, none, 2.5e10f, 12.5f));
    if (!ok) {
        std::fprintf(stderr, "cannot write to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
