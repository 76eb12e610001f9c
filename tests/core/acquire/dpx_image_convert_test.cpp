// Colour conversion of the display-engine image: the layer tables, the pass/fail marking
// and the XY picture's orientation.
#include "core/acquire/dpx_image_convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Entry i of channel c's palette: recognisable by channel and index.
struct Palette {
    DpxPalette p;
    Palette() {
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 256; ++i)
                p[c][i] = static_cast<std::uint32_t>((c + 1) << 16 | i);
    }
};

TEST(DpxImageConvert, LayerTablesPickEachChannelsPaletteEntries) {
    const Palette pal;
    std::uint32_t t[256];
    struct Row {
        const char* name;
        DpxLayers layers;
        std::uint8_t byte;
        std::uint32_t want;
    };
    const Row rows[] = {
        {"one_layer_full_intensity", {1, 2, 100, -100}, 0xff, pal.p[2][255]},
        {"two_layers_0x85_second_channel_entry_10", {2, 0, 1, 3}, 0x85, pal.p[3][10]},
        {"two_layers_low_channel", {2, 0, 1, 3}, 0x05, pal.p[1][10]},
        {"four_layers_channel_in_top_bits", {4, 0, 100, -100}, 0x80 | 3, pal.p[2][12]},
        {"three_layers_channel_0", {3, 0, 100, -100}, 1, pal.p[0][4]},
        {"no_layers", {0, 0, 100, -100}, 0x42, 0},
        {"zero_byte_is_black", {1, 0, 100, -100}, 0, 0},
    };
    for (const Row& r : rows) {
        build_dpx_layer_table(pal.p, r.layers, t);
        EXPECT_EQ(t[r.byte], r.want) << r.name;
    }
}

TEST(DpxImageConvert, RowsHonourPitchWidthAndPassFailMask) {
    const Palette pal;
    const DpxLayers two{2, 0, 0, 1};
    std::uint32_t t[256];
    build_dpx_layer_table(pal.p, two, t);
    std::vector<std::uint8_t> img(kDpxColumns * 2, 0);
    img[5] = 0x85;               // channel 1, row 0
    img[6] = 0x05;               // channel 0
    img[kDpxColumns + 5] = 0x81; // channel 1, row 1
    std::vector<std::uint8_t> mask(kDpxColumns, 1);
    mask[5] = 0;
    mask[6] = 0;
    const DpxPassFail pf{1, mask.data()};
    std::vector<std::uint32_t> out(1200 * 2, 0xdead);
    convert_dpx_rows(img.data(), 2, t, out.data(), 1200, 1100, two, &pf);
    EXPECT_EQ(out[5], kPassFailViolationColour); // channel 1 outside the mask
    EXPECT_EQ(out[6], pal.p[0][10]);             // channel 0 is not the tested one
    EXPECT_EQ(out[1200 + 5], kPassFailViolationColour);
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(out[1050], 0u);      // past the image's 1000 columns
    EXPECT_EQ(out[1150], 0xdeadu); // past the width: untouched
}

TEST(DpxImageConvert, XyPictureIsDrawnBottomUp) {
    const Palette pal;
    std::vector<std::uint8_t> img(kDpxXySize * kDpxXySize, 0);
    img[3] = 200; // row 0, column 3
    std::vector<std::uint32_t> out(kDpxXySize * kDpxXySize, 1);
    convert_xy_rows(img.data(), pal.p[0], out.data());
    EXPECT_EQ(out[199 * 200 + 3], pal.p[0][200]);
    EXPECT_EQ(out[3], 0u);
}

} // namespace

namespace {

TEST(DpxWindow, DisplayGainAndPointGap) {
    EXPECT_FLOAT_EQ(dpx_display_gain(2.5, 1), 2.5f / 3);
    EXPECT_FLOAT_EQ(dpx_display_gain(4, 1), 1.0f);
    struct Row {
        const char* name;
        double sample, insert;
        std::int64_t left, right;
        std::uint32_t want;
    };
    const Row rows[] = {
        {"seven_points_per_column", 7, 1, 0, 100, 0x70},
        {"two_and_a_half_rounds_up", 2.5, 1, 0, 100, 0x30},
        {"limited_by_a_short_window", 30, 1, 10, 12, 0x20},
        {"interpolating", 1, 4, 0, 100, 16},
        {"no_window", 7, 1, 5, 5, 16},
    };
    for (const Row& r : rows)
        EXPECT_EQ(dpx_position_gap(r.sample, r.insert, r.left, r.right), r.want) << r.name;
}

} // namespace
