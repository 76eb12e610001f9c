#include "scale_image.h"

#include <algorithm>
#include <cmath>

void scale_image(const std::uint32_t* src, int sw, int sh, std::uint32_t* dst, int dw, int dh, int dst_pitch) {
    if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    // Pixel centres map onto pixel centres, so a same-size scale copies.
    const double fx = static_cast<double>(sw) / dw, fy = static_cast<double>(sh) / dh;
    for (int y = 0; y < dh; ++y) {
        const double sy = std::clamp((y + 0.5) * fy - 0.5, 0.0, sh - 1.0);
        const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, sh - 1);
        const double wy = sy - y0;
        const std::uint32_t* r0 = src + static_cast<long>(y0) * sw;
        const std::uint32_t* r1 = src + static_cast<long>(y1) * sw;
        std::uint32_t* out = dst + static_cast<long>(y) * dst_pitch;
        for (int x = 0; x < dw; ++x) {
            const double sx = std::clamp((x + 0.5) * fx - 0.5, 0.0, sw - 1.0);
            const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, sw - 1);
            const double wx = sx - x0;
            const std::uint32_t a = r0[x0], b = r0[x1], c = r1[x0], d = r1[x1];
            if ((a | b | c | d) == 0) {
                out[x] = 0;
                continue;
            }
            std::uint32_t pix = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                auto ch = [shift](std::uint32_t p) { return static_cast<double>((p >> shift) & 0xFF); };
                const double top = ch(a) + (ch(b) - ch(a)) * wx;
                const double bot = ch(c) + (ch(d) - ch(c)) * wx;
                const auto v = static_cast<std::uint32_t>(std::lround(top + (bot - top) * wy));
                pix |= std::min<std::uint32_t>(v, 255) << shift;
            }
            out[x] = pix;
        }
    }
}
