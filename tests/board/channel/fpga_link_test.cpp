#include "board/channel/BRISKA_FPGA.h"
#include "board/api/FpgaWriteRecord.h"
#include "board/api/fpga_irq_state.h"
#include "board/api/fpga_spi_frame.h"
#include "base/global_mutexes.h"
#include "base/named_lock.h"
#include "tests/board/channel/link_rig.h"
#include "platform/mono_clock.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using osc::SpiDir;
using osc::test::link_rig;
using Bytes = std::array<std::uint8_t, 4>;

Bytes tx_of(const osc::sim::SpiFrameLog& f) { return {f.tx[0], f.tx[1], f.tx[2], f.tx[3]}; }

class FpgaLink : public ::testing::Test {
protected:
    void SetUp() override {
        auto& rig = link_rig();
        ASSERT_TRUE(rig.attached);
        rig.fpga.clear_logs();
    }
    BRISKA_FPGA& link = link_rig().link;
    osc::sim::SimFpga& fpga = link_rig().fpga;
};

TEST(FpgaSpiFrame, PacksAddressThenDataLowByteFirst) {
    EXPECT_EQ(pack_spi_frame(148, 0x1234), (FpgaSpiFrame{0x94, 0x00, 0x34, 0x12}));
    EXPECT_EQ(pack_spi_frame(0x1394, 0), (FpgaSpiFrame{0x94, 0x13, 0x00, 0x00}));
    const std::uint8_t rx[4] = {0xFF, 0xFF, 0x12, 0x34};
    EXPECT_EQ(unpack_read_value(rx), 0x1234);
}

TEST_F(FpgaLink, RegistersTheFirstLinkOnly) {
    EXPECT_EQ(FPGA_Ctrl::get_instance(), &link);
    EXPECT_FALSE(FPGA_Ctrl::instance_init(nullptr));
    BRISKA_FPGA* other = reinterpret_cast<BRISKA_FPGA*>(&fpga);  // any other address
    EXPECT_FALSE(FPGA_Ctrl::instance_init(other));
    EXPECT_EQ(FPGA_Ctrl::get_instance(), &link);
}

TEST_F(FpgaLink, ReloadsTheBulkDriverThroughTheStandIns) {
    // rmmod finds nothing loaded on a fresh board; insmod then loads the partition's copy.
    std::string modules = link_rig().root.read("/sim-state/modules");
    EXPECT_EQ(modules.rfind("fpga_emmc ", 0), 0u) << modules;
}

TEST_F(FpgaLink, WriteAndEchoReadGoOutAsFramesWithTheirDirection) {
    EXPECT_EQ(link.write16(148, 0x1234), 0);
    EXPECT_EQ(link.read16(0x1394), 0x1234);
    auto frames = fpga.frame_log();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(tx_of(frames[0]), (Bytes{0x94, 0x00, 0x34, 0x12}));
    EXPECT_EQ(frames[0].dir, SpiDir::write);
    EXPECT_EQ(tx_of(frames[1]), (Bytes{0x94, 0x13, 0x00, 0x00}));
    EXPECT_EQ(frames[1].dir, SpiDir::read);
}

TEST_F(FpgaLink, CommandReadChecksSizeAndStoresOnlyWhatFits) {
    fpga.poke(600, 0xBEEF);
    std::uint8_t buf[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(link.command_read(600, buf, 5), -1);
    EXPECT_EQ(link.command_read(600, nullptr, 2), -1);
    EXPECT_TRUE(fpga.frame_log().empty());

    EXPECT_EQ(link.command_read(600, buf, 1), 1);
    EXPECT_EQ(buf[0], 0xEF);
    EXPECT_EQ(buf[1], 0xAA);
    EXPECT_EQ(link.command_read(600, buf, 2), 2);
    EXPECT_EQ(buf[1], 0xBE);
    EXPECT_EQ(fpga.frame_log().size(), 2u);
    EXPECT_EQ(link.read16s(600), static_cast<std::int16_t>(0xBEEF));
    EXPECT_EQ(link.read8(600), 0xEF);
}

TEST_F(FpgaLink, Read32TakesTheRegisterAndTheOneTwoAbove) {
    fpga.poke(4874, 0x5678);
    fpga.poke(4875, 0xFFFF);
    fpga.poke(4876, 0x1234);
    EXPECT_EQ(link.read32(4874), 0x12345678u);
    auto frames = fpga.frame_log();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(tx_of(frames[0])[0], 4874 & 0xFF);
    EXPECT_EQ(tx_of(frames[1])[0], 4876 & 0xFF);
    EXPECT_EQ(link.read32_pair(160, 784), 0u);
}

TEST_F(FpgaLink, WideWritesGoLowWordFirst) {
    link.write48(152, 154, 296, 0x0000'BBBB'CCCC'DDDDull);
    link.write64(218, 220, 1028, 1030, 0x4444'3333'2222'1111ull);
    std::vector<osc::sim::RegWrite> expect = {{152, 0xDDDD}, {154, 0xCCCC}, {296, 0xBBBB},
                                              {218, 0x1111}, {220, 0x2222}, {1028, 0x3333},
                                              {1030, 0x4444}};
    EXPECT_EQ(fpga.write_log(), expect);
}

TEST_F(FpgaLink, FailedTransfersReportFailureAndReadZero) {
    fpga.poke(700, 0x7777);
    osc::set_sim_fpga_port(nullptr);
    std::uint16_t v = 0xFFFF;
    EXPECT_EQ(link.command_read(700, &v, 2), -1);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(link.command_write(700, &v, 2), -1);
    EXPECT_EQ(link.read16(700), 0);
    EXPECT_EQ(link.read32(700), 0u);
    EXPECT_EQ(link.write16(700, 1), -1);
    EXPECT_EQ(link.write32(700, 702, 1), -1);
    std::uint8_t buf[32];
    EXPECT_LT(link.data_read(0, buf, 16), 0);
    osc::set_sim_fpga_port(&fpga);
    EXPECT_EQ(link.read16(700), 0x7777);
}

// The diagnostic write record (:FPGa:DEBUg) sees the writes that go out on the link: busy
// registers and repeated values stay out of it, each change adds a CSV line.
TEST_F(FpgaLink, WritesPassTheDiagnosticRecord) {
    auto& root = link_rig().root;
    root.write("/run/media/mmcblk0p8/.keep", "");
    struct Off {
        ~Off() {
            fpga_debug_set_record(0);
            fpga_debug_set_csv(0);
            fpga_debug_reset();
        }
    } off;
    fpga_debug_reset();
    link.write16(143, 5);  // record switch off
    EXPECT_EQ(fpga_write_record().size(), 0u);
    fpga_debug_set_record(1);
    fpga_debug_set_csv(1);
    link.write16(142, 1);
    link.write16(1300, 1);
    link.write16(143, 5);
    link.write16(143, 5);
    EXPECT_EQ(fpga_write_record().size(), 1u);
    EXPECT_EQ(root.read(kFpgaDebugNewCsv), "[0x08f<>:0x5]\n");
    link.write32(143, 145, 0x0001'0006u);  // both halves of a wide write
    EXPECT_EQ(root.read(kFpgaDebugNewCsv), "[0x08f<>:0x5]\n[0x08f<>:0x6]\n[0x091<>:0x1]\n");
    EXPECT_EQ(fpga_write_record().size(), 2u);
    EXPECT_EQ(fpga.write_log().size(), 7u) << "every write reaches the FPGA, recorded or not";

    root.write(kFpgaDebugAllCsv, "x");
    EXPECT_EQ(fpga_debug_reset(), 1);
    EXPECT_FALSE(root.exists(kFpgaDebugNewCsv));
    EXPECT_FALSE(root.exists(kFpgaDebugAllCsv));
    EXPECT_EQ(fpga_write_record().size(), 0u);
    EXPECT_EQ(fpga_debug_get_record(), 1);  // the switches stay
}

struct BulkPlanCase {
    const char* name;
    int length;
    std::vector<std::uint32_t> chunks;
};

class FpgaBulkPlan : public FpgaLink, public ::testing::WithParamInterface<BulkPlanCase> {};

TEST_P(FpgaBulkPlan, AsksInDriverSizedPowerOfTwoChunks) {
    const BulkPlanCase& c = GetParam();
    // A counting stream on source 5, so the bytes can be checked in order.
    std::uint32_t next = 0;
    fpga.set_stream(5, [&next](std::uint8_t* dst, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            dst[i] = static_cast<std::uint8_t>(next++ * 7);
        return n;
    });
    link.write16(170, 0x0500);
    fpga.clear_logs();
    std::vector<std::uint8_t> dst(bulk_read_length(c.length) + 1, 0xEE);
    EXPECT_EQ(link.data_read(0, dst.data(), c.length), 0);

    std::vector<std::uint32_t> chunks;
    std::uint32_t total = bulk_read_length(c.length);
    for (const auto& r : fpga.bulk_log()) {
        EXPECT_EQ(r.total, total);
        total -= r.chunk;
        chunks.push_back(r.chunk);
    }
    EXPECT_EQ(chunks, c.chunks);
    for (std::uint32_t i = 0; i < bulk_read_length(c.length); ++i)
        ASSERT_EQ(dst[i], static_cast<std::uint8_t>(i * 7)) << i;
    EXPECT_EQ(dst[bulk_read_length(c.length)], 0xEE);
    fpga.set_stream(5, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, FpgaBulkPlan,
    ::testing::Values(
        BulkPlanCase{"Empty", 0, {}},
        BulkPlanCase{"OneByte", 1, {16}},
        BulkPlanCase{"JustBelowHalfMaximum", 0x7FF0,
                     {0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000}},
        BulkPlanCase{"SeveralMaximumChunks", 100000, {32768, 32768, 32768, 32, 128, 512, 1024}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FpgaLink, BulkReadThatStopsDeliveringIsAFailure) {
    fpga.set_stream(6, [](std::uint8_t*, std::size_t) { return std::size_t{0}; });
    link.write16(170, 0x0600);
    std::vector<std::uint8_t> dst(64);
    EXPECT_EQ(link.data_read(0, dst.data(), 64), -1);
    EXPECT_EQ(link.data_read(0, nullptr, 64), -1);
    fpga.set_stream(6, nullptr);
}

TEST_F(FpgaLink, WideValuesNeverInterleaveWithOtherThreads) {
    std::atomic<bool> go{false};
    auto writer = [&](std::uint32_t pattern) {
        while (!go.load()) {
        }
        for (int i = 0; i < 2000; ++i)
            link.write32(70, 72, pattern);
    };
    std::thread a(writer, 0xAAAAAAAAu), b(writer, 0x55555555u);
    go.store(true);
    a.join();
    b.join();
    auto log = fpga.write_log();
    ASSERT_EQ(log.size(), 8000u);
    for (std::size_t i = 0; i < log.size(); i += 2) {
        ASSERT_EQ(log[i].addr, 70);
        ASSERT_EQ(log[i + 1].addr, 72);
        ASSERT_EQ(log[i].value, log[i + 1].value) << "words of two values interleaved at " << i;
    }
}

struct ClockGuard {
    explicit ClockGuard(osc::Clock* c) { osc::set_clock(c); }
    ~ClockGuard() { osc::set_clock(nullptr); }
};

// Interrupt times only ever grow, so each test that stamps interrupts on a fake clock first
// moves it past every stamp an earlier test (on any clock) could have left.
void jump_ahead(osc::FakeClock& c) {
    static std::int64_t next = 0;
    if (next == 0) {
        osc::set_clock(nullptr);
        next = osc::mono_ns();
    }
    next += 3600LL * 1'000'000'000;
    c.advance_ns(next - c.now_ns());
}

// A clock that raises the link's interrupt once it passes a given time.
class IrqAtClock : public osc::FakeClock {
public:
    explicit IrqAtClock(FPGA_Ctrl& link) : link_(link) {}
    void fire_at(std::int64_t at_ns) { at_ns_ = at_ns; }
    void sleep_ns(std::int64_t ns) override {
        osc::FakeClock::sleep_ns(ns);
        if (at_ns_ && now_ns() >= at_ns_) {
            at_ns_ = 0;
            link_.mark_irq();
        }
    }

private:
    FPGA_Ctrl& link_;
    std::int64_t at_ns_ = 0;
};

std::string captured(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST_F(FpgaLink, PollConsumesEachInterruptOnceAndMergesBursts) {
    osc::FakeClock clk;
    jump_ahead(clk);
    ClockGuard guard(&clk);
    link.wait_irq(0, false);
    clk.advance_ms(1);
    link.mark_irq();
    EXPECT_TRUE(link.wait_irq(0, false));
    EXPECT_FALSE(link.wait_irq(0, false));
    clk.advance_ms(1);
    link.mark_irq();
    clk.advance_ms(1);
    link.mark_irq();
    EXPECT_TRUE(link.wait_irq(-5, false));
    EXPECT_FALSE(link.wait_irq(0, false));
}

TEST_F(FpgaLink, TimedWaitReportsElapsedTime) {
    IrqAtClock clk(link);
    jump_ahead(clk);
    ClockGuard guard(&clk);
    link.wait_irq(0, false);
    clk.fire_at(clk.now_ns() + 30'000'000);
    bool got = false;
    std::string out = captured([&] { got = link.wait_irq(100, true); });
    EXPECT_TRUE(got);
    EXPECT_NE(out.find("Timeover 30/100 ms!\n"), std::string::npos) << out;

    out = captured([&] { got = link.wait_irq(100, true); });
    EXPECT_FALSE(got);
    EXPECT_NE(out.find("Timeover 100/100 ms!\n"), std::string::npos) << out;
}

bool wait_for_count(osc::sim::SimFpga& fpga, std::uint64_t count) {
    // Bounded wait for the asynchronous signal; the pump hands over queued interrupts.
    for (int i = 0; i < 5000 && irq_cnt.load() < count; ++i) {
        fpga.pump_irq();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return irq_cnt.load() >= count;
}

TEST_F(FpgaLink, SimulatedInterruptArrivesAsSignal) {
    osc::FakeClock clk;  // stamps of the handler, ahead of every earlier one
    jump_ahead(clk);
    ClockGuard guard(&clk);
    link.wait_irq(0, false);
    clk.advance_ms(1);
    clear_acq_changed();
    flush_irq_reports();
    const std::uint64_t before = irq_cnt.load();

    fpga.raise_irq();
    ASSERT_TRUE(wait_for_count(fpga, before + 1));
    EXPECT_TRUE(get_acq_changed());
    EXPECT_TRUE(link.wait_irq(0, false));

    // Two at once: the second waits until the handler has taken the first.
    fpga.raise_irq();
    fpga.raise_irq();
    ASSERT_TRUE(wait_for_count(fpga, before + 3));
    EXPECT_EQ(fpga.irqs_pending(), 0u);
    EXPECT_EQ(irq_cnt.load(), before + 3);

    testing::internal::CaptureStdout();
    flush_irq_reports();
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("enter io irq irq_cnt = " + std::to_string(before + 3) + "\n"), std::string::npos);
}

} // namespace

namespace {

using FpgaLinkDeathTest = FpgaLink;

// The FPGA lock is a leaf: a register access that ends up taking a ranked lock (here a
// simulated register whose write takes the UI lock) breaks the order while it is held.
TEST_F(FpgaLinkDeathTest, TakingARankedLockUnderTheFpgaLockAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            constexpr std::uint16_t kReg = 7000;
            fpga.claim(kReg, kReg, nullptr, [](std::uint16_t, std::uint16_t) {
                named_lock<timed_recursive_mutex> ui(mtx_lvgl, "mtx_lvgl", "sim_hook");
            });
            link.write16(kReg, 1);
        },
        "taking \"mtx_lvgl:sim_hook\" while holding \"mtx_ctrl:write_reg\"");
}

} // namespace
