// The waveform intensity palette against its worked values and a numpy recomputation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "usr_lib/wave_palette.h"

namespace {

uint32_t only_ch0_and_ch1() { return 0x3; }

TEST(WavePalette, BrightnessCurveAndChannelBlanking) {
    set_channel_open_mask_hook(nullptr);
    EXPECT_EQ(channel_open_mask(), 0xfffffu);
    const wave_palette_t* t = build_wave_palette(50, false, false, false);
    EXPECT_EQ((*t)[0][255], 0xF8F800u);
    EXPECT_EQ((*t)[1][255], 0x00F8F8u);
    EXPECT_EQ((*t)[0][0], 0u);
    EXPECT_EQ(get_palette_entry(0), (*t)[0][128]);
    EXPECT_EQ(get_palette_entry(4), 0u);
    EXPECT_EQ(get_palette_entry(-1), 0u);
    EXPECT_EQ(get_palette_size(), 4096);

    set_channel_open_mask_hook(only_ch0_and_ch1);
    t = build_wave_palette(50, false, false, false);
    for (int j = 0; j < 256; j++)
        ASSERT_EQ((*t)[2][j] | (*t)[3][j], 0u) << j;
    t = build_wave_palette(50, false, false, true);
    EXPECT_EQ((*t)[2][255], 0x00F800u) << "keep_all keeps the curve of a closed channel";
    set_channel_open_mask_hook(nullptr);
}

TEST(WavePalette, OutOfRangeIntensityIsClamped) {
    const wave_palette_t* a = build_wave_palette(-20, false, false, true);
    const uint32_t low = (*a)[0][200];
    const wave_palette_t* b = build_wave_palette(0, false, false, true);
    EXPECT_EQ((*b)[0][200], low);
    const wave_palette_t* c = build_wave_palette(250, false, false, true);
    const uint32_t high = (*c)[0][200];
    EXPECT_EQ((*build_wave_palette(100, false, false, true))[0][200], high);
    for (int j = 1; j < 256; j++)
        ASSERT_NE((*c)[0][j], 0u);
}

TEST(WavePalette, ColourGradeSharedByAllChannels) {
    const wave_palette_t* t = build_wave_palette(60, true, false, false);
    for (int ch = 1; ch < 4; ch++)
        for (int j = 0; j < 256; j++)
            ASSERT_EQ((*t)[ch][j], (*t)[0][j]);
    const uint32_t e1 = (*t)[0][1], e255 = (*t)[0][255];
    EXPECT_GT(e1 & 0xFF, (e1 >> 16) & 0xFF) << "low levels blue";
    EXPECT_EQ(e255 & 0xFFFF, 0u) << "high levels red";
    EXPECT_GT(e255 >> 16, 0u);
    EXPECT_EQ((*t)[0][0], 0u);
}

TEST(WavePalette, WholeTableMatchesNumpy) {
    const std::string script = std::string(OSC_TEST_DIR) + "/palette_ref.py";
    const struct {
        int intensity;
        bool grade;
    } cases[] = {{0, false}, {50, false}, {100, false}, {33, false}, {50, true}, {0, true}, {100, true}};
    std::string args;
    for (auto& c : cases)
        args += " " + std::to_string(c.intensity) + (c.grade ? ",1" : ",0");
    FILE* p = popen(("/usr/bin/python3 " + script + args).c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<uint32_t> ref;
    unsigned long v;
    while (std::fscanf(p, "%lu", &v) == 1)
        ref.push_back((uint32_t)v);
    ASSERT_EQ(pclose(p), 0);
    ASSERT_EQ(ref.size(), sizeof cases / sizeof cases[0] * 1024);
    size_t at = 0;
    for (auto& c : cases) {
        const wave_palette_t* t = build_wave_palette(c.intensity, c.grade, false, true);
        for (int ch = 0; ch < 4; ch++)
            for (int j = 0; j < 256; j++, at++)
                ASSERT_EQ((*t)[ch][j], ref[at]) << c.intensity << " grade " << c.grade << " ch " << ch << " j " << j;
    }
}

} // namespace
