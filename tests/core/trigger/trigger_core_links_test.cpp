// The trigger controller over the program's own parts: channel state from the vertical
// models, the channel levels and the forced trigger through the FPGA interface on the
// simulated board, and the vertical and timebase controllers telling the trigger about
// their changes through the links it stacks on theirs.
#include "tests/core/hardware/hw_test_rig.h"
#include "board/channel/BRISKA_FPGA.h"
#include "board/sim/fpga/SimFpga.h"
#include "core/trigger/TriggerAxisLinks.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/hardware/hw_interface.h"
#include "tests/support/stand_ins.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"
#include "tests/support/test_hooks.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr std::uint16_t REG_FORCE_TRIGGER = 250;
constexpr std::uint16_t REG_CH2_MIN = 5018;
constexpr std::uint16_t REG_CH2_MAX = 4936;
constexpr std::int8_t SCALE_500MV = 8;
constexpr std::int8_t SCALE_1V = 9;

class CoreLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig = &hw_rig();
        ASSERT_TRUE(rig->attached);
        sys_param_reset_for_restart();
        std::filesystem::create_directories(root.host("/run/media/mmcblk0p7"));
        y.reset(new YControl());
        x.reset(new XControl());
        tc.reset(new TriggerControl([this](int id) {
            pushed.push_back(id);
            return true;
        }));
        tc->set_level_links(trigger_core_links(y.get(), x.get()));
        ylinks.use_trigger_controller(tc.get());
        xlinks.use_trigger_controller(tc.get());
        fakes.install_links(set_y_links, y_links, ylinks);
        fakes.install_links(set_x_links, x_links, xlinks);
        for (int ch = 0; ch < 4; ++ch)
            y->get_model(ch)->set_scale(SCALE_1V, false);
        y->get_model(0)->set_active(true, false);
        rig->fpga.clear_logs();
    }
    void TearDown() override {
        fakes.restore();
        tc.reset();
        x.reset();
        y.reset();
        sys_param_reset_for_restart();
    }
    bool marked(int id) const { return std::count(pushed.begin(), pushed.end(), id) > 0; }

    HwRig* rig = nullptr;
    osc::test::TempRoot root;
    std::unique_ptr<YControl> y;
    std::unique_ptr<XControl> x;
    std::unique_ptr<TriggerControl> tc;
    WithTriggerYLinks<YLinks> ylinks;
    WithTriggerXLinks<XLinks> xlinks;
    osc::test::TestHooks fakes;
    std::vector<int> pushed;
};

} // namespace

TEST_F(CoreLinksTest, ChannelStateComesFromTheVerticalModels) {
    YModel* m = y->get_model(1);
    m->set_probe(10, false);
    m->set_position(100, false);
    m->set_invert(true, false);
    m->set_active(false, false);
    m->set_unit(1, false);  // a current probe
    TriggerLevelLinks l = trigger_core_links(y.get(), x.get());
    TriggerChannelState s = l.channel(1);
    EXPECT_TRUE(s.exists);
    EXPECT_FALSE(s.on);
    EXPECT_TRUE(s.inverted);
    EXPECT_EQ(s.zero, 100);
    EXPECT_DOUBLE_EQ(s.probe, 10);
    EXPECT_NEAR(s.volts_per_div, 10, 1e-6);
    EXPECT_DOUBLE_EQ(s.fine_ratio, 1);
    EXPECT_EQ(s.unit, 12);
    EXPECT_NEAR(tc->get_level_unit(1), 1.0, 1e-6);  // before the probe
    EXPECT_FALSE(l.channel(16).exists);
}

TEST_F(CoreLinksTest, ForcedTriggerWritesItsRegisterTwice) {
    tc->force_trigger();
    EXPECT_EQ(rig->fpga.write_log(),
              (std::vector<osc::sim::RegWrite>{{REG_FORCE_TRIGGER, 3}, {REG_FORCE_TRIGGER, 2}}));
    rig->fpga.clear_logs();
    y->get_model(0)->set_active(false, false);
    tc->force_trigger();
    EXPECT_TRUE(rig->fpga.write_log().empty());
}

TEST_F(CoreLinksTest, HalfLevelReadsTheChannelLevelsFromTheFpga) {
    tc->model().set_trigger_src(0, 0, 1, false);
    rig->fpga.poke(REG_CH2_MIN, 1500);
    rig->fpga.poke(REG_CH2_MAX, 3000);
    tc->read_channel_average_min_max();
    EXPECT_EQ(tc->get_position0(0, 0), 202);
    rig->fpga.poke(REG_CH2_MAX, 2600);
    tc->read_channel_average_min_max();
    EXPECT_EQ(tc->get_position0(0, 0), 0);
}

TEST_F(CoreLinksTest, VerticalScaleKeepsTheLevelVoltageAndMarksTheZone) {
    tc->model().set_level_position(0, 0, 0, 500, false);
    tc->adjust_position(0, 0, 0);
    ASSERT_FLOAT_EQ(tc->get_voltage0(0, 0), 1.0f);
    y->adjust_scale(0, -1);
    ASSERT_EQ(y->get_model(0)->get_scale(), SCALE_500MV);
    EXPECT_EQ(tc->get_position0(0, 0), 1000);
    EXPECT_FALSE(marked(29));
    y->move_position(0, 100);
    EXPECT_EQ(tc->get_position0(0, 0), 1000);  // levels sit relative to the zero line

    tc->model().set_area_trg_switch(0, 1, false);
    pushed.clear();
    y->adjust_scale(0, 1);
    EXPECT_TRUE(marked(29));
    pushed.clear();
    y->move_position(0, -50);
    EXPECT_TRUE(marked(29));
    pushed.clear();
    y->set_scale_value(0, true, 0.2);
    EXPECT_TRUE(marked(29));
    tc->model().set_area_trg_src(0, 2, false);  // the zone watches CH3 now
    pushed.clear();
    y->adjust_scale(0, 1);
    EXPECT_FALSE(marked(29));
}

TEST_F(CoreLinksTest, TimebaseChangesMarkAnEnabledZone) {
    x->move_master_position(0, 10);
    x->adjust_master_scale(0, 1, true);
    EXPECT_FALSE(marked(29));
    tc->model().set_area_trg_switch(1, 1, false);
    x->move_master_position(0, 10);
    EXPECT_TRUE(marked(29));
    pushed.clear();
    x->adjust_master_scale(0, 1, true);
    EXPECT_TRUE(marked(29));
}

TEST_F(CoreLinksTest, ScaleSetByValueKeepsTheLevelVoltageToo) {
    tc->model().set_level_position(0, 0, 0, 500, false);
    tc->adjust_position(0, 0, 0);
    y->set_scale_value(0, true, 0.5);
    ASSERT_EQ(y->get_model(0)->get_scale(), SCALE_500MV);
    EXPECT_EQ(tc->get_position0(0, 0), 1000);
    EXPECT_FLOAT_EQ(tc->get_voltage0(0, 0), 1.0f);
    LogicValue unit;
    EXPECT_NEAR(tc->get_level_unit(0, &unit), 0.5, 1e-6);
    EXPECT_NEAR(unit.Value, 0.5, 1e-6);
    EXPECT_EQ(unit.oUnit.unit, 3);
}
