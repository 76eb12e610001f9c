// The simulated display engine: columns from the drawing window, rows from the vertical
// mapping, the layer bits of several channels, the split view, persistence and the stream.
#include "board/sim/fpga/SimDisplayEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using osc::sim::SimDisplayEngine;
using osc::sim::SimFpga;

constexpr double kPi = 3.14159265358979323846;

std::vector<std::uint16_t> sine(int n, double periods, double amplitude, double centre) {
    std::vector<std::uint16_t> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] =
            static_cast<std::uint16_t>(std::lround(centre + amplitude * std::sin(2 * kPi * periods * i / n)));
    return v;
}

// One point per column over the whole screen, channels drawn at their codes.
void plain_window(SimFpga& f, int open_bits) {
    f.write(64, static_cast<std::uint16_t>(open_bits));
    for (std::uint16_t r : {152, 154, 296})
        f.write(r, 0);
    f.write(162, 16);
    f.write(230, 16);
    f.write(110, 0);
    f.write(112, 998);
    f.write(106, 0);
    for (std::uint16_t r : {218, 220, 1028, 1030})
        f.write(r, 2048);
}

// The main window's record offset from the trigger (48 bits over three registers).
void window_offset(SimFpga& f, std::int64_t offset) {
    const auto off = static_cast<std::uint64_t>(offset);
    f.write(152, static_cast<std::uint16_t>(off));
    f.write(154, static_cast<std::uint16_t>(off >> 16));
    f.write(296, static_cast<std::uint16_t>(off >> 32));
}

int row_of(double y) {
    return 100 + static_cast<int>(std::floor((2048.0 - y) / 20.0));
}

TEST(SimDisplayEngine, OneChannelDrawsACleanTraceWithEightBitIntensity) {
    SimFpga f;
    SimDisplayEngine e(f);
    plain_window(f, 0b0001);
    const auto rec = sine(1200, 1.2, 1500, 2048); // trigger at 100: columns see points 100..1099
    e.set_record(0, rec, 100);
    e.render();
    EXPECT_EQ(e.layers(), 1);
    const auto img = e.image();
    for (int col = 0; col < 1000; ++col) {
        const int want = row_of(rec[static_cast<std::size_t>(100 + col)]);
        int hits = 0;
        for (int row = 0; row < 200; ++row) {
            const std::uint8_t b = img[static_cast<std::size_t>(row) * 1000 + col];
            if (!b)
                continue;
            ++hits;
            EXPECT_LE(std::abs(row - want), 1) << "column " << col;
        }
        EXPECT_GE(hits, 1) << "column " << col;
    }
}

// A record made where it is read draws as its stored copy, columns of several points each
// (their last points read ahead together) included, where the window starts before the record
// or runs past its end; drawn as vectors, a column joins the last point of the one before.
TEST(SimDisplayEngine, AMadeRecordDrawsAsItsStoredCopy) {
    constexpr std::int64_t kSize = 30000;
    auto point = [](std::int64_t k) {
        return static_cast<std::uint16_t>(2048 + std::lround(1500 * std::sin(k / 900.0)) + ((k * 2654435761u) & 0xFFFFFFFF) / 600000000);
    };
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
        int gap;
        std::int64_t offset;
    } cases[] = {{"seven points a column", 7, 0}, {"from before the record", 25, -3000}, {"past its end", 30, 12000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> img[2];
        for (int which = 0; which < 2; ++which) {
            SimFpga f;
            SimDisplayEngine e(f);
            plain_window(f, 0b0001);
            window_offset(f, c.offset);
            f.write(162, static_cast<std::uint16_t>(c.gap << 4));
            f.write(206, 1);  // vectors
            if (which == 0)
                e.set_record(0, points, 100);
            else
                e.set_record(0, made, 100);
            e.render();
            img[which] = e.image();
        }
        EXPECT_TRUE(img[0] == img[1]);
        EXPECT_GT(std::count_if(img[0].begin(), img[0].end(), [](std::uint8_t b) { return b != 0; }), 100);
        if (c.offset != 0)
            continue;
        // Column j holds points 100 + gap x j onwards: its extremes, and the row of the column
        // before's last point.
        int prev = -1;
        for (int j = 0; j < 1000; ++j) {
            const auto a = static_cast<std::size_t>(100 + c.gap * j), b = a + static_cast<std::size_t>(c.gap) - 1;
            const auto [lo, hi] = std::minmax_element(points.begin() + a, points.begin() + b + 1);
            int r1 = row_of(*hi), r2 = row_of(*lo);
            if (prev >= 0) {
                r1 = std::min(r1, prev);
                r2 = std::max(r2, prev);
            }
            prev = row_of(points[b]);
            for (int row = 0; row < 200; ++row)
                ASSERT_EQ(img[0][static_cast<std::size_t>(row) * 1000 + j] != 0, row >= r1 && row <= r2)
                    << "column " << j << " row " << row;
        }
    }
}

TEST(SimDisplayEngine, GainOffsetInvertAndTheSplitView) {
    SimFpga f;
    SimDisplayEngine e(f);
    plain_window(f, 0b0011);
    e.set_record(0, std::vector<std::uint16_t>(1000, 2448), 0); // 400 codes above the zero line
    e.set_record(1, std::vector<std::uint16_t>(1000, 2448), 0);
    f.write(216, 0b0011);
    f.write(222, 128); // channel 1 at half gain: 2248, row 90
    f.write(224, 256);
    f.write(208, 0b0010);                                    // channel 2 inverted: 1648 ...
    f.write(260, static_cast<std::uint16_t>(-200 & 0xFFFF)); // ... moved down 200: 1448, row 130
    f.write(262, 0xFFFF);
    e.render();
    auto img = e.image();
    EXPECT_EQ(e.layers(), 2);
    EXPECT_NE(img[90 * 1000 + 500], 0);
    EXPECT_EQ(img[90 * 1000 + 500] & 0x80, 0);     // lower channel: bit 7 clear
    EXPECT_EQ(img[130 * 1000 + 500] & 0x80, 0x80); // higher channel: bit 7 set
    EXPECT_EQ(img[100 * 1000 + 500], 0);

    // Split view: the zoom window (its own gains) draws into rows 100..199 at half height.
    f.write(272, 1);
    for (std::uint16_t r : {156, 158, 298, 264})
        f.write(r, 0);
    f.write(236, 16);
    f.write(268, 16);
    f.write(266, 998);
    f.write(1056, 256);
    f.write(1058, 256);
    f.write(208, 0);
    e.render();
    img = e.image();
    const int main_row = 50 + static_cast<int>(std::floor((2048.0 - 2248) / 40));  // 45
    const int zoom_row = 150 + static_cast<int>(std::floor((2048.0 - 2448) / 40)); // 140
    EXPECT_NE(img[static_cast<std::size_t>(main_row) * 1000 + 3], 0);
    EXPECT_NE(img[static_cast<std::size_t>(zoom_row) * 1000 + 3], 0);
    // Channel 2 (offset -200 in the main window only) lands on the same two rows.
    for (int row = 0; row < 200; ++row) {
        if (row != main_row && row != zoom_row) {
            EXPECT_EQ(img[static_cast<std::size_t>(row) * 1000 + 3], 0) << row;
        }
    }
}

TEST(SimDisplayEngine, FourChannelsCarryTheirNumberInTheTopBitsAndPersistenceAccumulates) {
    SimFpga f;
    SimDisplayEngine e(f);
    plain_window(f, 0b1101);
    for (int ch = 0; ch < 4; ++ch)
        e.set_record(ch, std::vector<std::uint16_t>(1000, static_cast<std::uint16_t>(2048 + 400 * ch)), 0);
    e.render();
    const auto img = e.image();
    EXPECT_EQ(e.layers(), 3);
    EXPECT_EQ(img[100 * 1000 + 10] >> 6, 0);
    EXPECT_EQ(img[80 * 1000 + 10], 0); // channel 2 is closed
    EXPECT_EQ(img[60 * 1000 + 10] >> 6, 2);
    EXPECT_EQ(img[40 * 1000 + 10] >> 6, 3);
    const int first = img[40 * 1000 + 10] & 63;
    f.write(118, 1);
    e.render();
    EXPECT_GT(e.image()[40 * 1000 + 10] & 63, first);
    f.write(118, 0);
    e.render();
    EXPECT_EQ(e.image()[40 * 1000 + 10] & 63, first);
}

// Beside the digital channels the converter runs in quad mode (channel_mode 2): two analog
// channels then carry their number in the top bits as four do, the form the program's colour
// table takes then (a two-channel byte would paint CH1's bright hits in CH2's colour and CH2's
// in CH3's or CH4's).
TEST(SimDisplayEngine, QuadModeGivesTheFourChannelFormToTwoChannels) {
    SimFpga f;
    SimDisplayEngine e(f);
    plain_window(f, 0b0011);
    for (int ch = 0; ch < 2; ++ch)
        e.set_record(ch, std::vector<std::uint16_t>(1000, static_cast<std::uint16_t>(2048 + 400 * ch)), 0);
    f.write(50, 2);
    e.render();
    const auto img = e.image();
    EXPECT_EQ(e.layers(), 4);
    EXPECT_NE(img[100 * 1000 + 10], 0);
    EXPECT_EQ(img[100 * 1000 + 10] >> 6, 0);
    EXPECT_EQ(img[80 * 1000 + 10] >> 6, 1);
    f.write(50, 1);
    e.render();
    EXPECT_EQ(e.layers(), 2);
    EXPECT_EQ(e.image()[80 * 1000 + 10] & 0x80, 0x80) << "two channels in dual mode keep the two-channel form";
}

// What the program reads as the waveform image: one stream read of the whole image.
std::vector<std::uint8_t> read_image(SimFpga& f) {
    f.write(170, 0x1010);
    std::vector<std::uint8_t> img(SimDisplayEngine::kImageBytes);
    const auto n = static_cast<std::uint32_t>(SimDisplayEngine::kImageBytes);
    if (f.bulk_request(n, n) != 0 || f.bulk_fetch(img.data(), img.size()) != static_cast<int>(img.size()))
        img.clear();
    return img;
}

TEST(SimDisplayEngine, RedrawPulseDrawsTheStoredRecordWithTheNewWindowAndInterrupts) {
    SimFpga f;
    SimDisplayEngine e(f);
    plain_window(f, 0b0001);
    // A step at point 600: at one point per column it shows at column 600.
    std::vector<std::uint16_t> rec(2000, 1648);
    std::fill(rec.begin() + 600, rec.end(), 2448);
    e.set_record(0, rec, 0);
    const auto before = read_image(f);
    ASSERT_FALSE(before.empty());
    EXPECT_NE(before[row_of(2448) * 1000 + 700], 0);
    EXPECT_EQ(before[row_of(2448) * 1000 + 400], 0);

    // Stopped, the window changes to two points per column: nothing new is acquired, so the
    // picture stays until the redraw pulse, which draws the same record at the new gap.
    f.write(162, 32);
    EXPECT_EQ(read_image(f), before);
    const auto irqs = f.irqs_pending();
    f.write(778, 1);
    EXPECT_EQ(f.irqs_pending(), irqs);  // drawing until the enable falls
    f.write(778, 0);
    const auto after = read_image(f);
    EXPECT_NE(after[row_of(2448) * 1000 + 400], 0);  // the step now lies at column 300
    EXPECT_EQ(after[row_of(2448) * 1000 + 250], 0);
    EXPECT_NE(after[row_of(1648) * 1000 + 250], 0);
    EXPECT_EQ(f.irqs_pending(), irqs + 1);  // no interrupt line attached here: it stays queued
}

// A redraw of the stored records takes the byte form of what it draws now, the form the
// program's colour table takes: stopping beside the digital channels writes dual mode for two
// channels while the table stays in the four-channel form; a recorded channel closed while
// stopped leaves the converter in quad mode over the two channels still drawn, which the table
// reads in the two-channel form.
TEST(SimDisplayEngine, ARedrawTakesTheFormOfTheChannelsDrawnNow) {
    struct Case {
        const char* name;
        int recorded;   // open bits when the records were taken (in quad mode)
        bool digital;   // a digital group on
        int open_now;   // open bits at the redraw
        std::uint16_t mode_now;
        bool quad_form; // the redraw's bytes carry the channel in bits 7..6
    };
    const Case cases[] = {
        {"two beside the digital channels, stopped in dual mode", 0b0011, true, 0b0011, 1, true},
        {"three recorded, the third closed while stopped", 0b0111, false, 0b0011, 2, false},
        {"three recorded, all still open", 0b0111, false, 0b0111, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimFpga f;
        SimDisplayEngine e(f);
        plain_window(f, c.recorded);
        f.write(114, c.digital ? 1 : 0);
        f.write(50, 2);
        for (int ch = 0; ch < 3; ++ch)
            if ((c.recorded >> ch) & 1)
                e.set_record(ch, std::vector<std::uint16_t>(1000, static_cast<std::uint16_t>(2048 + 400 * ch)), 0);
        (void)read_image(f);
        f.write(64, static_cast<std::uint16_t>(c.open_now));
        f.write(50, c.mode_now);
        f.write(778, 1);
        f.write(778, 0);
        const auto img = read_image(f);
        ASSERT_FALSE(img.empty());
        int high = 0;
        for (int ch = 0; ch < 4; ++ch)
            if ((c.open_now >> ch) & 1)
                high = ch;
        for (int ch = 0; ch < 3; ++ch) {
            const std::uint8_t b = img[static_cast<std::size_t>(100 - 20 * ch) * 1000 + 10];
            if (!((c.open_now >> ch) & 1)) {
                EXPECT_EQ(b, 0) << "a closed channel is not drawn again: CH" << ch + 1;
                continue;
            }
            ASSERT_NE(b, 0) << "CH" << ch + 1;
            if (c.quad_form)
                EXPECT_EQ(b >> 6, ch) << "CH" << ch + 1;
            else
                EXPECT_EQ((b & 0x80) != 0, ch == high) << "CH" << ch + 1;
        }
    }
}

TEST(SimDisplayEngine, StreamDeliversTheImageThenTheXyPicture) {
    SimFpga f;
    SimDisplayEngine e(f);
    plain_window(f, 0b0011);
    f.write(274, 1);
    f.write(276, 0b0011);
    e.set_record(0, std::vector<std::uint16_t>(1000, 2048), 0); // X centre: column 100
    e.set_record(1, std::vector<std::uint16_t>(1000, 3048), 0); // Y: row (3048 - 48) / 20 = 150
    f.write(170, 0x1010);
    std::vector<std::uint8_t> all(SimDisplayEngine::kImageBytes + SimDisplayEngine::kXyBytes);
    ASSERT_EQ(f.bulk_request(static_cast<std::uint32_t>(SimDisplayEngine::kImageBytes),
                             static_cast<std::uint32_t>(SimDisplayEngine::kImageBytes)),
              0);
    ASSERT_EQ(f.bulk_fetch(all.data(), SimDisplayEngine::kImageBytes),
              static_cast<int>(SimDisplayEngine::kImageBytes));
    ASSERT_EQ(
        f.bulk_request(static_cast<std::uint32_t>(SimDisplayEngine::kXyBytes), SimDisplayEngine::kXyBytes),
        0);
    ASSERT_EQ(f.bulk_fetch(all.data() + SimDisplayEngine::kImageBytes, SimDisplayEngine::kXyBytes),
              static_cast<int>(SimDisplayEngine::kXyBytes));
    EXPECT_EQ(std::vector<std::uint8_t>(all.begin(), all.begin() + SimDisplayEngine::kImageBytes), e.image());
    const auto xy = e.xy_image();
    EXPECT_NE(xy[150 * 200 + 100], 0);
    EXPECT_EQ(std::vector<std::uint8_t>(all.begin() + SimDisplayEngine::kImageBytes, all.end()), xy);
}

// A record deeper than the board stores is kept as every other point, its trigger counted in
// stored points; the window's registers still count record points. Far from the trigger (a
// stopped deep record looked at near its start) the thinned record draws where the whole one
// does, for plain columns and for interpolated ones.
TEST(SimDisplayEngine, AThinnedRecordDrawsOnTheRecordsOwnAxis) {
    constexpr int kPoints = 60000, kTrigger = 30000;
    const auto whole = sine(kPoints, 20, 1500, 2048);
    std::vector<std::uint16_t> thinned;
    for (int k = 0; k < kPoints; k += 2)
        thinned.push_back(whole[static_cast<std::size_t>(k)]);
    const struct {
        const char* name;
        bool interpolating;
        std::int64_t offset;
    } cases[] = {{"six points a column, near the record's start", false, -29000},
                 {"interpolated, past the trigger", true, 4000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> img[2];
        for (int which = 0; which < 2; ++which) {
            SimFpga f;
            SimDisplayEngine e(f);
            plain_window(f, 0b0001);
            window_offset(f, c.offset);
            if (c.interpolating) {
                // Half a point a column: 0.5 x 100 as 16.16.
                f.write(106, 1);
                const std::uint32_t step = 50u << 16;
                f.write(108, static_cast<std::uint16_t>(step));
                f.write(788, static_cast<std::uint16_t>(step >> 16));
            } else {
                f.write(162, 6 << 4);
            }
            if (which == 0)
                e.set_record(0, osc::sim::SimRecordData::stored(whole), kTrigger);
            else
                e.set_record(0, osc::sim::SimRecordData::stored(thinned), kTrigger / 2, 2);
            e.render();
            img[which] = e.image();
        }
        for (int col = 0; col < 1000; ++col) {
            int rows[2][2] = {{-1, -1}, {-1, -1}};
            for (int which = 0; which < 2; ++which)
                for (int row = 0; row < 200; ++row)
                    if (img[which][static_cast<std::size_t>(row) * 1000 + col]) {
                        if (rows[which][0] < 0)
                            rows[which][0] = row;
                        rows[which][1] = row;
                    }
            ASSERT_GE(rows[1][0], 0) << "column " << col << " is empty";
            EXPECT_LE(std::abs(rows[1][0] - rows[0][0]), 1) << "column " << col;
            EXPECT_LE(std::abs(rows[1][1] - rows[0][1]), 1) << "column " << col;
        }
    }
}

// The window's offset register counts record points from the trigger for plain columns; an
// interpolating window counts it in the read path's unit (the sample rate over 625 MSa/s: 2 for
// one channel at the full rate, 1 for two) and draws from the filter's output, a lead-in of 10
// points into it; roll data (scan flag 1) counts back from its newest point, the record's end.
// A one-point spike shows at the column its place in the record gives.
TEST(SimDisplayEngine, AWindowStartsWhereItsOffsetCountsInItsUnit) {
    constexpr int kTrigger = 5000, kPoints = 10000, kColumn = 360;
    const struct {
        const char* name;
        bool interpolating;
        bool roll;
        double unit;
        std::int64_t spike; // the record point drawn at kColumn
    } cases[] = {
        {"plain columns, a point each", false, false, 2.0, kTrigger - 1000 + kColumn},
        {"interpolated, one channel at the full rate", true, false, 2.0, kTrigger - 2000 + 10 + kColumn / 4},
        {"interpolated, two channels", true, false, 1.0, kTrigger - 1000 + 10 + kColumn / 4},
        {"roll data, back from its newest point", false, true, 2.0, kPoints - 1000 + kColumn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimFpga f;
        SimDisplayEngine e(f);
        plain_window(f, 0b0001);
        window_offset(f, -1000);
        if (c.interpolating) {
            // A quarter of a point a column: 0.25 x 100 as 16.16.
            f.write(106, 1);
            const std::uint32_t step = 25u << 16;
            f.write(108, static_cast<std::uint16_t>(step));
            f.write(788, static_cast<std::uint16_t>(step >> 16));
        }
        e.set_interp_offset_unit(c.unit);
        f.write(104, c.roll ? 1 : 0);
        std::vector<std::uint16_t> codes(kPoints, 2048);
        codes[static_cast<std::size_t>(c.spike)] = 3048;
        e.set_record(0, codes, kTrigger);
        e.render();
        const auto img = e.image();
        int peak = -1, top = 200;
        for (int col = 0; col < 1000; ++col)
            for (int row = 0; row < top; ++row)
                if (img[static_cast<std::size_t>(row) * 1000 + col]) {
                    top = row;
                    peak = col;
                    break;
                }
        EXPECT_EQ(peak, kColumn);
    }
}

} // namespace
