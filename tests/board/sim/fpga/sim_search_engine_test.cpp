// The simulated FPGA's waveform search over a capture's record made as it is read: a pass
// finds what it finds in the capture's stored copy, makes only the points about the edges of
// the source it searches, and leaves the other channels' records alone.
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimReadPath.h"
#include "board/sim/fpga/SimRecordData.h"
#include "board/sim/fpga/SimSearchEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace osc::sim;

namespace {

constexpr std::int64_t kPeriod = 100000;
constexpr std::int64_t kPoints = 10 * kPeriod;
constexpr std::uint16_t kUpper = 2400, kLower = 1200;

// Pulses from 600 up to 3000 with 1000-point ramps, every third one a runt that stops at 1500,
// each of eight lanes a few codes off.
std::vector<std::uint16_t> pulses() {
    std::vector<std::uint16_t> v(static_cast<std::size_t>(kPoints));
    for (std::int64_t k = 0; k < kPoints; ++k) {
        const std::int64_t t = k % kPeriod;
        const double peak = (k / kPeriod) % 3 == 2 ? 1500 : 3000;
        const double ramp = (peak - 600) / 1000;
        const double y = t < 1000 ? 600 + ramp * t : t < 50000 ? peak : t < 51000 ? peak - ramp * (t - 50000) : 600;
        v[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(y + (k % 8) * 3);
    }
    return v;
}

// A record made from `points` as it is read, counting the points it makes; its extremes are
// told from the points, as a capture works them out from the wave's shape.
struct Made {
    const std::vector<std::uint16_t>* points;
    std::int64_t made = 0;
    std::shared_ptr<const SimRecordData> record;

    explicit Made(const std::vector<std::uint16_t>& p) : points(&p) {
        record = std::make_shared<const SimRecordData>(
            static_cast<std::int64_t>(p.size()),
            [this](std::int64_t first, std::int64_t stride, std::size_t n, std::uint16_t* out) {
                made += static_cast<std::int64_t>(n);
                for (std::size_t k = 0; k < n; ++k)
                    out[k] = (*points)[static_cast<std::size_t>(first + static_cast<std::int64_t>(k) * stride)];
            },
            [this](std::int64_t a, std::int64_t b, int* lo, int* hi) {
                const auto [mn, mx] = std::minmax_element(points->begin() + a, points->begin() + b + 1);
                *lo = *mn;
                *hi = *mx;
                return true;
            });
    }
};

struct Condition {
    const char* name;
    std::uint16_t type;
    std::uint16_t config;
    std::uint32_t time_min;
};

struct Board {
    SimFpga fpga;
    SimReadPath reads{fpga};
    SimSearchEngine engine{fpga, reads};

    // One pass on CH1 over the whole record, one record per point; the bytes of stream 12.
    std::vector<std::uint8_t> pass(const Condition& c) {
        fpga.write(2602, SimSearchEngine::kSelectCode);
        fpga.write(2962, 0);  // source CH1
        fpga.write(3020, c.type);
        fpga.write(3022, c.config);
        fpga.write(3028, static_cast<std::uint16_t>(c.time_min));
        fpga.write(3030, static_cast<std::uint16_t>(c.time_min >> 16));
        fpga.write(2562, kUpper);
        fpga.write(2570, kLower);
        for (std::uint16_t r : {286, 288, 304})
            fpga.write(r, 0);
        fpga.write(2590, 1);
        fpga.write(2582, static_cast<std::uint16_t>(kPoints));
        fpga.write(2584, static_cast<std::uint16_t>(kPoints >> 16));
        fpga.write(2586, 1);
        fpga.write(2588, 0);
        std::vector<std::uint8_t> got(reads.decoder_bytes_waiting());
        fpga.write(170, 12 << 8 | 12);
        if (!got.empty()) {
            EXPECT_EQ(fpga.bulk_request(static_cast<std::uint32_t>(got.size()), static_cast<std::uint32_t>(got.size())), 0);
            EXPECT_GE(fpga.bulk_fetch(got.data(), got.size()), static_cast<int>(got.size()));
        }
        return got;
    }
};

} // namespace

TEST(SimSearchEngine, AMadeRecordIsSearchedAsItsStoredCopyAndOnlyAboutItsEdges) {
    const std::vector<std::uint16_t> points = pulses();
    const Condition conditions[] = {
        {"rising edge", 0, 0, 0},
        {"either edge", 0, 2, 0},
        {"high pulse over 40000 points", 1, 0 << 4, 40000},
        {"rising slope", 2, 0, 0},
        {"positive runt", 3, 0, 0},
        {"leaving the window upwards", 4, 0, 0},
    };
    for (const Condition& c : conditions) {
        SCOPED_TRACE(c.name);
        Board stored, made;
        stored.reads.set_record(0, SimRecordData::stored(points), 0);
        Made ch1(points), ch2(points);
        made.reads.set_record(0, ch1.record, 0);
        made.reads.set_record(1, ch2.record, 0);
        const std::vector<std::uint8_t> want = stored.pass(c);
        ASSERT_GE(want.size(), 20u) << "the stored copy holds events";
        EXPECT_TRUE(made.pass(c) == want) << "the made record searches as its stored copy";
        EXPECT_LT(ch1.made, kPoints / 4) << "only the points about the edges are made";
        EXPECT_FALSE(ch1.record->is_whole());
        EXPECT_EQ(ch2.made, 0) << "a channel the condition does not look at is not read";
    }
}

// A record deeper than the model keeps is stored thinned (every thin-th point), while the
// program counts the read offset, the length and the time limits in record points: the events
// come back where the program looks for them, and a width limit measures record points.
TEST(SimSearchEngine, AThinnedRecordIsSearchedInRecordPoints) {
    constexpr std::int64_t kStored = 2000, kOrigin = 10, kFirst = 20;
    std::vector<std::uint16_t> d0(kStored, 0);
    std::vector<std::int64_t> rises;
    for (std::int64_t at = 100; at + 50 < kStored; at += 400) {
        std::fill(d0.begin() + at, d0.begin() + at + 50, 1);  // a high pulse of 50 stored points
        rises.push_back(at);
    }
    struct Row {
        const char* name;
        std::uint16_t type;
        std::uint32_t min_stored;  // the width limit in stored points (the program's over thin)
        bool found;
    };
    const Row rows[] = {
        {"rising edge", 0, 0, true},
        {"high pulse over 40 stored points", 1, 40, true},
        {"high pulse over 60 stored points", 1, 60, false},
    };
    for (const std::uint32_t thin : {1u, 6u}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", thin " + std::to_string(thin));
            Board b;
            b.reads.set_digital_record(d0, kOrigin);
            b.reads.set_record_thin(thin);
            const std::uint64_t offset = static_cast<std::uint64_t>(kFirst - kOrigin) * thin;
            const std::uint32_t length = static_cast<std::uint32_t>(kStored - kFirst) * thin;
            const std::uint32_t min = row.min_stored * thin;
            b.fpga.write(2602, SimSearchEngine::kSelectCode);
            b.fpga.write(2962, 4 << 8);  // source D0
            b.fpga.write(3020, row.type);
            b.fpga.write(3022, 0);        // rising edge / a high pulse wider than the limit
            b.fpga.write(3028, static_cast<std::uint16_t>(min));
            b.fpga.write(3030, static_cast<std::uint16_t>(min >> 16));
            b.fpga.write(286, static_cast<std::uint16_t>(offset));
            b.fpga.write(288, static_cast<std::uint16_t>(offset >> 16));
            b.fpga.write(304, 0);
            b.fpga.write(2590, 1);
            b.fpga.write(2582, static_cast<std::uint16_t>(length));
            b.fpga.write(2584, static_cast<std::uint16_t>(length >> 16));
            b.fpga.write(2586, 1);
            b.fpga.write(2588, 0);
            std::vector<std::uint8_t> got(b.reads.decoder_bytes_waiting());
            b.fpga.write(170, 12 << 8 | 12);
            if (!got.empty()) {
                ASSERT_EQ(b.fpga.bulk_request(static_cast<std::uint32_t>(got.size()), static_cast<std::uint32_t>(got.size())), 0);
                ASSERT_GE(b.fpga.bulk_fetch(got.data(), got.size()), static_cast<int>(got.size()));
            }
            std::vector<std::int64_t> starts;
            for (std::size_t k = 0; k + 20 <= got.size() && got[k] == 0xAA; k += 20)
                starts.push_back(got[k + 4] | got[k + 5] << 8 | got[k + 6] << 16 | static_cast<std::int64_t>(got[k + 7]) << 24);
            if (!row.found) {
                EXPECT_TRUE(starts.empty());
                continue;
            }
            ASSERT_EQ(starts.size(), rises.size());
            for (std::size_t k = 0; k < rises.size(); ++k)
                EXPECT_NEAR(starts[k], (rises[k] - kFirst) * static_cast<std::int64_t>(thin), thin) << "in record points";
        }
    }
}
