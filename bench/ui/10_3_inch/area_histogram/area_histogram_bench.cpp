// One vertical area-histogram pass over a full 25,000-point main record: the range copy, the
// conversion to display codes, the binning and the statistics.
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "tests/plugins/cursor/cursor_rig.h"
#include "core/area_zoom/kel_area_histo_control.h"

#include <benchmark/benchmark.h>

#include <cmath>

static void BM_VerticalPass25k(benchmark::State& state) {
    static osc::test::CursorRig* rig = new osc::test::CursorRig();  // the core objects live for the process
    (void)rig;
    AcquireControl* ctl = get_acquire_controller();
    ctl->set_data_valid(0, true);
    ctl->set_acq_status(1, false);
    AcquireModel* m = ctl->get_model(0);
    DATA_ZOOM_INFO& info = m->record(false).disp_info;
    info.Left = 0;
    info.Right = 1000;
    info.FromLeft = 0;
    info.FromRight = 24999;
    float* wave = m->record(false).wave_buffer.get();
    for (int i = 0; i < 25000; ++i)
        wave[i] = 2048 + 900 * static_cast<float>(std::sin(i * 0.01));
    kel_area_histo_control& h = kel_area_histo_control::instance();
    h.init();
    h.set_ch_id(0, false);
    h.set_type(1, false);
    h.set_is_on(1, false);
    // The whole screen: every sample of the record is in the time span.
    h.set_left_time(-1.0, false);
    h.set_right_time(1.0, false);
    h.set_bottom_voltage(-1e3, false);
    h.set_top_voltage(1e3, false);
    for (auto _ : state)
        h.update_snap();
    state.SetItemsProcessed(state.iterations() * 25000);
}
BENCHMARK(BM_VerticalPass25k)->Unit(benchmark::kMicrosecond);
