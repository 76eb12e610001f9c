// Costs of the record-level stages of the jitter library on full-size records.
#include "plugins/jitter/ClockRecovery.h"
#include "plugins/jitter/EyeDiagram.h"
#include "plugins/jitter/Histogram.h"
#include "plugins/jitter/JitterAnalysis.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using namespace osc::jitter;

// NRZ PRBS7 with linear transitions, random jitter and level noise, on the 0..256 scale.
std::vector<float> Prbs7Record(std::size_t n, double ui)
{
    std::mt19937 rng(3);
    std::normal_distribution<double> rj(0.0, 0.3);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<float> s(n);
    unsigned state = 0x7F;
    int bit = 0;
    int previous = 0;
    double boundary = 0.0;
    std::int64_t bitIndex = 1;
    // Boundary k at k * ui plus random jitter (not accumulated: no phase drift).
    double next = ui + rj(rng);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        while (t >= next) {
            previous = bit;
            const unsigned b = ((state >> 6) ^ (state >> 5)) & 1u;
            state = ((state << 1) | b) & 0x7Fu;
            bit = static_cast<int>(b);
            boundary = next;
            ++bitIndex;
            next = static_cast<double>(bitIndex) * ui + rj(rng);
        }
        const double level = [&] {
            const double since = t - boundary;
            const double to = bit ? 230.0 : 26.0;
            const double from = previous ? 230.0 : 26.0;
            return since < 3.0 ? from + (to - from) * since / 3.0 : to;
        }();
        s[i] = static_cast<float>(level + noise(rng));
    }
    return s;
}

const std::vector<float>& Record5M()
{
    static const std::vector<float> record = Prbs7Record(5000000, 12.5);
    return record;
}

void BM_RecoverClockEdges(benchmark::State& state)
{
    JitterAnalysis a;
    a.Record().SetSamples(Record5M());
    a.PrepareRecord();
    for (auto _ : state) {
        SignalRecord r = a.Record();
        benchmark::DoNotOptimize(r.RecoverClockEdges());
    }
    state.SetItemsProcessed(state.iterations() * 5000000);
}
BENCHMARK(BM_RecoverClockEdges)->Unit(benchmark::kMillisecond);

void BM_PrepareRecord(benchmark::State& state)
{
    JitterAnalysis a;
    a.Record().SetSamples(Record5M());
    for (auto _ : state) a.PrepareRecord();
    state.SetItemsProcessed(state.iterations() * 5000000);
}
BENCHMARK(BM_PrepareRecord)->Unit(benchmark::kMillisecond);

void BM_HistogramMillion(benchmark::State& state)
{
    const std::vector<float>& r = Record5M();
    for (auto _ : state) {
        Histogram h(100, r.data(), 1000000);
        benchmark::DoNotOptimize(h.Top());
    }
}
BENCHMARK(BM_HistogramMillion)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The eye of a 1,000,000-sample record at 25 samples per UI (upsampled ten times).
void BM_ComputeEye(benchmark::State& state)
{
    JitterAnalysis a;
    a.Record().SetSamples(Prbs7Record(1000000, 25.0));
    a.Record().SetSampleRate(1e10f);
    a.PrepareRecord();
    if (!a.Record().RecoverClockEdges() || !a.Record().ComputeTieCore()) {
        state.SkipWithError("the record gave no clock or TIE");
        return;
    }
    EyeDiagram eye(0.1f);
    for (auto _ : state) {
        SignalRecord r = a.Record();
        benchmark::DoNotOptimize(eye.ComputeEye(r));
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ComputeEye)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The stages of one analysis of a 5,000,000-sample PRBS7 record (20 samples per UI),
// each measured after the stages before it have run once, as the file test times them.
enum Stage { kRecoverClock, kTie, kTrend, kHist, kEye, kSpectrum, kBathAndQ, kStageCount };

void RunStage(JitterAnalysis& a, int stage)
{
    switch (stage) {
    case kRecoverClock: a.RecoverClock(); break;
    case kTie: a.ComputeTie(); break;
    case kTrend: benchmark::DoNotOptimize(a.ComputeTrend()); break;
    case kHist: benchmark::DoNotOptimize(a.ComputeHistogram()); break;
    case kEye: a.ComputeEyeDiagram(); break;
    case kSpectrum: a.ComputeSpectrum(); break;
    default: a.ComputeBathAndQWave(); break;
    }
}

void BM_AnalysisStage(benchmark::State& state)
{
    static const std::vector<float> record = Prbs7Record(5000000, 20.0);
    JitterAnalysis a;
    a.Record().SetSamples(record);
    a.PrepareRecord();
    const auto stage = static_cast<int>(state.range(0));
    for (int s = 0; s < stage; ++s) RunStage(a, s);
    for (auto _ : state) RunStage(a, stage);
}
BENCHMARK(BM_AnalysisStage)->DenseRange(kRecoverClock, kStageCount - 1)->Unit(benchmark::kMillisecond);

void BM_AnalyzeAll(benchmark::State& state)
{
    static const std::vector<float> record = Prbs7Record(5000000, 20.0);
    JitterAnalysis a;
    a.Record().SetSamples(record);
    for (auto _ : state) a.AnalyzeAll();
    state.SetItemsProcessed(state.iterations() * 5000000);
}
BENCHMARK(BM_AnalyzeAll)->Unit(benchmark::kMillisecond);

} // namespace
