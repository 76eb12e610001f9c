// The simulated board's signal file: what it overrides and rejects, what each channel's
// signal is made of, and the program's engine taking the file from the root.

#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/fpga/SimAcquisitionBoard.h"
#include "board/sim/fpga/SimAcquisitionCapture.h"
#include "board/sim/fpga/SimDisplayEngine.h"
#include "board/sim/fpga/SimScanFifo.h"
#include "board/sim/adc/SimAdcBridge.h"
#include "board/sim/adc/SimAdcCodeModel.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/sim/fpga/SimReadPath.h"
#include "platform/mono_clock.h"
#include <cmath>
#include "platform/spi_device_transport.h"
#include "tests/support/sim_scope_bench.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using namespace osc::sim;

TEST(SimBoardSignals, FileOverridesDefaultsAndRejectsBadEntries) {
    struct Case {
        const char* name;
        const char* json;
        bool ok;
        SignalKind ch1;
        double ch1_amplitude;
        SignalKind ch2;
    } cases[] = {
        {"defaults stay", "{}", true, SignalKind::sine, 2.0, SignalKind::square},
        {"one channel changed", R"({"channels":{"CH1":{"type":"triangle","amplitude":1.5}}})", true,
         SignalKind::triangle, 1.5, SignalKind::square},
        {"other sections ignored", R"({"digital":{"D0":"uart"},"channels":{"CH2":{"type":"dc"}}})", true,
         SignalKind::sine, 2.0, SignalKind::dc},
        {"unknown type keeps the channel", R"({"channels":{"CH1":{"type":"saw","amplitude":9}}})", false,
         SignalKind::sine, 2.0, SignalKind::square},
        {"negative amplitude", R"({"channels":{"CH1":{"amplitude":-1}}})", false, SignalKind::sine, 2.0,
         SignalKind::square},
        {"zero frequency", R"({"channels":{"CH2":{"frequency":0}}})", false, SignalKind::sine, 2.0,
         SignalKind::square},
        {"not JSON", "{channels", false, SignalKind::sine, 2.0, SignalKind::square},
        {"unknown channel", R"({"channels":{"CH9":{}}})", false, SignalKind::sine, 2.0, SignalKind::square},
        {"wired to the generator", R"({"channels":{"CH2":{"type":"G2","impedance":50}}})", true, SignalKind::sine,
         2.0, SignalKind::generator},
        {"input resistance must be positive", R"({"channels":{"CH2":{"type":"G1","impedance":0}}})", false,
         SignalKind::sine, 2.0, SignalKind::square},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimBoardSignals s;
        EXPECT_EQ(s.parse(c.json), c.ok);
        EXPECT_EQ(s.errors().empty(), c.ok);
        EXPECT_EQ(s.channel(0).kind, c.ch1);
        EXPECT_EQ(s.channel(0).amplitude_v, c.ch1_amplitude);
        EXPECT_EQ(s.channel(1).kind, c.ch2);
    }
}

// A stand-in generator output: 1 V on G1, 2 V on G2.
struct FixedGenerator : SimGeneratorOutput {
    double volts(int g, std::int64_t) const override { return g == 0 ? 1.0 : 2.0; }
    double mean_volts(int g) const override { return g == 0 ? 1.0 : 2.0; }
};

// A run of samples worked out together gives each sample's volts() to the last bit: a
// generator channel's path through the device under test is worked out once for the run.
TEST(SimBoardSignals, ARunOfSamplesIsEachSamplesOwnValue) {
    struct SineGenerator : SimGeneratorOutput {
        double volts(int g, std::int64_t t_ps) const override {
            return 0.3 + (g + 1) * std::sin(2 * 3.14159265358979 * 12345.0 * static_cast<double>(t_ps) * 1e-12);
        }
        double mean_volts(int) const override { return 0.3; }
        double frequency(int) const override { return 12345.0; }
    };
    SimBoardSignals s;
    ASSERT_TRUE(s.parse(R"({"seed": 7, "channels": {
        "CH1": {"type": "G1", "noise": 0.02},
        "CH2": {"type": "G2", "impedance": 50, "dut": {"filter": "lowpass", "fc": 5000}},
        "CH3": {"type": "G1", "dut": {"filter": "highpass", "fc": 20000}},
        "CH4": {"type": "sine", "frequency": 1000, "amplitude": 2, "harmonics": [[3, 0.5]], "noise": 0.01}}})"));
    const std::array<double, 8> skews = {0.0, 3e-12, -2e-12, 5e-12, 1e-12, -4e-12, 2e-12, 0.5e-12};
    for (const bool wired : {false, true}) {
        if (wired)
            s.set_generator(std::make_shared<SineGenerator>());
        for (int ch = 0; ch < 4; ++ch) {
            SCOPED_TRACE(::testing::Message() << "CH" << ch + 1 << (wired ? ", generator on" : ", no generator"));
            constexpr std::size_t kN = 3000;
            const std::int64_t sample0 = 123456789, step = 3, lane0 = 5, sample_ps = 800;
            std::vector<double> run(kN);
            s.volts_run(ch, sample0, step, lane0, sample_ps, skews, kN, run.data());
            for (std::size_t k = 0; k < kN; ++k) {
                const std::int64_t sample = sample0 + static_cast<std::int64_t>(k) * step;
                const double want = s.volts(ch, sample * sample_ps, skews[static_cast<std::size_t>((lane0 + 3 * k) % 8)],
                                            static_cast<std::uint64_t>(sample));
                ASSERT_EQ(run[k], want) << "sample " << k;
            }
        }
    }
}

TEST(SimBoardSignals, GeneratorChannelsSeeTheSourceDividedByTheirInput) {
    SimBoardSignals s;
    ASSERT_TRUE(s.parse(R"({"channels":{"CH1":{"type":"G1"},"CH2":{"type":"G2","impedance":50}},
                            "generator":{"source_impedance":50}})"));
    EXPECT_EQ(s.channel(1).generator, 1);
    EXPECT_EQ(s.clean_volts(0, 0, 0), 0.0) << "no generator: the wired channel reads 0 V";
    s.set_generator(std::make_shared<FixedGenerator>());
    EXPECT_NEAR(s.clean_volts(0, 0, 0), 1.0, 1e-4);
    EXPECT_DOUBLE_EQ(s.clean_volts(1, 0, 0), 1.0) << "50 ohm into 50 ohm halves it";
    EXPECT_DOUBLE_EQ(s.mean_volts(1), 1.0);
    EXPECT_FALSE(s.parse(R"({"generator":{"source_impedance":-1}})"));
}

TEST(SimBoardSignals, ASineCarriesItsHarmonicsAndBadListsAreRejected) {
    SimBoardSignals s;
    ASSERT_TRUE(s.parse(R"({"channels":{"CH2":{"type":"sine","frequency":50,"amplitude":2.0,
                                               "harmonics":[[3,0.6],[5,0.3]]}}})"));
    // A quarter and a tenth of the 50 Hz period: each term's sine at its own order.
    const double pi = 3.14159265358979323846;
    for (const double t : {0.005, 0.002, 0.0137}) {
        const double want = std::sin(2 * pi * 50 * t) + 0.3 * std::sin(2 * pi * 150 * t) + 0.15 * std::sin(2 * pi * 250 * t);
        EXPECT_NEAR(s.clean_volts(1, 0, t), want, 1e-9) << t;
    }
    EXPECT_NEAR(s.mean_volts(1), 0.0, 1e-12);
    for (const char* bad : {R"("harmonics":[[0,1]])", R"("harmonics":[[3,-1]])", R"("harmonics":[[2.5,1]])",
                            R"("harmonics":[3,1])", R"("harmonics":"3")"}) {
        EXPECT_FALSE(s.parse(std::string(R"({"channels":{"CH2":{)") + bad + "}}}")) << bad;
        EXPECT_EQ(s.channel(1).harmonics.size(), 2u) << "the channel keeps what it had";
    }
    ASSERT_TRUE(s.parse(R"({"channels":{"CH2":{"harmonics":[]}}})"));
    EXPECT_NEAR(s.clean_volts(1, 0, 0.002), std::sin(2 * pi * 50 * 0.002), 1e-12);
}

TEST(SimBoardSignals, LoadsFromTheRootAndShapesTheSignals) {
    osc::test::TempRoot root;
    SimBoardSignals missing;
    EXPECT_TRUE(missing.load());
    EXPECT_EQ(missing.channel(0).kind, SignalKind::sine);

    root.write("/sim/board.json", R"({"seed":7,"channels":{
        "CH1":{"type":"pulse","frequency":1000,"amplitude":2,"offset":0.5},
        "CH2":{"type":"square","frequency":1000,"amplitude":2,"duty":25},
        "CH3":{"type":"noise","amplitude":0.1},
        "CH4":{"type":"sine","frequency":250,"amplitude":4,"phase":90}}})");
    SimBoardSignals s;
    ASSERT_TRUE(s.load());
    EXPECT_EQ(s.seed(), 7u);
    // Pulse: 10 % high by default, resting on its offset.
    EXPECT_DOUBLE_EQ(s.clean_volts(0, 50'000'000, 0), 2.5);
    EXPECT_DOUBLE_EQ(s.clean_volts(0, 500'000'000, 0), 0.5);
    EXPECT_NEAR(s.mean_volts(0), 0.7, 1e-12);
    EXPECT_DOUBLE_EQ(s.clean_volts(1, 300'000'000, 0), -1.0);
    EXPECT_DOUBLE_EQ(s.mean_volts(1), -0.5);
    EXPECT_NEAR(s.clean_volts(3, 0, 0), 2.0, 1e-12);
    // The time line keeps its precision far from the origin: an hour on, same phase.
    EXPECT_NEAR(s.clean_volts(3, 3'600'000'000'000'000, 1e-3), s.clean_volts(3, 0, 1e-3), 1e-9);
    // Noise is a function of the sample, not of the order it is drawn in.
    EXPECT_EQ(s.volts(2, 0, 0, 12345), s.volts(2, 0, 0, 12345));
    EXPECT_NE(s.volts(2, 0, 0, 12345), s.volts(2, 0, 0, 12346));
    double sq = 0;
    for (std::uint64_t k = 0; k < 20000; ++k)
        sq += s.volts(2, 0, 0, k) * s.volts(2, 0, 0, k);
    EXPECT_NEAR(std::sqrt(sq / 20000), 0.1, 0.005);
}

TEST(SimBoardSignals, TheShippedBoardFileIsTheBuiltInDefault) {
    std::ifstream in(BOARD_FILE);
    ASSERT_TRUE(in) << BOARD_FILE;
    std::ostringstream text;
    text << in.rdbuf();
    SimBoardSignals shipped;
    ASSERT_TRUE(shipped.parse(text.str()));
    const SimBoardSignals builtin;
    for (int ch = 0; ch < 4; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(shipped.channel(ch).kind, builtin.channel(ch).kind);
        EXPECT_EQ(shipped.channel(ch).amplitude_v, builtin.channel(ch).amplitude_v);
        EXPECT_EQ(shipped.channel(ch).frequency_hz, builtin.channel(ch).frequency_hz);
    }
}

TEST(SimAcquisition, TheProgramsEngineTakesTheRootsBoardFile) {
    osc::test::TempRoot root;
    root.write("/sim/board.json", R"({"channels":{"CH1":{"type":"dc","offset":0.25}}})");
    SimAcquisition& acq = sim_acquisition();
    EXPECT_EQ(&acq, &sim_acquisition());
    EXPECT_EQ(acq.signals().channel(0).kind, SignalKind::dc);
    EXPECT_EQ(acq.signals().channel(0).offset_v, 0.25);
    EXPECT_EQ(acq.signals().channel(1).kind, SignalKind::square);
}

} // namespace
