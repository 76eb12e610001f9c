#include "tests/core/hardware/hw_test_rig.h"
#include "platform/mono_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using osc::sim::RegWrite;

constexpr int kRecordPoints = 4000;

std::vector<std::uint16_t> ramp(int n) {
    std::vector<std::uint16_t> r(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        r[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    return r;
}

DATA_ZOOM_INFO window(std::int64_t from_left, std::int64_t points, double sample, double insert) {
    DATA_ZOOM_INFO r;
    r.bValid = 1;
    r.FromLeft = from_left;
    r.FromTrigger = 0;
    r.Left = 0;
    r.Right = points;
    r.sample = sample;
    r.insert = insert;
    return r;
}

bool wrote(const Writes& log, RegWrite w) { return std::find(log.begin(), log.end(), w) != log.end(); }

std::uint32_t bulk_bytes(const std::vector<osc::sim::BulkRequestLog>& log) {
    std::uint32_t n = 0;
    for (const auto& b : log)
        n += b.chunk;
    return n;
}

class Reads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.attached);
        sc.core.adc = 1;
        rig.reads.set_record(0, ramp(kRecordPoints));
        rig.reads.set_stalled(false);
        rig.reads.set_stall_after(0);
        rig.reads.set_realtime_rate(0);
        rig.reads.set_interp_offset_unit(1);
        rig.fpga.clear_logs();
    }
    // The read path is idle after every read.
    void expect_idle_at_end() {
        const Writes log = rig.fpga.write_log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], (RegWrite{776, 0}));
        EXPECT_EQ(log.back(), (RegWrite{170, 0}));
    }
    HwRig& rig = hw_rig();
    ScopedCore sc;
};

TEST_F(Reads, InvalidRecordReadsNothing) {
    DATA_ZOOM_INFO r = window(100, 200, 1, 1);
    r.bValid = 0;
    std::vector<std::uint8_t> buf(1024);
    EXPECT_EQ(rig.hw->read_wave_ddr(0, &r, buf.data(), 1024, 0), 0);
    EXPECT_EQ(rig.hw->read_wave_ddr(0, nullptr, buf.data(), 1024, 0), 0);
    EXPECT_TRUE(rig.fpga.write_log().empty());
}

struct RatioCase {
    const char* name;
    double sample, insert;
    std::uint16_t code;
    bool polled;
    double step;
};

TEST_F(Reads, RampThroughEveryStepCodeAndPath) {
    const RatioCase cases[] = {
        {"every_point_direct", 1, 1, 16, false, 1.0},
        {"two_direct", 2, 1, 0x20, false, 2.0},
        {"two_and_a_half_polled", 2.5, 1, 0x25, true, 2.5},
        {"three_polled", 3, 1, 0x30, true, 3.0},
        {"no_insert_polled", 2, 0, 16, true, 1.0},
    };
    for (const RatioCase& c : cases) {
        SCOPED_TRACE(c.name);
        rig.fpga.clear_logs();
        const DATA_ZOOM_INFO r = window(100, 200, c.sample, c.insert);
        const int L = (200 + 64) * 2;
        std::vector<std::uint16_t> buf(L / 2, 0xBEEF);
        EXPECT_EQ(rig.hw->read_wave_ddr(0, &r, buf.data(), L, 0), L);
        const Writes log = rig.fpga.write_log();
        EXPECT_TRUE(wrote(log, {174, c.code}));
        EXPECT_TRUE(wrote(log, {286, 100}));
        EXPECT_TRUE(wrote(log, {828, 0}));
        EXPECT_EQ(wrote(log, {170, 5}), c.polled);  // the poll selects the FIFO alone
        for (std::size_t k = 0; k < buf.size(); ++k)
            ASSERT_EQ(buf[k], 100 + static_cast<int>(k * c.step)) << k;
        expect_idle_at_end();
    }
}

TEST_F(Reads, PolledReadDrainsARealTimeFifoInChunks) {
    osc::ScopedFakeClock clock;
    rig.reads.set_realtime_rate(1e6);  // 1 MSa/s, step 3: a word every 3 µs
    const DATA_ZOOM_INFO r = window(100, 200, 3, 1);
    const int L = (200 + 64) * 2;
    std::vector<std::uint16_t> buf(L / 2, 0xBEEF);
    EXPECT_EQ(rig.hw->read_wave_ddr(0, &r, buf.data(), L, 0), L);
    EXPECT_GT(rig.fpga.bulk_log().size(), 4u);
    for (std::size_t k = 0; k < buf.size(); ++k)
        ASSERT_EQ(buf[k], 100 + 3 * static_cast<int>(k)) << k;
}

TEST_F(Reads, StalledFifoEndsThePollAfterItsTimeoutWithWhatArrived) {
    struct Case {
        double sample;
        std::int64_t timeout_ms;
    } cases[] = {{3, 5}, {3.125e7, 21}};  // (v << 4) / 312.5e6 + 5 ms, v = 10 x sample
    for (const Case& c : cases) {
        osc::ScopedFakeClock clock;
        rig.reads.set_stalled(true);
        rig.fpga.clear_logs();
        const DATA_ZOOM_INFO r = window(100, 200, c.sample, 1);
        std::vector<std::uint8_t> buf(1024, 0xEE);
        const std::int64_t t0 = osc::mono_ms();
        EXPECT_EQ(rig.hw->read_data_from_ddr(5, &r, buf.data(), 1024, 0), 0);
        const std::int64_t waited = osc::mono_ms() - t0;
        EXPECT_GE(waited, c.timeout_ms);
        EXPECT_LE(waited, c.timeout_ms + 1);
        EXPECT_EQ(buf[0], 0xEE);
        expect_idle_at_end();
    }
}

TEST_F(Reads, PolledReadPastTheRecordEndGetsItsSlackWithoutWaiting) {
    osc::ScopedFakeClock clock;
    rig.reads.set_record(0, ramp(150));  // 50 points from the window start
    const DATA_ZOOM_INFO r = window(100, 200, 3, 1);
    std::vector<std::uint16_t> buf(264, 0xBEEF);
    const std::int64_t t0 = osc::mono_ms();
    // The read engine runs on past the record: the whole window and its slack arrive.
    EXPECT_EQ(rig.hw->read_wave_ddr(0, &r, buf.data(), 528, 0), 528);
    EXPECT_EQ(osc::mono_ms(), t0);
    for (int k = 0; k < 264; ++k)
        ASSERT_EQ(buf[static_cast<std::size_t>(k)], k < 17 ? 100 + 3 * k : 0) << k;
}

TEST_F(Reads, PolledReadThatStopsHalfWayReturnsTheBytesRead) {
    osc::ScopedFakeClock clock;
    rig.reads.set_stall_after(17);
    const DATA_ZOOM_INFO r = window(100, 200, 3, 1);
    std::vector<std::uint16_t> buf(264, 0xBEEF);
    const int got = rig.hw->read_wave_ddr(0, &r, buf.data(), 528, 0);
    rig.reads.set_stall_after(0);
    // 17 words came; whole 16-byte units were taken.
    EXPECT_EQ(got, 32);
    for (int k = 0; k < got / 2; ++k)
        EXPECT_EQ(buf[static_cast<std::size_t>(k)], 100 + 3 * k);
    EXPECT_EQ(buf[static_cast<std::size_t>(got / 2)], 0xBEEF);
}

TEST_F(Reads, InterpolatingReadProgramsRatioAndScaledStart) {
    sc.core.compare = 1;
    sc.core.rate = 1.25e9;  // 8 samples per FPGA clock: the offset counts in pairs
    rig.reads.set_interp_offset_unit(2);
    DATA_ZOOM_INFO r = window(200, 100, 1, 4);
    r.insert_remove = 2;
    std::vector<std::uint16_t> buf(328, 0);
    EXPECT_EQ(rig.hw->read_wave_ddr(0, &r, buf.data(), 328 * 2, 0), 328);
    const Writes log = rig.fpga.write_log();
    EXPECT_TRUE(wrote(log, {828, 1}));
    EXPECT_TRUE(wrote(log, {286, 100}));
    EXPECT_TRUE(wrote(log, {826, 2}));
    EXPECT_TRUE(wrote(log, {834, 2621}));                // 4 / 100 x 65536
    EXPECT_TRUE(wrote(log, {830, 1638400 & 0xFFFF}));   // 100 / 4 x 65536
    EXPECT_TRUE(wrote(log, {832, 1638400 >> 16}));
    // The interpolation starts 10 record points in (its lead-in), then drops 2 points.
    for (std::size_t k = 0; k < 100; ++k)
        ASSERT_EQ(buf[k], std::lround(200 + 10 + (k + 2) * 0.25)) << k;
}

TEST_F(Reads, BlockRoundsUpToEightSamplesWithoutOverrunningTheBuffer) {
    const DATA_ZOOM_INFO r = window(10, 1001, 1, 1);
    std::vector<std::uint16_t> big(2000, 0);
    EXPECT_EQ(rig.hw->read_channel_block(5, &r, big.data(), 5000, 0), 1008);
    EXPECT_EQ(bulk_bytes(rig.fpga.bulk_log()), 2016u);
    EXPECT_TRUE(wrote(rig.fpga.write_log(), {1020, 2016}));
    EXPECT_TRUE(wrote(rig.fpga.write_log(), {174, 16}));

    // A buffer of exactly the limit: the rounded tail must not spill past it.
    rig.fpga.clear_logs();
    std::vector<std::uint16_t> exact(1001 + 16, 0xBEEF);
    EXPECT_EQ(rig.hw->read_channel_block(5, &r, exact.data(), 1001, 0), 1001);
    EXPECT_EQ(bulk_bytes(rig.fpga.bulk_log()), 2016u);
    for (int k = 0; k < 1001; ++k)
        ASSERT_EQ(exact[static_cast<std::size_t>(k)], 10 + k) << k;
    for (std::size_t k = 1001; k < exact.size(); ++k)
        EXPECT_EQ(exact[k], 0xBEEF) << k;
    expect_idle_at_end();

    // The filtered record starts 59 points earlier.
    sc.core.enhanced = 1;
    rig.fpga.clear_logs();
    const DATA_ZOOM_INFO r2 = window(100, 8, 1, 1);
    EXPECT_EQ(rig.hw->read_channel_block(5, &r2, big.data(), 8, 0), 8);
    EXPECT_EQ(big[0], 41);
}

TEST_F(Reads, ChannelAtReadsEveryStepIntoAnExactBuffer) {
    std::vector<std::uint16_t> buf(5 + 8, 0xBEEF);
    EXPECT_EQ(rig.hw->read_channel_at(5, buf.data(), 40, 3, 5), 5);
    EXPECT_TRUE(wrote(rig.fpga.write_log(), {174, 0x30}));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(buf[static_cast<std::size_t>(k)], 40 + 3 * k);
    for (std::size_t k = 5; k < buf.size(); ++k)
        EXPECT_EQ(buf[k], 0xBEEF);
}

TEST_F(Reads, ScanBatchOfZeroWritesNoLengthButStillEndsTheBatch) {
    std::uint8_t buf[16];
    EXPECT_EQ(rig.hw->read_scan_batch(0, 1, buf, 0, 1), 0);
    EXPECT_EQ(rig.fpga.write_log(), (Writes{{1018, 1}, {1018, 0}, {170, 0x0101}, {142, 1}, {170, 0}}));
}

TEST_F(Reads, ImageBlockCountsBothLengthsEvenWithoutTheSecond) {
    std::vector<std::uint8_t> a(64), b(64);
    rig.hw->set_xy_en(0);
    EXPECT_EQ(rig.hw->read_dpx_image_block(1, a.data(), 64, b.data(), 32, 0), 96);
    EXPECT_EQ(bulk_bytes(rig.fpga.bulk_log()), 64u);
    EXPECT_EQ(rig.hw->read_dpx_image_block(1, nullptr, 64, b.data(), 32, 1), 0);
}

// The XY picture is read exactly while the engine's XY enable is on, whatever the caller's
// mode says: a timebase switch seen before the engine's is (or after it) must not take the
// picture from the next image or leave it in the stream.
TEST_F(Reads, ImageBlockTakesTheXyPictureExactlyWhileTheEngineSendsIt) {
    struct Row {
        const char* name;
        int engine_xy, caller_xy;
        std::size_t bytes;
    };
    for (const Row& r : {Row{"both_yt", 0, 0, 64}, Row{"both_xy", 1, 1, 96}, Row{"caller_still_yt", 1, 0, 96},
                         Row{"caller_already_xy", 0, 1, 64}}) {
        SCOPED_TRACE(r.name);
        std::vector<std::uint8_t> a(64), b(64);
        rig.hw->set_xy_en(static_cast<std::uint8_t>(r.engine_xy));
        rig.fpga.clear_logs();
        rig.hw->read_dpx_image_block(1, a.data(), 64, b.data(), 32, r.caller_xy);
        EXPECT_EQ(bulk_bytes(rig.fpga.bulk_log()), r.bytes);
    }
    rig.hw->set_xy_en(0);
}

TEST_F(Reads, FifoDataCopiesOnlyWhatARead) {
    // Decoder records: the FIFO count and the bytes.
    std::vector<std::uint8_t> rec(40);
    for (std::size_t i = 0; i < rec.size(); ++i)
        rec[i] = static_cast<std::uint8_t>(i + 1);
    rig.reads.push_decoder_bytes(rec.data(), rec.size());
    rig.hw->set_data_float_sel(0, 12);
    EXPECT_EQ(rig.hw->get_ddr_rfifo_remain() & 0x7FFF, 20);
    rig.hw->set_data_float_sel(12, 12);
    std::vector<std::uint8_t> out(40, 0);
    EXPECT_EQ(rig.hw->read_fifo_data(out.data(), 40), 0);
    EXPECT_EQ(out, rec);

    // A stream that stops delivering: -1 and the destination untouched.
    rig.fpga.set_stream(0x33, [](std::uint8_t*, std::size_t) { return std::size_t{0}; });
    rig.hw->set_data_float_sel(0x33, 0x33);
    std::vector<std::uint8_t> keep(32, 0x5A);
    EXPECT_EQ(rig.hw->read_fifo_data(keep.data(), 32), -1);
    EXPECT_EQ(keep, std::vector<std::uint8_t>(32, 0x5A));
    rig.fpga.set_stream(0x33, nullptr);
    rig.hw->set_data_float_sel(0, 0);
}

TEST_F(Reads, ChannelSourceReadsTheAcquiredRecordWindow) {
    DATA_ZOOM_INFO src = window(30, 16, 1, 1);
    sc.core.sources[0] = src;
    std::vector<std::uint16_t> buf(16, 0);
    EXPECT_EQ(rig.hw->read_channel_source(0, buf.data(), 16, 0), 16);
    EXPECT_EQ(rig.fpga.write_log().front(), (RegWrite{82, 1}));
    EXPECT_EQ(buf[0], 30);
    EXPECT_EQ(buf[15], 45);
    EXPECT_EQ(rig.hw->read_channel_source(1, buf.data(), 16, 0), 0);  // no record
}

} // namespace
