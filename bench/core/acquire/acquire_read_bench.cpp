// Cost of one acquisition's read step and transform for four open channels, through the
// register operations and the simulated FPGA's read path (the link's transfer included):
// at the default timebase (1 us/div, 2500 points per channel at 312.5 MSa/s, read 1:1)
// and at 500 us/div (1.25 M points per channel, decimated by the read into 25000).
#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireCoreProvider.h"
#include "core/acquire/AcquireSystem.h"
#include "board/channel/BRISKA_FPGA.h"
#include "core/channel_order/ChannelOrder.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimReadPath.h"
#include "core/hardware/hw_interface.h"
#include "tests/support/stand_ins.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"
#include "core/horizontal/x_scale_table.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

struct FourChannels : AcqLinks {
    int index = XSCALE_1US;
    bool x_system_exists() override { return true; }
    int scale_index(int, bool) override { return index; }
    double scale_time(int, bool) override { return get_scale_table_time(index); }
    // The trigger at the record's first point, where the read path's offsets count from.
    double trig_time(int, bool) override { return 4 * get_scale_table_time(index); }
    std::int64_t pre_sample(int, bool) override { return 1; }
    int time_to_point(double scale, double time) override {
        return 500 - static_cast<int>(std::lround(time * 125 / scale));
    }
    bool zoom_enabled() override { return false; }
    bool roll_en() override { return false; }
    float display_gain(int, bool) override { return 1.0f; }
    LogicValue x_scale_value(int) override { return {}; }
    bool channel_open(int id) override { return id >= 0 && id < 4; }
    int bandwidth_limit(int) override { return 0; }
    int coupling(int) override { return 0; }
    bool position(int, int* out) override {
        *out = 0;
        return true;
    }
    bool invert(int) override { return false; }
    int yscale_index(int) override { return 8; }
    int fine(int) override { return 0; }
    float probe(int) override { return 1.0f; }
    double volts_per_div(int, LogicValue*) override { return 0.5; }
    void set_wave_valid(int, bool) override {}
    double sample_rate() override { return 312.5e6; }
    int trigger_src() override { return 0; }
    int trigger_mode() override { return 0; }
    bool area_trigger_on(int) override { return false; }
    void area_trigger_off(int) override {}
    bool push_command(int) override { return true; }
    void prompt(int) override {}
    bool board_temperature(float*) override { return false; }
};

struct QuadChannelMode : WithAcquireCore<AcqCoreProvider> {
    int adc_mode(int) override { return 3; }
};

struct Rig {
    osc::test::TempRoot root;
    osc::sim::SimFpga fpga;
    bool stand_ins = osc::test::install_stand_ins(root);
    bool attached = fpga.attach();
    BRISKA_FPGA link;
    osc::sim::SimReadPath reads{fpga};
    hw_interface* hw = create_hw_interface();
    FourChannels links;
    QuadChannelMode core;
    std::unique_ptr<AcquireControl> control;
    std::unique_ptr<AcquireSystem> system;

    Rig() {
        std::filesystem::create_directories(root.host("/run/media/mmcblk0p7"));
        set_acq_links(&links);
        set_acq_core_provider(&core);
        ChannelOrder::instance().reset_order();
        control.reset(new AcquireControl());
        set_acquire_controller(control.get());
        system.reset(new AcquireSystem(control.get()));
        set_acquire_system(system.get());
    }
    void load_records(int index) {
        links.index = index;
        // A record of the acquisition's depth; the read path streams on past its end, so a
        // decimated read's 64 words of slack cost no poll time-out.
        const auto depth = static_cast<int>(system->get_acquire_depth(index));
        const int n = depth;
        for (int ch = 0; ch < 4; ++ch) {
            std::vector<std::uint16_t> r(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i)
                r[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(
                    std::lround(2048 + 1000 * std::sin(2 * M_PI * i / (depth / 4.0))));
            reads.set_record(ch, std::move(r));
        }
        for (int ch = 0; ch < 4; ++ch)
            system->update_phy_channel_exe_status(ch);
    }
};

Rig& rig() {
    static Rig r;
    return r;
}

void BM_ReadAndTransformFourChannels(benchmark::State& state) {
    Rig& r = rig();
    r.load_records(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        r.fpga.poke(4912, 1); // a new acquisition is waiting
        r.system->read(false);
        state.PauseTiming();
        r.fpga.clear_logs();
        state.ResumeTiming();
    }
    state.counters["points_per_channel"] = static_cast<double>(r.system->get_acquire_depth(r.links.index));
}
BENCHMARK(BM_ReadAndTransformFourChannels)->Arg(XSCALE_1US)->Arg(XSCALE_500US)->Unit(benchmark::kMicrosecond);

void BM_TransformFourChannels(benchmark::State& state) {
    Rig& r = rig();
    r.load_records(static_cast<int>(state.range(0)));
    r.fpga.poke(4912, 1);
    r.system->read(false);
    for (auto _ : state)
        r.system->transform_wave();
}
BENCHMARK(BM_TransformFourChannels)->Arg(XSCALE_1US)->Arg(XSCALE_500US)->Unit(benchmark::kMicrosecond);

} // namespace
