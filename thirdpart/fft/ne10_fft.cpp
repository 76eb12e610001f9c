#include "thirdpart/fft/ne10_fft.h"

#include "thirdpart/fft/FftPlanCache.h"

#include <atomic>
#include <new>

struct ne10_fft_r2c_state_float32_t {
    int log2n;
};

namespace {
std::atomic<bool> g_fail_init{false};
std::atomic<long> g_transforms{0};
}

ne10_result_t ne10_init(void) { return g_fail_init.load() ? NE10_ERR : NE10_OK; }

ne10_fft_r2c_cfg_float32_t ne10_fft_alloc_r2c_float32(ne10_int32_t nfft) {
    const int log2n = FftPlanCache::length_log2(nfft);
    if (log2n < 0 || !FftPlanCache::instance().prepare(log2n))
        return nullptr;
    return new (std::nothrow) ne10_fft_r2c_state_float32_t{log2n};
}

void ne10_fft_r2c_1d_float32(ne10_fft_cpx_float32_t* fout, ne10_float32_t* fin, ne10_fft_r2c_cfg_float32_t cfg) {
    if (!fout || !fin || !cfg)
        return;
    static_assert(sizeof(ne10_fft_cpx_float32_t) == 2 * sizeof(float), "bins are interleaved pairs");
    g_transforms.fetch_add(1, std::memory_order_relaxed);
    FftPlanCache::instance().execute(cfg->log2n, fin, reinterpret_cast<float*>(fout));
}

void ne10_fft_destroy_r2c_float32(ne10_fft_r2c_cfg_float32_t cfg) { delete cfg; }

namespace osc {
void fft_fail_init_for_test(bool fail) { g_fail_init.store(fail); }
int fft_plans_created() { return FftPlanCache::instance().plans_created(); }
long fft_transforms_run() { return g_transforms.load(); }
} // namespace osc
