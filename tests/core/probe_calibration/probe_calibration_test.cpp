// The per-channel probe calibration lists and their file, and the calibration procedure
// over a model channel whose probe may read high.
#include "core/probe_calibration/kel_ch_probe_calibration_info.h"
#include "core/probe_calibration/kel_probe_calibration_gain_offset.h"
#include "platform/mono_clock.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* kFile = "/home/probe_cal/ch_0.txt";

std::string entry(const std::string& sn, double gain, double offset) {
    char buf[300];
    std::snprintf(buf, sizeof buf, "[SN:%s]\n[Gain:%f]\n[Offset:%f]\n[End]\n", sn.c_str(), gain, offset);
    return buf;
}

class ProbeListTest : public ::testing::Test {
protected:
    std::unique_ptr<kel_ch_probe_calibration_info> open(int ch = 0) {
        return std::make_unique<kel_ch_probe_calibration_info>(static_cast<std::uint8_t>(ch));
    }
    osc::test::TempRoot root;
};

TEST_F(ProbeListTest, TheFirstOfTwoEntriesOfOneSerialIsReadAndUpdated) {
    root.write(kFile, entry("P1", 1.1, 0.01) + entry("P1", 1.2, 0.02) + entry("P2", 0.9, -0.03));
    auto info = open();
    EXPECT_DOUBLE_EQ(info->get_gain("P1"), 1.1);
    EXPECT_DOUBLE_EQ(info->get_offset("P2"), -0.03);
    EXPECT_DOUBLE_EQ(info->get_gain("unknown"), 1.0);
    EXPECT_DOUBLE_EQ(info->get_offset("unknown"), 0.0);
    ASSERT_TRUE(info->set_entry("P1", 1.05, 0.0));
    EXPECT_EQ(root.read(kFile), entry("P1", 1.05, 0.0) + entry("P1", 1.2, 0.02) + entry("P2", 0.9, -0.03));
    EXPECT_EQ(find_probe_calibration_info(0), info.get());
}

TEST_F(ProbeListTest, SavingTwiceGivesTheSameFileAndAnEmptyListAnEmptyFile) {
    root.write(kFile, entry("A", 1.0, 0.5) + entry("", 2.0, -0.5));
    auto info = open();
    ASSERT_TRUE(info->save_to_file());
    const std::string first = root.read(kFile);
    ASSERT_TRUE(info->save_to_file());
    EXPECT_EQ(root.read(kFile), first);
    EXPECT_EQ(first, entry("A", 1.0, 0.5) + entry("", 2.0, -0.5));
    EXPECT_DOUBLE_EQ(info->get_gain(""), 2.0);  // an empty serial number is a key like any other
    ASSERT_TRUE(info->clear_all());
    EXPECT_TRUE(root.exists(kFile));
    EXPECT_EQ(root.read(kFile), "");
}

TEST_F(ProbeListTest, AnIncompleteEntryIsDroppedInsteadOfBorrowingTheOneBefore) {
    root.write(kFile, entry("A", 1.5, 0.25) + "[SN:B]\n[Offset:0.1]\n[End]\n" + "[SN:C]\n[Gain:0.8]\n[End]\n" +
                          entry("D", 0.7, 0.0));
    auto info = open();
    const auto e = info->entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].serial_number, "A");
    EXPECT_EQ(e[1].serial_number, "D");
    EXPECT_DOUBLE_EQ(info->get_gain("B"), 1.0);
}

TEST_F(ProbeListTest, SerialNumbersTheFileCannotHoldAreRefused) {
    auto info = open();
    ASSERT_TRUE(info->set_entry("GOOD", 1.0, 0.0));
    const std::string before = root.read(kFile);
    for (const std::string& bad : {std::string("A]B"), std::string("A\nB"), std::string(100, 'x')}) {
        EXPECT_FALSE(info->set_entry(bad, 2.0, 0.0)) << bad;
        EXPECT_FALSE(info->replace_entry(bad, 2.0, 0.0)) << bad;
    }
    EXPECT_EQ(root.read(kFile), before);
    EXPECT_TRUE(info->set_entry(std::string(99, 'x'), 1.0, 0.0));
    EXPECT_EQ(info->entries().size(), 2u);
}

TEST(ProbeAverage, FivePercentTrimmedAtEachEndAndNoDataSkipped) {
    std::vector<float> s(100);
    for (int i = 0; i < 100; ++i)
        s[i] = (i < 5 || i >= 95) ? 100000.0f : static_cast<float>(i);
    float avg = 0;
    ASSERT_TRUE(kel_probe_calibration_gain_offset::round_average({s.data(), 0, 100}, &avg));
    EXPECT_FLOAT_EQ(avg, 49.5f);  // samples 5..94
    s[50] = kel_probe_calibration_gain_offset::kNoData;
    ASSERT_TRUE(kel_probe_calibration_gain_offset::round_average({s.data(), 0, 100}, &avg));
    EXPECT_FLOAT_EQ(avg, (49.5f * 90 - 50) / 89);
    EXPECT_FALSE(kel_probe_calibration_gain_offset::round_average({s.data(), 10, 10}, &avg));
    // A clipped level at either limit makes the round no measurement.
    for (float limit : {kel_probe_calibration_gain_offset::kCodeMin, kel_probe_calibration_gain_offset::kCodeMax}) {
        std::vector<float> c = s;
        c[60] = limit;
        EXPECT_FALSE(kel_probe_calibration_gain_offset::round_average({c.data(), 0, 100}, &avg)) << limit;
    }
}

// A channel at 0.5 V/div with its probe on the calibration output: 0 V or 3 V, seen through
// a probe that reads `error` times the true voltage, shifted by the channel offset.
struct ModelChannel {
    double error = 1.0;
    double offset_v = 0;
    int selection = 6;
    bool empty = false;
    int empty_rounds = 0;
    std::vector<float> buf = std::vector<float>(1000);

    ProbeCalibrationOps ops() {
        ProbeCalibrationOps o;
        o.set_square_sel = [this](int sel) { selection = sel; };
        o.acquire = [this](int, ProbeCalRecord* r) {
            const double vin = selection == 5 ? 3.0 : 0.0;
            const double code = 2048 + (vin * error + offset_v) / (0.5 / 500);
            for (std::size_t i = 0; i < buf.size(); ++i)
                buf[i] = static_cast<float>(code + ((i % 2) ? 0.25 : -0.25));
            const bool none = empty || empty_rounds-- > 0;
            *r = {buf.data(), 0, none ? 0 : static_cast<long>(buf.size())};
            return true;
        };
        o.probe_serial = [](int) { return std::string("PRB-7"); };
        o.probe_factor = [](int) { return 1.0; };
        o.volts_per_div = [](int) { return 0.5; };
        o.set_offset = [this](int, double v) { offset_v = v; };
        return o;
    }
};

class ProbeProcedureTest : public ProbeListTest {
protected:
    void SetUp() override { root.write(kFile, entry("PRB-7", 1.3, 0.2) + entry("OTHER", 0.9, 0.0)); }
    void TearDown() override { cal().set_ops({}); }
    static kel_probe_calibration_gain_offset& cal() { return kel_probe_calibration_gain_offset::instance(); }
    osc::ScopedFakeClock clock;
};

TEST_F(ProbeProcedureTest, GainOfAnIdealAndOfAHighProbeAppendedAtTheEnd) {
    auto info = open();
    for (double error : {1.0, 1.02}) {
        ModelChannel chan;
        chan.error = error;
        cal().set_ops(chan.ops());
        ASSERT_TRUE(cal().calculation_handle(0));
        EXPECT_FALSE(cal().busy());
        const auto e = info->entries();
        ASSERT_EQ(e.size(), 2u);
        EXPECT_EQ(e[0].serial_number, "OTHER");
        EXPECT_EQ(e[1].serial_number, "PRB-7");
        EXPECT_NEAR(e[1].gain, error, error * 0.01);
        EXPECT_NEAR(e[1].offset, 0.0, 1e-6);
        EXPECT_EQ(chan.offset_v, 0.0);
    }
    auto reread = open(0);
    EXPECT_NEAR(reread->get_gain("PRB-7"), 1.02, 0.0102);
}

TEST_F(ProbeProcedureTest, AnEmptyRecordKeepsTheOldEntryAndReportsTheFailure) {
    auto info = open();
    ModelChannel chan;
    chan.empty = true;
    cal().set_ops(chan.ops());
    EXPECT_FALSE(cal().calculation_handle(0));
    EXPECT_DOUBLE_EQ(info->get_gain("PRB-7"), 1.3);
    EXPECT_EQ(root.read(kFile), entry("PRB-7", 1.3, 0.2) + entry("OTHER", 0.9, 0.0));
}

TEST_F(ProbeProcedureTest, RoundsWithoutSamplesDoNotPullTheAverageDown) {
    ModelChannel chan;
    chan.empty_rounds = 2;  // the first two rounds of the first average deliver nothing
    cal().set_ops(chan.ops());
    double avg = 0;
    ASSERT_TRUE(cal().get_avg(0, 0, &avg));
    EXPECT_NEAR(avg, 2048, 0.5);
}

} // namespace
