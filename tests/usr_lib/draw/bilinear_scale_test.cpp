// The image scaler against a plain per-channel reference, its edge rows and columns, the
// order of its passes and its limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "usr_lib/draw/bilinear_scale.h"

namespace {

using Image = std::vector<std::uint32_t>;

std::uint32_t ref_mix(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    std::uint32_t out = 0;
    for (int c = 0; c < 4; c++) {
        const std::uint32_t ca = (a >> (8 * c)) & 0xff, cb = (b >> (8 * c)) & 0xff;
        out |= (((ca * (256 - f) + cb * f) >> 8) & 0xff) << (8 * c);
    }
    return out;
}

Image ref_vertical(const Image& src, int w, int sh, int dh) {
    Image out(static_cast<std::size_t>(w) * dh);
    for (int i = 0; i < dh; i++)
        for (int x = 0; x < w; x++) {
            std::uint32_t v;
            if (i == dh - 1) {
                v = src[static_cast<std::size_t>(sh - 1) * w + x];
            } else if (i == 0) {
                v = src[x];
            } else {
                const int pos = i * 256 * (sh - 1) / (dh - 1);
                const int y = pos >> 8;
                const std::uint32_t f = pos & 0xff;
                v = f ? ref_mix(src[static_cast<std::size_t>(y) * w + x],
                                src[static_cast<std::size_t>(y + 1) * w + x], f)
                      : src[static_cast<std::size_t>(y) * w + x];
            }
            out[static_cast<std::size_t>(i) * w + x] = v;
        }
    return out;
}

Image ref_horizontal(const Image& src, int sw, int h, int dw) {
    Image out(static_cast<std::size_t>(dw) * h);
    const std::uint32_t step = dw > 1 ? static_cast<std::uint32_t>(((sw - 1) << 16) / (dw - 1)) : 0;
    for (int r = 0; r < h; r++)
        for (int x = 0; x < dw; x++) {
            const std::uint32_t* row = &src[static_cast<std::size_t>(r) * sw];
            if (x == dw - 1) {
                out[static_cast<std::size_t>(r) * dw + x] = row[sw - 1];
                continue;
            }
            const std::uint32_t pos = x * step, idx = pos >> 16, f = (pos >> 8) & 0xff;
            out[static_cast<std::size_t>(r) * dw + x] = f ? ref_mix(row[idx], row[idx + 1], f) : row[idx];
        }
    return out;
}

Image random_image(int w, int h, unsigned seed) {
    std::mt19937 gen(seed);
    Image img(static_cast<std::size_t>(w) * h);
    for (auto& p : img)
        p = gen();
    return img;
}

Image scale(const Image& src, int sw, int sh, int dw, int dh) {
    Image out(static_cast<std::size_t>(dw) * dh, 0xdeadbeef);
    EXPECT_TRUE(bilinear_scale(src.data(), sw, sh, out.data(), dw, dh, dw));
    return out;
}

TEST(BilinearScale, EqualSizesCopyExactlyAlsoIntoAWiderStride) {
    const Image src = random_image(7, 5, 1);
    EXPECT_EQ(scale(src, 7, 5, 7, 5), src);
    Image wide(10 * 5, 0);
    ASSERT_TRUE(bilinear_scale(src.data(), 7, 5, wide.data(), 7, 5, 10));
    for (int r = 0; r < 5; r++)
        for (int x = 0; x < 10; x++)
            EXPECT_EQ(wide[r * 10 + x], x < 7 ? src[r * 7 + x] : 0u);
}

TEST(BilinearScale, DoublingTwoRowsKeepsTheEndsAndMixesWithFullWeights) {
    // Full scale stays full scale in the mixed rows (weights 256 - f and f).
    const Image src = {0x00000000, 0xffffffff, 0xff804020, //
                       0xffffffff, 0xffffffff, 0x00000000};
    const Image out = scale(src, 3, 2, 3, 4);
    for (int x = 0; x < 3; x++) {
        EXPECT_EQ(out[x], src[x]);
        EXPECT_EQ(out[9 + x], src[3 + x]);
        EXPECT_EQ(out[3 + x], ref_mix(src[x], src[3 + x], 85)) << x;
        EXPECT_EQ(out[6 + x], ref_mix(src[x], src[3 + x], 170)) << x;
    }
    EXPECT_EQ(out[3 + 1], 0xffffffffu);
    EXPECT_EQ(out[3 + 0], 0x54545454u); // 255 x 85 >> 8
    EXPECT_EQ(out[6 + 0], 0xa9a9a9a9u); // 255 x 170 >> 8
}

TEST(BilinearScale, OddWidthMixesTheLastPixelOfEveryRowToo) {
    const Image src = random_image(5, 3, 2);
    const Image out = scale(src, 5, 3, 5, 7);
    EXPECT_EQ(out, ref_vertical(src, 5, 3, 7));
    // Row 1: pos = 256 x 2 / 6 = 85 (y 0, f 85).
    EXPECT_EQ(out[5 + 4], ref_mix(src[4], src[5 + 4], 85));
}

TEST(BilinearScale, HeightTwoAndWidthOneTakeTheOuterRowsAndTheLastColumn) {
    const Image src = random_image(6, 9, 3);
    const Image two = scale(src, 6, 9, 6, 2);
    for (int x = 0; x < 6; x++) {
        EXPECT_EQ(two[x], src[x]);
        EXPECT_EQ(two[6 + x], src[8 * 6 + x]);
    }
    const Image one_col = scale(src, 6, 9, 1, 9);
    for (int r = 0; r < 9; r++)
        EXPECT_EQ(one_col[r], src[r * 6 + 5]);
    const Image one_row = scale(src, 6, 9, 6, 1);
    for (int x = 0; x < 6; x++)
        EXPECT_EQ(one_row[x], src[8 * 6 + x]);
}

TEST(BilinearScale, SinglePixelSourcesSpreadWithoutReadingPastTheImage) {
    const Image src = {0x11223344};
    EXPECT_EQ(scale(src, 1, 1, 4, 3), Image(12, 0x11223344));
    const Image col = {0x01010101, 0x03030303};
    const Image wide = scale(col, 1, 2, 3, 2);
    EXPECT_EQ(wide, (Image{0x01010101, 0x01010101, 0x01010101, 0x03030303, 0x03030303, 0x03030303}));
}

TEST(BilinearScale, MatchesThePlainReferenceInBothPassOrders) {
    struct Case {
        const char* name;
        int sw, sh, dw, dh;
        bool vertical_first;
    };
    const Case cases[] = {
        {"shrink_both", 37, 23, 11, 7, true},
        {"shrink_width_grow_height", 40, 5, 13, 17, true},
        {"grow_both", 9, 6, 31, 19, false},
        {"grow_width_shrink_height", 8, 30, 27, 4, false},
    };
    for (const Case& c : cases) {
        const Image src = random_image(c.sw, c.sh, 7);
        const Image v_then_h = ref_horizontal(ref_vertical(src, c.sw, c.sh, c.dh), c.sw, c.dh, c.dw);
        const Image h_then_v = ref_vertical(ref_horizontal(src, c.sw, c.sh, c.dw), c.dw, c.sh, c.dh);
        ASSERT_NE(v_then_h, h_then_v) << c.name << ": the case does not show the order";
        EXPECT_EQ(scale(src, c.sw, c.sh, c.dw, c.dh), c.vertical_first ? v_then_h : h_then_v) << c.name;
    }
    // Single-pass cases against the reference as well.
    const Image src = random_image(1000, 200, 9);
    EXPECT_EQ(scale(src, 1000, 200, 1000, 424), ref_vertical(src, 1000, 200, 424));
    EXPECT_EQ(scale(src, 1000, 200, 733, 200), ref_horizontal(src, 1000, 200, 733));
}

TEST(BilinearScale, RefusesBadArgumentsAndOversizedIntermediateImages) {
    Image src(4, 1), dst(16, 0x5a5a5a5a);
    EXPECT_FALSE(bilinear_scale(nullptr, 2, 2, dst.data(), 2, 2, 2));
    EXPECT_FALSE(bilinear_scale(src.data(), 2, 2, nullptr, 2, 2, 2));
    EXPECT_FALSE(bilinear_scale(src.data(), 0, 2, dst.data(), 2, 2, 2));
    EXPECT_FALSE(bilinear_scale(src.data(), 2, 2, dst.data(), 4, 2, 3));
    EXPECT_FALSE(bilinear_scale_vertical(src.data(), 2, 2, dst.data(), 3, 4, 3));
    EXPECT_FALSE(bilinear_scale_horizontal(src.data(), 2, 2, dst.data(), 4, 3, 4));
    EXPECT_EQ(dst, Image(16, 0x5a5a5a5a));

    // Shrinking the width: sw x dh is the intermediate image; one pixel over the limit fails.
    const int sw = 1 << 11, dh = 512; // 1048576 exactly
    Image big(static_cast<std::size_t>(sw) * 2, 0x01020304), out(static_cast<std::size_t>(dh) * 2);
    EXPECT_TRUE(bilinear_scale(big.data(), sw, 2, out.data(), 2, dh, 2));
    Image out2(static_cast<std::size_t>(dh + 1) * 2, 7);
    EXPECT_FALSE(bilinear_scale(big.data(), sw, 2, out2.data(), 2, dh + 1, 2));
    EXPECT_EQ(out2, Image(out2.size(), 7));
    // Enlarging the width: dw x sh.
    Image tall(static_cast<std::size_t>(2) * 1025, 1), wide(static_cast<std::size_t>(1024) * 3);
    EXPECT_FALSE(bilinear_scale(tall.data(), 2, 1025, wide.data(), 1024, 3, 1024));
}

TEST(BilinearScale, ConcurrentTwoPassCallsDoNotShareTheirIntermediateImage) {
    const Image a = random_image(300, 120, 11), b = random_image(90, 400, 12);
    const Image want_a = scale(a, 300, 120, 170, 260);
    const Image want_b = scale(b, 90, 400, 250, 77);
    std::vector<std::thread> threads;
    std::vector<int> bad(4, 0);
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; i++) {
                const bool first = (t + i) % 2 == 0;
                Image out(first ? 170 * 260 : 250 * 77);
                if (first)
                    bilinear_scale(a.data(), 300, 120, out.data(), 170, 260, 170);
                else
                    bilinear_scale(b.data(), 90, 400, out.data(), 250, 77, 250);
                bad[t] += out != (first ? want_a : want_b);
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(bad, std::vector<int>(4, 0));
}

} // namespace
