// The process's driver objects: created once on first use; the converter's set-up is retried
// once a second until it succeeds.
#include "board/channel/VGA_LMH6518_SPI.h"
#include "board/channel/dac_ctrl.h"
#include "tests/board/channel/front_end_rig.h"
#include "platform/mono_clock.h"
#include "board/channel/talvenoxa_io.h"

#include <gtest/gtest.h>

namespace {

class AccessPointsTest : public osc::test::FrontEndTest {
protected:
    osc::ScopedFakeClock clock;
};

TEST_F(AccessPointsTest, DriversAreCreatedOnceAndAFailedConverterSetUpIsRetried) {
    fe.dac_high.detach();
    std::int64_t t0 = osc::mono_ms();
    testing::internal::CaptureStdout();
    dac_init();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("DAC Module init failed!"), std::string::npos);
    EXPECT_EQ(osc::mono_ms() - t0, 1000);

    fe.dac_high.attach();
    fe.dac_low.clear_log();
    DAC* dac = get_dac_ctrl();
    ASSERT_NE(dac, nullptr);
    EXPECT_EQ(fe.dac_low.log().size(), 3u);
    EXPECT_EQ(get_dac_ctrl(), dac);
    EXPECT_EQ(fe.dac_low.log().size(), 3u);

    VGA_Ctrl* vga = get_vga();
    EXPECT_EQ(get_vga(), vga);
    MSO_IO_Ctrl* io = get_mso_io();
    EXPECT_EQ(io, &get_talvenoxa_io());
    EXPECT_EQ(get_mso_io(), io);
}

} // namespace
