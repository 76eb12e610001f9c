// Reads N float32 samples from a file, writes the N/2 + 1 complex bins of the FFT layer.
// Usage: fft_probe N input.f32 output.c64
#include "thirdpart/fft/ne10_fft.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const long n = std::atol(argv[1]);
    std::vector<float> in(size_t(n > 0 ? n : 0));
    std::vector<ne10_fft_cpx_float32_t> out(in.size() / 2 + 1);
    FILE* f = std::fopen(argv[2], "rb");
    if (!f || std::fread(in.data(), sizeof(float), in.size(), f) != in.size())
        return 3;
    std::fclose(f);
    if (ne10_init() != NE10_OK)
        return 4;
    ne10_fft_r2c_cfg_float32_t cfg = ne10_fft_alloc_r2c_float32(ne10_int32_t(n));
    if (!cfg)
        return 5;
    ne10_fft_r2c_1d_float32(out.data(), in.data(), cfg);
    ne10_fft_destroy_r2c_float32(cfg);
    FILE* o = std::fopen(argv[3], "wb");
    if (!o || std::fwrite(out.data(), sizeof(out[0]), out.size(), o) != out.size())
        return 6;
    std::fclose(o);
    return 0;
}
