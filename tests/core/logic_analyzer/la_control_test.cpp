// The digital channels' settings: defaults, threshold codes, switching rules, display order,
// labels, bus membership and the threshold calibration file.
#include "tests/core/trigger/trigger_fixture.h"
#include "core/logic_analyzer/LaLayers.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/vertical/YLinks.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/core/logic_analyzer/la_fixture.h"

TEST_F(LaTest, FreshDefaultsAndThresholdCodes) {
    EXPECT_EQ(la->model().all_cells().size(), 18u * 5 + 2 * 9 + 17);
    std::uint32_t ee = 0;
    for (DataCellBase* c : la->model().all_cells())
        if (c->storage() == CELL_STORE_EEPROM)
            ee += c->size();
    EXPECT_EQ(ee, 110u);
    for (int c = 0; c < 18; ++c) {
        EXPECT_EQ(la->get_channel_active(0, c), 0) << c;
        EXPECT_EQ(la->get_channel_position(0, c), c) << c;
    }
    EXPECT_EQ(la->get_channel_bus_id(0, 3), 1);
    EXPECT_EQ(la->get_channel_bus_id(0, 12), 2);
    EXPECT_EQ(la->get_channel_bus_id(0, 16), 4) << "a member of neither bus";
    EXPECT_EQ(la->get_l8_channel_threshold(0), 1400);
    EXPECT_EQ(la->get_l8_threshold_code(0), 2068);
    EXPECT_EQ(la->get_bus_jitter_time(0, 1), 5);
    EXPECT_EQ(la->get_bus_bit_fast_sel(0, 1), 1);
    EXPECT_EQ(la->get_channel_active(0, 18), 0);
    EXPECT_FALSE(la->set_channel_active(0, 18, true, false));
    EXPECT_FALSE(la->set_bus_active(0, 2, 1, false));
}

TEST_F(LaTest, SwitchingOnNeedsAProbeAndFreesCh3AndCh4) {
    probe = false;
    EXPECT_FALSE(la->get_la_active());
    la->set_active(0, true, true);
    EXPECT_FALSE(la->get_la_active());
    EXPECT_EQ(prompts, std::vector<int>{LA_PROMPT_NO_PROBE});
    calibrating = true;  // a calibration does not ask for the probe
    ch_on[2] = true;
    prompts.clear();
    pushed.clear();
    la->set_active(0, true, true);
    EXPECT_TRUE(la->get_la_active());
    EXPECT_FALSE(ch_on[2]);
    EXPECT_TRUE(led);
    EXPECT_EQ(pushed, (std::vector<int>{LA_CMD_HW, LA_CMD_OUTPUTS}));
    // XY with CH3 as a source refuses.
    la->set_active(0, false, true);
    mode = 1;
    xy_ch3 = true;
    la->set_active(0, true, true);
    EXPECT_FALSE(la->get_la_active());
    EXPECT_EQ(prompts.back(), LA_PROMPT_CH_DISABLE);
}

TEST_F(LaTest, SwitchingOffMovesDigitalTriggerRowsToCh1) {
    rows[1] = 9;  // D5
    rows[3] = 2;
    la->set_active(0, false, true);
    EXPECT_EQ(rows[1], 0);
    EXPECT_EQ(rows[3], 2);
    EXPECT_EQ(selected, std::vector<int>{1});
}

TEST_F(LaTest, NinthChannelShrinksTheLargeWaveSizeAndSortingOrdersOnChannelsFirst) {
    la->set_wave_size(0, 2, false);
    for (int c = 0; c < 9; ++c)
        la->set_channel_active(0, c, true, false);
    EXPECT_EQ(la->get_wave_size(0), 1);
    for (int c = 0; c < 16; ++c)
        la->set_channel_active(0, c, c == 3 || c == 9, false);
    la->sort_channel_position(0, false);
    EXPECT_EQ(la->get_channel_position(0, 3), 0);
    EXPECT_EQ(la->get_channel_position(0, 9), 1);
    EXPECT_EQ(la->get_channel_position(0, 0), 2);
    EXPECT_EQ(la->get_channel_position(0, 15), 15);
    EXPECT_EQ(la->get_channel_position(0, 16), 16) << "bus rows keep theirs";
}

TEST_F(LaTest, LabelsAndBusMembership) {
    EXPECT_FALSE(la->set_channel_label(0, 2, std::string(32, 'a').c_str(), false));
    EXPECT_TRUE(la->set_channel_label(0, 2, std::string(31, 'b').c_str(), false));
    char out[40];
    EXPECT_EQ(la->get_channel_label(0, 2, out, sizeof out), 1);
    EXPECT_EQ(std::string(out), std::string(31, 'b'));
    EXPECT_EQ(la->get_channel_label(0, 2, out, 31), 0) << "too small";
    EXPECT_STREQ(la->get_channel_name(0, 17), "BUS1");
    for (int c = 0; c < 18; ++c)
        la->set_channel_bus_id(0, c, c == 2 || c == 3 || c == 6 ? 1 : 2, false);
    int first = -1, last = -1;
    EXPECT_EQ(la->get_bus_channel_span(0, 0, &first, &last), 5);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 6);
    EXPECT_EQ(la->get_bus_channel_mask(0, 0), 0x13u);
    la->set_bus_bit_order(0, 0, 1, false);
    EXPECT_EQ(la->get_bus_channel_mask(0, 0), 0x19u);
}

TEST_F(LaTest, StartUpGroupFlagsFollowTheirChannels) {
    la->set_channel_active(0, 9, true, false);
    la->sync_group_flags(0);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(la->get_channel_active(0, c), c >= 8 ? 1 : 0) << c;
    EXPECT_TRUE(la->is_h8_on(0));
    EXPECT_FALSE(la->is_l8_on(0));
}

TEST_F(LaTest, CalibrationFileRoundTripAndItsWriteLeavesThePartitionReadOnly) {
    EXPECT_EQ(la->set_threshold_zero_codes(0, 2100, 1900), 1);
    ASSERT_TRUE(la->write_hw_param(0));
    EXPECT_EQ(commands, (std::vector<std::string>{"mount -o remount,rw /run/media/mmcblk0p7",
                                                  "mount -o remount,ro /run/media/mmcblk0p7"}));
    std::ifstream f(root.host("/run/media/mmcblk0p7/LA_HWParam0.bin"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78);
    la.reset();
    restart();
    make();
    EXPECT_EQ(la->model().calibration().l8_zero, 2100);
    EXPECT_EQ(la->model().calibration().h8_zero, 1900);
    EXPECT_EQ(la->get_l8_threshold_code(0), 2168);
    // A file that cannot be written reports the failure and keeps the old one.
    std::filesystem::remove_all(root.host("/run/media/mmcblk0p7"));
    EXPECT_FALSE(la->write_hw_param(0));
}

TEST_F(LaTest, OtherPartsAskTheProcessAnalyzer) {
    double mv = 0;
    Logic_Analyzer_Control* global = get_logic_analyzer_control();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(Logic_Analyzer_Control::instance(), global);
    global->set_h8_channel_threshold(0, 3300, false);
    ASSERT_TRUE(la_digital_threshold(1, &mv));
    EXPECT_EQ(mv, 3300);
    EXPECT_FALSE(la_digital_threshold(2, &mv));
    EXPECT_FALSE(la_is_active()) << "off until switched on";
    WithLaYLinks<YLinks> y;
    EXPECT_FALSE(y.la_active());
}

TEST_F(LaTest, StoredSettingsRefuseOnlyWhatTheirSettersGuard) {
    EXPECT_FALSE(la->set_cur_bus(0, 2, false));
    EXPECT_TRUE(la->set_cur_bus(0, 1, false));
    EXPECT_EQ(la->get_cur_bus(0), 1);
    EXPECT_FALSE(la->set_decode_clk(0, 18, false));
    EXPECT_TRUE(la->set_decode_clk(0, 17, false));
    EXPECT_EQ(la->get_delay_cal(0), -100) << "default";
    la->set_delay_cal(0, 300, false);
    EXPECT_EQ(la->get_delay_cal(0), 100) << "clamped to its range";
    EXPECT_FALSE(la->set_event_list(1, 1, false)) << "no analyzer 1";
    EXPECT_EQ(la->bind_delay_cal(1, nullptr), -1);
    EXPECT_TRUE(pushed.empty()) << "stored settings reach no hardware";
}
