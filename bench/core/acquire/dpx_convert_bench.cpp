// Speed of the colour conversion of a full display-engine image (200 x 1000 bytes), as the
// display thread runs it for every frame.
#include <benchmark/benchmark.h>

#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/acquire/dpx_image_convert.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"
#include "usr_lib/wave_palette.h"

#include <filesystem>
#include <random>
#include <vector>

namespace {

// Two open channels with data, everything else as for absent parts.
struct TwoChannels : AcqLinks {
    bool channel_open(int id) override { return id == 0 || id == 1; }
};

void BM_ConvertDpxRows_FourLayers(benchmark::State& state) {
    const wave_palette_t* pal = build_wave_palette(50, false, false, false);
    std::vector<std::uint8_t> img(kDpxColumns * kDpxRows);
    std::mt19937 gen(3);
    for (auto& b : img)
        b = static_cast<std::uint8_t>(gen() % 4 == 0 ? gen() : 0);
    const DpxLayers layers{4, 0, 100, -100};
    std::uint32_t table[256];
    std::vector<std::uint32_t> out(kDpxColumns * kDpxRows);
    for (auto _ : state) {
        build_dpx_layer_table(*pal, layers, table);
        convert_dpx_rows(img.data(), kDpxRows, table, out.data(), kDpxColumns, kDpxColumns, layers, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kDpxColumns * kDpxRows);
}

void BM_ConvertDpxImage_Pipeline(benchmark::State& state) {
    osc::test::TempRoot root;
    sys_param_reset_for_restart();
    std::filesystem::create_directories(root.host("/run/media/mmcblk0p7"));
    TwoChannels links;
    set_acq_links(&links);
    {
        AcquireControl ctl;
        set_acquire_controller(&ctl);
        AcquireSystem sys(&ctl);
        set_acquire_system(&sys);
        ctl.set_acq_status(ACQ_STATUS_STOP, false);
        build_wave_palette(50, false, false, false);
        std::vector<std::uint32_t> out(kDpxColumns * kDpxRows);
        for (auto _ : state) {
            sys.convert_dpx_image(out.data(), out.size(), kDpxColumns, false, false);
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(state.iterations() * kDpxColumns * kDpxRows);
        set_acquire_system(nullptr);
        set_acquire_controller(nullptr);
    }
    set_acq_links(nullptr);
    sys_param_reset_for_restart();
}

} // namespace

BENCHMARK(BM_ConvertDpxRows_FourLayers);
BENCHMARK(BM_ConvertDpxImage_Pipeline);
