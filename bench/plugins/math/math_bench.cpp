// Cost of the basic math operation over a full 25,000-point record, and of one
// post-processing pass with the four math channels on (each a sum of CH1 and CH2, with the
// transform of its result into the display record), on the real acquisition core objects.
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "plugins/math/MathControl.h"
#include "plugins/math/MathOpt.h"
#include "core/vertical/YControl.h"
#include "tests/plugins/math/math_sim_board.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kPoints = 25000;

void prepare(int math_channels) {
    osc::test::math_sim_board();
    AcquireControl* ctl = get_acquire_controller();
    YControl* y = get_y_controller();
    MathControl* mc = get_math_opt()->math();
    for (int s : {0, 1}) {
        AcquireModel* m = ctl->get_model(s);
        float* w = m->record(false).wave_buffer.get();
        for (int i = 0; i < kPoints; ++i)
            w[i] = 2048.0f + 900.0f * std::sin(0.01f * static_cast<float>(i) + static_cast<float>(s));
        m->record(false).data_info.Left = 0;
        m->record(false).data_info.Right = kPoints;
        m->record(false).data_info.End = kPoints;
        m->data.yscale_index = 8;
        m->data.probe = 1;
        y->get_model(s)->set_active(true, false);
        ctl->set_data_valid(s, true);
    }
    for (int ch = 4; ch < 8; ++ch) {
        mc->set_math_type(ch, 0, false);
        mc->set_src1(ch, 0, false);
        mc->set_src2(ch, 1, false);
        mc->set_base_opt(ch, 0, false);
        mc->set_auto_scale_request(ch, 0);
        y->get_model(ch)->set_active(ch < 4 + math_channels, false);
        ctl->get_model(ch)->record(false).data_info = ctl->get_model(0)->record(false).data_info;
    }
}

void BM_BaseMathCalculate(benchmark::State& state) {
    prepare(1);
    MathOpt* opt = get_math_opt();
    for (auto _ : state) {
        opt->base_math_calculate(4);
        benchmark::DoNotOptimize(get_acquire_controller()->get_main_wave_buffer(4)[kPoints - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_BaseMathCalculate)->Unit(benchmark::kMicrosecond);

void BM_PostProcessFourMathChannels(benchmark::State& state) {
    prepare(4);
    AcquireSystem* sys = get_acquire_system();
    for (auto _ : state) {
        sys->post_process();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PostProcessFourMathChannels)->Unit(benchmark::kMicrosecond);

} // namespace
