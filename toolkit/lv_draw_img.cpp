// Pictures: drawn from their pixel memory at every draw.
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolkit/lv_draw_sw.h"
#include "toolkit/lv_image_decoder.h"
#include "toolkit/lv_img_runs.h"
#include "toolkit/lv_log.h"

using namespace tk_sw;

namespace {
// Mixes like the instrument's constant-opacity row blend (rounded); the result alpha keeps
// whatever the destination had plus the image's share.
void builtin_row_blend(const lv_color_t* dest, const lv_color_t* img, lv_color_t* out, uint32_t n,
                       lv_opa_t opa) {
    uint32_t a = opa, ia = 255 - opa;
    for (uint32_t i = 0; i < n; i++) {
        lv_color_t d = dest[i], s = img[i], r;
        r.ch.blue = (uint8_t)((d.ch.blue * ia + s.ch.blue * a + 128) >> 8);
        r.ch.green = (uint8_t)((d.ch.green * ia + s.ch.green * a + 128) >> 8);
        r.ch.red = (uint8_t)((d.ch.red * ia + s.ch.red * a + 128) >> 8);
        r.ch.alpha = (uint8_t)(a + d.ch.alpha * ia / 255);
        out[i] = r;
    }
}
tk_img_row_blend_cb_t g_row_blend = builtin_row_blend;

// Pictures are mostly runs of fully opaque or fully transparent pixels (a bar's face, the
// see-through middle of a frame). At full opacity such a run needs no per-pixel mixing: the
// rows are walked eight pixels at a time, a run that begins with an opaque group is followed
// sixteen pixels at a time (one test for four loads) and copied in one piece, a run that begins
// with a transparent group is passed over sixteen pixels at a time as well, and only a mixed
// group goes pixel by pixel. Each group ends as the pixel steps would leave it, bit for bit.
constexpr int32_t kGroup = 8;

struct GroupAlpha {
    bool all_opaque; // every pixel's alpha is 255
    bool all_clear;  // every pixel's alpha is 0
    bool none_clear; // no pixel's alpha is 0
};

inline GroupAlpha group_alpha(const lv_color_t* p) {
#if defined(__SSE2__)
    // The alpha bytes are bytes 3, 7, 11 and 15 of each four pixels.
    const __m128i a = _mm_loadu_si128((const __m128i*)p);
    const __m128i b = _mm_loadu_si128((const __m128i*)(p + 4));
    const __m128i ones = _mm_set1_epi8((char)0xFF), zero = _mm_setzero_si128();
    const int alpha_bits = 0x8888;
    const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(a, b), ones)) & alpha_bits;
    const int clear_a = _mm_movemask_epi8(_mm_cmpeq_epi8(a, zero)) & alpha_bits;
    const int clear_b = _mm_movemask_epi8(_mm_cmpeq_epi8(b, zero)) & alpha_bits;
    return {opaque == alpha_bits, (clear_a & clear_b) == alpha_bits, (clear_a | clear_b) == 0};
#else
    uint32_t all = 0xFFFFFFFFu, any = 0;
    bool none_clear = true;
    for (int32_t k = 0; k < kGroup; k++) {
        const uint32_t v = p[k].full;
        all &= v;
        any |= v;
        none_clear &= (v >> 24) != 0;
    }
    return {(all >> 24) == 0xFF, (any >> 24) == 0, none_clear};
#endif
}

// What a run of pixels must be to be copied whole (or, clear, to be passed over).
enum class RunKind { opaque, none_clear, clear };

// Whether the sixteen pixels from p are all of the kind.
inline bool sixteen_are(const lv_color_t* p, RunKind kind) {
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128((const __m128i*)p);
    const __m128i b = _mm_loadu_si128((const __m128i*)(p + 4));
    const __m128i c = _mm_loadu_si128((const __m128i*)(p + 8));
    const __m128i d = _mm_loadu_si128((const __m128i*)(p + 12));
    const int alpha_bits = 0x8888;
    if (kind == RunKind::opaque) {
        const __m128i all = _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d));
        return (_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_set1_epi8((char)0xFF))) & alpha_bits) == alpha_bits;
    }
    if (kind == RunKind::clear) {
        const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
        return (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) & alpha_bits) == alpha_bits;
    }
    // An alpha byte of 0 anywhere: its byte of the minimum of the four is 0.
    const __m128i low = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(low, _mm_setzero_si128())) & alpha_bits) == 0;
#else
    const GroupAlpha g = group_alpha(p), h = group_alpha(p + kGroup);
    if (kind == RunKind::clear)
        return g.all_clear && h.all_clear;
    return kind == RunKind::opaque ? g.all_opaque && h.all_opaque : g.none_clear && h.none_clear;
#endif
}

// Copies the run of pixels of the kind that begins with a group known to be one (x: its
// start): the run is followed sixteen pixels at a time, each step stored as soon as it is
// tested (the pixels are read once); the new x, past the run.
inline int32_t copy_run(lv_color_t* drow, const lv_color_t* srow, int32_t x, int32_t w, RunKind kind) {
    memcpy(drow + x, srow + x, sizeof(lv_color_t) * kGroup);
    int32_t end = x + kGroup;
#if defined(__SSE2__)
    const int alpha_bits = 0x8888;
    const __m128i ones = _mm_set1_epi8((char)0xFF), zero = _mm_setzero_si128();
    while (end + 2 * kGroup <= w) {
        const lv_color_t* p = srow + end;
        const __m128i a = _mm_loadu_si128((const __m128i*)p);
        const __m128i b = _mm_loadu_si128((const __m128i*)(p + 4));
        const __m128i c = _mm_loadu_si128((const __m128i*)(p + 8));
        const __m128i d = _mm_loadu_si128((const __m128i*)(p + 12));
        bool of_kind;
        if (kind == RunKind::opaque) {
            const __m128i all = _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d));
            of_kind = (_mm_movemask_epi8(_mm_cmpeq_epi8(all, ones)) & alpha_bits) == alpha_bits;
        } else {
            const __m128i low = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
            of_kind = (_mm_movemask_epi8(_mm_cmpeq_epi8(low, zero)) & alpha_bits) == 0;
        }
        if (!of_kind)
            break;
        __m128i* q = (__m128i*)(drow + end);
        _mm_storeu_si128(q, a);
        _mm_storeu_si128(q + 1, b);
        _mm_storeu_si128(q + 2, c);
        _mm_storeu_si128(q + 3, d);
        end += 2 * kGroup;
    }
#else
    const int32_t from = end;
    while (end + 2 * kGroup <= w && sixteen_are(srow + end, kind))
        end += 2 * kGroup;
    memcpy(drow + from, srow + from, sizeof(lv_color_t) * (size_t)(end - from));
#endif
    return end;
}

// Passes over the run of fully transparent pixels that begins with a group known to be one
// (x: its start), sixteen pixels at a time: the new x, past the run. Nothing is drawn there.
inline int32_t skip_clear_run(const lv_color_t* srow, int32_t x, int32_t w) {
    int32_t end = x + kGroup;
    while (end + 2 * kGroup <= w && sixteen_are(srow + end, RunKind::clear))
        end += 2 * kGroup;
    return end;
}

// A row of a picture with alpha, drawn over the target at full opacity (normal blending).
void over_row_opaque(lv_color_t* drow, const lv_color_t* srow, int32_t w) {
    int32_t x = 0;
    while (x + kGroup <= w) {
        const GroupAlpha g = group_alpha(srow + x);
        if (g.all_opaque) {
            x = copy_run(drow, srow, x, w, RunKind::opaque);
            continue;
        }
        if (g.all_clear) {
            x = skip_clear_run(srow, x, w);
            continue;
        }
        for (int32_t k = x; k < x + kGroup; k++)
            blend_px(drow + k, srow[k], srow[k].ch.alpha);
        x += kGroup;
    }
    for (; x < w; x++)
        blend_px(drow + x, srow[x], srow[x].ch.alpha);
}

// A row of a picture with alpha put in place of the target at full opacity: every pixel that
// is not fully transparent replaces what lies under it, alpha and all.
void replace_row_opaque(lv_color_t* drow, const lv_color_t* srow, int32_t w) {
    int32_t x = 0;
    while (x + kGroup <= w) {
        const GroupAlpha g = group_alpha(srow + x);
        if (g.none_clear) {
            x = copy_run(drow, srow, x, w, RunKind::none_clear);
            continue;
        }
        if (g.all_clear) {
            x = skip_clear_run(srow, x, w);
            continue;
        }
        for (int32_t k = x; k < x + kGroup; k++)
            if (srow[k].ch.alpha)
                drow[k] = srow[k];
        x += kGroup;
    }
    for (; x < w; x++)
        if (srow[x].ch.alpha)
            drow[x] = srow[x];
}

// Columns [x0, x1) of picture row y drawn at full opacity from the picture's run index into
// drow (which takes column x0): the opaque runs copied, the partly transparent ones mixed (or,
// replacing, copied too), the fully transparent pixels between them never read. The same
// pixels as the row walks above, bit for bit.
void runs_row_opaque(lv_color_t* drow, const lv_color_t* prow, const tk_img_runs& idx, int32_t y,
                     int32_t x0, int32_t x1, bool replace) {
    const tk_img_run* r = idx.runs + idx.row[y];
    const tk_img_run* end = idx.runs + idx.row[y + 1];
    if (x0 > 0)
        r = std::partition_point(r, end, [x0](const tk_img_run& run) { return run.x1 <= x0; });
    for (; r != end && r->x0 < x1; r++) {
        const int32_t s = LV_MAX((int32_t)r->x0, x0), e = LV_MIN((int32_t)r->x1, x1);
        if (r->opaque || replace) {
            memcpy(drow + (s - x0), prow + s, sizeof(lv_color_t) * (size_t)(e - s));
            continue;
        }
        for (int32_t x = s; x < e; x++)
            blend_px(drow + (x - x0), prow[x], prow[x].ch.alpha);
    }
}
} // namespace

void tk_draw_set_img_row_blend(tk_img_row_blend_cb_t cb) {
    g_row_blend = cb ? cb : builtin_row_blend;
}

lv_img_src_t lv_img_src_get_type(const void* src) {
    if (!src)
        return LV_IMG_SRC_UNKNOWN;
    const auto* u8 = (const uint8_t*)src;
    if (u8[0] >= 0x20 && u8[0] <= 0x7F)
        return LV_IMG_SRC_FILE;
    if (u8[0] >= 0x80)
        return LV_IMG_SRC_SYMBOL;
    return LV_IMG_SRC_VARIABLE;
}

void lv_draw_img_dsc_init(lv_draw_img_dsc_t* dsc) {
    memset(dsc, 0, sizeof *dsc);
    dsc->recolor = lv_color_black();
    dsc->opa = LV_OPA_COVER;
    dsc->zoom = 256;
    dsc->antialias = 1;
}

void lv_draw_img(const lv_area_t* coords, const lv_area_t* clip, const void* src,
                 const lv_draw_img_dsc_t* dsc) {
    if (!src || dsc->opa < LV_OPA_MIN)
        return;
    lv_img_src_t type = lv_img_src_get_type(src);
    if (type == LV_IMG_SRC_SYMBOL) {
        lv_draw_label_dsc_t ld;
        lv_draw_label_dsc_init(&ld);
        ld.opa = dsc->opa;
        ld.color = dsc->recolor;
        lv_draw_label(coords, clip, &ld, (const char*)src, nullptr);
        return;
    }
    tk_img_view_t view;
    if (!_tk_img_view(src, &view))
        return;
    int32_t iw = view.w, ih = view.h, stride = view.stride;
    const lv_color_t* pixels = view.px;
    bool has_alpha = view.has_alpha;
    lv_area_t c;
    if (!clip_to_target(clip, &c))
        return;

    int16_t angle = dsc->angle % 3600;
    if (angle < 0)
        angle = (int16_t)(angle + 3600);
    if (angle == 0) {
        lv_area_t pic = {coords->x1, coords->y1, (lv_coord_t)(coords->x1 + iw - 1),
                         (lv_coord_t)(coords->y1 + ih - 1)};
        lv_area_t a;
        if (!_lv_area_intersect(&a, &pic, &c))
            return;
        int32_t w = lv_area_get_width(&a);
        tk_img_runs idx;
        if (dsc->opa == LV_OPA_COVER && has_alpha && _tk_img_runs_get(src, view, &idx)) {
            const bool replace = dsc->blend_mode == LV_BLEND_MODE_REPLACE;
            const int32_t x0 = a.x1 - coords->x1;
            for (int32_t y = a.y1; y <= a.y2; y++)
                runs_row_opaque(px_at(a.x1, (lv_coord_t)y), pixels + (size_t)(y - coords->y1) * stride, idx,
                                y - coords->y1, x0, x0 + w, replace);
            return;
        }
        for (int32_t y = a.y1; y <= a.y2; y++) {
            const lv_color_t* srow = pixels + (size_t)(y - coords->y1) * stride + (a.x1 - coords->x1);
            lv_color_t* drow = px_at(a.x1, (lv_coord_t)y);
            // At full opacity mul_opa(opa, alpha) is the alpha itself.
            const bool full = dsc->opa == LV_OPA_COVER;
            if (dsc->blend_mode == LV_BLEND_MODE_REPLACE && full && has_alpha) {
                replace_row_opaque(drow, srow, w);
                continue;
            }
            if (dsc->blend_mode != LV_BLEND_MODE_REPLACE && full && has_alpha) {
                over_row_opaque(drow, srow, w);
                continue;
            }
            if (dsc->blend_mode == LV_BLEND_MODE_REPLACE) {
                // Pixels the picture leaves out (a rounded corner) keep what lies under them.
                for (int32_t x = 0; x < w; x++) {
                    const uint32_t a = mul_opa(dsc->opa, has_alpha ? srow[x].ch.alpha : 0xFF);
                    if (a == 0)
                        continue;
                    drow[x] = srow[x];
                    drow[x].ch.alpha = (uint8_t)a;
                }
                continue;
            }
            if (!has_alpha) {
                // Unmasked rows: copied when opaque, otherwise through the row blend.
                if (dsc->opa > LV_OPA_MAX) {
                    for (int32_t x = 0; x < w; x++) {
                        drow[x] = srow[x];
                        drow[x].ch.alpha = 0xFF;
                    }
                } else {
                    g_row_blend(drow, srow, drow, (uint32_t)w, dsc->opa);
                }
            } else {
                // Per-pixel alpha is a mask: mixed here with the mask applied.
                for (int32_t x = 0; x < w; x++)
                    blend_px(drow + x, srow[x], mul_opa(dsc->opa, srow[x].ch.alpha));
            }
        }
        return;
    }

    // Turned about the pivot (relative to coords): each target pixel samples its source pixel.
    float rad = (float)angle * 3.14159265f / 1800.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    float pvx = (float)coords->x1 + dsc->pivot.x, pvy = (float)coords->y1 + dsc->pivot.y;
    // Bounding box of the turned picture.
    float cxs[4] = {0, (float)iw, 0, (float)iw}, cys[4] = {0, 0, (float)ih, (float)ih};
    float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
    for (int k = 0; k < 4; k++) {
        float rx = coords->x1 + cxs[k] - pvx, ry = coords->y1 + cys[k] - pvy;
        float tx = pvx + rx * cs - ry * sn, ty = pvy + rx * sn + ry * cs;
        minx = std::fmin(minx, tx);
        maxx = std::fmax(maxx, tx);
        miny = std::fmin(miny, ty);
        maxy = std::fmax(maxy, ty);
    }
    lv_area_t box = {(lv_coord_t)std::floor(minx), (lv_coord_t)std::floor(miny),
                     (lv_coord_t)(std::ceil(maxx) - 1), (lv_coord_t)(std::ceil(maxy) - 1)};
    lv_area_t a;
    if (!_lv_area_intersect(&a, &box, &c))
        return;
    for (int32_t y = a.y1; y <= a.y2; y++) {
        lv_color_t* drow = px_at(a.x1, (lv_coord_t)y);
        for (int32_t x = a.x1; x <= a.x2; x++) {
            float dx = (float)x + 0.5f - pvx, dy = (float)y + 0.5f - pvy;
            float sx = pvx + dx * cs + dy * sn - coords->x1, sy = pvy - dx * sn + dy * cs - coords->y1;
            int32_t ix = (int32_t)std::floor(sx), iy = (int32_t)std::floor(sy);
            if (ix < 0 || iy < 0 || ix >= iw || iy >= ih)
                continue;
            lv_color_t p = pixels[(size_t)iy * stride + ix];
            uint32_t pa = has_alpha ? p.ch.alpha : 255;
            blend_px(drow + (x - a.x1), p, mul_opa(dsc->opa, pa));
        }
    }
}
