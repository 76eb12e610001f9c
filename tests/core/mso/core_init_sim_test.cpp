// The whole core initialisation once, on the simulated board under a private root, with the
// register read-back of the FPGA self-test broken: the information registers and the ten
// self-test lines are printed, the mismatches are counted and logged as an error, and
// start-up goes on to the drift compensation.
#include "ChannelOrder.h"
#include "CoreYLinks.h"
#include "HwPassHooks.h"
#include "ModeDispatcher.h"
#include "TriggerAxisLinks.h"
#include "TriggerSystem.h"
#include "FactoryTest.h"
#include "HW_TaskManager.h"
#include "core_init.h"
#include "core_init_rig.h"
#include "fpga_self_test.h"
#include "mono_clock.h"
#include "temperature_drift_compensation.h"
#include "DataCellBase.h"
#include "DecodeLayers.h"
#include "UtilityYLinks.h"
#include "LaLayers.h"
#include "fft_links.h"
#include "fft_views.h"
#include "utility_basic_control.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

int count(const std::string& out, const std::string& pattern) {
    const std::regex re(pattern);
    return static_cast<int>(std::distance(std::sregex_iterator(out.begin(), out.end(), re), std::sregex_iterator()));
}

TEST(CoreInitSim, StartsUpAndGoesOnPastABrokenReadBack) {
    CoreInitSimRig& rig = core_init_sim_rig();
    rig.root.write(FactoryTest::kSelectionPath, "{\"UDISK\":1,\"CLOCK\":0}\n");
    rig.echo.set_corrupt(true);
    osc::ScopedFakeClock clock;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    core_init();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    rig.echo.set_corrupt(false);

    EXPECT_NE(out.find("pll init ok"), std::string::npos);
    EXPECT_EQ(count(out, "FPGA_INFO_TEST: addr = [0-9a-f]+, val = [0-9a-f]+\r\n"), 6);
    EXPECT_EQ(count(out, "erro_cnt = [0-9]+\n"), 10);
    EXPECT_EQ(get_fpga_self_test_errors(), 10u);
    EXPECT_NE((out + err).find("FPGA register self-test: 10 of 10 read-backs wrong"), std::string::npos);
    EXPECT_TRUE(FactoryTest::instance().udisk);
    EXPECT_FALSE(FactoryTest::instance().clock);
    EXPECT_NE(get_hw_manager(), nullptr);
    EXPECT_TRUE(temperature_compensation_ready());
    // The pipeline is joined to the trigger and the pass, the main iteration has its
    // dispatcher, and the vertical links answer both the trigger and the probe/drift questions.
    EXPECT_NE(get_trigger_system(), nullptr);
    EXPECT_TRUE(static_cast<bool>(hw_pass_hooks().acq_running));
    EXPECT_NE(get_mode_dispatcher(), nullptr);
    EXPECT_NE(dynamic_cast<WithTriggerYLinks<WithCoreYLinks<YLinks>>*>(&y_links()), nullptr);
    ASSERT_NE((dynamic_cast<WithUtilityYLinks<WithLaYLinks<WithDecodeYLinks<WithFftYLinks<
                  WithTriggerYLinks<WithCoreYLinks<YLinks>>>>>>*>(&y_links())),
              nullptr);
    utility_basic_control::instance().set_expand_status(1, false);
    EXPECT_TRUE(y_links().expand_status());
    utility_basic_control::instance().set_expand_status(0, false);

    // The utility settings' EEPROM cells follow the square-wave outputs, one byte each, in the
    // order the network model and then the basic settings are created.
    const char* order[] = {"SquareSel1", "wlan_mode", "eth_mode", "wifi_swicth", "language", "power_on_status"};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        ASSERT_TRUE(DataCellBase::param.count(order[i - 1]) && DataCellBase::param.count(order[i])) << order[i];
        EXPECT_EQ(DataCellBase::param[order[i]]->eeprom_addr(), DataCellBase::param[order[i - 1]]->eeprom_addr() + 1)
            << order[i];
    }
}

} // namespace

