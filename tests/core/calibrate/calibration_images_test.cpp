#include "core/calibrate/PhyParamCal.h"
#include "core/calibrate/ProbeGainSource.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

using osc::test::TempRoot;

class CaliImages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(osc::test::install_stand_ins(root)); }
    void TearDown() override { set_probe_gain_source({}); }

    static std::string bytes_of(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }

    TempRoot root;
};

CHANNEL_HW_INFO state(int range, int coupling = 0, int invert = 0) {
    CHANNEL_HW_INFO s;
    s.v_range = static_cast<std::int8_t>(range);
    s.coupling = static_cast<std::uint8_t>(coupling);
    s.invert = static_cast<std::uint8_t>(invert);
    return s;
}

TEST_F(CaliImages, BothImagesRoundTripAndPassTheIndependentCheck) {
    root.write("/run/media/mmcblk0p7/.keep", "");
    {
        cChannelCaliData auto_data;
        cFactoryCaliData factory;
        ASSERT_EQ(factory.set_hgain(1, 7, 2, 0x1234), 1);
        ASSERT_EQ(factory.set_sport_offset(3, 5, 3, -77), 1);
        EXPECT_EQ(auto_data.save_auto_calibration(), 1);
        EXPECT_EQ(factory.save(), 1);
    }
    std::string auto_file = root.read(cChannelCaliData::kFile);
    std::string fact_file = root.read(cFactoryCaliData::kFile);
    EXPECT_EQ(auto_file.size(), 2064u);
    EXPECT_EQ(fact_file.size(), 22132u);

    std::string cmd = "/usr/bin/python3 " + std::string(OSC_SOURCE_DIR) +
                      "/tests/core/calibrate/check_cali_images.py " + root.host(cChannelCaliData::kFile) + " " +
                      root.host(cFactoryCaliData::kFile);
    EXPECT_EQ(std::system(cmd.c_str()), 0);

    // The partition goes writable before and read-only after each save.
    std::string mounts = root.read("/sim-state/mount.log");
    EXPECT_NE(mounts.find("remount,rw"), std::string::npos) << mounts;
    EXPECT_NE(mounts.find("remount,ro"), std::string::npos) << mounts;
    EXPECT_EQ(mounts.find("remount,r\n"), std::string::npos) << mounts;

    cChannelCaliData auto_again;
    cFactoryCaliData fact_again;
    EXPECT_EQ(bytes_of(&auto_again.data(), 2064), auto_file);
    EXPECT_EQ(bytes_of(&fact_again.data(), 22132), fact_file);
    EXPECT_EQ(fact_again.get_hgain(1, 7)[2], 0x1234);
}

TEST_F(CaliImages, SaveWithoutThePartitionReportsFailure) {
    cChannelCaliData auto_data;
    cFactoryCaliData factory;
    EXPECT_EQ(auto_data.save_auto_calibration(), 0);
    EXPECT_EQ(factory.save(), 0);
}

TEST_F(CaliImages, ForeignOrCutFilesLeaveTheDefaults) {
    cChannelCaliData good_auto;
    good_auto.set_cal_temp(21.5f);
    cFactoryCaliData good_fact;
    good_fact.set_power_up_temp(33.0f);
    std::string a = bytes_of(&good_auto.data(), 2064);
    std::string f = bytes_of(&good_fact.data(), 22132);
    struct Case {
        const char* name;
        std::string auto_bytes;
        std::string fact_bytes;
    };
    std::string a_tail = a, f_tail = f, a_head = a, f_head = f;
    a_tail[2063] ^= 1;
    f_tail[22131] ^= 1;
    a_head[0] ^= 1;
    f_head[0] ^= 1;
    const Case cases[] = {
        {"wrong tail", a_tail, f_tail},
        {"wrong head", a_head, f_head},
        {"short", a.substr(0, 2000), f.substr(0, 22000)},
    };
    for (const Case& c : cases) {
        root.write(cChannelCaliData::kFile, c.auto_bytes);
        root.write(cFactoryCaliData::kFile, c.fact_bytes);
        cChannelCaliData auto_data;
        cFactoryCaliData factory;
        EXPECT_EQ(auto_data.get_cal_temp(), 50.0f) << c.name;
        EXPECT_EQ(factory.get_power_up_temp(), -100.0f) << c.name;
        EXPECT_EQ(auto_data.load_auto_calibration(), 0) << c.name;
        EXPECT_EQ(factory.load(), 0) << c.name;
    }
    root.write(cChannelCaliData::kFile, a);
    root.write(cFactoryCaliData::kFile, f);
    EXPECT_EQ(cChannelCaliData().get_cal_temp(), 21.5f);
    EXPECT_EQ(cFactoryCaliData().get_power_up_temp(), 33.0f);
}

TEST_F(CaliImages, LoadedValuesThatAreReplaced) {
    cChannelCaliData a;
    a.data().trig[0][2] = 3.0f;
    a.data().trig[1][2] = 4.0f;
    a.data().trig[2][2] = 5.0f;
    cFactoryCaliData f;
    f.set_power_up_temp(0.0f);
    root.write(cChannelCaliData::kFile, bytes_of(&a.data(), 2064));
    root.write(cFactoryCaliData::kFile, bytes_of(&f.data(), 22132));
    cChannelCaliData a2;
    EXPECT_EQ(a2.data().trig[0][2], 1.0f);
    EXPECT_EQ(a2.data().trig[1][2], 1.0f);
    EXPECT_EQ(a2.data().trig[2][2], 5.0f);
    EXPECT_EQ(cFactoryCaliData().get_power_up_temp(), -100.0f);
}

TEST_F(CaliImages, ZeroAndGainAddressing) {
    cChannelCaliData a;
    cFactoryCaliData f;
    CHANNEL_HW_INFO s13 = state(13);
    EXPECT_EQ(a.get_zero(0, &s13, 0, 0), 0.0f);
    EXPECT_EQ(a.set_zero(0, &s13, 0, 0, 1.0f), 0);
    EXPECT_NE(f.get_hgain(0, 13), nullptr);
    EXPECT_EQ(f.get_hgain(4, 5), nullptr);
    EXPECT_EQ(f.get_hgain(0, 14), nullptr);
    EXPECT_EQ(f.set_sport_offset(0, 5, 4, 1), 0);  // setters take elements 0..3 only

    CHANNEL_HW_INFO below = state(-1, 1);
    EXPECT_EQ(a.get_zero(2, &below, 0, 0), 31900.0f);  // row 0
    EXPECT_EQ(a.set_zero(1, &below, 1, 0, 123.0f), 1);
    EXPECT_EQ(a.data().ch[1][0].post.ac0, 123.0f);
    CHANNEL_HW_INFO bad_coupling = state(5, 2);
    EXPECT_EQ(a.set_zero(1, &bad_coupling, 0, 0, 1.0f), 0);
    EXPECT_EQ(a.set_zero(21, nullptr, 2, 1, 7.0f), 1);
    EXPECT_EQ(a.get_zero(21, nullptr, 2, 1), 7.0f);
    EXPECT_EQ(a.get_zero(21, nullptr, 2, 0), 0.0f);
    EXPECT_EQ(a.get_zero(21, nullptr, 0, 1), 0.0f);

    double zero = -1, step = 0;
    a.get_default_zero(12, 0, &zero, &step);
    EXPECT_EQ(zero, 32767.5);  // row 13 holds 0, which is no zero
    EXPECT_EQ(step, 32767.5);
    a.get_default_zero(4, 1, &zero, &step);
    EXPECT_EQ(zero, 31968.0);
}

TEST_F(CaliImages, OffsetConversion) {
    cChannelCaliData a;
    CHANNEL_HW_INFO s = state(2);  // 5 mV/div, reference row 5 at a rate of 0.1
    double expect = 31968.0 + 100.0 * double(0.030786f) + 10.0 * double(0.304106f) * (0.005 / 0.05);
    EXPECT_NEAR(a.calculate_offset(0, &s, 0, 0, 100.0, 10.0), expect, 0.01);
    CHANNEL_HW_INFO inv = state(2, 0, 1);
    EXPECT_NEAR(a.calculate_offset(0, &inv, 0, 0, -100.0, 10.0), expect, 0.01);

    const float kMax = std::numeric_limits<float>::max();
    for (float g : {kMax, -kMax, std::numeric_limits<float>::quiet_NaN()}) {
        a.data().ch[0][2].pre.gain = g;
        EXPECT_EQ(a.calculate_offset(0, &s, 0, 0, 100.0, 10.0), 31968.0f + 100.0f);
        EXPECT_EQ(a.calculate_offset(0, &inv, 0, 0, 100.0, 10.0), 31968.0f - 100.0f);
    }
    a.data().ch[0][2].pre.gain = 1.0f;

    // An attached probe in the list scales the offset, except while probe calibration runs.
    bool running = false;
    set_probe_gain_source({[](int ch) { return ch == 0; }, [](int) { return std::string("P1"); },
                           [](int, const std::string& serial, double* g) {
                               *g = 2.0;
                               return serial == "P1";
                           },
                           [&running] { return running; }});
    CHANNEL_HW_INFO s5 = state(5);
    a.data().ch[0][5].pre.gain = 1.0f;
    EXPECT_EQ(a.calculate_offset(0, &s5, 0, 0, 10.0, 0.0), 31968.0f + 20.0f);
    running = true;
    EXPECT_EQ(a.calculate_offset(0, &s5, 0, 0, 10.0, 0.0), 31968.0f + 10.0f);
    EXPECT_EQ(a.calculate_offset(1, &s5, 0, 0, 10.0, 0.0), 31968.0f + 10.0f * 0.304106f);
}

TEST_F(CaliImages, AccessPointForwards) {
    cChannelCaliData a;
    cFactoryCaliData f;
    PhyParamCal cal(&a, &f);
    CHANNEL_HW_INFO s = state(5);
    EXPECT_EQ(cal.calculate_offset(0, &s, 0.0, 0.0), 31968.0f);
    cal.set_cal_temp(30.0f);
    EXPECT_EQ(a.get_cal_temp(), 30.0f);
    EXPECT_EQ(cal.calculate_trigger_offset(20, nullptr, 1, 5.0), 5.0f);
    double mid = 0, span = 0;
    EXPECT_EQ(cal.get_zero_search_constants(&mid, &span), 1);
    EXPECT_EQ(mid, 2048.0);
    EXPECT_EQ(span, 500.0);
}

} // namespace
