// Writes seeded TIE lists and edge positions with this library's pattern split, per-UI
// interpolation and TIE figures, for tests/plugins/jitter/jitter_tie_xcheck.py.
// Usage: jitter_tie_xcheck_tool <output folder>
#include "plugins/jitter/TimeIntervalError.h"
#include "tests/plugins/jitter/xcheck_write.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

bool WriteAll(const std::string& dir)
{
    using osc::jitter::PatternSplit;
    using osc::jitter::SignalRecord;
    using osc::jitter::TimeIntervalError;
    using osc::jitter::xcheck::WriteColumn;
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

    bool written = WriteColumn(dir + "/x.txt", x) && WriteColumn(dir + "/idx.txt", idx);
    written = written && WriteColumn(dir + "/figures.txt", std::vector<double>{s.ddj, s.dcd, s.isi});
    written = written && WriteColumn(dir + "/per_ui.txt", s.perUi) && WriteColumn(dir + "/residual.txt", s.residual);
    written = written && WriteColumn(dir + "/edges.txt", r.edges) && WriteColumn(dir + "/clock.txt", r.recoveredClock);
    written = written && WriteColumn(dir + "/tie.txt", r.tie);
    written = written && WriteColumn(dir + "/tie_peak.txt", std::vector<double>{ok ? r.tiePeakSamples : -1.0});
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    return osc::jitter::xcheck::RunTool(argc, argv, WriteAll);
}
