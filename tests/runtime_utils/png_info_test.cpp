// The size a report gives its embedded picture comes from the PNG's own header.
#include "runtime_utils/png_info.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> png_head(unsigned w, unsigned h) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (unsigned v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<std::uint8_t>(v >> shift));
    return b;
}

TEST(PngInfo, TheHeaderGivesTheSizeAndAnythingElseGivesNone) {
    unsigned w = 0, h = 0;
    ASSERT_TRUE(png_dimensions(png_head(1024, 600), w, h));
    EXPECT_EQ(w, 1024u);
    EXPECT_EQ(h, 600u);
    EXPECT_EQ(png_size_attributes(png_head(1024, 600)), " width=\"1024\" height=\"600\"");

    std::vector<std::uint8_t> not_png = png_head(1024, 600);
    not_png[1] = 'X';
    std::vector<std::uint8_t> short_png = png_head(1024, 600);
    short_png.resize(20);
    for (const auto& bytes : {not_png, short_png, png_head(0, 600), std::vector<std::uint8_t>{}}) {
        EXPECT_FALSE(png_dimensions(bytes, w, h));
        EXPECT_EQ(png_size_attributes(bytes), "") << "no size: the browser takes the picture's own";
    }
}

} // namespace
