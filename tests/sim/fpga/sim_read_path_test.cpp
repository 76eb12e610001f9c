#include "sim/fpga/SimReadPath.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using osc::sim::SimFpga;
using osc::sim::SimReadPath;

// Reads n bytes of the selected stream the way the bulk driver does.
std::vector<std::uint8_t> pull(SimFpga& f, std::uint32_t n) {
    std::vector<std::uint8_t> out(n);
    EXPECT_EQ(f.bulk_request(n, n), 0);
    EXPECT_EQ(f.bulk_fetch(out.data(), n), static_cast<int>(n));
    return out;
}

std::uint16_t word(const std::vector<std::uint8_t>& b, std::size_t k) {
    return static_cast<std::uint16_t>(b[2 * k] | (b[2 * k + 1] << 8));
}

void open_window(SimFpga& f, std::uint64_t offset, std::uint16_t code) {
    f.write(286, static_cast<std::uint16_t>(offset));
    f.write(288, static_cast<std::uint16_t>(offset >> 16));
    f.write(304, static_cast<std::uint16_t>(offset >> 32));
    f.write(174, code);
    f.write(176, 0);
    f.write(776, 1);
}

TEST(SimReadPath, WindowLatchesOnTheDataEnableEdgeNotOnStreamSelects) {
    SimFpga f;
    SimReadPath rp(f);
    std::vector<std::uint16_t> rec(100);
    for (int i = 0; i < 100; ++i)
        rec[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(1000 + i);
    rp.set_record(1, rec);
    f.write(170, 0x0606);
    open_window(f, 10, 0x25);
    EXPECT_EQ(rp.window().step, 2.5);
    auto a = pull(f, 8);
    f.write(170, 0x0006);  // the poll rewrites the selector between chunks
    EXPECT_EQ(f.read(4914), 0x7FFF);  // the read engine runs ahead: the FIFO is full
    f.write(170, 0x0606);
    f.write(286, 50);      // no edge: the window goes on
    auto b = pull(f, 8);
    const std::uint16_t expect[8] = {1010, 1012, 1015, 1017, 1020, 1022, 1025, 1027};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(word(a, k), expect[k]);
        EXPECT_EQ(word(b, k), expect[k + 4]);
    }
    // A new edge restarts at the new offset; past the end comes filler, never nothing.
    f.write(776, 0);
    open_window(f, 98, 16);
    auto c = pull(f, 8);
    EXPECT_EQ(word(c, 0), 1098);
    EXPECT_EQ(word(c, 1), 1099);
    EXPECT_EQ(word(c, 2), SimReadPath::kFiller);
    // The engine streams on past the record's end, so the slack a polled read asks for
    // beyond its window arrives instead of running the FIFO dry; an idle path has nothing.
    f.write(170, 0x0006);
    EXPECT_EQ(f.read(4914), 0x7FFF);
    f.write(776, 0);
    EXPECT_EQ(f.read(4914), 0);
}

TEST(SimReadPath, FifoCountIsCappedAndCanStall) {
    SimFpga f;
    SimReadPath rp(f);
    rp.set_record(0, std::vector<std::uint16_t>(70000, 1));
    f.write(170, 0x0505);
    open_window(f, 0, 16);
    EXPECT_EQ(f.read(4914), 0x7FFF);
    rp.set_stalled(true);
    EXPECT_EQ(f.read(4914), 0);
    rp.set_stalled(false);
    // A read that stops after 20 words of the window.
    rp.set_stall_after(20);
    f.write(776, 0);
    open_window(f, 0, 16);
    EXPECT_EQ(f.read(4914), 20);
    pull(f, 32);
    EXPECT_EQ(f.read(4914), 4);
    pull(f, 8);
    EXPECT_EQ(f.read(4914), 0);
    rp.set_stall_after(0);
}

TEST(SimReadPath, DecoderQueueServesStreamTwelve) {
    SimFpga f;
    SimReadPath rp(f);
    const std::uint8_t rec[6] = {1, 2, 3, 4, 5, 6};
    rp.push_decoder_bytes(rec, sizeof rec);
    f.write(170, 12);
    EXPECT_EQ(f.read(4914), 3);
    f.write(170, 0x0C0C);
    auto got = pull(f, 16);
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[5], 6);
    EXPECT_EQ(got[6], 0);
    EXPECT_EQ(rp.decoder_bytes_waiting(), 0u);
}

} // namespace

namespace {

TEST(SimReadPath, TheProgramsPathServesTheProgramsFpga) {
    osc::sim::SimReadPath& rp = osc::sim::sim_read_path();
    EXPECT_EQ(&rp, &osc::sim::sim_read_path());
    rp.set_record(2, {7, 8, 9});
    SimFpga& f = osc::sim::sim_fpga();
    f.write(170, 0x0707);
    open_window(f, 1, 16);
    auto got = pull(f, 16);
    EXPECT_EQ(word(got, 0), 8);
    EXPECT_EQ(word(got, 1), 9);
}

} // namespace
