// The scan FIFOs: continuous sampling at the decimated rate on the instrument's clock, the
// count and ready registers, the latched take that the streams deliver, and the restart.
#include "board/sim/fpga/SimScanFifo.h"

#include "platform/mono_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using osc::sim::SimFpga;
using osc::sim::SimScanFifo;

std::vector<std::uint16_t> pull_words(SimFpga& f, std::uint8_t stream, std::uint32_t words) {
    f.write(170, static_cast<std::uint16_t>(stream << 8 | stream));
    std::vector<std::uint8_t> bytes(words * 2);
    EXPECT_EQ(f.bulk_request(words * 2, words * 2), 0);
    EXPECT_EQ(f.bulk_fetch(bytes.data(), bytes.size()), static_cast<int>(bytes.size()));
    std::vector<std::uint16_t> out(words);
    for (std::size_t k = 0; k < words; ++k)
        out[k] = static_cast<std::uint16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8);
    return out;
}

void take(SimFpga& f, std::uint32_t n) {
    f.write(1392, static_cast<std::uint16_t>(n));
    f.write(1394, static_cast<std::uint16_t>(n >> 16));
    f.write(1388, 1);
    f.write(1388, 0);
}

// Channel c's value at sample time t (us), so a test can name every expected point.
void time_source(int c, double t0, double dt, std::uint16_t* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        out[k] = static_cast<std::uint16_t>(c * 10000 +
                                            std::lround((t0 + dt * static_cast<double>(k)) * 1e6) % 10000);
}

struct ScanFifoTest : ::testing::Test {
    osc::ScopedFakeClock clock;
    SimFpga fpga;
    SimScanFifo fifo{fpga};

    void SetUp() override {
        fifo.set_adc_rate(1e6);
        fifo.set_source(time_source);
        fpga.write(68, 4);  // flow code 4: step 4
        fpga.write(70, 25); // gap 25: 1e6 / 100 = 10 kSa/s
        fpga.write(72, 0);
    }
    void run_ms(int ms) {
        clock->advance_ms(ms);
        fpga.step();
    }
};

TEST_F(ScanFifoTest, SamplesOnlyInScanOrRollModeAtTheDecimatedRate) {
    run_ms(10);
    EXPECT_EQ(fpga.read(4906), 0); // scan flag 0: the FIFO path is idle
    fpga.write(104, 1);
    fpga.step();
    EXPECT_DOUBLE_EQ(fifo.fifo_rate(), 1e4);
    run_ms(10);
    EXPECT_EQ(fpga.read(4906), 100);
    EXPECT_EQ(fpga.read(4968), 0); // roll: no ready blocks
    fpga.write(104, 2);
    EXPECT_EQ(fpga.read(4968), 1);
    fpga.write(70, 50); // half the rate from here on
    fpga.step();
    run_ms(10);
    EXPECT_EQ(fpga.read(4906), 150);
    // The count register saturates at 16 bits while the FIFO holds its newest points.
    run_ms(20000);
    EXPECT_EQ(fpga.read(4906), 0xFFFF);
}

TEST_F(ScanFifoTest, ReadyNeedsABlockOfSixteen) {
    fpga.write(104, 2);
    fpga.step();
    clock->advance_ns(1500000); // 15 points
    EXPECT_EQ(fpga.read(4968), 0);
    clock->advance_ns(100000);
    EXPECT_EQ(fpga.read(4968), 1);
}

TEST_F(ScanFifoTest, ALatchedTakeFeedsEveryChannelStreamInOrder) {
    fpga.write(104, 2);
    fpga.step();
    run_ms(5); // 50 points, t = 0, 100, ..., 4900 us
    take(fpga, 32);
    EXPECT_EQ(fifo.taken(), 32u);
    EXPECT_EQ(fpga.read(4906), 18);
    fpga.write(1018, 1); // the per-read pulse and byte count are accepted
    fpga.write(1018, 0);
    fpga.write(1020, 64);
    const auto ch1 = pull_words(fpga, 1, 34);
    EXPECT_EQ(ch1[0], 0);
    EXPECT_EQ(ch1[1], 100);
    EXPECT_EQ(ch1[31], 3100);
    EXPECT_EQ(ch1[32], 0); // filler past the take
    const auto ch4 = pull_words(fpga, 4, 2);
    EXPECT_EQ(ch4[1], 30100);
    const auto d2 = pull_words(fpga, 14, 1);
    EXPECT_EQ(d2[0], 50000);
    // A take larger than what waits takes what waits; the sweep's time axis goes on.
    take(fpga, 1000);
    EXPECT_EQ(fifo.taken(), 18u);
    EXPECT_EQ(pull_words(fpga, 2, 1)[0], 10000 + 3200);
}

TEST_F(ScanFifoTest, SystemResetEmptiesTheFifoAndRestartsTheSweep) {
    fpga.write(104, 2);
    fpga.step();
    run_ms(7);
    ASSERT_EQ(fifo.sampled(), 70u);
    fpga.write(2, 13);
    run_ms(3);
    EXPECT_EQ(fpga.read(4906), 0); // held in reset
    fpga.write(2, 0);
    EXPECT_EQ(fifo.sampled(), 0u);
    run_ms(2);
    take(fpga, 20);
    EXPECT_EQ(pull_words(fpga, 1, 2), (std::vector<std::uint16_t>{0, 100}));
}

} // namespace
