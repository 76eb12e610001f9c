// What one running record costs the simulated board as the program meets it about 30 times a
// second with CH1 on at 1 ms/div: the capture's search for an edge on a 1 kHz sine, and the
// 25,000 points the waveform read takes from the 5M-point record (every 200th point). Arg 0
// is the capture alone, arg 1 the capture and the read. Beside it, the pages of a stopped record
// of that capture as a remote client reads its first 1M points.
#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/fpga/SimAcquisitionCapture.h"
#include "board/sim/fpga/SimAcquisitionTrigger.h"
#include "tests/support/sim_scope_bench.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace osc::sim;

// CH1's 2 V, 1 kHz sine at 1 ms/div in a 5M-point record, triggered on its rising crossing, and
// what a capture of it takes.
struct SineCapture {
    osc::test::SimScopeBench b;
    SimCaptureSettings s;
    SimBoardSignals signals;
    SimAcquisitionTrigger trigger{b.fpga};
    const std::vector<std::uint16_t> taps;

    SineCapture() {
        SignalSpec sine;
        sine.kind = SignalKind::sine;
        sine.frequency_hz = 1000;
        sine.amplitude_v = 2.0;
        b.signals(sine);
        b.record(5'000'000, 62, 1, 2);
        b.trigger(0, 2048);
        s = read_capture_settings(b.fpga, b.adc);
        signals = b.acq.signals();
    }
    SimCaptureRun run() { return SimCaptureRun(s, signals, b.codes, trigger, taps); }
};

void BM_RunningRecord(benchmark::State& state) {
    SineCapture c;
    std::vector<std::uint16_t> points(25'000);
    std::int64_t at_ps = 0;
    for (auto _ : state) {
        SimCaptureRun run = c.run();
        const SimCaptureOutcome o = run.run(at_ps, SimAcquisition::kAutoTimeoutPs);
        at_ps = o.end_ps;
        if (state.range(0) && o.records[0])
            o.records[0]->read_strided(0, 200, points.size(), points.data());
        benchmark::DoNotOptimize(points.data());
        if (!o.info.triggered)
            state.SkipWithError("the sine did not trigger");
    }
}

BENCHMARK(BM_RunningRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The first 1M points of a new stopped record as a remote client reads them: 40 pages of 25,000
// points from the record's beginning, each made where it is read. Arg 0 is the first pass over a
// record just taken (the capture itself not timed), arg 1 the passes after it.
void BM_StoppedRecordPages(benchmark::State& state) {
    SineCapture c;
    std::vector<std::uint16_t> page(25'000);
    std::int64_t at_ps = 0;
    SimRecordPtr record;
    for (auto _ : state) {
        if (!record || state.range(0) == 0) {
            state.PauseTiming();
            SimCaptureRun run = c.run();
            const SimCaptureOutcome o = run.run(at_ps, SimAcquisition::kAutoTimeoutPs);
            at_ps = o.end_ps;
            record = o.records[0];
            state.ResumeTiming();
            if (!record || !o.info.triggered) {
                state.SkipWithError("the sine did not trigger");
                break;
            }
        }
        for (std::int64_t p = 0; p < 40; ++p)
            record->read(p * 25'000, page.size(), page.data());
        benchmark::DoNotOptimize(page.data());
    }
}

BENCHMARK(BM_StoppedRecordPages)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
