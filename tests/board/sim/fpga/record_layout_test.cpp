// The simulated acquisition engine lays out its record from the registers the timebase
// synchronisation writes: the trigger lands where the timebase expects it.
#include "tests/core/hardware/hw_test_rig.h"
#include "board/channel/BRISKA_FPGA.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimRecordLayout.h"
#include "core/horizontal/XSystem.h"
#include "core/hardware/hw_interface.h"
#include "tests/support/stand_ins.h"
#include "tests/core/horizontal/x_fixture.h"

#include <cmath>

namespace {

class SimRecordLayoutTest : public XTest {
protected:
    void SetUp() override {
        rig = &hw_rig();
        XTest::SetUp();
        link();
        sys.reset(new XSystem(x.get()));
    }
    HwRig* rig = nullptr;
    std::unique_ptr<XSystem> sys;
};

TEST_F(SimRecordLayoutTest, TriggerIndexMatchesTheTimebase) {
    struct Case {
        std::int64_t depth;
        int scale;       // x-scale index
        std::int64_t x;  // screen point of the trigger
        int channels;    // open analog channels
    } cases[] = {
        {10000, 18, 500, 1}, {10000, 18, 600, 1},  {10000, 18, 437, 1},  {10000, 18, -750, 1},
        {100000, 24, 500, 2}, {100000, 24, 300, 2}, {1000000, 27, 480, 4}, {25000, 33, 500, 1},
        {5000, 18, 1000, 1},  {5000, 18, -5000, 3},
    };
    for (const Case& c : cases) {
        for (int ch = 0; ch < 4; ++ch)
            links.active[ch] = ch < c.channels;
        links.depth = c.depth;
        links.interval = 1e12 / links.get_sample_rate(links.get_channel_states());
        reset_scale_table();
        x->set_scale_index(0, c.scale, false, true);
        x->set_depth(0, c.x, false, true);
        x->check_master_position(0);
        sys->depth_hw_sync();

        const osc::sim::SimRecordLayout l = osc::sim::decode_record_layout(rig->fpga);
        const std::int64_t ddr = c.depth == 25000 ? 66000 : c.depth;
        const double st = x->get_sample_time(0, false);
        const auto tp = static_cast<std::int64_t>(std::trunc(ddr / 2 - x->get_time(0, false) / st));
        const std::int64_t per_word = static_cast<std::int64_t>(links.get_sample_rate(links.get_channel_states()) / 156250000.0);
        SCOPED_TRACE(testing::Message() << c.depth << " " << c.scale << " " << c.x << " " << c.channels);
        EXPECT_EQ(l.depth, static_cast<std::uint32_t>(ddr));
        if (tp >= 0) {
            // The engine places the trigger on whole clock words.
            EXPECT_EQ(l.trigger_index(per_word), tp - tp % per_word);
            EXPECT_EQ(l.delay_count, 0);
            EXPECT_EQ(x->get_trigger_pos(0, false), 0);
        } else {
            EXPECT_EQ(l.trigger_index(per_word), x->get_trigger_pos(0, false));
            EXPECT_EQ(x->get_trigger_pos(0, false), tp);
            EXPECT_LT(l.delay_count, 0);
            // The delay brings the record's centre to the screen centre within one count.
            const double centre = l.delay_ps() + (ddr / 2) * st;
            EXPECT_NEAR(centre, x->get_time(0, false), osc::sim::SimRecordLayout::kDelayCountPs);
        }
    }
}

} // namespace
