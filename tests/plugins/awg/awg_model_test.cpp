// The generator's settings cells: defaults, the cells' own bounds, levels, the arbitrary-wave
// names and the translation of shown paths.
#include "plugins/awg/awg_model.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

awg_model& model() { return *awg_model::create(); }

TEST(AwgModel, StartsAtTheDefaultsInMemoryOnly) {
    osc::test::TempRoot root;
    awg_model& m = model();
    EXPECT_EQ(awg_model::instance(), &m);
    EXPECT_EQ(m.current_ch()->get(), AWG_CH_1);
    for (int c = 0; c < 2; ++c) {
        const awg_channel_cells& k = m.ch(c);
        EXPECT_EQ(k.output_switch->get(), AWG_OUTPUT_OFF);
        EXPECT_EQ(k.impedance->get(), 1000000u);
        EXPECT_EQ(k.base_wave->get(), AWG_WAVE_SINE);
        EXPECT_DOUBLE_EQ(k.frequency->get(), 1000);
        EXPECT_DOUBLE_EQ(k.amplitude->get(), 0.1);
        EXPECT_DOUBLE_EQ(k.rise_time->get(), 1.2e-8);
        EXPECT_DOUBLE_EQ(k.sweep_stop->get(), 2000);
        EXPECT_EQ(k.arb_path->storage(), CELL_STORE_VOLATILE);
        char path[kAwgPathSize] = {'x'};
        m.get_arb_path(c, path, sizeof path);
        EXPECT_STREQ(path, "") << "path cells start empty";
    }
    EXPECT_EQ(m.cell(6), m.ch(0).frequency);
    EXPECT_EQ(m.cell(29 + 28), m.ch(1).mod_arb_path);
    EXPECT_EQ(m.cell(58), nullptr);
    EXPECT_EQ(std::string(m.cell(29 + 19)->name()), "[1]awg_mod_frequ_offset");
}

TEST(AwgModel, CellBoundsLevelsAndNames) {
    awg_model& m = model();
    const awg_channel_cells& k = m.ch(0);
    k.frequency->set(60e6, false);
    EXPECT_DOUBLE_EQ(k.frequency->get(), 50e6);
    k.amplitude->set(2.0, false);
    k.offset->set(-0.5, false);
    EXPECT_DOUBLE_EQ(m.get_high_level(0), 0.5);
    EXPECT_DOUBLE_EQ(m.get_low_level(0), -1.5);

    ASSERT_TRUE(k.arb_path->load_default(false));
    char name[64];
    ASSERT_TRUE(m.get_arb_name(0, name, sizeof name));
    EXPECT_STREQ(name, "ISO16750-2_SP.bsv");
    char small[8];
    ASSERT_TRUE(m.get_arb_name(0, small, sizeof small));
    EXPECT_STREQ(small, "ISO1675") << "cut to the caller's buffer";
    const char plain[] = "noslash.csv";
    m.ch(1).mod_arb_path->set(const_cast<char*>(plain), sizeof plain, false);
    ASSERT_TRUE(m.get_mod_arb_name(1, name, sizeof name));
    EXPECT_STREQ(name, "noslash.csv");
    EXPECT_FALSE(m.get_arb_name(0, nullptr, 64));
}

TEST(AwgModel, ShownPathsResolveToFileSystemPaths) {
    char out[256] = "untouched";
    ASSERT_TRUE(awg_model::resolve_arb_path("arbdir:/Automotive/x.bsv", out, sizeof out));
    EXPECT_STREQ(out, "/run/media/mmcblk0p7/oscillograph/arbdir/Automotive/x.bsv");
    std::strcpy(out, "untouched");
    EXPECT_FALSE(awg_model::resolve_arb_path("udisk:/w.csv", out, sizeof out)) << "no disk mounted";
    EXPECT_STREQ(out, "untouched");
    ASSERT_TRUE(awg_model::resolve_arb_path("/run/media/mmcblk0p8/storage/a.bsv", out, sizeof out));
    EXPECT_STREQ(out, "/run/media/mmcblk0p8/storage/a.bsv");
    std::strcpy(out, "untouched");
    EXPECT_FALSE(awg_model::resolve_arb_path("elsewhere/a.bsv", out, sizeof out));
    EXPECT_STREQ(out, "untouched");
    char tiny[10];
    EXPECT_FALSE(awg_model::resolve_arb_path("arbdir:/a.bsv", tiny, sizeof tiny));
}

} // namespace
