#include "thirdpart/fft/FftPlanCache.h"

#include <fftw3.h>

#include <cstdint>
#include <cstring>

FftPlanCache& FftPlanCache::instance() {
    static FftPlanCache cache;
    return cache;
}

int FftPlanCache::length_log2(long n) {
    for (int k = kMinLog2; k <= kMaxLog2; ++k)
        if (n == (1L << k))
            return k;
    return -1;
}

bool FftPlanCache::prepare(int log2n) { return plan(log2n, true) != nullptr; }

void* FftPlanCache::plan(int log2n, bool aligned) {
    if (log2n < kMinLog2 || log2n > kMaxLog2)
        return nullptr;
    std::atomic<void*>& slot = aligned ? aligned_[log2n] : unaligned_[log2n];
    void* p = slot.load(std::memory_order_acquire);
    if (p)
        return p;
    std::lock_guard<std::mutex> lock(plan_mtx_);
    p = slot.load(std::memory_order_relaxed);
    if (p)
        return p;
    const int n = 1 << log2n;
    float* in = fftwf_alloc_real(n);
    fftwf_complex* out = fftwf_alloc_complex(n / 2 + 1);
    if (in && out) {
        // Estimated plans keep the planning cheap and the result the same from run to run,
        // so the same record always gives the same reading.
        unsigned flags = FFTW_ESTIMATE | (aligned ? 0u : unsigned(FFTW_UNALIGNED));
        p = fftwf_plan_dft_r2c_1d(n, in, out, flags);
    }
    fftwf_free(in);
    fftwf_free(out);
    if (p) {
        plans_created_.fetch_add(1);
        slot.store(p, std::memory_order_release);
    }
    return p;
}

bool FftPlanCache::execute(int log2n, float* in, float* out_complex) {
    const size_t n = size_t(1) << log2n;
    const auto in_begin = reinterpret_cast<std::uintptr_t>(in);
    const auto out_begin = reinterpret_cast<std::uintptr_t>(out_complex);
    const bool overlap =
        in_begin < out_begin + (n + 2) * sizeof(float) && out_begin < in_begin + n * sizeof(float);
    if (overlap) {
        // The plans are out of place; work from a private copy of the input.
        float* copy = fftwf_alloc_real(n);
        if (!copy)
            return false;
        std::memcpy(copy, in, n * sizeof(float));
        bool ok = execute(log2n, copy, out_complex);
        fftwf_free(copy);
        return ok;
    }
    const bool aligned = fftwf_alignment_of(in) == 0 && fftwf_alignment_of(out_complex) == 0;
    auto p = static_cast<fftwf_plan>(plan(log2n, aligned));
    if (!p)
        return false;
    fftwf_execute_dft_r2c(p, in, reinterpret_cast<fftwf_complex*>(out_complex));
    return true;
}
