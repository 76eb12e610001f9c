#include "board/channel/fpga_register_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FpgaRegisterNames, NamedRegistersAreEvenAndCounted) {
    int named = 0;
    for (std::uint32_t r = 0; r <= 0xFFFF; ++r) {
        const char* n = fpga_register_names[r];
        ASSERT_NE(n, nullptr);
        if (*n) {
            ++named;
            EXPECT_EQ(r % 2, 0u) << r;
        }
    }
    EXPECT_EQ(named, 444);
}

TEST(FpgaRegisterNames, NamesAsStored) {
    struct Row {
        std::uint32_t reg;
        const char* name;
    };
    const Row rows[] = {
        {0, "reg_muti"},         {56, "slop_cmp_d"},  // the third channel's level lives here
        {160, "ddr_deep_sel_l"}, {784, "ddr_deep_sel_h"},
        {162, "nor_ddr_pos_gapL"}, {788, ""},          // nor_sample's high word has no name
        {2854, " manchester_config"}, {2862, " manchester_byte_len_mid_3"},
        {2864, "manchester_ender_space_conditi"}, {5634, "add_ch4_value"},
        {0x5A2, "PassfailSrc"},  {0x5B2, "passfail_mask_upper"},
        {57, ""},                {5636, ""},
        {0xFFFF, ""},
    };
    for (const Row& r : rows)
        EXPECT_STREQ(fpga_register_names[r.reg], r.name) << r.reg;
    for (std::uint32_t reg = 2854; reg <= 2862; reg += 2)
        EXPECT_EQ(fpga_register_names[reg][0], ' ') << reg;
}

} // namespace
