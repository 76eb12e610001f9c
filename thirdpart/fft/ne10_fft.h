#pragma once
// Single-precision real FFT with the calling convention of the NEON FFT library the
// analysis code was written against: a configuration per length, an out-of-place forward
// transform of N real samples into N/2 + 1 complex bins, no scaling inside the transform.
//
// Lengths are powers of two from 2 to 4,194,304. A configuration is a light handle on a
// plan cached for the process, so allocating one per transform costs a look-up only after
// the first use of a length. Transforms may run concurrently from any number of threads.

#include <cstdint>

typedef float ne10_float32_t;
typedef int32_t ne10_int32_t;
typedef int ne10_result_t;

#define NE10_OK 0
#define NE10_ERR (-1)

struct ne10_fft_cpx_float32_t {
    ne10_float32_t r;
    ne10_float32_t i;
};

struct ne10_fft_r2c_state_float32_t;
typedef ne10_fft_r2c_state_float32_t* ne10_fft_r2c_cfg_float32_t;

// NE10_OK when the transforms are usable.
ne10_result_t ne10_init(void);

// A configuration for nfft real points; null for an unsupported length or when out of memory.
ne10_fft_r2c_cfg_float32_t ne10_fft_alloc_r2c_float32(ne10_int32_t nfft);

// fin: nfft samples (left unchanged); fout: nfft / 2 + 1 bins. Bin k is the plain sum
// over n of fin[n] * exp(-2 pi i k n / nfft).
void ne10_fft_r2c_1d_float32(ne10_fft_cpx_float32_t* fout, ne10_float32_t* fin, ne10_fft_r2c_cfg_float32_t cfg);

void ne10_fft_destroy_r2c_float32(ne10_fft_r2c_cfg_float32_t cfg);

namespace osc {
// Test seam: while set, ne10_init reports failure, as on a board whose FFT library
// refuses to start.
void fft_fail_init_for_test(bool fail);
// Number of plans the layer has created so far (each length and memory alignment once).
int fft_plans_created();
// Number of transforms run so far.
long fft_transforms_run();
} // namespace osc
