#include "sim/fpga/SimFpga.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

using osc::sim::SimFpga;

// The information words are the image's build time in BCD (the About page prints them as
// year-month-day hour:minute:second): every digit a decimal one, each field in its range.
TEST(SimFpgaRegisters, InformationWordsAreABuildTime) {
    SimFpga f;
    auto bcd = [](std::uint16_t w) {
        int v = 0;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const int d = (w >> shift) & 0xF;
            if (d > 9)
                return -1;
            v = v * 10 + d;
        }
        return v;
    };
    const int lo[6] = {2000, 1, 1, 0, 0, 0}, hi[6] = {2099, 12, 31, 23, 59, 59};
    for (int i = 0; i < 6; ++i) {
        const std::uint16_t w = f.read(static_cast<std::uint16_t>(5120 + 2 * i));
        const int v = bcd(w);
        EXPECT_GE(v, lo[i]) << "word " << i << " = 0x" << std::hex << w;
        EXPECT_LE(v, hi[i]) << "word " << i << " = 0x" << std::hex << w;
    }
}

TEST(SimFpgaRegisters, CoreWordsAndReadBack) {
    osc::sim::SimFpgaConfig cfg;
    cfg.version_bcd = 0x01020304;
    cfg.die_temp_c = 50.0;
    cfg.info[0] = 0xA1;
    cfg.info[5] = 0xA6;
    SimFpga f(cfg);
    f.write(148, 0x1234);
    f.write(600, 0xBEEF);
    f.write(5377, 0x0042);  // odd numbers are registers too
    struct Row {
        std::uint16_t reg;
        std::uint16_t value;
    } rows[] = {
        {916, 0x1234},  {5012, 0x1234}, {600, 0xBEEF}, {5377, 0x0042}, {601, 0},
        {4098, 0x0304}, {4100, 0x0102}, {5120, 0xA1},  {5130, 0xA6},
        // (50 + 273.15) * 4096 / 503.975 = 2626.35
        {5136, 2626},
    };
    for (const Row& r : rows)
        EXPECT_EQ(f.read(r.reg), r.value) << r.reg;
    EXPECT_EQ(SimFpga::die_temp_code(-273.15), 0);
    std::vector<osc::sim::RegWrite> log = {{148, 0x1234}, {600, 0xBEEF}, {5377, 0x0042}};
    EXPECT_EQ(f.write_log(), log);
}

TEST(SimFpgaModules, ClaimsStreamsAndFifoCountsFollowRegister170) {
    SimFpga f;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> seen;
    f.claim(4908, 4912, [](std::uint16_t a) { return static_cast<std::uint16_t>(a + 1); },
            [&seen](std::uint16_t a, std::uint16_t v) { seen.emplace_back(a, v); });
    f.write(4910, 7);
    EXPECT_EQ(f.read(4910), 4911);
    EXPECT_EQ(f.peek(4910), 7);
    EXPECT_EQ(seen.size(), 1u);

    f.set_fifo_count(12, [] { return std::uint16_t{300}; });
    f.set_stream(5, [](std::uint8_t* d, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            d[i] = 0x5A;
        return n;
    });
    f.write(170, 0x050C);  // stream of source 5, FIFO fill of source 12
    EXPECT_EQ(f.read(4914), 300);
    f.write(170, 0x0C05);
    EXPECT_EQ(f.read(4914), 0);

    std::vector<std::uint8_t> map(64, 0);
    f.write(170, 0x0500);
    ASSERT_EQ(f.bulk_request(64, 32), 0);
    EXPECT_EQ(f.bulk_fetch(map.data(), map.size()), 32);
    EXPECT_EQ(map[31], 0x5A);
    EXPECT_EQ(map[32], 0);
    f.write(170, 0x0900);  // nothing serves source 9: zeros
    ASSERT_EQ(f.bulk_request(32, 16), 0);
    EXPECT_EQ(f.bulk_fetch(map.data(), map.size()), 16);
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(f.bulk_log(), (std::vector<osc::sim::BulkRequestLog>{{64, 32}, {32, 16}}));
}

TEST(SimFpgaInterrupt, NextStatusWaitsUntilTheLastWasRead) {
    osc::test::TempRoot root;
    SimFpga f;
    ASSERT_TRUE(f.attach());
    int rd = open(root.host("/dev/ioIrq").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(rd, 0);
    f.raise_irq();
    f.raise_irq();
    EXPECT_EQ(f.irqs_pending(), 1u);
    EXPECT_FALSE(f.pump_irq());
    std::uint8_t st[8] = {};
    EXPECT_EQ(read(rd, st, sizeof st), 3);
    EXPECT_NE(st[0], 0);
    f.step();
    EXPECT_EQ(f.irqs_pending(), 0u);
    EXPECT_EQ(read(rd, st, sizeof st), 3);
    EXPECT_EQ(read(rd, st, sizeof st), -1);
    close(rd);
}

TEST(SimFpgaPacing, StepsOnItsOwnUntilStopped) {
    SimFpga f;
    std::atomic<int> ticks{0};
    f.add_tick([&ticks](SimFpga&) { ++ticks; });
    f.start_pacing(1);
    for (int i = 0; i < 5000 && ticks.load() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    f.stop_pacing();
    int after = ticks.load();
    EXPECT_GE(after, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ticks.load(), after);
}

// A step reports the soonest work of its hooks: a plain hook or a status the reader has not
// taken wants the next period, a timed hook its own span, none at all nothing.
TEST(SimFpgaPacing, StepTellsWhenWorkIsNextDue) {
    osc::test::TempRoot root;
    SimFpga f;
    ASSERT_TRUE(f.attach());
    EXPECT_EQ(f.step(), SimFpga::kNothingDue);
    std::int64_t due = SimFpga::kNothingDue;
    f.add_timed_tick([&due](SimFpga&) { return due; });
    f.add_timed_tick([](SimFpga&) { return SimFpga::kNothingDue; });
    EXPECT_EQ(f.step(), SimFpga::kNothingDue);
    due = 7'000'000;
    EXPECT_EQ(f.step(), 7'000'000);
    due = -5;  // overdue counts as now
    EXPECT_EQ(f.step(), 0);
    due = SimFpga::kNothingDue;
    f.raise_irq();
    f.raise_irq();  // the line holds one status: the second waits
    EXPECT_EQ(f.step(), 0);
    SimFpga g;
    g.add_tick([](SimFpga&) {});
    EXPECT_EQ(g.step(), 0);
}

// With nothing due the pacing sleeps; a write to a register a module named wakes it at once,
// other writes do not count.
TEST(SimFpgaPacing, AWakingWriteStepsAHookWithNothingDue) {
    SimFpga f;
    std::atomic<int> steps{0};
    f.add_timed_tick([&steps](SimFpga&) {
        ++steps;
        return SimFpga::kNothingDue;
    });
    f.wake_on_write(300);
    f.start_pacing(1);
    ASSERT_TRUE(osc::test::eventually([&] { return steps.load() >= 1; }));
    const int first = steps.load();
    f.write(300, 1);
    EXPECT_TRUE(osc::test::eventually([&] { return steps.load() > first; }));
    f.wake();
    EXPECT_TRUE(osc::test::eventually([&] { return steps.load() > first + 1; }));
    f.stop_pacing();
}

} // namespace
