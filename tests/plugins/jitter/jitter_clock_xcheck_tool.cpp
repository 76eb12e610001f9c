// Writes seeded inputs of the clock models with this library's results, for
// tests/plugins/jitter/jitter_clock_xcheck.py to recompute with numpy.
// Usage: jitter_clock_xcheck_tool <output folder>
#include "plugins/jitter/ClockRecovery.h"
#include "plugins/jitter/SampledClock.h"
#include "tests/plugins/jitter/xcheck_write.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

bool WriteAll(const std::string& dir)
{
    using osc::jitter::ClockRecovery;
    using osc::jitter::SampledClock;
    using osc::jitter::xcheck::WriteColumn;

    std::mt19937 rng(7);
    std::normal_distribution<double> jitter(0.0, 0.4);
    std::vector<double> edges;
    for (int i = 0; i < 500; ++i) edges.push_back(5.3 + 12.5 * i + jitter(rng) + 0.8 * std::sin(i / 9.0));

    bool ok = WriteColumn(dir + "/edges.txt", edges);
    ok = ok && WriteColumn(dir + "/constant_clock.txt", ClockRecovery::ConstantRateClock(edges));
    ok = ok && WriteColumn(dir + "/tracking_clock.txt", ClockRecovery::TrackingClock(edges, 12.5f, 50.0f));

    // The oscillator without loop correction runs free at half a period per UI.
    std::uniform_real_distribution<double> phase(0.0, 25.0);
    const double start = phase(rng);
    std::vector<float> sine(3000);
    for (std::size_t i = 0; i < sine.size(); ++i) {
        sine[i] = static_cast<float>(0.3 * std::sin(M_PI * (static_cast<double>(i) - start) / 12.5) + 0.1);
    }
    const std::vector<std::vector<float>> none{{0, 0, 0, 0}, {0, 0, 0, 0}};
    ok = ok && WriteColumn(dir + "/osc_in.txt", sine);
    ok = ok && WriteColumn(dir + "/osc_out.txt", SampledClock::SampledPllClockFiltered(sine, none, 2.5e10f, 12.5f));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    return osc::jitter::xcheck::RunTool(argc, argv, WriteAll);
}
