// Pixel blends: the 8-pixel-group arithmetic against a plain per-pixel reference, the row and
// frame layouts, and the refusals of the frame composer.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "runtime_utils/pixel_blend.h"

namespace {

std::vector<uint8_t> px(uint32_t n, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    std::vector<uint8_t> v(n * 4);
    for (uint32_t i = 0; i < n; i++) {
        v[i * 4] = b;
        v[i * 4 + 1] = g;
        v[i * 4 + 2] = r;
        v[i * 4 + 3] = a;
    }
    return v;
}

std::vector<uint8_t> random_px(uint32_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n * 4);
    for (auto& b : v)
        b = (uint8_t)rng();
    return v;
}

// Per pixel: rounded inside the whole groups of 8, truncated in the remainder.
uint8_t const_ref(uint8_t p, uint8_t q, unsigned a, bool rounded) {
    unsigned s = p * (255 - a) + q * a;
    return (uint8_t)(rounded ? (s + 128) >> 8 : s >> 8);
}

uint8_t overlay_ref(uint8_t base, uint8_t over, unsigned a) { return (uint8_t)((base * (255 - a) + over * a) >> 8); }

struct ConstCase {
    const char* name;
    uint8_t p, q, alpha, in_groups, in_rest;
};

TEST(PixelBlend, ConstantOpacityRoundsInGroupsAndTruncatesTheRest) {
    const ConstCase cases[] = {
        {"alpha0_P128", 128, 0, 0, 128, 127},
        {"alpha0_P255", 255, 0, 0, 254, 254},
        {"alpha128_P0_Q255", 0, 255, 128, 128, 127},
        {"alpha255_Q255", 0, 255, 255, 254, 254},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t n = 21; // two groups and 5 left over
        auto P = px(n, c.p, c.p, c.p, 11), Q = px(n, c.q, c.q, c.q, 77);
        std::vector<uint8_t> out(n * 4, 0xEE);
        blend_const_alpha(P.data(), Q.data(), out.data(), n, c.alpha, BLEND_OUT_32);
        for (uint32_t i = 0; i < n; i++) {
            const uint8_t want = i < 16 ? c.in_groups : c.in_rest;
            EXPECT_EQ(out[i * 4], want) << "pixel " << i;
            EXPECT_EQ(out[i * 4 + 2], want) << "pixel " << i;
            EXPECT_EQ(out[i * 4 + 3], 77) << "alpha byte comes from the second row";
        }
    }
}

TEST(PixelBlend, ConstantOpacityMatchesReferenceInPlaceAndPacked) {
    for (uint32_t n : {0u, 1u, 7u, 8u, 9u, 1024u, 1031u}) {
        for (unsigned a : {0u, 2u, 100u, 253u, 255u}) {
            SCOPED_TRACE(testing::Message() << "n " << n << " alpha " << a);
            auto P = random_px(n, n * 7 + a), Q = random_px(n, n * 13 + a + 1);
            auto inplace = P;
            std::vector<uint8_t> packed(n * 3 + 1, 0xAB);
            blend_const_alpha(inplace.data(), Q.data(), inplace.data(), n, (uint8_t)a, BLEND_OUT_32);
            blend_const_alpha(P.data(), Q.data(), packed.data(), n, (uint8_t)a, BLEND_OUT_24);
            const uint32_t whole = n - n % 8;
            for (uint32_t i = 0; i < n; i++) {
                for (int k = 0; k < 3; k++) {
                    const uint8_t want = const_ref(P[i * 4 + k], Q[i * 4 + k], a, i < whole);
                    ASSERT_EQ(inplace[i * 4 + k], want) << "pixel " << i;
                    ASSERT_EQ(packed[i * 3 + k], want) << "pixel " << i;
                }
                ASSERT_EQ(inplace[i * 4 + 3], Q[i * 4 + 3]);
            }
            EXPECT_EQ(packed[n * 3], 0xAB) << "form 1 writes exactly 3 bytes a pixel";
        }
    }
}

TEST(PixelBlend, OverlaysTruncateWithTheOverlayAlpha) {
    const uint32_t n = 19; // leading 3 pixels one by one, then groups
    auto base = random_px(n, 1), over = random_px(n, 2);
    over[0 * 4 + 3] = 0;
    base[0] = 255;
    std::vector<uint8_t> o32(n * 4), o32top(n * 4), o24(16 * 3 + 3, 0xCD);
    blend_overlay32(base.data(), over.data(), o32.data(), n);
    blend_overlay32_top_alpha(base.data(), over.data(), o32top.data(), n);
    blend_overlay24(base.data(), over.data(), o24.data(), n);
    EXPECT_EQ(o32[0], 254) << "alpha 0 leaves base * 255 >> 8";
    for (uint32_t i = 0; i < n; i++) {
        const unsigned a = over[i * 4 + 3];
        for (int k = 0; k < 3; k++) {
            const uint8_t want = overlay_ref(base[i * 4 + k], over[i * 4 + k], a);
            ASSERT_EQ(o32[i * 4 + k], want);
            ASSERT_EQ(o32top[i * 4 + k], want);
            if (i < 16) {
                ASSERT_EQ(o24[i * 3 + k], want);
            }
        }
        EXPECT_EQ(o32[i * 4 + 3], base[i * 4 + 3]);
        EXPECT_EQ(o32top[i * 4 + 3], over[i * 4 + 3]);
    }
    EXPECT_EQ(o24[16 * 3], 0xCD) << "blend_overlay24 works whole groups only";
}

TEST(PixelBlend, OverlayRowsWriteWholeRowsOnly) {
    auto base = random_px(2600, 3), over = random_px(2600, 4);
    std::vector<uint8_t> out(2600 * 3, 0x5A);
    blend_overlay_rows(base.data(), over.data(), out.data(), 1279);
    EXPECT_EQ(out[0], 0x5A) << "1279 pixels: nothing";
    blend_overlay_rows(base.data(), over.data(), out.data(), 2600);
    for (size_t i = 7680; i < out.size(); i++)
        ASSERT_EQ(out[i], 0x5A) << "byte " << i << " belongs to the partial third row";
    EXPECT_EQ(out[7679], overlay_ref(base[2559 * 4 + 2], over[2559 * 4 + 2], over[2559 * 4 + 3]));
    std::vector<uint8_t> packed(16 * 3);
    pack_rgb24(base.data(), packed.data(), 16);
    EXPECT_EQ(packed[15 * 3 + 1], base[15 * 4 + 1]);
}

TEST(PixelBlend, ComposeFrameBlendsOnlyInsideTheRectangle) {
    const int W = 1024, H = 600, x = 10, y = 80, w = 1000, h = 424;
    auto upper = random_px(W * H, 5), lower = random_px(w * h, 6);
    // Known pixels: transparent UI over the window, opaque UI, and the window's edges.
    auto set = [&](int cx, int cy, uint8_t a) { upper[((size_t)cy * W + cx) * 4 + 3] = a; };
    set(10, 80, 0);
    set(500, 300, 255);
    set(9, 80, 0);
    set(1010, 80, 0);
    std::vector<uint8_t> out((size_t)W * H * 3);
    ASSERT_EQ(compose_frame24(lower.data(), x, y, w, h, upper.data(), out.data(), W, H), 0);
    auto o = [&](int cx, int cy, int k) { return out[((size_t)cy * W + cx) * 3 + k]; };
    auto up = [&](int cx, int cy, int k) { return upper[((size_t)cy * W + cx) * 4 + k]; };
    auto low = [&](int cx, int cy, int k) { return lower[((size_t)(cy - y) * w + (cx - x)) * 4 + k]; };
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(o(10, 80, k), low(10, 80, k) * 255 >> 8) << "transparent UI shows the waveform";
        EXPECT_EQ(o(500, 300, k), up(500, 300, k) * 255 >> 8) << "opaque UI hides it";
        EXPECT_EQ(o(9, 80, k), up(9, 80, k)) << "left of the window: UI only";
        EXPECT_EQ(o(1010, 80, k), up(1010, 80, k)) << "right of the window: UI only";
        EXPECT_EQ(o(500, 79, k), up(500, 79, k)) << "above the window";
        EXPECT_EQ(o(500, 504, k), up(500, 504, k)) << "below the window";
        EXPECT_EQ(o(200, 200, k), overlay_ref(low(200, 200, k), up(200, 200, k), up(200, 200, 3)));
    }
}

TEST(PixelBlend, ComposeFrameRefusesWhatDoesNotFit) {
    std::vector<uint8_t> upper(1281 * 4 * 2), lower(16 * 4), out(1281 * 3 * 2, 0x77);
    struct Case {
        const char* name;
        int x, y, w, h, width, height;
    } cases[] = {
        {"width_1281", 0, 0, 1, 1, 1281, 1},
        {"height_1281", 0, 0, 1, 1, 1, 1281},
        {"negative_x", -1, 0, 1, 1, 16, 2},
        {"negative_h", 0, 0, 1, -1, 16, 2},
        {"rect_past_row_end", 10, 0, 8, 1, 16, 2},
        {"rect_below_frame", 0, 1, 2, 2, 16, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compose_frame24(lower.data(), c.x, c.y, c.w, c.h, upper.data(), out.data(), c.width, c.height), -1);
        EXPECT_EQ(out[0], 0x77) << "nothing written";
    }
    EXPECT_EQ(compose_frame24(nullptr, 0, 0, 1, 1, upper.data(), out.data(), 16, 2), -1);
    EXPECT_EQ(compose_frame24(lower.data(), 8, 0, 8, 2, upper.data(), out.data(), 16, 2), 0) << "rectangle at the edge";
}

} // namespace

// The vector overlay against the per-pixel rule, every byte: frames of several widths (whole
// groups of 8 and remainders, the window at odd places) and the 4-byte overlays' alpha bytes.
TEST(PixelBlend, OverlaysMatchThePerPixelRuleEverywhere) {
    struct Case {
        int W, H, x, y, w, h;
    };
    for (const Case c : {Case{1024, 8, 10, 2, 1000, 5}, Case{37, 9, 3, 1, 29, 7}, Case{16, 3, 0, 0, 16, 3}}) {
        auto upper = random_px(c.W * c.H, 21), lower = random_px(c.w * c.h, 22);
        std::vector<uint8_t> out((size_t)c.W * c.H * 3);
        ASSERT_EQ(compose_frame24(lower.data(), c.x, c.y, c.w, c.h, upper.data(), out.data(), c.W, c.H), 0);
        for (int py = 0; py < c.H; py++)
            for (int px = 0; px < c.W; px++) {
                const uint8_t* u = &upper[((size_t)py * c.W + px) * 4];
                const bool in = px >= c.x && px < c.x + c.w && py >= c.y && py < c.y + c.h;
                for (int k = 0; k < 3; k++) {
                    const uint8_t want =
                        in ? overlay_ref(lower[((size_t)(py - c.y) * c.w + (px - c.x)) * 4 + k], u[k], u[3]) : u[k];
                    ASSERT_EQ(out[((size_t)py * c.W + px) * 3 + k], want) << c.W << " wide, pixel " << px << "," << py;
                }
            }
    }
    const uint32_t n = 45;
    auto base = random_px(n, 23), over = random_px(n, 24);
    std::vector<uint8_t> o32(n * 4), top(n * 4);
    blend_overlay32(base.data(), over.data(), o32.data(), n);
    blend_overlay32_top_alpha(base.data(), over.data(), top.data(), n);
    for (uint32_t i = 0; i < n * 4; i++) {
        const uint8_t want = (i & 3) == 3 ? base[i] : overlay_ref(base[i], over[i], over[(i & ~3u) + 3]);
        ASSERT_EQ(o32[i], want) << "byte " << i;
        ASSERT_EQ(top[i], (i & 3) == 3 ? over[i] : want) << "byte " << i;
    }
}
