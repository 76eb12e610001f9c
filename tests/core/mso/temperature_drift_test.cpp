// The start-up drift measurement against the simulated voltmeter: which coefficient each
// channel ends with, when the coefficient file is rewritten, and that the channels come
// back as they were.
#include "tests/core/mso/core_init_rig.h"
#include "platform/mono_clock.h"
#include "core/mso/temperature_drift_compensation.h"
#include "tests/core/vertical/y_fixture.h"
#include "core/vertical/y_scale_table.h"

#include <array>
#include <optional>
#include <string>

namespace {

struct DriftCase {
    const char* name;
    std::optional<std::string> file;     // content before the start; nullopt: no file
    double board, calibration;           // temperatures, deg C
    std::array<double, 4> measured;      // coefficient the voltmeter's offset corresponds to
    std::array<double, 4> expected;      // coefficients in use afterwards
    std::optional<std::string> file_after;  // nullopt: unchanged
};


const DriftCase kCases[] = {
    {"NoFileSmallDifference", std::nullopt, 30.0, 27.0, {-0.08, 0.1, 0.02, -0.1},
     {-0.0215, -0.0215, -0.0215, -0.0215}, std::nullopt},
    {"MeasuredBeyondTheLimit", std::nullopt, 31.0, 25.0,
     {0.4, -0.4, -0.0215, -0.0215}, {0.15, -0.15, -0.0215, -0.0215}, std::nullopt},
    {"LineForChannelSevenIgnored", std::string("CH7: DeltT<3.000000> K<0.100000>\r\n"), 30.0, 28.0,
     {-0.05, -0.05, -0.05, -0.05}, {-0.0215, -0.0215, -0.0215, -0.0215}, std::nullopt},
    {"FileCoefficientWithinRange", std::string("CH2: DeltT<1.0> K<0.4>\r\n"), 30.0, 28.0,
     {-0.05, -0.05, -0.05, -0.05}, {-0.0215, -0.0215, 0.15, -0.0215}, std::nullopt},
    {"FileMovesHalfway", std::nullopt, 37.0, 25.0, {-0.05, -0.0215, -0.0215, -0.0215},
     {-0.05, -0.0215, -0.0215, -0.0215},
     std::string("CH0: DeltT<12.000000> K<-0.035750>\r\n"
                 "CH1: DeltT<0.000000> K<-0.021500>\r\n"
                 "CH2: DeltT<0.000000> K<-0.021500>\r\n"
                 "CH3: DeltT<0.000000> K<-0.021500>\r\n")},
    {"UnknownCalibrationTemperature", std::nullopt, 45.0, -100.0, {-0.05, -0.05, -0.05, -0.05},
     {-0.0215, -0.0215, -0.0215, -0.0215}, std::nullopt},
    {"ImplausibleBoardTemperature", std::nullopt, 95.0, 25.0, {-0.05, -0.05, -0.05, -0.05},
     {-0.0215, -0.0215, -0.0215, -0.0215}, std::nullopt},
};

class DriftTest : public YTest, public ::testing::WithParamInterface<DriftCase> {
protected:
    void SetUp() override {
        YTest::SetUp();
        rig.fpga.clear_logs();
        reset_temperature_drift_compensation();
        for (int ch = 0; ch < 4; ++ch) {
            rig.voltmeter.set_volts_per_div(ch, get_yscale_volt(get_min_yscale_index()) / 1000.0);
            rig.voltmeter.set_samples(ch, osc::sim::SimVoltmeter::kDefaultSamples);
        }
    }
    void TearDown() override {
        set_drift_compensation_inputs({});
        YTest::TearDown();
    }
    // The board's drift is the opposite of the coefficient that compensates it.
    void board(double t_board, double t_cal, const std::array<double, 4>& measured) {
        osc::sim::SimBoardTemperature t;
        t.board_c = t_board;
        t.calibration_c = t_cal;
        for (int ch = 0; ch < 4; ++ch)
            t.drift_mv_per_k[ch] = -measured[ch];
        rig.voltmeter.set_temperature(t);
        set_drift_compensation_inputs({[t_cal] { return t_cal; }, [t_board] { return t_board; }, nullptr});
    }
    CoreInitRig& rig = core_init_rig();
};

TEST_P(DriftTest, CoefficientsAndFile) {
    const DriftCase& c = GetParam();
    if (c.file)
        root.write(kDriftCompensationFile, *c.file);
    board(c.board, c.calibration, c.measured);
    osc::ScopedFakeClock clock;

    temperature_drift_compensation(y.get());

    EXPECT_TRUE(temperature_compensation_ready());
    const double* k = get_temperature_drift_coefficients();
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_NEAR(k[ch], c.expected[ch], 1e-6) << "CH" << ch + 1;
    if (c.file_after)
        EXPECT_EQ(root.read(kDriftCompensationFile), *c.file_after);
    else
        EXPECT_EQ(root.read(kDriftCompensationFile), c.file.value_or(""));
}

INSTANTIATE_TEST_SUITE_P(Table, DriftTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriftTest, ChannelsComeBackAsTheyWereAtOneMegohm) {
    struct Saved {
        bool open;
        std::int8_t scale;
        std::uint8_t coupling;
        std::int16_t position;
        std::uint8_t impedance;
    };
    const Saved before[4] = {{true, 7, 0, 300, 1}, {false, 5, 2, -200, 0}, {true, 10, 1, 0, 1}, {false, 3, 0, 1000, 0}};
    for (int ch = 0; ch < 4; ++ch) {
        m(ch)->set_active(before[ch].open, false);
        m(ch)->set_scale(before[ch].scale, false);
        m(ch)->set_coupling(before[ch].coupling, false);
        m(ch)->set_position(before[ch].position, false);
        m(ch)->set_impedance(before[ch].impedance, false);
    }
    board(30, 28, {-0.0215, -0.0215, -0.0215, -0.0215});
    osc::ScopedFakeClock clock;

    temperature_drift_compensation(y.get());

    for (int ch = 0; ch < 4; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(m(ch)->get_active(), before[ch].open);
        EXPECT_EQ(m(ch)->get_scale(), before[ch].scale);
        EXPECT_EQ(m(ch)->get_coupling(), before[ch].coupling);
        EXPECT_EQ(m(ch)->get_position(), before[ch].position);
        EXPECT_EQ(m(ch)->get_impedance(), 0);
    }
}

TEST_F(DriftTest, VoltmeterWithoutSamplesKeepsTheFileCoefficient) {
    root.write(kDriftCompensationFile, "CH1: DeltT<20.000000> K<-0.040000>\r\n");
    rig.voltmeter.set_samples(1, 0);
    board(45, 25, {-0.03, -0.09, -0.03, -0.03});
    osc::ScopedFakeClock clock;

    temperature_drift_compensation(y.get());

    const double* k = get_temperature_drift_coefficients();
    EXPECT_NEAR(k[0], -0.03, 1e-6);
    EXPECT_NEAR(k[1], -0.04, 1e-6);
}

// The settling waits are the board's: in full on the real board (0.5 s + 0.2 s, then up to
// five accumulations of 0.2 s per channel until the voltmeter has samples), none on the
// simulated board, whether its voltmeter delivers or not.
TEST_F(DriftTest, SettlingWaitsFollowTheBoardDelays) {
    board(30, 28, {-0.0215, -0.0215, -0.0215, -0.0215});
    auto waited_ms = [&](double delay_factor, std::uint32_t samples) {
        for (int ch = 0; ch < 4; ++ch)
            rig.voltmeter.set_samples(ch, samples);
        osc::set_hw_delay_scale(delay_factor);
        osc::ScopedFakeClock clock;
        const std::int64_t start = osc::mono_ms();
        temperature_drift_compensation(y.get());
        osc::set_hw_delay_scale(0.0);
        EXPECT_TRUE(temperature_compensation_ready());
        return osc::mono_ms() - start;
    };
    const std::int64_t real_with_samples = waited_ms(1.0, osc::sim::SimVoltmeter::kDefaultSamples);
    const std::int64_t real_without = waited_ms(1.0, 0);
    EXPECT_GE(real_with_samples, 500 + 200 + 4 * 200);
    EXPECT_EQ(real_without - real_with_samples, 4 * 800) << "four more tries of 0.2 s on each channel";
    EXPECT_LT(waited_ms(0.0, osc::sim::SimVoltmeter::kDefaultSamples), 100);
    EXPECT_LT(waited_ms(0.0, 0), 100);
}

TEST_F(DriftTest, TheVoltmeterReadsWhatTheBoardFileSays) {
    root.write("/sim/board.json",
               R"({"temperature": {"board": 40.0, "calibration": 30.0, "drift_mv_per_k": [0.1, 0, 0, 0]}})");
    ASSERT_TRUE(rig.voltmeter.load_board_file());
    const double mv_per_code = get_yscale_volt(get_min_yscale_index()) / 500.0;
    EXPECT_NEAR(rig.voltmeter.level_code(0), 2048 + 0.1 * 10 / mv_per_code, 1e-9);
    EXPECT_NEAR(rig.voltmeter.level_code(1), 2048, 1e-9);
    osc::sim::SimBoardTemperature t;
    EXPECT_FALSE(osc::sim::SimVoltmeter::parse_temperature(R"({"temperature": [1]})", &t));
    EXPECT_FALSE(osc::sim::SimVoltmeter::parse_temperature("{", &t));
}

} // namespace
