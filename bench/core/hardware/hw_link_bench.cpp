// Cost of a setting push (two flag stores) and of register and bulk traffic through the
// link on the simulated FPGA (the link's own share of a transfer).
#include "board/channel/BRISKA_FPGA.h"
#include "core/hardware/HW_TaskManager.h"
#include "board/sim/fpga/SimFpga.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Rig {
    osc::test::TempRoot root;
    osc::sim::SimFpga fpga;
    bool stand_ins = osc::test::install_stand_ins(root);
    bool attached = fpga.attach();
    BRISKA_FPGA link;
};

Rig& rig() {
    static Rig r;
    return r;
}

void BM_PushCommand(benchmark::State& state) {
    HwPassHooks hooks;
    HW_TaskManager mgr(&hooks);
    int id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mgr.push_command(id));
        id = (id + 1) % 39;
    }
}
BENCHMARK(BM_PushCommand);

void BM_Write16(benchmark::State& state) {
    BRISKA_FPGA& link = rig().link;
    std::uint16_t v = 0;
    for (auto _ : state) {
        link.write16(600, v++);
        if ((v & 0xFFF) == 0) {
            state.PauseTiming();
            rig().fpga.clear_logs();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Write16);

void BM_DataRead(benchmark::State& state) {
    BRISKA_FPGA& link = rig().link;
    const int length = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(length) + 16);
    for (auto _ : state) {
        benchmark::DoNotOptimize(link.data_read(0, dst.data(), length));
        state.PauseTiming();
        rig().fpga.clear_logs();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * length);
}
BENCHMARK(BM_DataRead)->Arg(50128)->Arg(1 << 20);

} // namespace
