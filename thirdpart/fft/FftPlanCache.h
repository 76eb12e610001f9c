#pragma once
// Process-wide cache of FFTW single-precision real-to-complex plans, one per power-of-two
// length and per memory alignment. Planning is serialised by one lock (the FFTW planner is
// not reentrant); executing a cached plan on new arrays is safe from any thread.

#include <atomic>
#include <mutex>

class FftPlanCache {
public:
    static constexpr int kMinLog2 = 1;
    static constexpr int kMaxLog2 = 22; // 4,194,304 points

    static FftPlanCache& instance();

    // log2 of n when n is a supported length, else -1.
    static int length_log2(long n);

    // Makes sure the plan for SIMD-aligned arrays of this length exists; false on failure.
    bool prepare(int log2n);

    // Forward transform of 2^log2n samples into 2^(log2n-1) + 1 interleaved complex bins.
    // Any alignment and even overlapping buffers are accepted; false when no plan could be made.
    bool execute(int log2n, float* in, float* out_complex);

    int plans_created() const { return plans_created_.load(); }

private:
    FftPlanCache() = default;
    void* plan(int log2n, bool aligned);

    std::mutex plan_mtx_;
    std::atomic<void*> aligned_[kMaxLog2 + 1] = {};
    std::atomic<void*> unaligned_[kMaxLog2 + 1] = {};
    std::atomic<int> plans_created_{0};
};
