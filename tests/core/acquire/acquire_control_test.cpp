#include "tests/core/acquire/acq_fixture.h"
#include "board/api/fpga_irq_state.h"

#include <functional>
#include <thread>

namespace {

struct SettingCase {
    const char* name;
    std::function<void(FakeAcqLinks&, AcquireControl&)> arrange;
    std::function<bool(AcquireControl&)> act;
    bool result;
    std::function<void(FakeAcqLinks&, AcquireControl&)> check;
};

// Each row: the state before, the call, what it answers, what it leaves behind.
const SettingCase kSettingCases[] = {
    {"EnhancedInScanRangeEndsNormalWithPrompt",
     [](FakeAcqLinks& l, AcquireControl&) { l.index[0] = XSCALE_100MS; },
     [](AcquireControl& c) { return c.set_acq_mode(ACQ_MODE_ENHANCED, true); }, true,
     [](FakeAcqLinks& l, AcquireControl& c) {
         EXPECT_EQ(c.get_acq_mode(), ACQ_MODE_NORMAL);
         EXPECT_EQ(l.prompts, std::vector<int>{42});
     }},
    {"EnhancedOverCustomFilterEndsNormalWithPrompt", [](FakeAcqLinks& l, AcquireControl&) { l.bw[0] = 2; },
     [](AcquireControl& c) { return c.set_acq_mode(ACQ_MODE_ENHANCED, true); }, true,
     [](FakeAcqLinks& l, AcquireControl& c) {
         EXPECT_EQ(c.get_acq_mode(), ACQ_MODE_NORMAL);
         EXPECT_EQ(l.prompts, std::vector<int>{42});
     }},
    {"AverageInScanRangeEndsNormalAndAreaTriggersOff",
     [](FakeAcqLinks& l, AcquireControl&) {
         l.index[0] = XSCALE_100MS;
         l.area[0] = l.area[1] = true;
     },
     [](AcquireControl& c) { return c.set_acq_mode(ACQ_MODE_AVERAGE, true); }, true,
     [](FakeAcqLinks& l, AcquireControl& c) {
         EXPECT_EQ(c.get_acq_mode(), ACQ_MODE_NORMAL);
         EXPECT_EQ(l.prompts, std::vector<int>{42});
         EXPECT_EQ(l.area_offs, 2);
         EXPECT_EQ(l.gestures_off, 1);
     }},
    {"HighResSwitchesEnhancedResOff", [](FakeAcqLinks&, AcquireControl& c) { c.set_enhanced_res(3, true); },
     [](AcquireControl& c) { return c.set_acq_mode(ACQ_MODE_HRES, true); }, true,
     [](FakeAcqLinks& l, AcquireControl& c) {
         EXPECT_EQ(c.get_acq_mode(), ACQ_MODE_HRES);
         EXPECT_EQ(c.get_enhanced_res(), ENHANCED_RES_OFF);
         EXPECT_TRUE(l.prompts.empty());
     }},
    {"EnhancedResRefusedInAverage",
     [](FakeAcqLinks&, AcquireControl& c) { c.set_acq_mode(ACQ_MODE_AVERAGE, true); },
     [](AcquireControl& c) { return c.set_enhanced_res(1, true); }, false,
     [](FakeAcqLinks& l, AcquireControl& c) {
         EXPECT_EQ(c.get_enhanced_res(), ENHANCED_RES_OFF);
         EXPECT_EQ(l.prompts, std::vector<int>{42});
     }},
    {"AverNum13ClampsTo12WithoutCommand", [](FakeAcqLinks&, AcquireControl&) {},
     [](AcquireControl& c) { return c.set_acq_aver_num(13, true); }, false,
     [](FakeAcqLinks& l, AcquireControl& c) {
         EXPECT_EQ(c.get_acq_aver_num(), 12);
         EXPECT_TRUE(l.pushes.empty());
     }},
    {"DepthPushesFullSyncEvenUnchanged", [](FakeAcqLinks&, AcquireControl&) {},
     [](AcquireControl& c) { return c.set_acq_depth(c.get_acq_depth(), true); }, true,
     [](FakeAcqLinks& l, AcquireControl&) { EXPECT_EQ(l.pushes, std::vector<int>{39}); }},
    {"RunRequestInRollModeReadsScan",
     [](FakeAcqLinks& l, AcquireControl& c) {
         l.index[0] = XSCALE_100MS;
         l.roll = true;
         l.trig_mode = 0;
         c.stop();
         l.pushes.clear();
     },
     [](AcquireControl& c) {
         c.run(ACQ_STATUS_RESET);
         return true;
     },
     true,
     [](FakeAcqLinks& l, AcquireControl& c) {
         EXPECT_EQ(c.get_acq_status(), ACQ_STATUS_SCAN);
         EXPECT_EQ(l.pushes, (std::vector<int>{42, 42, 42, 42, 42, 15, 39}));
     }},
    {"RunRequestWithSweepNormalStaysAtRequest",
     [](FakeAcqLinks& l, AcquireControl&) {
         l.index[0] = XSCALE_100MS;
         l.roll = true;
         l.trig_mode = 1;
     },
     [](AcquireControl& c) {
         c.run(ACQ_STATUS_RESET);
         return true;
     },
     true, [](FakeAcqLinks&, AcquireControl& c) { EXPECT_EQ(c.get_acq_status(), ACQ_STATUS_RESET); }},
};

class SettingCases : public AcqTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingCases, Apply) {
    const SettingCase& c = GetParam();
    c.arrange(links, *ctl);
    links.prompts.clear();
    EXPECT_EQ(c.act(*ctl), c.result);
    c.check(links, *ctl);
}

INSTANTIATE_TEST_SUITE_P(Acquire, SettingCases, ::testing::ValuesIn(kSettingCases),
                         [](const ::testing::TestParamInfo<SettingCase>& i) {
                             return std::string(i.param.name);
                         });

using AcquireControlTest = AcqTest;

TEST_F(AcquireControlTest, InvalidDataLeavesAllFiveMappingsInvalid) {
    AcquireModel& r = m(2);
    for (DATA_ZOOM_INFO* d : {&r.source_info, &r.record(false).data_info, &r.record(false).disp_info,
                              &r.record(true).data_info, &r.record(true).disp_info})
        d->bValid = 1;
    ctl->set_data_valid(2, true);
    ctl->set_data_valid(2, false);
    EXPECT_FALSE(ctl->is_data_valid(2));
    for (DATA_ZOOM_INFO* d : {&r.source_info, &r.record(false).data_info, &r.record(false).disp_info,
                              &r.record(true).data_info, &r.record(true).disp_info})
        EXPECT_EQ(d->bValid, 0);
}

TEST_F(AcquireControlTest, NeedProcessFollowsInterruptFlagScanAndRecording) {
    EXPECT_TRUE(ctl->need_process()); // a first acquisition may be waiting
    ctl->set_acq_changed(false);
    EXPECT_FALSE(ctl->need_process());
    links.record = 1;
    EXPECT_TRUE(ctl->need_process());
    links.record = 0;
    links.index[0] = XSCALE_200MS; // scan running while the status is non-zero
    EXPECT_TRUE(ctl->need_process());
    ctl->stop();
    EXPECT_FALSE(ctl->need_process());
}

// The FPGA interrupt handler sets the flag the settings model reads.
TEST_F(AcquireControlTest, InterruptHandlerFlagReachesTheModel) {
    ctl->set_acq_changed(false);
    std::thread irq([] { set_acq_changed(); });
    irq.join();
    EXPECT_TRUE(ctl->is_acq_changed());
    EXPECT_TRUE(ctl->need_process());
    ctl->set_acq_changed(false);
    EXPECT_FALSE(get_acq_changed());
}

TEST_F(AcquireControlTest, EnhancedResBandwidthBelowAnalogBandwidthOnly) {
    ctl->set_sample_time(800, false);                 // 1.25 GSa/s
    EXPECT_DOUBLE_EQ(ctl->get_eres_bandwidth(1), -1); // 750 MHz: above 200 MHz
    EXPECT_DOUBLE_EQ(ctl->get_eres_bandwidth(6), 6.25e6);
    EXPECT_DOUBLE_EQ(ctl->get_eres_bandwidth(7), -1);
    EXPECT_EQ(ctl->get_max_memory_depth(), 100000000u);
}

TEST_F(AcquireControlTest, ScanPredicatesFollowScaleSweepAndRollSwitch) {
    links.index[0] = XSCALE_50MS;
    EXPECT_FALSE(is_scan_mode());
    links.index[0] = XSCALE_100MS;
    links.trig_mode = 1;
    EXPECT_TRUE(is_scan_mode());
    EXPECT_FALSE(is_roll_mode());
    links.roll = false;
    EXPECT_TRUE(is_scan_or_roll());
    links.roll = true;
    EXPECT_FALSE(is_scan_or_roll()); // roll needs the AUTO sweep
    links.trig_mode = 0;
    EXPECT_TRUE(is_scan_or_roll());
    EXPECT_TRUE(AcquireSystem::is_roll_running());
    ctl->set_acq_mode(ACQ_MODE_ENHANCED, false);
    links.index[0] = XSCALE_1MS;
    ctl->set_acq_mode(ACQ_MODE_ENHANCED, false);
    EXPECT_TRUE(AcquireSystem::blocks_scan_mode());
}

} // namespace
