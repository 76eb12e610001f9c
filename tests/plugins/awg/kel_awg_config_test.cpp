// Range choice, amplitude scale, correction tables, offset codes on both converter paths,
// and the calibration file: parse, normalise, save, load, legacy scaling and clearing.
#include "plugins/awg/awg_amp_table.h"
#include "tests/support/awg_rig.h"
#include "tests/support/temp_root.h"

#include <cmath>
#include <cstring>
#include <string>

using awg_test::count_reg;
using awg_test::fresh;
using awg_test::rig;
using awg_test::words;

namespace {

kel_awg_config& cfg() { return *rig().cfg; }

struct RangeCase {
    const char* name;
    double amplitude, offset;
    int code;
    std::uint16_t scale;
};

class AwgRangeChoice : public ::testing::TestWithParam<RangeCase> {};

TEST_P(AwgRangeChoice, PicksTheRangeAndScale) {
    const RangeCase& c = GetParam();
    fresh();
    cfg().ClearCal();
    cfg().SetAmpOffset(0, c.amplitude, c.offset, 1000);
    awg_test::drain();
    EXPECT_EQ(cfg().current_range(0), c.code);
    EXPECT_EQ(rig().awg.reg(0, 932), c.code);
    EXPECT_EQ(rig().awg.reg(0, 936), c.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AwgRangeChoice,
    ::testing::Values(RangeCase{"OneVoltUsesTheDivideByFiveRange", 1.0, 0.0, 1, 54612},
                      RangeCase{"OffsetTooLargeForDivideByFiveFallsBackToFullRange", 1.0, 1.0, 0, 10922},
                      RangeCase{"SmallAmplitude", 0.1, 0.0, 2, 27306},
                      RangeCase{"DcLevelTakesTheOffsetRange", 0.0, 2.0, 2, 0},
                      RangeCase{"AboveTheCeilingIsFullScale", 9.0, 0.0, 0, 65535}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AwgOffset, CodesReachTheBridgeAndTheFrontEndConvertersAlike) {
    fresh();
    cfg().ClearCal();
    cfg().SetDCOffset(0, 0, false, 0.5);
    cfg().SetDCOffset(1, 1, true, -0.1);
    awg_test::drain();
    EXPECT_EQ(rig().awg.offset_coarse(0), 2298);
    EXPECT_EQ(rig().awg.offset_fine(0), 2298);
    EXPECT_EQ(rig().fe.dac_high.output(9), 2298) << "coarse of G1";
    EXPECT_EQ(rig().fe.dac_high.output(10), 2298) << "fine of G1";
    // -0.1 V in a /5 range: d = -0.25, k = -250.
    EXPECT_EQ(rig().awg.offset_coarse(1), 1798);
    EXPECT_EQ(rig().fe.dac_high.output(8), rig().awg.offset_coarse(1));
    EXPECT_EQ(rig().fe.dac_low.output(7), rig().awg.offset_fine(1));
    cfg().SetDCOffset(0, 0, false, 100.0);
    awg_test::drain();
    EXPECT_EQ(rig().awg.offset_coarse(0), 4095) << "clamped";
}

TEST(AwgAmplitude, EqualAmplitudesSendOneCorrectionTable) {
    fresh();
    cfg().ClearCal();
    cfg().SetAmpOffset(0, 1.0, 0.0, 1000);
    EXPECT_EQ(count_reg(words(), 988), 1024u);
    rig().awg.reset();
    rig().awg.clear_log();
    cfg().SetAmpOffset(0, 1.0, 0.0, 1000);
    const auto w = words();
    EXPECT_EQ(count_reg(w, 988), 0u);
    EXPECT_EQ(count_reg(w, 932), 0u) << "the range did not change";
    EXPECT_EQ(rig().awg.reg(0, 936), 54612);
}

// Calibration texts.

std::string two_blocks() {
    return "[SN:CAL-7]\r\n[T:DC]\r\n[CH:0]\r\n[R:0][A:1.010000][B:-0.002000]\r\n[R:1][A:0.000000][B:0.000000]\r\n"
           "[CH:END]\r\n[T:END]\r\n[T:AC]\r\n[CH:0]\r\n[R:0]\r\n[V:2.000000]\r\n[1000:0.900000]\r\n"
           "[20000000:0.700000]\r\n[R:0]\r\n[V:0.500000]\r\n[5000000:0.800000]\r\n[1000:0.950000]\r\n"
           "[CH:END]\r\n[T:END]\r\n";
}

TEST(AwgCalibration, LoadNormalisesSaveAndLoadRoundTrip) {
    osc::test::TempRoot root;
    root.write(kel_awg_config::kCalPath, two_blocks());
    ASSERT_TRUE(cfg().LoadCalFile());
    const awg_cal_store a = cfg().calibration();
    const awg_cal_range& r0 = a.range[0][awg_range_index(0)];
    EXPECT_FLOAT_EQ(r0.dc_a, 1.01f);
    EXPECT_FLOAT_EQ(r0.dc_b, -0.002f);
    ASSERT_DOUBLE_EQ(r0.ac[0].voltage, 0.5) << "blocks in ascending voltage";
    EXPECT_DOUBLE_EQ(r0.ac[1].voltage, 2.0);
    EXPECT_FLOAT_EQ(r0.ac[0].points[0].frequency, 1000.f) << "points in ascending frequency";
    EXPECT_FLOAT_EQ(r0.ac[0].points[1].frequency, 5e6f);
    // The last reference point read (0.95) goes into every block.
    EXPECT_FLOAT_EQ(r0.ac[1].points[0].ratio, 0.95f);
    EXPECT_EQ(cfg().GetSN(), "CAL-7");

    ASSERT_TRUE(cfg().SaveCalFile());
    const std::string saved = root.read(kel_awg_config::kCalPath);
    EXPECT_EQ(saved.rfind("[SN:CAL-7]\r\n[T:DC]\r\n[CH:0]\r\n[R:3][A:1.000000][B:0.000000]\r\n", 0), 0u)
        << "an unset pair is written as 1 and 0: " << saved.substr(0, 80);
    ASSERT_TRUE(cfg().ClearCal());
    EXPECT_FALSE(root.exists(kel_awg_config::kCalPath));
    EXPECT_EQ(cfg().calibration().range[0][awg_range_index(0)].ac[0].voltage, 0.0);
    root.write(kel_awg_config::kCalPath, saved);
    ASSERT_TRUE(cfg().LoadCalFile());
    const awg_cal_store b = cfg().calibration();
    EXPECT_EQ(std::memcmp(&a.range[0][awg_range_index(0)], &b.range[0][awg_range_index(0)], sizeof(awg_cal_range)), 0);
    cfg().ClearCal();
}

TEST(AwgCalibration, AFileThatDoesNotParseLeavesAnEmptyStore) {
    osc::test::TempRoot root;
    root.write(kel_awg_config::kCalPath, two_blocks());
    ASSERT_TRUE(cfg().LoadCalFile());
    root.write(kel_awg_config::kCalPath, "[T:DC]\r\n[CH:2]\r\n[R:0][A:1.5][B:0.1]\r\n");
    EXPECT_FALSE(cfg().LoadCalFile());
    const awg_cal_store s = cfg().calibration();
    awg_cal_store zero;
    zero.clear();
    EXPECT_EQ(std::memcmp(&s, &zero, sizeof s), 0);
}

TEST(AwgCalibration, LegacyFileScalesTheFullRangeByAQuarterCapped) {
    osc::test::TempRoot root;
    root.write(kel_awg_config::kLegacyCalPath,
               "[T:AC]\r\n[CH:1]\r\n[R:0]\r\n[V:1.0]\r\n[1000:0.6]\r\n[2000000:0.9]\r\n[R:1]\r\n[V:1.0]\r\n[1000:0.6]\r\n");
    ASSERT_TRUE(cfg().LoadCalFile());
    const awg_cal_store s = cfg().calibration();
    const awg_cal_range& full = s.range[1][awg_range_index(0)];
    EXPECT_FLOAT_EQ(full.ac[0].points[0].ratio, 0.75f);
    EXPECT_FLOAT_EQ(full.ac[0].points[1].ratio, 1.0f) << "capped";
    EXPECT_FLOAT_EQ(full.ref.ratio, 0.75f);
    EXPECT_FLOAT_EQ(s.range[1][awg_range_index(1)].ac[0].points[0].ratio, 0.6f) << "other ranges unchanged";
    cfg().ClearCal();
}

TEST(AwgCalibration, SaveReportsAFailure) {
    osc::test::TempRoot root;
    root.write("/HW_PARAM", "a file where the folder belongs");
    EXPECT_FALSE(cfg().SaveCalFile());
}

struct ParseCase {
    const char* name;
    std::string text;
    int result;
};

class AwgCalParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(AwgCalParse, AcceptsOrRefuses) {
    cfg().ClearCal();
    const ParseCase& c = GetParam();
    const std::string before = c.text;
    EXPECT_EQ(cfg().ParseCalText(c.text.data(), c.text.size()), c.result);
    EXPECT_EQ(c.text, before) << "the caller's text is left as it is";
    cfg().ClearCal();
}

std::string points(int n) {
    std::string t = "[T:AC][CH:0][R:1][V:0.5]";
    for (int i = 1; i <= n; ++i)
        t += "[" + std::to_string(i * 1000) + ":0.5]";
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AwgCalParse,
    ::testing::Values(ParseCase{"FiftyPoints", points(50), 1}, ParseCase{"AFiftyFirstPointIsRefused", points(51), 0},
                      ParseCase{"NegativeChannel", "[T:DC][CH:-1][R:0][A:1.2]", 0},
                      ParseCase{"ChannelTwo", "[T:DC][CH:2]", 0},
                      ParseCase{"LongToken", "[T:DC][CH:0][R:0][A:1." + std::string(140, '0') + "]", 0},
                      ParseCase{"UnknownRange", "[T:DC][CH:0][R:7]", 0},
                      ParseCase{"OtherKeyInDcMode", "[T:DC][CH:0][R:0][V:1.0]", 0},
                      ParseCase{"TokenWithoutColon", "[VER]", 0}, ParseCase{"EmptyText", "", 0},
                      ParseCase{"TextEndingInsideATokenEndsThere", "[T:DC][CH:0][R:0][A:1.2", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AwgCalibration, ParsedTextKeepsItsLastTokenAndTheUncappedReference) {
    cfg().ClearCal();
    const std::string text = "[T:DC][CH:1][R:2][A:1.5][B:0.25][T:AC][R:2][V:0.1][1000:1.2][9000:0.8]";
    ASSERT_EQ(cfg().ParseCalText(text.data(), text.size()), 1);
    const awg_cal_range& r = cfg().calibration().range[1][awg_range_index(2)];
    EXPECT_FLOAT_EQ(r.dc_a, 1.5f);
    EXPECT_FLOAT_EQ(r.dc_b, 0.25f);
    EXPECT_FLOAT_EQ(r.ref.ratio, 1.2f);
    EXPECT_FLOAT_EQ(r.ac[0].points[0].ratio, 1.0f);
    EXPECT_FLOAT_EQ(r.ac[0].points[1].frequency, 9000.f) << "the token right at the end of the text";
    // The DC pair now corrects the offset: 1.5 x 0.1 + 2 x 0.25 = 0.65 V in a /25 range.
    fresh();
    cfg().SetDCOffset(1, 2, false, 0.1);
    awg_test::drain();
    EXPECT_EQ(rig().awg.offset_coarse(1), 2048 + 325);
    cfg().ClearCal();
}

TEST(AwgCalibration, AFullBlockWithoutTheReferenceKeepsItsPoints) {
    osc::test::TempRoot root;
    std::string t = "[T:AC][CH:0][R:1][V:0.2]";
    for (int i = 1; i <= 50; ++i)
        t += "[" + std::to_string(i * 2000) + ":0.5]";
    t += "[R:1][V:0.4][1000:0.7][4000:0.6]\r\n";
    root.write(kel_awg_config::kCalPath, t);
    ASSERT_TRUE(cfg().LoadCalFile());
    const awg_cal_range& r = cfg().calibration().range[0][awg_range_index(1)];
    EXPECT_FLOAT_EQ(r.ac[0].points[49].frequency, 100000.f);
    EXPECT_DOUBLE_EQ(r.ac[1].voltage, 0.4);
    EXPECT_FLOAT_EQ(r.ac[1].points[0].frequency, 1000.f);
    EXPECT_FLOAT_EQ(r.ac[1].points[1].frequency, 4000.f);
    cfg().ClearCal();
}

// Correction tables from calibration blocks.

awg_cal_range ranges[kAwgRanges];

void flat_block(awg_cal_block& b, double v, float ratio) {
    b = {};
    b.voltage = v;
    b.points[0] = {1000.f, ratio};
    b.points[1] = {50e6f, ratio};
}

TEST(AwgAmpTable, BlendsTheBracketingBlocksAndBorrowsTheReferenceRange) {
    std::memset(ranges, 0, sizeof ranges);
    const int r2 = awg_range_index(2), r3 = awg_range_index(3);
    flat_block(ranges[r2].ac[0], 0.05, 0.8f);
    flat_block(ranges[r2].ac[1], 0.15, 0.6f);
    // Amplitude 0.2: h = 0.1, halfway between the blocks.
    const awg_amp_table t = awg_make_amp_table(ranges, 2, 0.2);
    const double w = (0.15 - 0.1) / (0.15 - 0.05);
    const double lower = std::trunc(0.8f * 65535.0 + 0.5);
    EXPECT_EQ(t[0], static_cast<std::uint16_t>(std::trunc((0.6f * 65535.0 + 0.5) * (1 - w) + lower * w)));
    EXPECT_EQ(t[500], t[0]);
    // Code 3 uses code 2's table with the half amplitude times 5.
    EXPECT_EQ(awg_make_amp_table(ranges, 3, 0.04), t);
    // With its own reference ratio it scales by it over the borrowed one.
    flat_block(ranges[r3].ac[0], 0.01, 0.3f);
    const double e = 0.8f * w + 0.6f * (1 - w);
    EXPECT_EQ(awg_make_amp_table(ranges, 3, 0.04)[0], static_cast<std::uint16_t>(std::trunc(0.3f / e * t[0])));
    // Uncalibrated: flat.
    std::memset(ranges, 0, sizeof ranges);
    EXPECT_EQ(awg_make_amp_table(ranges, 1, 1.0)[1023], 0xFFFF);
}

} // namespace
