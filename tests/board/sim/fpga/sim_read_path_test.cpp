#include "board/sim/fpga/SimReadPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

// A record made as it is read serves every window as its stored copy does: dense and sparse
// steps, the interpolating read, chunks that split a word, the record's ends.
TEST(SimReadPath, AMadeRecordReadsAsItsStoredCopy) {
    constexpr std::int64_t kSize = 300000;
    auto point = [](std::int64_t k) { return static_cast<std::uint16_t>((k * 2654435761u >> 7) & 0xFFF); };
    std::vector<std::uint16_t> points(kSize);
    for (std::int64_t k = 0; k < kSize; ++k)
        points[static_cast<std::size_t>(k)] = point(k);
    auto made = std::make_shared<const osc::sim::SimRecordData>(
        kSize, [&](std::int64_t first, std::int64_t stride, std::size_t n, std::uint16_t* out) {
            for (std::size_t i = 0; i < n; ++i)
                out[i] = point(first + static_cast<std::int64_t>(i) * stride);
        });
    const struct {
        const char* name;
        std::int64_t offset;
        std::uint16_t step_code;
        bool interpolating;
        std::uint32_t bytes, chunk;
    } cases[] = {
        {"every point", -100, 16, false, 4000, 4000},
        {"every point, odd chunks", -7, 16, false, 4002, 333},
        {"2.5 points a word, odd chunks", 1000, 0x25, false, 6002, 333},
        {"a word every 1000 points", 5, 1000 << 4, false, 1200, 1200},
        {"a word every 123.4 points", -20, 123 << 4 | 4, false, 3000, 700},
        {"past the end", kSize - 550, 16, false, 400, 128},
        {"interpolating", 200, 0, true, 4000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> got[2];
        for (int which = 0; which < 2; ++which) {
            SimFpga f;
            SimReadPath rp(f);
            if (which == 0)
                rp.set_record(0, points, 500);
            else
                rp.set_record(0, made, 500);
            rp.set_interp_offset_unit(2.0);
            f.write(170, 0x0505);
            f.write(828, c.interpolating ? 1 : 0);
            f.write(826, 3);
            f.write(830, static_cast<std::uint16_t>(37 * 65536 / 10 & 0xFFFF));  // 0.37 points a word
            f.write(832, static_cast<std::uint16_t>((37 * 65536 / 10) >> 16));
            open_window(f, static_cast<std::uint64_t>(c.offset), c.step_code);
            for (std::uint32_t done = 0; done < c.bytes; done += c.chunk) {
                const auto part = pull(f, std::min(c.chunk, c.bytes - done));
                got[which].insert(got[which].end(), part.begin(), part.end());
            }
        }
        EXPECT_TRUE(got[0] == got[1]);
        int points_read = 0;
        for (std::size_t k = 0; k + 1 < got[0].size(); k += 2)
            points_read += word(got[0], k / 2) != SimReadPath::kFiller;
        EXPECT_GE(points_read, 40) << "the window lies on the record";
    }
}

// A window of every step-th point (a whole number of points a word) reads those points, and
// filler words where it lies before or past the record.
TEST(SimReadPath, AWholeStepWindowReadsEveryStepthPoint) {
    constexpr std::int64_t kSize = 100000, kOrigin = 500;
    auto point = [](std::int64_t k) { return static_cast<std::uint16_t>((k * 2654435761u >> 7) & 0xFFF); };
    std::vector<std::uint16_t> points(kSize);
    for (std::int64_t k = 0; k < kSize; ++k)
        points[static_cast<std::size_t>(k)] = point(k);
    const struct {
        const char* name;
        std::int64_t offset, step;
        std::uint32_t words, chunk;
    } cases[] = {
        {"two points a word", 100, 2, 3000, 1001},
        {"from before the record", -kOrigin - 2005, 200, 600, 250},
        {"into past the end", kSize - kOrigin - 30000, 1000, 40, 7},
        {"wholly past the end", kSize, 3, 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimFpga f;
        SimReadPath rp(f);
        rp.set_record(0, points, kOrigin);
        f.write(170, 0x0505);
        open_window(f, static_cast<std::uint64_t>(c.offset), static_cast<std::uint16_t>(c.step << 4));
        std::vector<std::uint8_t> got;
        for (std::uint32_t done = 0; done < c.words; done += c.chunk) {
            const auto part = pull(f, 2 * std::min(c.chunk, c.words - done));
            got.insert(got.end(), part.begin(), part.end());
        }
        for (std::uint32_t k = 0; k < c.words; ++k) {
            const std::int64_t at = kOrigin + c.offset + std::int64_t{k} * c.step;
            ASSERT_EQ(word(got, k), at >= 0 && at < kSize ? point(at) : SimReadPath::kFiller) << k;
        }
    }
}

// A stopped record read over and over (a remote client's repeated reads) is made whole once
// its reads have made more points than it holds; every read still gives its points.
TEST(SimReadPath, ARecordReadAgainAndAgainIsMadeOnceAndReadsTheSame) {
    constexpr std::int64_t kSize = 5000;
    auto point = [](std::int64_t k) { return static_cast<std::uint16_t>((k * 2654435761u >> 7) & 0xFFF); };
    int made_points = 0;
    auto made = std::make_shared<const osc::sim::SimRecordData>(
        kSize, [&](std::int64_t first, std::int64_t stride, std::size_t n, std::uint16_t* out) {
            made_points += static_cast<int>(n);
            for (std::size_t i = 0; i < n; ++i)
                out[i] = point(first + static_cast<std::int64_t>(i) * stride);
        });
    SimFpga f;
    SimReadPath rp(f);
    rp.set_record(0, made, 0);
    f.write(170, 0x0505);
    int made_before_whole = -1;
    for (int pass = 0; pass < 6; ++pass) {
        SCOPED_TRACE(pass);
        if (made->is_whole() && made_before_whole < 0)
            made_before_whole = made_points;
        f.write(776, 0);
        open_window(f, 1000, pass % 2 ? 16 : 0x15);  // every point, or 1.5 points a word
        const auto got = pull(f, 4000);
        for (std::size_t k = 0; k < 2000; ++k) {
            const auto at = static_cast<std::int64_t>(1000 + (pass % 2 ? k : k * 3 / 2));
            ASSERT_EQ(word(got, k), point(at)) << k;
        }
    }
    ASSERT_TRUE(made->is_whole());
    EXPECT_GT(made_before_whole, 0);
    EXPECT_EQ(made_points, made_before_whole) << "a whole record is not made again";
    EXPECT_LE(made_points, 3000 + 2000 + kSize);
}

// A record too long to keep whole (a stopped deep record read in pages by a remote client):
// the first pass makes the points of its pages once, and from then on the pages are copied
// from what it kept; every page reads its points.
TEST(SimReadPath, PagesOfALongRecordReadAgainAreServedFromTheKeptBlocks) {
    constexpr std::int64_t kSize = osc::sim::SimRecordData::kKeepWholePoints + 1000000;
    constexpr std::uint32_t kPage = 25000, kPages = 40;
    auto point = [](std::int64_t k) { return static_cast<std::uint16_t>((k * 2654435761u >> 7) & 0xFFF); };
    std::int64_t made_points = 0;
    auto made = std::make_shared<const osc::sim::SimRecordData>(
        kSize, [&](std::int64_t first, std::int64_t stride, std::size_t n, std::uint16_t* out) {
            made_points += static_cast<std::int64_t>(n);
            for (std::size_t i = 0; i < n; ++i)
                out[i] = point(first + static_cast<std::int64_t>(i) * stride);
        });
    SimFpga f;
    SimReadPath rp(f);
    rp.set_record(0, made, 0);
    f.write(170, 0x0505);
    std::int64_t made_by_pass[2] = {};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const std::int64_t before = made_points;
        for (std::uint32_t page = 0; page < kPages; ++page) {
            f.write(776, 0);
            open_window(f, std::uint64_t{page} * kPage, 16);
            const auto got = pull(f, 2 * kPage);
            for (std::size_t k = 0; k < kPage; k += 997)
                ASSERT_EQ(word(got, k), point(std::int64_t{page} * kPage + static_cast<std::int64_t>(k)))
                    << page;
        }
        made_by_pass[pass] = made_points - before;
    }
    constexpr std::int64_t kRead = std::int64_t{kPage} * kPages;
    EXPECT_EQ(made_by_pass[0], kRead) << "only the pages' points, once";
    EXPECT_EQ(made_by_pass[1], 0) << "served from the kept blocks";
    // Windows that reach past what a block holds, or lie apart from it, read their points too.
    for (const std::uint64_t offset :
         {std::uint64_t{kRead} - 100, std::uint64_t{kRead} + 20000, std::uint64_t{kRead} + 5000}) {
        SCOPED_TRACE(offset);
        f.write(776, 0);
        open_window(f, offset, 16);
        const auto got = pull(f, 2 * kPage);
        for (std::size_t k = 0; k < kPage; k += 7)
            ASSERT_EQ(word(got, k), point(static_cast<std::int64_t>(offset + k)));
    }
    EXPECT_FALSE(made->is_whole());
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
