// The simulated board's bus generators and its FPGA decoder: every generated field comes
// back from the bit-level decode of the sampled lines with its value, flag and place, the
// registers decide how the lines are read, and a pass started through the registers leaves
// padded records with the done bit in stream 12.
#include "board/sim/fpga/SimBoardSignals.h"
#include "board/sim/fpga/SimBusSignals.h"
#include "board/sim/fpga/SimDecoder.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimReadPath.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace osc::sim;

namespace {

SimBusStream stream_of(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text);
    SimBusStream s;
    std::string error;
    EXPECT_TRUE(SimBusSignals::build(&j, &s, &error)) << error;
    return s;
}

// One pass of the stream's lines sampled point_ps apart.
std::vector<std::vector<std::uint8_t>> sample(const SimBusStream& s, double point_ps) {
    const auto n = static_cast<std::size_t>(static_cast<double>(s.period_ps) / point_ps);
    std::vector<std::vector<std::uint8_t>> lines(s.inputs.size(), std::vector<std::uint8_t>(n));
    for (std::size_t l = 0; l < lines.size(); ++l)
        for (std::size_t k = 0; k < n; ++k)
            lines[l][k] = s.level(l, std::llround(static_cast<double>(k) * point_ps));
    return lines;
}

struct ProtocolCase {
    const char* name;
    const char* bus;
    SimDecoderRegs regs;  // bit_samples is filled from the rate
};

SimDecoderRegs regs(std::uint16_t select, std::uint16_t uart = 0, std::uint16_t spi_sel = 0, std::uint16_t spi_pol = 0,
                    std::uint16_t lin = 0) {
    SimDecoderRegs r;
    r.select = select;
    r.uart = uart;
    r.spi_sel = spi_sel;
    r.spi_pol = spi_pol;
    r.lin = lin;
    return r;
}

class Protocols : public ::testing::TestWithParam<ProtocolCase> {};

} // namespace

TEST_P(Protocols, EveryGeneratedFieldIsDecodedWithinOneBit) {
    const ProtocolCase& c = GetParam();
    const SimBusStream s = stream_of(c.bus);
    const double point_ps = 1e12 / s.rate / 20;  // 20 points per bit
    SimDecoderRegs r = c.regs;
    r.period_raw = static_cast<std::uint32_t>(20 * 1024);
    r.bit_samples = 20;
    const auto got = SimDecoder::decode(r, sample(s, point_ps));
    ASSERT_EQ(got.size(), s.fields.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        const SimBusField& want = s.fields[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(got[k].code, want.code);
        EXPECT_EQ(got[k].value, want.value);
        EXPECT_EQ(got[k].flag, want.flag);
        EXPECT_NEAR(got[k].start, want.start_ps / point_ps, 20.0);
        EXPECT_NEAR(got[k].end, want.end_ps / point_ps, 20.0);
        EXPECT_LE(got[k].start, got[k].end);
    }
}

const ProtocolCase kCases[] = {
    ProtocolCase{"uart_8n1", R"({"protocol":"uart","inputs":["D0"],"rate":9600,"text":"Hi!"})", regs(0, 8 << 2)},
        ProtocolCase{"uart_errors",
                     R"({"protocol":"uart","inputs":["D0"],"rate":9600,"frames":[[65,10,255,0]],"parity":"even",
                         "inverted":true,"errors":[{"index":1,"kind":"parity"},{"index":2,"kind":"framing"}]})",
                     regs(0, 8 << 2 | 2 << 6 | 1 << 13)},
        ProtocolCase{"uart_7bit_msb", R"({"protocol":"uart","inputs":["D0"],"rate":9600,"data_bits":7,
                         "msb_first":true,"stop_bits":2,"frames":[[65,66]]})",
                     regs(0, 1 | 1 << 1 | 7 << 2)},
        ProtocolCase{"i2c", R"({"protocol":"i2c","inputs":["D1","D2"],"rate":100000,"frames":[
                         {"address":80,"data":[1,171]},{"address":33,"read":true,"data":[7],"nack":[0]}]})",
                     regs(1)},
        ProtocolCase{"i2c_10bit", R"({"protocol":"i2c","inputs":["D1","D2"],"rate":100000,"frames":[
                         {"address":803,"ten_bit":true,"data":[9]}]})",
                     regs(1, 0, 0, 1 << 3)},
        ProtocolCase{"spi_cs", R"({"protocol":"spi","inputs":["D3","D4","D5"],"rate":1000000,"bits":12,
                         "frames":[[2748,1],[4095]]})",
                     regs(2, 0, 12 << 5 | 1 << 13, 1 << 1)},
        ProtocolCase{"spi_lsb_first", R"({"protocol":"spi","inputs":["D3","D4","D5"],"rate":1000000,"bits":8,
                         "msb_first":false,"frames":[[1,128]]})",
                     regs(2, 0, 8 << 5, 1 << 1)},
        ProtocolCase{"can", R"({"protocol":"can","inputs":["D0"],"rate":500000,"frames":[
                         {"id":291,"data":[0,255,31]},{"id":123456789,"extended":true,"data":[170]},
                         {"id":5,"remote":true,"dlc":2},{"id":7,"data":[0,0,0,0,0],"nack":true}]})",
                     regs(3)},
        ProtocolCase{"lin", R"({"protocol":"lin","inputs":["D0"],"rate":19200,"frames":[
                         {"id":16,"data":[1,2,3]},{"id":60,"data":[255],"bad_checksum":true},
                         {"id":1,"data":[4],"bad_sync":true}]})",
                     regs(5, 0, 0, 0, 1 << 7)},
};

INSTANTIATE_TEST_SUITE_P(
    Sim, Protocols, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<ProtocolCase>& i) { return std::string(i.param.name); });

TEST(SimDecoder, AWrongBitPeriodGivesAWrongDecode) {
    const SimBusStream s = stream_of(R"({"protocol":"uart","inputs":["D0"],"rate":9600,"text":"Hello"})");
    const double point_ps = 1e12 / s.rate / 20;
    SimDecoderRegs r = regs(0, 8 << 2);
    r.bit_samples = 10;  // twice the baud rate
    const auto got = SimDecoder::decode(r, sample(s, point_ps));
    std::string text;
    for (const auto& f : got)
        text += static_cast<char>(f.value);
    EXPECT_NE(text, "Hello");
    // A bit shorter than a point (a period register left at 0) decodes nothing, and ends.
    for (double bit : {0.5, 0.0}) {
        r.bit_samples = bit;
        EXPECT_TRUE(SimDecoder::decode(r, sample(s, point_ps)).empty()) << bit;
    }
}

TEST(SimBusSignals, BoardFileSectionsAndDefaults) {
    SimBoardSignals board;
    ASSERT_NE(board.buses()->driving(4), nullptr) << "a UART stream on D0 by default";
    EXPECT_EQ(board.buses()->driving(4)->protocol, "uart");
    EXPECT_TRUE(board.buses()->probe_plugged());

    ASSERT_TRUE(board.parse(R"({"digital":{"probe":false},"buses":[
        {"protocol":"can","inputs":["CH2"],"rate":250000,"low":1,"high":2.5,"frames":[{"id":1}]}]})"));
    EXPECT_FALSE(board.buses()->probe_plugged());
    EXPECT_EQ(board.buses()->driving(4), nullptr);
    EXPECT_DOUBLE_EQ(board.clean_volts(1, 0, 0), 2.5) << "CAN idles recessive (high)";
    const SimBusStream& can = *board.buses()->driving(1);
    EXPECT_DOUBLE_EQ(board.clean_volts(1, can.frame_starts[0] + 1, 0), 1.0) << "SOF is dominant";
    const auto starts = board.buses()->frame_starts(1, 0, 3 * can.period_ps);
    EXPECT_EQ(starts.size(), 3u);

    EXPECT_FALSE(board.parse(R"({"buses":[{"protocol":"uart","inputs":["D16"]},{"protocol":"x","inputs":["D1"]},
        {"protocol":"i2c","inputs":["D1"]},{"protocol":"uart","inputs":["D1"],"rate":0}]})"));
    EXPECT_EQ(board.errors().size(), 4u);
}

TEST(SimDecoder, APassThroughTheRegistersLeavesPaddedRecordsAndTheDoneBit) {
    SimFpga fpga;
    SimReadPath reads(fpga);
    SimDecoder decoder(fpga, reads);
    const SimBusStream s = stream_of(R"({"protocol":"uart","inputs":["D0"],"rate":9600,"text":"AB"})");
    const double point_ps = 1e12 / s.rate / 16;
    const auto lines = sample(s, point_ps);
    std::vector<std::uint16_t> words(lines[0].size() + 100);
    for (std::size_t k = 0; k < lines[0].size(); ++k)
        words[k + 100] = lines[0][k];  // D0
    reads.set_digital_record(words, 50);  // the trigger point at index 50

    fpga.write(2602, 0);
    fpga.write(2608, 16 * 1024);
    fpga.write(2610, 0);
    fpga.write(2962, 8 << 2 | 4 << 8);  // 8 data bits, source D0
    fpga.write(286, 50);                // the window starts 50 points after the trigger point
    fpga.write(288, 0);
    fpga.write(304, 0);
    fpga.write(2590, 1);
    fpga.write(2586, 1);
    fpga.write(2588, 0);
    fpga.write(2582, static_cast<std::uint16_t>(lines[0].size()));
    EXPECT_EQ(decoder.passes(), 0u);
    fpga.write(2584, static_cast<std::uint16_t>(lines[0].size() >> 16));
    EXPECT_EQ(decoder.passes(), 1u);
    ASSERT_EQ(reads.decoder_bytes_waiting(), 48u) << "two records padded to three 16-byte units";
    fpga.write(170, 12);
    const std::uint16_t status = fpga.read(4914);
    EXPECT_EQ(status & 0x8000, 0x8000);
    EXPECT_EQ(status & 0x7FFF, 24) << "counted in 16-bit words";

    fpga.write(170, 12 << 8 | 12);
    std::vector<std::uint8_t> got(48);
    ASSERT_EQ(fpga.bulk_request(48, 48), 0);
    ASSERT_GE(fpga.bulk_fetch(got.data(), got.size()), 48);
    EXPECT_EQ(got[0], 0xAA);
    EXPECT_EQ(got[3], 2);
    std::uint32_t start = 0, data = 0;
    std::memcpy(&start, &got[4], 4);
    std::memcpy(&data, &got[12], 4);
    EXPECT_EQ(data, 0x41u);
    EXPECT_NEAR(start, s.fields[0].start_ps / point_ps, 16.0) << "counted from the window's first point";
    EXPECT_EQ(got[20 + 12], 0x42);
    EXPECT_EQ(std::count(got.begin() + 40, got.end(), 0), 8);
}

// A record deeper than the model keeps is stored thinned (every thin-th point); the program
// still programs the decoder in record points: its bit period (here 16 x thin record points, past
// 16 bits at the deepest), read offset and depth. The pass decodes the characters and reports
// their places in record points from the window's first point, whatever the thinning.
TEST(SimDecoder, AThinnedRecordIsDecodedInRecordPoints) {
    const SimBusStream s = stream_of(R"({"protocol":"uart","inputs":["D0"],"rate":9600,"text":"AB"})");
    const double stored_ps = 1e12 / s.rate / 16;
    const auto lines = sample(s, stored_ps);
    for (const std::uint32_t thin : {1u, 6u, 5000u}) {
        SCOPED_TRACE(thin);
        SimFpga fpga;
        SimReadPath reads(fpga);
        SimDecoder decoder(fpga, reads);
        std::vector<std::uint16_t> words(lines[0].size() + 100);
        for (std::size_t k = 0; k < lines[0].size(); ++k)
            words[k + 100] = lines[0][k];  // D0
        reads.set_digital_record(words, 50);  // the trigger point stored at index 50
        reads.set_record_thin(thin);
        const std::uint32_t period = 16 * thin * 1024;
        const std::uint64_t offset = 50ull * thin;  // the window starts at stored point 100
        const std::uint32_t depth = static_cast<std::uint32_t>(lines[0].size()) * thin;
        fpga.write(2602, 0);
        fpga.write(2608, static_cast<std::uint16_t>(period));
        fpga.write(2610, static_cast<std::uint16_t>(period >> 16));
        fpga.write(2962, 8 << 2 | 4 << 8);  // 8 data bits, source D0
        fpga.write(286, static_cast<std::uint16_t>(offset));
        fpga.write(288, static_cast<std::uint16_t>(offset >> 16));
        fpga.write(304, static_cast<std::uint16_t>(offset >> 32));
        fpga.write(2590, 1);
        fpga.write(2586, 1);
        fpga.write(2588, 0);
        fpga.write(2582, static_cast<std::uint16_t>(depth));
        fpga.write(2584, static_cast<std::uint16_t>(depth >> 16));
        ASSERT_EQ(decoder.passes(), 1u);
        ASSERT_EQ(reads.decoder_bytes_waiting(), 48u) << "two records padded to three 16-byte units";
        fpga.write(170, 12 << 8 | 12);
        std::vector<std::uint8_t> got(48);
        ASSERT_EQ(fpga.bulk_request(48, 48), 0);
        ASSERT_GE(fpga.bulk_fetch(got.data(), got.size()), 48);
        const double record_ps = stored_ps / thin;
        for (int k = 0; k < 2; ++k) {
            std::uint32_t start = 0, data = 0, end = 0;
            std::memcpy(&start, &got[20 * k + 4], 4);
            std::memcpy(&data, &got[20 * k + 12], 4);
            std::memcpy(&end, &got[20 * k + 16], 4);
            EXPECT_EQ(data, 0x41u + static_cast<std::uint32_t>(k));
            const SimBusField& f = s.fields[static_cast<std::size_t>(k)];
            EXPECT_NEAR(start, f.start_ps / record_ps, 16.0 * thin) << "counted in record points";
            EXPECT_NEAR(end, f.end_ps / record_ps, 16.0 * thin);
        }
    }
}

// A channel's record made as it is read (a capture of millions of points): the decoder reads
// the window it decodes and leaves the record unmade, as the record stays the channel's for
// as long as the capture does.
TEST(SimDecoder, AnAnalogRecordMadeAsReadIsReadOnlyInTheDecodedWindow) {
    SimFpga fpga;
    SimReadPath reads(fpga);
    SimDecoder decoder(fpga, reads);
    const SimBusStream s = stream_of(R"({"protocol":"uart","inputs":["D0"],"rate":9600,"text":"AB"})");
    const double point_ps = 1e12 / s.rate / 16;
    const auto lines = sample(s, point_ps);
    const std::int64_t size = static_cast<std::int64_t>(lines[0].size()) + 100;
    const auto made = std::make_shared<const SimRecordData>(
        size, [&](std::int64_t first, std::int64_t stride, std::size_t n, std::uint16_t* out) {
            for (std::size_t k = 0; k < n; ++k) {
                const std::int64_t i = first + static_cast<std::int64_t>(k) * stride - 100;
                out[k] = i >= 0 && lines[0][static_cast<std::size_t>(i)] ? 4000 : 100;
            }
        });
    reads.set_record(0, made, 50);

    fpga.write(2602, 0);
    fpga.write(2608, 16 * 1024);
    fpga.write(2610, 0);
    fpga.write(2962, 8 << 2);  // 8 data bits, source CH1
    fpga.write(2562, 2048);    // CH1's threshold
    fpga.write(286, 50);
    fpga.write(288, 0);
    fpga.write(304, 0);
    fpga.write(2590, 1);
    fpga.write(2586, 1);
    fpga.write(2588, 0);
    fpga.write(2582, static_cast<std::uint16_t>(lines[0].size()));
    fpga.write(2584, static_cast<std::uint16_t>(lines[0].size() >> 16));
    ASSERT_EQ(decoder.passes(), 1u);
    EXPECT_FALSE(made->is_whole());

    ASSERT_EQ(reads.decoder_bytes_waiting(), 48u);
    fpga.write(170, 12 << 8 | 12);
    std::vector<std::uint8_t> got(48);
    ASSERT_EQ(fpga.bulk_request(48, 48), 0);
    ASSERT_GE(fpga.bulk_fetch(got.data(), got.size()), 48);
    std::uint32_t data = 0;
    std::memcpy(&data, &got[12], 4);
    EXPECT_EQ(data, 0x41u);
    EXPECT_EQ(got[20 + 12], 0x42);
}

// A capture's analog line is sliced by its record, which makes only the points about the
// line's edges: a pass reads as it reads from the capture's stored copy, reads the same when
// the same capture is decoded again, and follows a changed comparator or a new capture.
TEST(SimDecoder, AnAnalogLineIsSlicedFromItsCaptureAsFromItsStoredCopy) {
    const double point_ps = 1e12 / 9600 / 4096;
    struct Capture {
        std::vector<std::uint16_t> points;
        std::shared_ptr<const SimRecordData> made;
        std::int64_t made_points = 0;
    };
    // UART frames at 4096 points a bit, high near 3000 and low near 600, each of eight lanes a
    // few codes off; the record's extremes from its points, as a capture works them out from
    // the wave's shape.
    auto capture = [&](const char* text) {
        const SimBusStream s = stream_of(std::string(R"({"protocol":"uart","inputs":["D0"],"rate":9600,"text":")") +
                                         text + R"("})");
        const auto line = sample(s, point_ps)[0];
        auto c = std::make_shared<Capture>();
        for (int pass = 0; pass < 3; ++pass)
            for (std::size_t k = 0; k < line.size(); ++k)
                c->points.push_back(static_cast<std::uint16_t>((line[k] ? 3000 : 600) + (k % 8) * 3));
        Capture* raw = c.get();
        c->made = std::make_shared<const SimRecordData>(
            static_cast<std::int64_t>(c->points.size()),
            [raw](std::int64_t first, std::int64_t stride, std::size_t n, std::uint16_t* out) {
                raw->made_points += static_cast<std::int64_t>(n);
                for (std::size_t k = 0; k < n; ++k)
                    out[k] = raw->points[static_cast<std::size_t>(first + static_cast<std::int64_t>(k) * stride)];
            },
            [raw](std::int64_t a, std::int64_t b, int* lo, int* hi) {
                const auto [mn, mx] = std::minmax_element(raw->points.begin() + a, raw->points.begin() + b + 1);
                *lo = *mn;
                *hi = *mx;
                return true;
            });
        return c;
    };
    struct Board {
        SimFpga fpga;
        SimReadPath reads{fpga};
        SimDecoder decoder{fpga, reads};
        std::vector<std::uint8_t> pass(std::uint16_t comparator, std::uint32_t depth) {
            fpga.write(2602, 0);
            fpga.write(2608, 0);  // 4096 x 1024 samples a bit
            fpga.write(2610, 64);
            fpga.write(2962, 8 << 2);  // 8 data bits, source CH1
            fpga.write(2562, comparator);
            for (std::uint16_t r : {286, 288, 304})
                fpga.write(r, 0);
            fpga.write(2590, 1);
            fpga.write(2586, 1);
            fpga.write(2588, 0);
            fpga.write(2582, static_cast<std::uint16_t>(depth));
            fpga.write(2584, static_cast<std::uint16_t>(depth >> 16));
            std::vector<std::uint8_t> got(reads.decoder_bytes_waiting());
            fpga.write(170, 12 << 8 | 12);
            if (!got.empty()) {
                EXPECT_EQ(fpga.bulk_request(got.size(), got.size()), 0);
                EXPECT_GE(fpga.bulk_fetch(got.data(), got.size()), static_cast<int>(got.size()));
            }
            return got;
        }
    };
    auto data_of = [](const std::vector<std::uint8_t>& bytes) {
        std::string text;
        for (std::size_t k = 0; k + 20 <= bytes.size() && bytes[k] == 0xAA; k += 20)
            text += static_cast<char>(bytes[k + 12]);
        return text;
    };

    const auto ab = capture("AB");
    const auto depth = static_cast<std::uint32_t>(ab->points.size());
    Board stored, made;
    stored.reads.set_record(0, SimRecordData::stored(ab->points), 0);
    made.reads.set_record(0, ab->made, 0);
    const std::vector<std::uint8_t> want = stored.pass(1800, depth);
    ASSERT_EQ(data_of(want), "ABABAB");
    const std::vector<std::uint8_t> first = made.pass(1800, depth);
    EXPECT_TRUE(first == want) << "the made record decodes as its stored copy";
    EXPECT_LT(ab->made_points, depth / 10) << "only the points about the edges are made";
    EXPECT_TRUE(made.pass(1800, depth) == first) << "the same capture decoded again";
    EXPECT_FALSE(ab->made->is_whole());

    // Comparators between the lanes' own high levels, and above all of them.
    EXPECT_TRUE(made.pass(3012, depth) == stored.pass(3012, depth));
    EXPECT_EQ(data_of(made.pass(3100, depth)), "");
    EXPECT_TRUE(made.pass(1800, depth) == first);

    const auto cd = capture("CD");
    made.reads.set_record(0, cd->made, 0);
    EXPECT_EQ(data_of(made.pass(1800, depth)), "CDCDCD") << "a new capture gives its own line";
}

namespace {

// The SPI generator's timing for the timing analysis: clock duty, chip-select set-up and
// hold, linear edges and a runt on an analog line.
TEST(SimBusTiming, SpiDutySetupHoldEdgesAndRunt) {
    const SimBusStream s = stream_of(R"({"protocol":"spi","inputs":["CH1","CH3","CH2"],"rate":1000000,"bits":8,
        "cs_active_low":false,"frames":[[85]],"duty":0.3,"cs_setup_ns":2000,"cs_hold_ns":700,"rise_ns":20,"fall_ns":40,
        "glitch":{"line":"clock","at_ns":4000,"width_ns":100,"height":0.5}})");
    const auto& clk = s.edges[0];
    const auto& cs = s.edges[2];
    ASSERT_EQ(clk.size(), 16u);
    ASSERT_EQ(cs.size(), 2u);
    EXPECT_EQ(clk[0] - cs[0], 2000000);         // set-up to the first rising edge
    EXPECT_EQ(clk[1] - clk[0], 300000);         // high for 30 % of the bit
    EXPECT_EQ(clk[2] - clk[0], 1000000);        // one bit
    EXPECT_EQ(cs[1] - clk.back(), 700000);      // hold after the last falling edge
    // Halfway through a rising edge the line is halfway up; a falling edge takes twice as long.
    EXPECT_NEAR(s.volts(0, clk[0] + 10000), 1.65, 1e-9);
    EXPECT_NEAR(s.volts(0, clk[1] + 10000), 3.3 - 3.3 / 4, 1e-9);
    // The runt peaks at half the swing over the low clock (before the frame).
    EXPECT_NEAR(s.volts(0, 4000000), 1.65, 1e-9);
    EXPECT_NEAR(s.volts(0, 4000000 + 25000), 1.65 / 2, 1e-9);
    EXPECT_EQ(s.volts(0, 4000000 + 60000), 0.0);
}

} // namespace
