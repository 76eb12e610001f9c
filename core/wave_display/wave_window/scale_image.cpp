#include "scale_image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Source position of destination pixel i as an index and a weight in 1/256 of the next.
struct Tap {
    int i0, i1;
    std::uint32_t w;
};

std::vector<Tap> taps(int src, int dst) {
    std::vector<Tap> t(static_cast<std::size_t>(dst));
    const double f = static_cast<double>(src) / dst;
    for (int i = 0; i < dst; ++i) {
        // Pixel centres map onto pixel centres, so a same-size scale copies.
        const double s = std::clamp((i + 0.5) * f - 0.5, 0.0, src - 1.0);
        const int i0 = static_cast<int>(s);
        t[static_cast<std::size_t>(i)] = {i0, std::min(i0 + 1, src - 1),
                                          static_cast<std::uint32_t>(std::lround((s - i0) * 256.0))};
    }
    return t;
}

inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t wx,
                         std::uint32_t wy) {
    std::uint32_t pix = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        const std::uint32_t cc = (c >> shift) & 0xFF, cd = (d >> shift) & 0xFF;
        const std::uint32_t top = ca * (256 - wx) + cb * wx;
        const std::uint32_t bot = cc * (256 - wx) + cd * wx;
        const std::uint32_t v = (top * (256 - wy) + bot * wy + 32768) >> 16;
        pix |= std::min<std::uint32_t>(v, 255) << shift;
    }
    return pix;
}

} // namespace

void scale_image(const std::uint32_t* src, int sw, int sh, std::uint32_t* dst, int dw, int dh, int dst_pitch) {
    if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    const std::vector<Tap> xs = taps(sw, dw), ys = taps(sh, dh);
    for (int y = 0; y < dh; ++y) {
        const Tap& ty = ys[static_cast<std::size_t>(y)];
        const std::uint32_t* r0 = src + static_cast<long>(ty.i0) * sw;
        const std::uint32_t* r1 = src + static_cast<long>(ty.i1) * sw;
        std::uint32_t* out = dst + static_cast<long>(y) * dst_pitch;
        for (int x = 0; x < dw; ++x) {
            const Tap& tx = xs[static_cast<std::size_t>(x)];
            const std::uint32_t a = r0[tx.i0], b = r0[tx.i1], c = r1[tx.i0], d = r1[tx.i1];
            out[x] = (a | b | c | d) == 0 ? 0 : mix(a, b, c, d, tx.w, ty.w);
        }
    }
}
