// Cost of the advanced math per point (two expressions over a full 25,000-point record) and of
// one filtered display record, on the real acquisition core objects.
#include "core/acquire/AcquireControl.h"
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "plugins/math/MathControl.h"
#include "plugins/math/MathModel.h"
#include "plugins/math/MathOpt.h"
#include "core/vertical/YControl.h"
#include "plugins/math/math_expression_cache.h"
#include "tests/plugins/math/math_sim_board.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kPoints = 25000;

void run_expression(benchmark::State& state, const wchar_t* text) {
    std::vector<float> c1(kPoints), c2(kPoints), out(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        c1[i] = 2048.0f + 900.0f * std::sin(0.01f * static_cast<float>(i));
        c2[i] = 2048.0f + 900.0f * std::cos(0.01f * static_cast<float>(i));
    }
    ExprSlot slots[12];
    slots[0] = {c1.data(), 2048, 0.002f};
    slots[1] = {c2.data(), 2048, 0.002f};
    ExprSlot o{out.data(), 2048, 0.002f};
    mso_exp::cExpression e(text);
    for (auto _ : state) {
        calculate_expression_points(e, o, slots, kPoints);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_ExpressionMagnitude(benchmark::State& state) { run_expression(state, L"sqrt(C1*C1+C2*C2)"); }
BENCHMARK(BM_ExpressionMagnitude)->Unit(benchmark::kMicrosecond);

void BM_ExpressionIntegral(benchmark::State& state) { run_expression(state, L"intg(C1)"); }
BENCHMARK(BM_ExpressionIntegral)->Unit(benchmark::kMicrosecond);

void BM_FilteredRecord(benchmark::State& state) {
    osc::test::math_sim_board();
    AcquireControl* ctl = get_acquire_controller();
    MathOpt* opt = get_math_opt();
    MathControl* mc = opt->math();
    DATA_ZOOM_INFO* info = ctl->get_main_disp_info(0);
    float* src = ctl->get_main_disp_buffer(0);
    for (int i = 0; i < 1000; ++i)
        src[i] = 2048.0f + 900.0f * std::sin(0.05f * static_cast<float>(i));
    info->set_valid(1);
    info->Left = 0;
    info->Right = 1000;
    info->End = 1000;
    mc->set_math_type(4, 2, false);
    mc->set_src1(4, 0, false);
    mc->model(4)->set_u8(MathCell::filter_coeff_high, 30, false);
    for (auto _ : state)
        opt->filter_calculate(4);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FilteredRecord)->Unit(benchmark::kMicrosecond);

} // namespace
