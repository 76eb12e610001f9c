// What one capture of the simulated acquisition engine costs when its record is read whole
// (a sampled record is made as it is read: the capture alone costs its trigger search): the
// program's real-time pacing allows one per record time and at least 33 ms apart, so a capture
// read whole should stay near that at the depths the timebase asks for.
#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/adc/SimAdcBridge.h"
#include "board/sim/adc/SimAdcCodeModel.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/sim/fpga/SimReadPath.h"
#include "tests/support/temp_root.h"

#include <benchmark/benchmark.h>

namespace {

using namespace osc::sim;

// Depth and decimation as registers; the front end was never programmed, so codes come out
// at mid scale through the same path as calibrated ones.
void capture(benchmark::State& state, std::uint16_t mode, std::uint16_t flow, std::uint32_t gap) {
    osc::test::TempRoot root;
    SimFrontEnd fe;
    SimFpga fpga;
    SimReadPath rp(fpga);
    SimAdcBridge adc(fpga);
    SimAdcCodeModel codes(fe, &adc);
    SimAcquisition acq(fpga, rp, adc, codes);
    const auto depth = static_cast<std::uint32_t>(state.range(0));
    fpga.write(160, static_cast<std::uint16_t>(depth + 128));
    fpga.write(784, static_cast<std::uint16_t>((depth + 128) >> 16));
    fpga.write(74, flow);
    fpga.write(76, static_cast<std::uint16_t>(gap));
    fpga.write(80, mode);
    fpga.write(250, 1);  // no trigger wait: the record alone is measured
    for (auto _ : state) {
        benchmark::DoNotOptimize(acq.complete_acquisition());
        benchmark::DoNotOptimize(acq.record(0));
        fpga.write(780, 1);
        fpga.write(780, 0);
    }
    state.SetItemsProcessed(state.iterations() * depth);
}

void BM_CaptureSample(benchmark::State& state) { capture(state, 0, 1, 1); }
void BM_CaptureHighResolution(benchmark::State& state) { capture(state, 1, 32, 1); }

BENCHMARK(BM_CaptureSample)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureHighResolution)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
