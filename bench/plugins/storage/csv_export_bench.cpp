// The largest waveform export: an analog CSV of four channels of 1,000,000 points each, read
// from a memory stand-in of the acquisition memory and written under a temporary root. The
// byte rate is that of the CSV file written.
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YLinks.h"
#include "plugins/storage/kel_storage_control.h"
#include "tests/support/stand_ins.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"
#include "plugins/storage/wave_export.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <memory>

namespace {

void BM_AnalogCsv4x1M(benchmark::State& state) {
    static YLinks ylinks;
    osc::test::TempRoot root;
    osc::test::install_stand_ins(root);
    set_y_links(&ylinks);
    create_y_controller();
    sys_param_init();
    kel_storage_control::instance().init();
    auto ctl = std::make_unique<AcquireControl>([](int) { return true; });
    set_acquire_controller(ctl.get());
    auto sys = std::make_unique<AcquireSystem>(ctl.get());
    set_acquire_system(sys.get());
    for (int c = 0; c < 4; ++c) {
        get_y_controller()->set_channel_active(c, true);
        ctl->get_model(c)->data.volt_per_div = 500;
        ctl->get_model(c)->data.probe = 1;
        ctl->set_data_valid(c, true); // an acquired record: the export does not wait for one
    }
    constexpr std::int64_t kPoints = 1000000;
    auto& io = wave_export_io();
    io.depth = [](int) { return kPoints; };
    // A sine-like record of 12-bit codes, different per channel.
    io.read_analog = [](int ch, int count, std::int64_t off, std::uint16_t* out) {
        for (int k = 0; k < count; ++k)
            out[k] = static_cast<std::uint16_t>(1048 + ((off + k) * (ch + 3)) % 2000);
        return count;
    };
    io.stop_acquisition = [] {};
    io.restart_acquisition = [] {};
    const std::string dir = root.host("/bench");
    std::filesystem::create_directories(dir);
    std::atomic<bool> go{true};
    std::int64_t bytes = 0;
    for (auto _ : state) {
        if (save_wave_csv(dir, "bench.csv", {0, 1, 2, 3}, &go) != 0)
            state.SkipWithError("export failed");
        bytes += static_cast<std::int64_t>(std::filesystem::file_size(dir + "/bench.csv"));
    }
    state.SetBytesProcessed(bytes);
    io = WaveExportIo{};
    set_acquire_system(nullptr);
    set_acquire_controller(nullptr);
}
BENCHMARK(BM_AnalogCsv4x1M)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
