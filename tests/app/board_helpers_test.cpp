// Factory gain-code check, byte-range and blank helpers, the argument mode and the temperature test log.
#include "core/calibrate/board_helpers.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct GainCase {
    const char* name;
    std::uint16_t bad_code;  // placed as channel 1, scale 5mV, code 2
    GainCodeVerdict verdict;
    const char* margins;
};

class GainCodesTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(GainCodesTest, FirstOutOfRangeCodeStopsTheCheckWithItsMargins) {
    const GainCase& c = GetParam();
    std::array<std::int16_t, 4> good = {0x1010, 0x6060, static_cast<std::int16_t>(0xA5A5), 0x0000};  // 96/96, -91/-91 fit
    std::array<std::int16_t, 4> bad = good;
    bad[2] = static_cast<std::int16_t>(c.bad_code);
    testing::internal::CaptureStdout();
    const GainCodeVerdict v = check_gain_code_table(2, [&](int ch, int scale) {
        return ch == 1 && scale == 2 ? bad.data() : good.data();
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(v, c.verdict);
    EXPECT_NE(out.find(c.margins), std::string::npos) << out;
    if (v != GainCodeVerdict::ok) {
        // Nothing after the failing code.
        EXPECT_EQ(out.find("ch[1], yScale[10mV ]"), std::string::npos);
        EXPECT_NE(out.find("ch[1], yScale[5mV  ]"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GainCodesTest,
    ::testing::Values(
        GainCase{"high_gain2", 0x6100, GainCodeVerdict::high,
                 "-------------------------------HIGH TEMPERATURE GAIN CODE is ERROR, (23, 100)---"},
        GainCase{"low_both", 0xA4A4, GainCodeVerdict::low,
                 "-------------------------------LOW TEMPERATURE GAIN CODE is ERROR, (-28, -28)---"},
        GainCase{"high_before_low", 0xA461, GainCodeVerdict::high, "HIGH TEMPERATURE GAIN CODE is ERROR"},
        GainCase{"all_in_range", 0x0505, GainCodeVerdict::ok,
                 "-------------------------------GAIN CODE is OK------------------------------\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GainCodes, CodeLinesNameChannelScaleAndBothBytes) {
    const std::int16_t codes[4] = {static_cast<std::int16_t>(0xF005), 0, 0, 0};
    testing::internal::CaptureStdout();
    check_gain_code_table(1, [&](int, int) { return codes; });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ch[0], yScale[1mV  ] gain1: 5 gain2: -16\n"), std::string::npos) << out.substr(0, 200);
    EXPECT_NE(out.find("ch[0], yScale[5V   ] gain1: 0 gain2: 0\n"), std::string::npos);
}

TEST(ByteRange, SumMustFitASignedByte) {
    EXPECT_TRUE(fits_signed_byte(100, 27));
    EXPECT_FALSE(fits_signed_byte(100, 28));
    EXPECT_TRUE(fits_signed_byte(-100, -28));
    EXPECT_FALSE(fits_signed_byte(-100, -29));
    EXPECT_FLOAT_EQ(gain_code_margin(0, 127), 127.0f * 1.5216f / 1.9230769f);
}

TEST(RemoveSpaces, BlanksGoAndTheTailIsZeroed) {
    char text[8] = {'1', ' ', '0', '0', '0', ' ', 'V', 'x'};
    text[7] = '\0';
    remove_spaces(text);
    EXPECT_EQ(std::memcmp(text, "1000V\0\0\0", 8), 0);
    EXPECT_EQ(remove_spaces_checked(nullptr), nullptr);
    char other[] = "  ";
    EXPECT_STREQ(remove_spaces_checked(other), "");
}

TEST(ArgMode, TwoAtTheFirstArgumentStartingWithTwo) {
    char a0[] = "diag", a1[] = "x", a2[] = "2nd", a3[] = "3";
    char* with_two[] = {a0, a1, a2};
    char* without[] = {a0, a1, a3};
    testing::internal::CaptureStdout();
    EXPECT_EQ(arg_mode(3, with_two), 2);
    EXPECT_EQ(arg_mode(3, without), 4);
    EXPECT_EQ(arg_mode(1, without), 4);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(":2nd\r\n"), std::string::npos);
}

TEST(ExitSuccess, EndsWithStatusZero) { EXPECT_EXIT(exit_success(), ::testing::ExitedWithCode(0), ""); }

} // namespace

// ---- temperature test log ------------------------------------------------------------------

namespace {

struct TemperatureRun {
    std::vector<int> prepared;
    std::vector<int> sleeps;
    int readings = 0;
    int lines_wanted = 1;
};

TemperatureTestOps ops_for(TemperatureRun& run, int invalid_cycles) {
    TemperatureTestOps ops;
    ops.prepare_channel = [&run](int ch) { run.prepared.push_back(ch); };
    ops.read_temperature = [](float* c) {
        *c = 41.5f;
        return true;
    };
    ops.read_volts = [&run, invalid_cycles](int ch, double* v) {
        ++run.readings;
        *v = 0.5 + ch;
        // The first cycles: CH3 has nothing yet.
        return !(ch == 2 && run.readings <= 4 * invalid_cycles);
    };
    ops.sleep_ms = [&run](int ms) { run.sleeps.push_back(ms); };
    ops.keep_running = [&run] {
        return std::count(run.sleeps.begin(), run.sleeps.end(), 10000) < run.lines_wanted;
    };
    return ops;
}

} // namespace

TEST(TemperatureTestLog, PreparesFourChannelsThenAppendsOneLinePerValidCycle) {
    osc::test::TempRoot root;
    root.write("/TEMP.CSV", "old\r\n");
    TemperatureRun run;
    run.lines_wanted = 2;
    testing::internal::CaptureStdout();
    EXPECT_EQ(temperature_test_log(ops_for(run, 0)), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.prepared, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(run.sleeps, (std::vector<int>{3000, 10000, 10000}));
    EXPECT_EQ(root.read("/TEMP.CSV"), "old\r\n41.500000,0.500000,1.500000,2.500000,3.500000\r\n"
                                      "41.500000,0.500000,1.500000,2.500000,3.500000\r\n");
    EXPECT_NE(out.find("TEMP_TEST:41.500000,CH1:0.500000,CH2:1.500000,CH3:2.500000,CH4:3.500000\r\n"),
              std::string::npos);
}

TEST(TemperatureTestLog, AnInvalidReadingIsAskedAgainAfterAShortSleepNotInABusyLoop) {
    osc::test::TempRoot root;
    TemperatureRun run;
    testing::internal::CaptureStdout();
    temperature_test_log(ops_for(run, 3));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.sleeps, (std::vector<int>{3000, kTemperatureTestRetryMs, kTemperatureTestRetryMs,
                                            kTemperatureTestRetryMs, 10000}));
    EXPECT_EQ(root.read("/TEMP.CSV"), "41.500000,0.500000,1.500000,2.500000,3.500000\r\n");
}

TEST(TemperatureTestLog, AFileThatCannotBeOpenedEndsTheLogWithZero) {
    osc::test::TempRoot root;
    std::filesystem::create_directories(root.host("/TEMP.CSV"));  // a folder in the file's place
    TemperatureRun run;
    testing::internal::CaptureStdout();
    EXPECT_EQ(temperature_test_log(ops_for(run, 0)), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "open file /TEMP.CSV failed\r\n");
    EXPECT_TRUE(run.prepared.empty());
}
