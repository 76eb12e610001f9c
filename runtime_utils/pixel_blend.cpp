#include "runtime_utils/pixel_blend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kGroup = 8;
constexpr int kGroupBytes = kGroup * 4;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are packed as little-endian words");

// Bytes 0..2 of 8 pixels into 24 bytes, four pixels into three words at a time (a byte-wise
// gather does not vectorise).
inline void pack8(const uint8_t* in, uint8_t* out) {
    uint32_t p[8], w[6];
    std::memcpy(p, in, sizeof p);
    for (int g = 0; g < 2; g++) {
        const uint32_t* q = p + g * 4;
        w[g * 3] = (q[0] & 0xFFFFFFu) | q[1] << 24;
        w[g * 3 + 1] = (q[1] >> 8 & 0xFFFFu) | q[2] << 16;
        w[g * 3 + 2] = (q[2] >> 16 & 0xFFu) | q[3] << 8;
    }
    std::memcpy(out, w, sizeof w);
}

// One group of 8 pixels through local blocks: loads and stores stay whole 32-byte copies, so
// an output that is also an input (in-place blending) never defeats the vector code.
template <int form>
inline void const_group(const uint8_t* p, const uint8_t* q, uint8_t* o, uint16_t ia, uint16_t a) {
    uint8_t pb[kGroupBytes], qb[kGroupBytes], ob[kGroupBytes];
    std::memcpy(pb, p, kGroupBytes);
    std::memcpy(qb, q, kGroupBytes);
    // Every byte lane is blended alike; the alpha lanes then take the second row's byte
    // through a constant mask, which keeps the loop one vector select.
    for (int i = 0; i < kGroupBytes; i++) {
        const uint8_t v = (uint8_t)((uint16_t)(pb[i] * ia + qb[i] * a + 128) >> 8);
        ob[i] = (i & 3) == 3 ? qb[i] : v;
    }
    if (form == BLEND_OUT_24)
        pack8(ob, o);
    else
        std::memcpy(o, ob, kGroupBytes);
}

// The remainder: one pixel at a time, truncated.
inline void const_single(const uint8_t* p, const uint8_t* q, uint8_t* o, uint32_t ia, uint32_t a, int form) {
    uint8_t c[3];
    for (int k = 0; k < 3; k++)
        c[k] = (uint8_t)((p[k] * ia + q[k] * a) >> 8);
    const uint8_t qa = q[3];
    o[0] = c[0];
    o[1] = c[1];
    o[2] = c[2];
    if (form != BLEND_OUT_24)
        o[3] = qa;
}

enum class AlphaFrom { base, over, none };

// The colour bytes of a group overlaid (per-pixel alpha) into ob; its alpha bytes are left to
// the caller.
inline void overlay_bytes(const uint8_t* bb, const uint8_t* vb, uint8_t* ob) {
#if defined(__SSE2__)
    // Two pixels per register in 16-bit lanes; each lane takes its pixel's alpha by a word
    // shuffle (SSE2 is part of every x86-64; the compiler's code for the byte gather below is
    // several times slower).
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    for (int h = 0; h < kGroupBytes; h += 16) {
        const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bb + h));
        const __m128i vv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(vb + h));
        __m128i r[2];
        for (int k = 0; k < 2; k++) {
            const __m128i b16 = k ? _mm_unpackhi_epi8(bv, zero) : _mm_unpacklo_epi8(bv, zero);
            const __m128i v16 = k ? _mm_unpackhi_epi8(vv, zero) : _mm_unpacklo_epi8(vv, zero);
            const __m128i a16 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v16, 0xFF), 0xFF);
            r[k] = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(b16, _mm_sub_epi16(full, a16)), _mm_mullo_epi16(v16, a16)), 8);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ob + h), _mm_packus_epi16(r[0], r[1]));
    }
#else
    uint16_t a[kGroupBytes];
    for (int i = 0; i < kGroupBytes; i++)
        a[i] = vb[(i & ~3) + 3];
    for (int i = 0; i < kGroupBytes; i++)
        ob[i] = (uint8_t)((uint16_t)(bb[i] * (255 - a[i]) + vb[i] * a[i]) >> 8);
#endif
}

// Per-pixel-alpha overlay of one group; out_stride 4 or 3.
template <AlphaFrom keep, int out_stride>
inline void overlay_group(const uint8_t* b, const uint8_t* v, uint8_t* o) {
    uint8_t bb[kGroupBytes], vb[kGroupBytes], ob[kGroupBytes];
    std::memcpy(bb, b, kGroupBytes);
    std::memcpy(vb, v, kGroupBytes);
    overlay_bytes(bb, vb, ob);
    if (out_stride == 3) {
        pack8(ob, o);
        return;
    }
    for (int i = 0; i < kGroup; i++)
        ob[i * 4 + 3] = keep == AlphaFrom::base ? bb[i * 4 + 3] : vb[i * 4 + 3];
    std::memcpy(o, ob, kGroupBytes);
}

template <AlphaFrom keep, int out_stride>
inline void overlay_single(const uint8_t* b, const uint8_t* v, uint8_t* o) {
    const uint32_t a = v[3];
    uint8_t c[3];
    for (int k = 0; k < 3; k++)
        c[k] = (uint8_t)((b[k] * (255 - a) + v[k] * a) >> 8);
    const uint8_t alpha = keep == AlphaFrom::base ? b[3] : v[3];
    o[0] = c[0];
    o[1] = c[1];
    o[2] = c[2];
    if (out_stride == 4)
        o[3] = alpha;
}

// Leading n mod 8 pixels one by one, then whole groups.
template <AlphaFrom keep>
void overlay32(const uint8_t* base, const uint8_t* over, uint8_t* out, uint32_t n) {
    if (!base || !over || !out)
        return;
    const uint32_t lead = n % kGroup;
    for (uint32_t i = 0; i < lead; i++)
        overlay_single<keep, 4>(base + i * 4, over + i * 4, out + i * 4);
    for (uint32_t i = lead; i < n; i += kGroup)
        overlay_group<keep, 4>(base + i * 4, over + i * 4, out + i * 4);
}

inline void pack_group(const uint8_t* row, uint8_t* o) { pack8(row, o); }

// Any count: groups, then the rest pixel by pixel.
void pack_span(const uint8_t* row, uint8_t* o, uint32_t n) {
    uint32_t i = 0;
    for (; i + kGroup <= n; i += kGroup)
        pack_group(row + i * 4, o + i * 3);
    for (; i < n; i++) {
        o[i * 3] = row[i * 4];
        o[i * 3 + 1] = row[i * 4 + 1];
        o[i * 3 + 2] = row[i * 4 + 2];
    }
}

void overlay_span24(const uint8_t* base, const uint8_t* over, uint8_t* o, uint32_t n) {
    uint32_t i = 0;
    for (; i + kGroup <= n; i += kGroup)
        overlay_group<AlphaFrom::none, 3>(base + i * 4, over + i * 4, o + i * 3);
    for (; i < n; i++)
        overlay_single<AlphaFrom::none, 3>(base + i * 4, over + i * 4, o + i * 3);
}

} // namespace

void blend_const_alpha(const uint8_t* first, const uint8_t* second, uint8_t* out, uint32_t count, uint8_t alpha,
                       int form) {
    if (!first || !second || !out)
        return;
    const uint16_t a = alpha, ia = (uint16_t)(255 - alpha);
    const int step = form == BLEND_OUT_24 ? 3 : 4;
    const uint32_t whole = count - count % kGroup;
    if (form == BLEND_OUT_24) {
        for (uint32_t i = 0; i < whole; i += kGroup)
            const_group<BLEND_OUT_24>(first + i * 4, second + i * 4, out + i * 3, ia, a);
    } else {
        for (uint32_t i = 0; i < whole; i += kGroup)
            const_group<BLEND_OUT_32>(first + i * 4, second + i * 4, out + i * 4, ia, a);
    }
    for (uint32_t i = whole; i < count; i++)
        const_single(first + i * 4, second + i * 4, out + i * step, ia, a, form);
}

void blend_const_alpha32(const uint8_t* first, const uint8_t* second, uint8_t* out, uint32_t count,
                         uint8_t alpha) {
    blend_const_alpha(first, second, out, count, alpha, BLEND_OUT_32);
}

void blend_pixels(const uint8_t* first, const uint8_t* second, uint8_t* out, uint32_t count, uint8_t alpha,
                  int form) {
    blend_const_alpha(first, second, out, count, alpha, form);
}

void blend_overlay32(const uint8_t* base, const uint8_t* over, uint8_t* out, uint32_t count) {
    overlay32<AlphaFrom::base>(base, over, out, count);
}

void blend_overlay32_top_alpha(const uint8_t* base, const uint8_t* over, uint8_t* out, uint32_t count) {
    overlay32<AlphaFrom::over>(base, over, out, count);
}

void blend_overlay24(const uint8_t* base, const uint8_t* over, uint8_t* out, uint32_t count) {
    if (!base || !over || !out)
        return;
    for (uint32_t i = 0; i + kGroup <= count; i += kGroup)
        overlay_group<AlphaFrom::none, 3>(base + i * 4, over + i * 4, out + i * 3);
}

void pack_rgb24(const uint8_t* row, uint8_t* out, uint32_t count) {
    if (!row || !out)
        return;
    for (uint32_t i = 0; i + kGroup <= count; i += kGroup)
        pack_group(row + i * 4, out + i * 3);
}

void blend_overlay_rows(const uint8_t* base, const uint8_t* over, uint8_t* out, uint32_t count) {
    if (!base || !over || !out || count < kOverlayRowPixels)
        return;
    const uint32_t rows = count / kOverlayRowPixels;
    for (uint32_t r = 0; r < rows; r++) {
        const size_t in = (size_t)r * kOverlayRowPixels * 4;
        blend_overlay24(base + in, over + in, out + (size_t)r * kOverlayRowPixels * 3, kOverlayRowPixels);
    }
}

int compose_frame24(const uint8_t* lower, int x, int y, int w, int h, const uint8_t* upper, uint8_t* out,
                    int width, int height) {
    if (!lower || !upper || !out)
        return -1;
    if (width < 0 || height < 0 || width > kComposeMaxSide || height > kComposeMaxSide)
        return -1;
    if (x < 0 || y < 0 || w < 0 || h < 0)
        return -1;
    // The rectangle must lie inside the frame, not merely inside the largest frame: a row is
    // only `width` pixels long.
    if (x + w > width || y + h > height)
        return -1;
    for (int r = 0; r < height; r++) {
        const uint8_t* up = upper + (size_t)r * width * 4;
        uint8_t* o = out + (size_t)r * width * 3;
        if (r < y || r >= y + h || w == 0) {
            pack_span(up, o, (uint32_t)width);
            continue;
        }
        const uint8_t* low = lower + (size_t)(r - y) * w * 4;
        pack_span(up, o, (uint32_t)x);
        overlay_span24(low, up + (size_t)x * 4, o + (size_t)x * 3, (uint32_t)w);
        pack_span(up + (size_t)(x + w) * 4, o + (size_t)(x + w) * 3, (uint32_t)(width - x - w));
    }
    return 0;
}
