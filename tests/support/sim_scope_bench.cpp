#include "tests/support/sim_scope_bench.h"

#include "platform/spi_device_transport.h"

#include <gtest/gtest.h>

namespace osc::test {

void sim_spi_send(const char* node, std::vector<std::uint8_t> tx) {
    auto& t = osc::spi_device_transport();
    int h = t.open(node, true);
    ASSERT_GE(h, 0) << node;
    std::vector<std::uint8_t> rx(tx.size());
    osc::SpiMessage m;
    m.tx = tx.data();
    m.rx = rx.data();
    m.len = static_cast<std::uint32_t>(tx.size());
    EXPECT_GT(t.transfer(h, m), 0);
    t.close(h);
}

SimScopeBench::SimScopeBench() {
    EXPECT_TRUE(fe.attach());
    codes.use_exact_defaults(true);
    // Every channel at 500 mV/div (relay code 1, gain 6), DC, offset at the zero code.
    couple(false);
    const char* amps[4] = {"/dev/spidev0.2", "/dev/spidev0.3", "/dev/spidev0.4", "/dev/spidev0.5"};
    const int fine_line[4] = {0, 2, 10, 8};
    const int coarse_line[4] = {4, 6, 12, 14};
    const int zero = static_cast<int>(codes.board_zero(8, 0));
    for (int ch = 0; ch < 4; ++ch) {
        sim_spi_send(amps[ch], {0, 0, 6});
        for (int line : {fine_line[ch], coarse_line[ch]}) {
            const std::uint32_t w = 1u << 24 | static_cast<std::uint32_t>(line & 7) << 20 |
                                    static_cast<std::uint32_t>(zero) << 4 | 0xF;
            sim_spi_send(line < 8 ? "/dev/spidev0.0" : "/dev/spidev0.1",
                         {static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
                          static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)});
        }
    }
    signals(osc::sim::SignalSpec{});  // all inputs at 0 V unless a test says otherwise
    trigger(0, 2048);
}

SimScopeBench::~SimScopeBench() { fe.detach(); }

void SimScopeBench::couple(bool ac) {
    int relay = 0x100;
    const int z_bit[4] = {5, 1, 13, 9};
    for (int ch = 0; ch < 4; ++ch)
        relay |= (ac ? 0 : 1 << z_bit[ch]) | (1 << (z_bit[ch] + 1));
    sim_spi_send("/dev/spidev0.6", {static_cast<std::uint8_t>(relay >> 8), static_cast<std::uint8_t>(relay)});
}

void SimScopeBench::signals(const osc::sim::SignalSpec& ch1, const osc::sim::SignalSpec& others) {
    osc::sim::SimBoardSignals s;
    s.set_channel(0, ch1);
    for (int ch = 1; ch < 4; ++ch)
        s.set_channel(ch, others);
    acq.set_signals(s);
}

void SimScopeBench::trigger(int source, int level) {
    fpga.write(48, static_cast<std::uint16_t>(source));
    fpga.write(static_cast<std::uint16_t>(52 + 2 * source), static_cast<std::uint16_t>(level));
}

void SimScopeBench::record(std::uint32_t depth, std::uint16_t pre_words, std::uint16_t flow, std::uint32_t gap) {
    const std::uint32_t raw = depth + 128;
    fpga.write(160, static_cast<std::uint16_t>(raw));
    fpga.write(784, static_cast<std::uint16_t>(raw >> 16));
    fpga.write(190, pre_words);
    fpga.write(192, 0);
    fpga.write(300, 0);
    fpga.write(74, flow);
    fpga.write(76, static_cast<std::uint16_t>(gap));
    fpga.write(78, static_cast<std::uint16_t>(gap >> 16));
}

void SimScopeBench::pulse(std::uint16_t reg, std::uint16_t a, std::uint16_t b) {
    fpga.write(reg, a);
    fpga.write(reg, b);
}

} // namespace osc::test
