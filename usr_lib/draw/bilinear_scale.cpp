#include "usr_lib/draw/bilinear_scale.h"

#include <cstring>
#include <vector>

namespace {

// Mixes the four channels of two pixels at once: the even and the odd bytes are spread into
// 16-bit lanes, where a x (256 - f) + b x f stays below 65536, so no lane spills into the next.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t even = ((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f) >> 8;
    const std::uint32_t odd = ((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f;
    return (even & 0x00ff00ffu) | (odd & 0xff00ff00u);
}

inline void mix_row(const std::uint32_t* __restrict a, const std::uint32_t* __restrict b,
                    std::uint32_t* __restrict out, int w, std::uint32_t f) {
    for (int x = 0; x < w; x++)
        out[x] = mix(a[x], b[x], f);
}

bool valid(const std::uint32_t* src, int sw, int sh, const std::uint32_t* dst, int dw, int dh, int stride) {
    return src && dst && sw >= 1 && sh >= 1 && dw >= 1 && dh >= 1 && stride >= dw;
}

void vertical(const std::uint32_t* src, int w, int sh, std::uint32_t* dst, int dh, int stride) {
    const std::size_t row_bytes = static_cast<std::size_t>(w) * sizeof(std::uint32_t);
    std::memcpy(dst, src, row_bytes);
    for (int i = 1; i <= dh - 2; i++) {
        const std::uint64_t pos = static_cast<std::uint64_t>(i) * 256u * static_cast<std::uint64_t>(sh - 1) /
                                  static_cast<std::uint64_t>(dh - 1);
        const std::size_t y = static_cast<std::size_t>(pos >> 8);
        const std::uint32_t f = static_cast<std::uint32_t>(pos & 0xff);
        const std::uint32_t* upper = src + y * static_cast<std::size_t>(w);
        std::uint32_t* out = dst + static_cast<std::size_t>(i) * static_cast<std::size_t>(stride);
        if (f == 0)
            std::memcpy(out, upper, row_bytes);
        else
            mix_row(upper, upper + w, out, w, f);
    }
    std::memcpy(dst + static_cast<std::size_t>(dh - 1) * static_cast<std::size_t>(stride),
                src + static_cast<std::size_t>(sh - 1) * static_cast<std::size_t>(w), row_bytes);
}

void horizontal(const std::uint32_t* src, int sw, int h, std::uint32_t* dst, int dw, int stride) {
    const std::uint32_t step = dw > 1
                                   ? static_cast<std::uint32_t>((static_cast<std::uint64_t>(sw - 1) << 16) /
                                                                static_cast<std::uint64_t>(dw - 1))
                                   : 0;
    for (int r = 0; r < h; r++) {
        const std::uint32_t* in = src + static_cast<std::size_t>(r) * static_cast<std::size_t>(sw);
        std::uint32_t* out = dst + static_cast<std::size_t>(r) * static_cast<std::size_t>(stride);
        if (sw == 1) {
            for (int x = 0; x < dw; x++)
                out[x] = in[0];
            continue;
        }
        std::uint32_t pos = 0;
        for (int x = 0; x < dw - 1; x++, pos += step) {
            const std::uint32_t idx = pos >> 16;
            out[x] = mix(in[idx], in[idx + 1], (pos >> 8) & 0xff);
        }
        out[dw - 1] = in[sw - 1];
    }
}

// The intermediate image of the two-pass resize, one per thread, grown once to the largest
// size this thread has needed.
std::uint32_t* intermediate(std::size_t pixels) {
    thread_local std::vector<std::uint32_t> buffer;
    if (buffer.size() < pixels)
        buffer.resize(pixels);
    return buffer.data();
}

} // namespace

bool bilinear_scale_vertical(const std::uint32_t* src, int sw, int sh, std::uint32_t* dst, int dw, int dh,
                             int stride) {
    if (!valid(src, sw, sh, dst, dw, dh, stride) || sw != dw)
        return false;
    vertical(src, sw, sh, dst, dh, stride);
    return true;
}

bool bilinear_scale_horizontal(const std::uint32_t* src, int sw, int sh, std::uint32_t* dst, int dw, int dh,
                               int stride) {
    if (!valid(src, sw, sh, dst, dw, dh, stride) || sh != dh)
        return false;
    horizontal(src, sw, sh, dst, dw, stride);
    return true;
}

bool bilinear_scale(const std::uint32_t* src, int sw, int sh, std::uint32_t* dst, int dw, int dh,
                    int stride) {
    if (!valid(src, sw, sh, dst, dw, dh, stride))
        return false;
    if (sw == dw && sh == dh) {
        for (int r = 0; r < sh; r++)
            std::memcpy(dst + static_cast<std::size_t>(r) * static_cast<std::size_t>(stride),
                        src + static_cast<std::size_t>(r) * static_cast<std::size_t>(sw),
                        static_cast<std::size_t>(sw) * sizeof(std::uint32_t));
        return true;
    }
    if (sw == dw) {
        vertical(src, sw, sh, dst, dh, stride);
        return true;
    }
    if (sh == dh) {
        horizontal(src, sw, sh, dst, dw, stride);
        return true;
    }
    // The intermediate image keeps the larger of the two widths (rows first when the width
    // shrinks, columns first when it grows), so no column is thinned out before rows are mixed.
    const bool vertical_first = sw > dw;
    const std::uint64_t mid = vertical_first
                                  ? static_cast<std::uint64_t>(sw) * static_cast<std::uint64_t>(dh)
                                  : static_cast<std::uint64_t>(dw) * static_cast<std::uint64_t>(sh);
    if (mid > kBilinearMaxIntermediate)
        return false;
    std::uint32_t* tmp = intermediate(static_cast<std::size_t>(mid));
    if (vertical_first) {
        vertical(src, sw, sh, tmp, dh, sw);
        horizontal(tmp, sw, dh, dst, dw, stride);
    } else {
        horizontal(src, sw, sh, tmp, dw, dw);
        vertical(tmp, dw, sh, dst, dh, stride);
    }
    return true;
}
