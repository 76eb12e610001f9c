// The I2C, CAN, I2S and reset analyzers' settings: speed standards, the address bit
// string, the CAN signal types' level windows, and every parameter file both ways.
#include "plugins/timing_analyze/bus_analyzers.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

TEST(BusAnalyzers, IicSpeedStandardsAndAddressText) {
    IIC_Analyzer& a = *IIC_Analyzer::instance();
    a.set_speed(IIC_SPEED_STANDARD, true);
    a.load_default_limits();
    a.set_speed(IIC_SPEED_FAST, true);
    EXPECT_DOUBLE_EQ(a.get_high_time_min(), 6e-7);
    EXPECT_EQ(a.standard_label, "Standard: Fast Speed");
    a.set_high_time_min(9e-7, true);
    a.set_speed(IIC_SPEED_FAST, true);
    EXPECT_DOUBLE_EQ(a.get_high_time_min(), 9e-7);

    a.set_address_length(0, true);
    a.set_address_text("11111111111");
    EXPECT_EQ(a.get_address(), 127);
    char bits[16];
    a.set_address_text("101");
    a.get_address_text(bits);
    EXPECT_STREQ(bits, "0000101");
    a.set_address_length(1, true);
    a.set_address(0x3FF, true);
    a.get_address_text(bits);
    EXPECT_STREQ(bits, "1111111111");
    EXPECT_EQ(a.get_result_rows().size(), 26u);
    EXPECT_EQ(a.get_result_list().size(), 18u);
}

TEST(BusAnalyzers, CanSignalTypesBringTheirLevelWindows) {
    CAN_Analyzer& c = *CAN_Analyzer::instance();
    c.set_type(CAN_TYPE_DIFF, true);
    EXPECT_DOUBLE_EQ(c.get_rescessive_max(), 0.012);
    EXPECT_DOUBLE_EQ(c.get_recessive_min(), -0.12);
    EXPECT_DOUBLE_EQ(c.get_dominant_min(), 1.5);
    c.set_type(CAN_TYPE_L, true);
    EXPECT_DOUBLE_EQ(c.get_dominant_max(), 2.25);
    EXPECT_EQ(c.get_result_rows().size(), 3u);
}

TEST(BusAnalyzers, ParameterFilesRoundTrip) {
    const std::string dir = testing::TempDir();
    IIC_Analyzer& i = *IIC_Analyzer::instance();
    CAN_Analyzer& c = *CAN_Analyzer::instance();
    IIS_Analyzer& s = *IIS_Analyzer::instance();
    Reset_Analyzer& r = *Reset_Analyzer::instance();
    i.set_data_setup_time(3.2e-7, true);
    i.set_vih_max(4.1, true);
    c.set_dominant_max(3.5, true);
    s.set_jitter(2e-5, true);
    s.set_mid_thres(55.0f, true);
    r.set_wd_out_max(0.25, true);
    ASSERT_EQ(i.save_params((dir + "iic.csv").c_str()), 0);
    ASSERT_EQ(c.save_params((dir + "can.csv").c_str()), 0);
    ASSERT_EQ(s.save_params((dir + "iis.csv").c_str()), 0);
    ASSERT_EQ(r.save_params((dir + "reset.csv").c_str()), 0);
    i.set_data_setup_time(1e-6, true);
    i.set_vih_max(3.8, true);
    c.set_dominant_max(4.0, true);
    s.load_default_limits();
    r.set_wd_out_max(0.3, true);
    ASSERT_EQ(i.load_params((dir + "iic.csv").c_str()), 0);
    ASSERT_EQ(c.load_params((dir + "can.csv").c_str()), 0);
    ASSERT_EQ(s.load_params((dir + "iis.csv").c_str()), 0);
    ASSERT_EQ(r.load_params((dir + "reset.csv").c_str()), 0);
    EXPECT_DOUBLE_EQ(i.get_data_setup_time(), 3.2e-7);
    EXPECT_DOUBLE_EQ(i.get_vih_max(), 4.1);
    EXPECT_DOUBLE_EQ(c.get_dominant_max(), 3.5);
    EXPECT_DOUBLE_EQ(s.get_jitter(), 2e-5);
    EXPECT_FLOAT_EQ(s.get_mid_thres(), 55.0f);
    EXPECT_DOUBLE_EQ(r.get_wd_out_max(), 0.25);
    EXPECT_EQ(i.load_params((dir + "nowhere/x.csv").c_str()), -1);
    EXPECT_EQ(r.save_params((dir + "nowhere/x.csv").c_str()), -1);
    // A FIFO of that name holds no settings: refused at once, nothing waits for its writer.
    const std::string fifo = dir + "fifo.csv";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(i.load_params(fifo.c_str()), -1);
    ::unlink(fifo.c_str());
}
