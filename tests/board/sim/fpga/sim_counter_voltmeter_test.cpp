// The simulated board's frequency counters, totalizers and voltmeter as the program reads
// them through the register file.
#include "board/sim/fpga/SimBoardSignals.h"
#include "board/sim/fpga/SimCounter.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimVoltmeter.h"
#include "platform/mono_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using osc::sim::SimBoardSignals;
using osc::sim::SimCounter;
using osc::sim::SimFpga;
using osc::sim::SimVoltmeter;
using osc::sim::SignalKind;
using osc::sim::SignalSpec;

constexpr double kPi = 3.14159265358979323846;

std::uint32_t read32(SimFpga& f, std::uint16_t lo) {
    return static_cast<std::uint32_t>(f.read(lo)) | (static_cast<std::uint32_t>(f.read(lo + 2)) << 16);
}

std::uint64_t read64(SimFpga& f, std::uint16_t lo) {
    std::uint64_t v = 0;
    for (int k = 0; k < 4; ++k)
        v |= static_cast<std::uint64_t>(f.read(static_cast<std::uint16_t>(lo + 2 * k))) << (16 * k);
    return v;
}

TEST(SimCounter, OneKilohertzOverTheTwoHundredMillisecondGateIs200PeriodsIn31250000References) {
    SimFpga fpga;
    SimCounter counter(fpga);
    counter.set_signals(SimBoardSignals());  // 1 kHz sine on CH1, 1 kHz square on CH2
    fpga.write(SimCounter::kRegGate, 476);
    EXPECT_EQ(read32(fpga, 4874), 200u);
    EXPECT_EQ(read32(fpga, 4878), 31250000u);
    EXPECT_EQ(read32(fpga, 4882), 200u);  // CH2
    EXPECT_EQ(read32(fpga, 4890), 0u);    // CH3 at 0 V: no edges
    EXPECT_EQ(read32(fpga, 4894), static_cast<std::uint32_t>(std::lround(476 * 65536.0)));  // the whole gate
    EXPECT_EQ(read32(fpga, 4922), 0u);    // digital and external inputs carry nothing
    EXPECT_EQ(read32(fpga, 4960), 0u);
}

TEST(SimCounter, FollowsTheBoardSignalOfEachChannel) {
    SimFpga fpga;
    SimCounter counter(fpga);
    SimBoardSignals s;
    SignalSpec spec;
    spec.kind = SignalKind::square;
    spec.frequency_hz = 12345.0;
    spec.amplitude_v = 1.0;
    s.set_channel(3, spec);
    counter.set_signal_source([s] { return s; });
    fpga.write(SimCounter::kRegGate, 2384);  // 1000 ms
    const std::uint32_t n = read32(fpga, 4898);
    const std::uint32_t r = read32(fpga, 4902);
    EXPECT_EQ(n, 12345u);
    EXPECT_NEAR(static_cast<double>(n) * SimCounter::kRefHz / r, 12345.0, 1e-3);
}

TEST(SimCounter, TotalsCountEdgesWhileEnabledAndClearOnTheirBit) {
    osc::ScopedFakeClock clock;
    SimFpga fpga;
    SimCounter counter(fpga);
    counter.set_signals(SimBoardSignals());
    fpga.write(SimCounter::kRegTotalEnable, 0b11);
    (*clock).advance_ms(1500);
    EXPECT_EQ(counter.total(0), 1500u);
    EXPECT_EQ(fpga.read(5382), 1500);  // CH2, low word
    fpga.write(SimCounter::kRegTotalClear, 1);
    fpga.write(SimCounter::kRegTotalClear, 0);
    EXPECT_EQ(counter.total(0), 0u);
    EXPECT_EQ(counter.total(1), 1500u);
    fpga.write(SimCounter::kRegTotalEnable, 0);
    (*clock).advance_ms(1000);
    EXPECT_EQ(counter.total(1), 1500u);  // disabled: holds
}

TEST(SimCounter, TotalsAreFortyEightBitsAcrossThreeWords) {
    osc::ScopedFakeClock clock;
    SimFpga fpga;
    SimCounter counter(fpga);
    SimBoardSignals s;
    SignalSpec spec;
    spec.kind = SignalKind::sine;
    spec.frequency_hz = 1e9;
    spec.amplitude_v = 1.0;
    s.set_channel(0, spec);
    counter.set_signals(s);
    fpga.write(SimCounter::kRegTotalEnable, 1);
    (*clock).advance_ms(100000);  // 1e11 edges: more than 32 bits
    const std::uint64_t t = static_cast<std::uint64_t>(fpga.read(5376)) |
                            (static_cast<std::uint64_t>(fpga.read(5378)) << 16) |
                            (static_cast<std::uint64_t>(fpga.read(5380)) << 32);
    EXPECT_EQ(t, 100000000000ull);
}

struct VoltmeterRig {
    SimFpga fpga;
    SimVoltmeter vm{fpga};
    double offset = 2048, amplitude = 0, hz = 1000;
    VoltmeterRig() {
        vm.set_code_source([this](int, double t0, double dt, std::uint16_t* out, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i)
                out[i] = static_cast<std::uint16_t>(
                    std::lround(offset + amplitude * std::sin(2 * kPi * hz * (t0 + dt * static_cast<double>(i)))));
        });
    }
};

TEST(SimVoltmeter, NothingAccumulatesBeforeAPeriodOrARestart) {
    VoltmeterRig r;
    EXPECT_EQ(read32(r.fpga, SimVoltmeter::kRegCountLow), 0u);
    r.fpga.write(SimVoltmeter::kRegPeriodLow, 0x9ACA);
    r.fpga.write(SimVoltmeter::kRegPeriodHigh, 0x3B);
    EXPECT_DOUBLE_EQ(r.vm.period_seconds(), 0.025);
    EXPECT_EQ(read32(r.fpga, SimVoltmeter::kRegCountLow), SimVoltmeter::kDefaultSamples);
}

TEST(SimVoltmeter, AccumulatesTheHeldChannelsCodes) {
    VoltmeterRig r;
    r.amplitude = 300;
    r.offset = 2100;
    r.fpga.write(SimVoltmeter::kRegPeriodLow, 0x9ACA);
    r.fpga.write(SimVoltmeter::kRegPeriodHigh, 0x3B);
    r.fpga.write(SimVoltmeter::kRegChannel, 1);
    r.fpga.write(SimVoltmeter::kRegHold, 1);
    const double n = read32(r.fpga, SimVoltmeter::kRegCountLow);
    const double s1 = static_cast<double>(read64(r.fpga, SimVoltmeter::kRegSum));
    const double s2 = static_cast<double>(read64(r.fpga, SimVoltmeter::kRegSquareSum));
    r.fpga.write(SimVoltmeter::kRegHold, 0);
    ASSERT_EQ(n, 4096);
    EXPECT_NEAR(s1 / n, 2100.0, 0.5);  // 25 whole periods
    EXPECT_NEAR(std::sqrt(s2 / n - (s1 / n) * (s1 / n)), 300 / std::sqrt(2.0), 0.5);
}

TEST(SimVoltmeter, TheHoldFreezesTheSumsWhileTheyAreRead) {
    VoltmeterRig r;
    r.fpga.write(SimVoltmeter::kRegPeriodLow, 100);
    r.fpga.write(SimVoltmeter::kRegHold, 1);
    const std::uint64_t before = read64(r.fpga, SimVoltmeter::kRegSum);
    r.offset = 3000;  // the input moves while held
    EXPECT_EQ(read32(r.fpga, SimVoltmeter::kRegCountLow), SimVoltmeter::kDefaultSamples);
    EXPECT_EQ(read64(r.fpga, SimVoltmeter::kRegSum), before);
    r.fpga.write(SimVoltmeter::kRegHold, 0);
    EXPECT_EQ(read32(r.fpga, SimVoltmeter::kRegCountLow), SimVoltmeter::kDefaultSamples);
    EXPECT_EQ(read64(r.fpga, SimVoltmeter::kRegSum), 3000ull * SimVoltmeter::kDefaultSamples);
}

// The drift is reckoned with the board's own sensor unless the board file names a temperature:
// the running program's compensation measures the drift the program's figures predict.
TEST(SimVoltmeter, TheBoardTemperatureFollowsItsSensorUnlessTheFileNamesOne) {
    SimFpga fpga;
    SimVoltmeter vm{fpga};
    vm.set_volts_per_div(0, 0.001);  // 0.002 mV per code
    osc::sim::SimBoardTemperature t = vm.temperature();
    t.calibration_c = 50.0;
    vm.set_temperature(t);
    double sensor = 45.0;
    vm.set_board_sensor([&sensor] { return sensor; });
    EXPECT_DOUBLE_EQ(vm.temperature().board_c, 45.0);
    EXPECT_NEAR(vm.level_code(0), 2048 + 0.0215 * (45.0 - 50.0) / 0.002, 1e-9);
    sensor = 60.0;
    EXPECT_NEAR(vm.level_code(0), 2048 + 0.0215 * (60.0 - 50.0) / 0.002, 1e-9);

    ASSERT_TRUE(SimVoltmeter::parse_temperature(R"({"temperature": {"board": 30.0}})", &t));
    EXPECT_TRUE(t.board_from_file);
    EXPECT_FALSE(t.calibration_from_file);
    vm.set_temperature(t);
    EXPECT_DOUBLE_EQ(vm.temperature().board_c, 30.0);
    EXPECT_DOUBLE_EQ(vm.temperature().calibration_c, 50.0);
}

} // namespace
