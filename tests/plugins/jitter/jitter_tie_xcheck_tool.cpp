// Writes seeded TIE lists and edge positions with this library's pattern split, per-UI
// interpolation and TIE figures, for tests/plugins/jitter/jitter_tie_xcheck.py.
// Usage: jitter_tie_xcheck_tool <output folder>
#include "TimeIntervalError.h"

#include <algorithm>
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
    using osc::jitter::PatternSplit;
    using osc::jitter::SignalRecord;
    using osc::jitter::TimeIntervalError;
    const std::string dir = argv[1];
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::bernoulli_distribution edgeHere(0.5);

    const int period = 127;
    std::vector<double> pattern(period);
    for (double& p : pattern) p = noise(rng) * 3;
    std::vector<double> x(3 * period + 10);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = pattern[i % period] + noise(rng);
    std::vector<std::int32_t> idx;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(x.size()); ++i) {
        if (i == 0 || edgeHere(rng)) idx.push_back(i);
    }
    const PatternSplit s = TimeIntervalError::SplitPatternJitter(x, period, idx);

    SignalRecord r;
    std::uniform_real_distribution<double> wobble(-2.0, 2.0);
    for (int i = 0; i < 300; ++i) {
        r.recoveredClock.push_back(10.0 * i);
        r.edges.push_back(10.0 * i + wobble(rng));
    }
    r.uiSamples = 10.0f;
    const bool ok = TimeIntervalError::ComputeTieCore(r);

    bool written = Write(dir + "/x.txt", x) && Write(dir + "/idx.txt", idx);
    written = written && Write(dir + "/figures.txt", std::vector<double>{s.ddj, s.dcd, s.isi});
    written = written && Write(dir + "/per_ui.txt", s.perUi) && Write(dir + "/residual.txt", s.residual);
    written = written && Write(dir + "/edges.txt", r.edges) && Write(dir + "/clock.txt", r.recoveredClock);
    written = written && Write(dir + "/tie.txt", r.tie);
    written = written && Write(dir + "/tie_peak.txt", std::vector<double>{ok ? r.tiePeakSamples : -1.0});
    if (!written) {
        std::fprintf(stderr, "cannot write to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
