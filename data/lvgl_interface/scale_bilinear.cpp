#include "data/lvgl_interface/scale_bilinear.h"

#include <cstring>
#include <vector>

namespace {
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t f) { // f: weight of b, 0..255
    uint32_t r = 0;
    for (int s = 0; s < 32; s += 8) {
        uint32_t ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
        r |= ((ca * (256 - f) + cb * f) >> 8) << s;
    }
    return r;
}

// One line of n_out samples from n_in, reading element i at in[i * in_step].
void scale_line(const uint32_t* in, int n_in, int in_step, uint32_t* out, int n_out, int out_step) {
    const uint32_t step = (uint32_t)(((uint64_t)n_in << 16) / (uint32_t)n_out);
    uint32_t pos = 0;
    for (int i = 0; i < n_out; i++, pos += step) {
        int k = (int)(pos >> 16);
        if (k >= n_in - 1)
            out[i * out_step] = in[(n_in - 1) * in_step]; // the last source sample
        else
            out[i * out_step] = mix(in[k * in_step], in[(k + 1) * in_step], (pos >> 8) & 0xFF);
    }
}
} // namespace

void scale_bilinear(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh, int dst_stride) {
    if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    if (sw == dw && sh == dh) {
        for (int y = 0; y < sh; y++)
            std::memcpy(dst + (size_t)y * dst_stride, src + (size_t)y * sw, (size_t)sw * 4);
        return;
    }
    std::vector<uint32_t> tmp((size_t)dw * sh);
    for (int y = 0; y < sh; y++)
        scale_line(src + (size_t)y * sw, sw, 1, tmp.data() + (size_t)y * dw, dw, 1);
    for (int x = 0; x < dw; x++)
        scale_line(tmp.data() + x, sh, dw, dst + x, dh, dst_stride);
}
