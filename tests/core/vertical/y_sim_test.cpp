// The vertical settings reaching the simulated front end through the real channel set, and
// the codes the simulated ADC then delivers for a known input.
#include "tests/board/frontend/adc_rig.h"
#include "board/channel/DAC_MS5268_DUAL_CHIP.h"
#include "board/api/MSO_IO_Ctrl.h"
#include "core/calibrate/PhyParamCal.h"
#include "board/sim/adc/SimAdcCodeModel.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/frontend/TALVENOXA_ChannelSet.h"
#include "board/channel/VGA_LMH6518_SPI.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YSystem.h"
#include "core/calibrate/cChannelCaliData.h"
#include "data/sys_param/sys_param.h"
#include "board/channel/talvenoxa_io.h"
#include "tests/support/temp_root.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class YSim : public osc::test::AdcTest {
protected:
    void SetUp() override {
        AdcTest::SetUp();
        sys_param_reset_for_restart();
        ASSERT_TRUE(fe.attach());
        chan = std::make_unique<cChannelCaliData>();
        cal = std::make_unique<PhyParamCal>(chan.get(), cali.get());
        set = std::make_unique<TALVENOXA_ChannelSet>(cal.get(), adc.get(), &vga, &dac, &relay);
        y = std::make_unique<YControl>();
        sys = std::make_unique<YSystem>(set.get(), y.get());
        YControl* c = y.get();
        set_mso_io_sources({[c](int ch, CHANNEL_HW_INFO* info) {
                                c->get_channel_hw_info(info, ch);
                                return true;
                            },
                            nullptr});
        y->get_model(0)->set_active(true, false);
    }
    void TearDown() override {
        set_mso_io_sources({});
        fe.detach();
        sys.reset();
        y.reset();
        sys_param_reset_for_restart();
    }
    // Span and mean of the codes of a 1 V peak-to-peak sine on CH1.
    void sine_codes(double* span, double* mean) {
        osc::sim::SimAdcCodeModel model(fe, &rig.bridge);
        std::vector<double> volts;
        for (int i = 0; i < 1000; ++i)
            volts.push_back(0.5 * std::sin(2 * M_PI * i / 100.0));
        auto codes = model.codes(0, volts, 0);
        auto [lo, hi] = std::minmax_element(codes.begin(), codes.end());
        *span = *hi - *lo;
        double sum = 0;
        for (auto v : codes)
            sum += v;
        *mean = sum / codes.size();
    }

    osc::test::TempRoot root;
    osc::sim::SimFrontEnd fe;
    DAC_MS5268_DUAL_CHIP dac;
    VGA_LMH6518_SPI vga;
    talvenoxa_io relay;
    std::unique_ptr<cChannelCaliData> chan;
    std::unique_ptr<PhyParamCal> cal;
    std::unique_ptr<TALVENOXA_ChannelSet> set;
    std::unique_ptr<YControl> y;
    std::unique_ptr<YSystem> sys;
};

} // namespace

TEST_F(YSim, ScaleAndPositionShowInTheCodes) {
    double span = 0, mean = 0;
    y->get_model(0)->set_scale(9, false); // 1 V/div
    sys->adjust_vertical_gain();
    EXPECT_EQ(fe.channel_state(0).range_index, 9);
    sine_codes(&span, &mean);
    EXPECT_NEAR(span, 500, 500 * 0.05);
    const double zero = mean;

    y->get_model(0)->set_scale(7, false); // 200 mV/div: the front end switches range
    sys->adjust_vertical_gain();
    EXPECT_EQ(fe.channel_state(0).range_index, 7);
    sine_codes(&span, &mean);
    EXPECT_NEAR(span, 2500, 2500 * 0.05);

    y->get_model(0)->set_scale(9, false);
    y->get_model(0)->set_position(1000, false);
    sys->adjust_vertical_gain();
    sine_codes(&span, &mean);
    EXPECT_NEAR(mean - zero, 1000, 1000 * 0.05);
}
