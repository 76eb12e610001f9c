#pragma once
// The worker's own transform state (private to the engine's sources).
#include "plugins/math/MathFFT.h"
#include "thirdpart/fft/ne10_fft.h"

#include <cstdlib>

// The bins and the transform configuration stay with the worker between transforms; they are
// made again only when the length grows or changes.
struct MathFFT::WorkerBins {
    ne10_fft_cpx_float32_t* bins = nullptr;
    int capacity = 0;
    ne10_fft_r2c_cfg_float32_t cfg = nullptr;
    int cfg_n = 0;

    ~WorkerBins() {
        std::free(bins);
        ne10_fft_destroy_r2c_float32(cfg);
    }
    bool prepare(int n) {
        const int count = n / 2 + 1;
        if (count > capacity) {
            std::free(bins);
            const std::size_t bytes = (sizeof(ne10_fft_cpx_float32_t) * std::size_t(count) + 63) / 64 * 64;
            bins = static_cast<ne10_fft_cpx_float32_t*>(std::aligned_alloc(64, bytes));
            capacity = bins ? count : 0;
            if (!bins)
                return false;
        }
        if (cfg_n != n) {
            ne10_fft_destroy_r2c_float32(cfg);
            cfg = ne10_fft_alloc_r2c_float32(n);
            cfg_n = cfg ? n : 0;
        }
        return cfg != nullptr;
    }
};

