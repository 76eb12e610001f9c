// The bus triggers on the simulated board: what the synchronisations write is read back by
// the simulated trigger block, which fires on the generated frames that match.
#include "board/sim/fpga/SimAcquisitionTrigger.h"
#include "board/sim/fpga/SimBusSignals.h"
#include "board/sim/fpga/SimBusTrigger.h"
#include "tests/core/trigger/trigger_sync_fixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using osc::sim::SimBusSignals;

std::array<unsigned char, 4> sim_le_bytes(std::uint32_t v) {
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v >> 16),
            static_cast<unsigned char>(v >> 24)};
}

// The frames' indices (in one pass of the stream) at which the events lie.
std::vector<int> frame_indices(const std::vector<std::int64_t>& events, const osc::sim::SimBusStream& s) {
    std::vector<int> out;
    for (std::int64_t t : events)
        for (std::size_t k = 0; k < s.frame_starts.size(); ++k)
            if (s.frame_starts[k] == t)
                out.push_back(static_cast<int>(k));
    return out;
}

class BusTriggerSim : public TriggerSyncTest {
  protected:
    void SetUp() override {
        TriggerSyncTest::SetUp();
        // Four CAN frames on D0: 0x123 and 0x456 standard, then the same two extended.
        const auto board = nlohmann::json::parse(R"({"buses": [{"protocol": "can", "inputs": ["D0"],
            "rate": 500000, "frames": [{"id": 291, "data": [17]}, {"id": 1110, "data": [34]},
                                       {"id": 291, "extended": true}, {"id": 1110, "extended": true}]}]})");
        std::vector<std::string> errors;
        buses.parse(&board, errors);
        ASSERT_TRUE(errors.empty());
        stream = buses.driving(4);
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(stream->frame_starts.size(), 4u);
        set_rows(*tc, {4});
        tc->set_can_bit_rate(500000, false);
    }
    // The CAN trigger programmed as the acquisition thread would, then read back.
    osc::sim::SimBusTriggerSettings program(int type) {
        set_type(*tc, type);
        sys.set_trigger_type_to_hw();
        sys.set_trigger_source_to_hw();
        sys.set_trigger_parameter();
        return osc::sim::decode_bus_trigger(hw_rig().fpga);
    }
    void want_id(bool extended, std::uint32_t id, std::uint32_t mask) {
        tc->set_can_id_type(extended ? 1 : 0, false);
        tc->set_can_fd_id_type(extended ? 1 : 0, false);
        tc->set_can_xl_frame_format(extended ? 1 : 0, false);
        tc->set_can_id(sim_le_bytes(id).data(), 4, false);
        tc->set_can_id_mask(sim_le_bytes(mask).data(), 4, false);
        tc->set_can_fd_id(sim_le_bytes(id).data(), 4, false);
        tc->set_can_fd_id_mask(sim_le_bytes(mask).data(), 4, false);
        tc->set_can_xl_id(sim_le_bytes(id).data(), 4, false);
        tc->set_can_xl_id_mask(sim_le_bytes(mask).data(), 4, false);
    }

    SimBusSignals buses;
    const osc::sim::SimBusStream* stream = nullptr;
};

TEST_F(BusTriggerSim, RegistersReadBackAsTheProtocolDescription) {
    tc->set_can_condition(7, false);
    want_id(true, 0x1ABFDEF5, 0x3);
    tc->set_can_byte_len(1, false);
    const unsigned char data[2] = {0x11, 0x22}, mask[2] = {0x0F, 0};
    tc->set_can_data(data, 2, false);
    tc->set_can_data_mask(mask, 2, false);
    const auto s = program(TRIG_TYPE_CAN);
    EXPECT_TRUE(s.known);
    EXPECT_EQ(s.type_code, 15);
    EXPECT_EQ(s.source, 4);
    EXPECT_EQ(s.bit_time, 320000u);
    EXPECT_EQ(s.condition, osc::sim::can_mode::kIdData);
    EXPECT_TRUE(s.extended);
    EXPECT_EQ(s.id, 0x1ABFDEF5u);
    EXPECT_EQ(s.id_mask, 0x3u);
    EXPECT_EQ(s.data_bytes, 2);
    EXPECT_EQ(s.data[0], 0x11);
    EXPECT_EQ(s.data[1], 0x22);
    EXPECT_EQ(s.data_mask[0], 0x0F);
}

TEST_F(BusTriggerSim, IdentifierConditionFiresOnlyOnMatchingFrames) {
    struct Row {
        const char* name;
        int type;
        bool extended;
        std::uint32_t id, mask;
        std::vector<int> frames;
    };
    const std::uint32_t differing = 0x123 ^ 0x456;
    for (const Row& r : {
             Row{"CAN standard 0x123", TRIG_TYPE_CAN, false, 0x123, 0, {0}},
             Row{"CAN standard 0x456", TRIG_TYPE_CAN, false, 0x456, 0, {1}},
             Row{"CAN extended 0x123", TRIG_TYPE_CAN, true, 0x123, 0, {2}},
             Row{"CAN standard, differing bits masked", TRIG_TYPE_CAN, false, 0x123, differing, {0, 1}},
             Row{"CAN extended, differing bits masked", TRIG_TYPE_CAN, true, 0x123, differing, {2, 3}},
             Row{"CAN standard 0x7FF", TRIG_TYPE_CAN, false, 0x7FF, 0, {}},
             Row{"CAN FD standard 0x123", TRIG_TYPE_CAN_FD, false, 0x123, 0, {0}},
             Row{"CAN XL extended 0x456", TRIG_TYPE_CAN_XL, true, 0x456, 0, {3}},
         }) {
        tc->set_can_condition(5, false);
        tc->set_can_fd_condition(5, false);
        tc->set_can_xl_trigger_methods(2, false);
        want_id(r.extended, r.id, r.mask);
        const auto s = program(r.type);
        EXPECT_EQ(frame_indices(osc::sim::bus_trigger_events(s, *stream), *stream), r.frames) << r.name;
    }
}

TEST_F(BusTriggerSim, DataAndFrameConditions) {
    // Data 0x22 in the first byte: only the second frame carries it.
    tc->set_can_condition(6, false);
    const unsigned char data[1] = {0x22};
    tc->set_can_data(data, 1, false);
    auto s = program(TRIG_TYPE_CAN);
    EXPECT_EQ(frame_indices(osc::sim::bus_trigger_events(s, *stream), *stream), (std::vector<int>{1}));
    // Start of frame: every frame.
    tc->set_can_condition(0, false);
    s = program(TRIG_TYPE_CAN);
    EXPECT_EQ(frame_indices(osc::sim::bus_trigger_events(s, *stream), *stream), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(BusTriggerSim, AcquisitionTriggerFiresAtTheFirstMatchingFrame) {
    tc->set_can_condition(5, false);
    want_id(false, 0x456, 0);
    program(TRIG_TYPE_CAN);
    osc::sim::SimAcquisitionTrigger trig(hw_rig().fpga);
    trig.set_buses(&buses);
    trig.configure({2048, 2048, 2048, 2048});
    ASSERT_TRUE(trig.searches());
    // One sample a microsecond over a whole pass of the stream, no analog channel fed.
    const double period_ps = 1e6;
    const auto n = static_cast<std::size_t>(stream->period_ps / period_ps) + 1;
    osc::sim::SimTriggerHit hit;
    ASSERT_TRUE(trig.feed({nullptr, nullptr, nullptr, nullptr}, n, period_ps, &hit, 0));
    const double at = static_cast<double>(hit.index) * period_ps;
    EXPECT_GE(at, static_cast<double>(stream->frame_starts[1]));
    EXPECT_LT(at, static_cast<double>(stream->frame_starts[1]) + period_ps);
}

} // namespace

namespace {

// Two I2S frames of 16-bit words on D8 (bit clock), D9 (word select) and D10 (data):
// 0x1234 left, 0x5678 right, then 0x5678 left, 0x1234 right.
class AudioTriggerSim : public TriggerSyncTest {
  protected:
    void SetUp() override {
        TriggerSyncTest::SetUp();
        const auto board = nlohmann::json::parse(R"({"buses": [{"protocol": "i2s", "inputs": ["D8", "D9", "D10"],
            "rate": 1024000, "bits": 16, "frames": [[4660, 22136], [22136, 4660]]}]})");
        std::vector<std::string> errors;
        buses.parse(&board, errors);
        ASSERT_TRUE(errors.empty());
        stream = buses.driving(12);
        ASSERT_NE(stream, nullptr);
        set_type(*tc, TRIG_TYPE_I2S);
        set_rows(*tc, {12, 14, 13});
        tc->set_i2s_bit_len(16, false);
        tc->set_i2s_type(1, false);
        for (const auto& f : stream->fields)
            if (f.code == osc::sim::bus_field::kI2sLeft || f.code == osc::sim::bus_field::kI2sRight)
                words.push_back(f);
        ASSERT_EQ(words.size(), 4u);
    }
    // The words (by position in the stream) at which the programmed trigger fires.
    std::vector<int> fired() {
        sys.set_trigger_type_to_hw();
        sys.set_trigger_source_to_hw();
        sys.set_trigger_parameter();
        const auto s = osc::sim::decode_bus_trigger(hw_rig().fpga);
        std::vector<int> out;
        for (std::int64_t t : osc::sim::bus_trigger_events(s, *stream))
            for (std::size_t k = 0; k < words.size(); ++k)
                if (words[k].start_ps == t)
                    out.push_back(static_cast<int>(k));
        return out;
    }
    void want(std::uint16_t value, std::uint16_t mask) {
        const unsigned char v[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
        const unsigned char m[4] = {static_cast<unsigned char>(mask), static_cast<unsigned char>(mask >> 8)};
        tc->set_i2s_data(v, 4, false);
        tc->set_i2s_data_mask(m, 4, false);
    }

    SimBusSignals buses;
    const osc::sim::SimBusStream* stream = nullptr;
    std::vector<osc::sim::SimBusField> words;
};

TEST_F(AudioTriggerSim, DataConditionFiresOnlyOnMatchingWords) {
    struct Row {
        const char* name;
        std::uint16_t value, mask;
        int channel_kind;
        std::vector<int> words;
    };
    for (const Row& r : {Row{"0x1234", 0x1234, 0, 0, {0, 3}}, Row{"0x5678", 0x5678, 0, 0, {1, 2}},
                         Row{"0x1234 on the left", 0x1234, 0, 1, {0}},
                         Row{"differing bits don't care", 0x1234, 0x1234 ^ 0x5678, 0, {0, 1, 2, 3}},
                         Row{"no such word", 0x1235, 0, 0, {}}}) {
        want(r.value, r.mask);
        tc->set_i2s_data_kind(static_cast<std::uint8_t>(r.channel_kind), false);
        EXPECT_EQ(fired(), r.words) << r.name;
    }
    // The word-select condition fires at every word.
    tc->set_i2s_type(0, false);
    tc->set_i2s_data_kind(0, false);
    EXPECT_EQ(fired(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(AudioTriggerSim, RegistersReadBackAsTheAudioDescription) {
    want(0x1234, 0x000F);
    fired();
    const auto s = osc::sim::decode_bus_trigger(hw_rig().fpga);
    EXPECT_EQ(s.type_code, 21);
    EXPECT_EQ(s.source, 12) << "the bit clock";
    EXPECT_EQ(s.condition, osc::sim::audio_mode::kData);
    EXPECT_EQ(s.word_bits, 16);
    EXPECT_EQ(s.word, 0x1234FFFFu);
    EXPECT_EQ(s.word_mask, 0x000FFFFFu);
}

} // namespace

namespace {

// UART characters on D0, I2C frames on D1 (SCL) and D2 (SDA), SPI frames on D3 (clock), D4
// (MOSI) and D5 (chip select), LIN frames on D6, 1-Wire frames on D11, FlexRay frames on D12
// I3C frames on D13 (SCL) and D14 (SDA), MIL-STD-1553B words on CH2, Manchester frames on D15,
// SENT fast-channel frames on CH3, SENT serial messages on CH1 and ARINC 429 words on CH4: the
// contents the serial triggers compare.
class SerialTriggerSim : public TriggerSyncTest {
  protected:
    void SetUp() override {
        TriggerSyncTest::SetUp();
        const auto board = nlohmann::json::parse(R"({"buses": [
            {"protocol": "uart", "inputs": ["D0"], "rate": 115200, "frames": [[65, 66], [67]]},
            {"protocol": "i2c", "inputs": ["D1", "D2"], "rate": 100000, "frames": [
                {"address": 80, "read": false, "data": [1, 2]},
                {"address": 80, "read": true, "data": [165]},
                {"address": 35, "read": false, "data": [165, 3]}]},
            {"protocol": "spi", "inputs": ["D3", "D4", "D5"], "rate": 1000000, "bits": 8,
             "frames": [[18, 52], [86, 120], [18, 53]]},
            {"protocol": "lin", "inputs": ["D6"], "rate": 19200, "frames": [
                {"id": 16, "data": [1, 2]}, {"id": 17, "data": [165]}, {"id": 16, "data": [165]}]},
            {"protocol": "onewire", "inputs": ["D11"], "frames": [
                {"rom_command": 51, "rom_id": [40, 1, 2, 3, 4, 5, 6, 7]},
                {"rom_command": 204, "command": 190, "data": [1, 2]},
                {"rom_command": 204, "command": 68, "data": [165]}]},
            {"protocol": "flexray", "inputs": ["D12"], "rate": 10000000, "frames": [
                {"id": 5, "cycle": 3, "data": [1, 2]}, {"id": 6, "cycle": 4, "data": [165, 90]},
                {"id": 5, "cycle": 4, "data": [7, 165]}]},
            {"protocol": "i3c", "inputs": ["D13", "D14"], "rate": 1000000, "frames": [
                {"address": 8, "data": [1, 2]}, {"address": 8, "read": true, "data": [165]},
                {"ccc": 6, "data": [165]}, {"address": 35, "data": [165, 3]}]},
            {"protocol": "mil1553", "inputs": ["CH2"], "words": [
                {"type": "command", "rt": 5, "tr": 1, "sub": 2, "count": 3}, {"type": "data", "value": 4660},
                {"type": "status", "rt": 5, "bits": 1024},
                {"type": "data", "value": 48879, "bad_parity": true},
                {"type": "command", "rt": 6, "tr": 0, "sub": 2, "count": 1}]},
            {"protocol": "manchester", "inputs": ["D15"], "rate": 9600, "header_bits": 8, "word_bits": 8,
             "end_bits": 4, "frames": [{"header": 165, "data": [1, 2], "end": 5},
                                       {"header": 90, "data": [165], "end": 10},
                                       {"header": 165, "data": [3], "end": 10}]},
            {"protocol": "sent", "inputs": ["CH3"], "frames": [{"status": 1, "data": [1, 2, 3, 4, 5, 6]},
                {"status": 2, "data": [6, 5, 4, 3, 2, 1]},
                {"status": 1, "data": [1, 2, 9, 9, 9, 9], "bad_crc": true}]},
            {"protocol": "sent", "inputs": ["CH1"], "pause": true, "frames": [
                {"status": 0, "data": [1, 2, 3, 4, 5, 6]}, {"status": 0, "data": [1, 2, 3, 4, 5, 6], "bad_pulse": true}],
             "messages": [{"kind": "short", "id": 3, "data": 165}, {"kind": "short", "id": 5, "data": 90, "bad_crc": true},
                {"kind": "enhanced", "id": 90, "data": 291}, {"kind": "enhanced", "id_bits": 4, "id": 7, "data": 48879},
                {"kind": "enhanced", "id": 17, "data": 1110, "bad_crc": true}]},
            {"protocol": "arinc429", "inputs": ["CH4"], "words": [
                {"label": 131, "sdi": 1, "data": 4660, "ssm": 3},
                {"label": 132, "sdi": 2, "data": 4660, "ssm": 0, "bad_parity": true},
                {"label": 131, "sdi": 1, "data": 86, "ssm": 3, "bits": 20, "gap": 2},
                {"label": 200, "sdi": 0, "data": 524287, "ssm": 1},
                {"label": 131, "sdi": 1, "data": 4660, "ssm": 2}]}]})");
        std::vector<std::string> errors;
        buses.parse(&board, errors);
        ASSERT_TRUE(errors.empty());
    }
    // The trigger of `type` programmed as the acquisition thread would: the events on the bus
    // that drives `line`.
    std::vector<std::int64_t> events(int type, int line) {
        set_type(*tc, type);
        sys.set_trigger_type_to_hw();
        sys.set_trigger_source_to_hw();
        sys.set_trigger_parameter();
        const osc::sim::SimBusStream* s = buses.driving(line);
        EXPECT_NE(s, nullptr);
        return s ? osc::sim::bus_trigger_events(osc::sim::decode_bus_trigger(hw_rig().fpga), *s)
                 : std::vector<std::int64_t>{};
    }

    SimBusSignals buses;
};

TEST_F(SerialTriggerSim, UartDataFiresAtTheStartBitOfMatchingCharacters) {
    set_rows(*tc, {4});
    tc->set_uart_baud_rate(115200, false);
    tc->set_uart_data_wide(3, false);
    const osc::sim::SimBusStream& s = *buses.driving(4);
    std::vector<std::int64_t> start_bits;
    const auto bit = static_cast<std::int64_t>(std::llround(1e12 / 115200));
    for (const auto& f : s.fields)
        start_bits.push_back(f.start_ps - bit);
    ASSERT_EQ(start_bits.size(), 3u);
    struct Row {
        const char* name;
        int data;
        std::vector<std::int64_t> at;
    };
    for (const Row& r :
         {Row{"'A'", 'A', {start_bits[0]}}, Row{"'C', in the second frame", 'C', {start_bits[2]}},
          Row{"no such character", 'Z', {}}}) {
        tc->set_uart_condition(3, false);
        tc->set_uart_data(static_cast<std::uint8_t>(r.data), false);
        EXPECT_EQ(events(TRIG_TYPE_UART, 4), r.at) << r.name;
    }
    // The start-bit condition compares nothing: every frame.
    tc->set_uart_condition(0, false);
    EXPECT_EQ(events(TRIG_TYPE_UART, 4), s.frame_starts);
}

TEST_F(SerialTriggerSim, CaptureTriggersAtTheMatchingCharacter) {
    set_rows(*tc, {4});
    tc->set_uart_baud_rate(115200, false);
    tc->set_uart_data_wide(3, false);
    tc->set_uart_condition(3, false);
    tc->set_uart_data('C', false);
    events(TRIG_TYPE_UART, 4);
    const osc::sim::SimBusStream& s = *buses.driving(4);
    ASSERT_EQ(s.fields.size(), 3u);
    const double start_bit = static_cast<double>(s.fields[2].start_ps) - 1e12 / 115200;
    osc::sim::SimAcquisitionTrigger trig(hw_rig().fpga);
    trig.set_buses(&buses);
    trig.configure({2048, 2048, 2048, 2048});
    ASSERT_TRUE(trig.searches());
    // One sample every 100 ns over a whole pass of the stream, no analog channel fed.
    const double period_ps = 1e5;
    const auto n = static_cast<std::size_t>(static_cast<double>(s.period_ps) / period_ps) + 1;
    osc::sim::SimTriggerHit hit;
    ASSERT_TRUE(trig.feed({nullptr, nullptr, nullptr, nullptr}, n, period_ps, &hit, 0));
    EXPECT_NEAR(static_cast<double>(hit.index) * period_ps, start_bit, period_ps) << "the start bit of 'C'";
}

TEST_F(SerialTriggerSim, I2cAddressAndDataPickTheirFrames) {
    set_rows(*tc, {5, 6});
    const osc::sim::SimBusStream& s = *buses.driving(6);
    ASSERT_EQ(s.frame_starts.size(), 3u);
    struct Row {
        const char* name;
        int condition, direction;
        std::uint8_t address, address_mask;
        std::vector<std::uint8_t> data, data_mask;
        std::vector<int> frames;
    };
    for (const Row& r : {
             Row{"address 0x50, write", 4, 1, 0x50, 0, {}, {}, {0}},
             Row{"address 0x50, read", 4, 0, 0x50, 0, {}, {}, {1}},
             Row{"any address, write", 4, 1, 0x00, 0x7F, {}, {}, {0, 2}},
             Row{"data 0xA5", 5, 0, 0, 0, {0xA5}, {0}, {1, 2}},
             Row{"data 0x01 0x02", 5, 0, 0, 0, {0x02, 0x01}, {0, 0}, {0}},
             Row{"address 0x23 with data 0xA5, write", 6, 1, 0x23, 0, {0xA5}, {0}, {2}},
             Row{"address 0x50 with data 0xA5, write", 6, 1, 0x50, 0, {0xA5}, {0}, {}},
         }) {
        tc->set_i2c_condition(static_cast<std::uint8_t>(r.condition), false);
        tc->set_i2c_direction(static_cast<std::uint8_t>(r.direction), false);
        const unsigned char addr[2] = {r.address, 0}, addr_mask[2] = {r.address_mask, 0};
        tc->set_i2c_addr(addr, 2, false);
        tc->set_i2c_addr_mask(addr_mask, 2, false);
        if (!r.data.empty()) {
            tc->set_i2c_data_wide(static_cast<std::uint8_t>(r.data.size() - 1), false);
            unsigned char data[5] = {}, mask[5] = {};
            std::copy(r.data.begin(), r.data.end(), data);
            std::copy(r.data_mask.begin(), r.data_mask.end(), mask);
            tc->set_i2c_data(data, 5, false);
            tc->set_i2c_data_mask(mask, 5, false);
        }
        EXPECT_EQ(frame_indices(events(TRIG_TYPE_I2C, 6), s), r.frames) << r.name;
    }
}

TEST_F(SerialTriggerSim, SpiDataComparesTheFramesFirstWords) {
    set_rows(*tc, {7, 8, 9});
    const osc::sim::SimBusStream& s = *buses.driving(7);
    ASSERT_EQ(s.frame_starts.size(), 3u);
    tc->set_spi_condition(1, false);
    tc->set_spi_bit_wide(8, false);
    struct Row {
        const char* name;
        int words;
        std::uint16_t pattern, mask;
        std::vector<int> frames;
    };
    for (const Row& r : {Row{"0x12 0x34", 2, 0x1234, 0, {0}}, Row{"0x12 0x3X", 2, 0x1234, 0x000F, {0, 2}},
                         Row{"first word 0x56", 1, 0x56, 0, {1}}, Row{"first word 0x34", 1, 0x34, 0, {}}}) {
        tc->set_spi_frame_len(static_cast<std::uint8_t>(r.words), false);
        unsigned char pattern[16] = {static_cast<unsigned char>(r.pattern),
                                     static_cast<unsigned char>(r.pattern >> 8)};
        unsigned char mask[16] = {static_cast<unsigned char>(r.mask),
                                  static_cast<unsigned char>(r.mask >> 8)};
        tc->set_spi_mosi_data(pattern, 16, false);
        tc->set_spi_mosi_data_mask(mask, 16, false);
        EXPECT_EQ(frame_indices(events(TRIG_TYPE_SPI, 7), s), r.frames) << r.name;
    }
    tc->set_spi_condition(0, false);
    EXPECT_EQ(frame_indices(events(TRIG_TYPE_SPI, 7), s), (std::vector<int>{0, 1, 2})) << "frame start";
}

TEST_F(SerialTriggerSim, LinIdentifierAndDataPickTheirFrames) {
    set_rows(*tc, {10});
    tc->set_lin_bit_rate(19200, false);
    const osc::sim::SimBusStream& s = *buses.driving(10);
    ASSERT_EQ(s.frame_starts.size(), 3u);
    struct Row {
        const char* name;
        int condition, parity;
        std::uint8_t id, id_mask, data;
        std::vector<int> frames;
    };
    for (const Row& r : {
             Row{"identifier 0x10", 1, 1, 0x10, 0, 0, {0, 2}},
             Row{"identifier 0x11", 1, 1, 0x11, 0, 0, {1}},
             Row{"identifier 0x10 with its parity bits compared", 1, 0, 0x10, 0, 0, {}},
             Row{"identifier 0x10, parity bits don't care", 1, 0, 0x10, 0xC0, 0, {0, 2}},
             Row{"data 0xA5", 2, 1, 0, 0, 0xA5, {1, 2}},
             Row{"identifier 0x10 with data 0xA5", 3, 1, 0x10, 0, 0xA5, {2}},
         }) {
        tc->set_lin_condition(static_cast<std::uint8_t>(r.condition), false);
        tc->set_lin_id_parity(static_cast<std::uint8_t>(r.parity), false);
        tc->set_lin_id(r.id, false);
        tc->set_lin_id_mask(r.id_mask, false);
        tc->set_lin_byte_len(0, false);
        const unsigned char data[8] = {r.data}, none[8] = {};
        tc->set_lin_data(data, 8, false);
        tc->set_lin_data_mask(none, 8, false);
        EXPECT_EQ(frame_indices(events(TRIG_TYPE_LIN, 10), s), r.frames) << r.name;
    }
}

TEST_F(SerialTriggerSim, FlexRayIdentifierCycleAndDataPickTheirFrames) {
    set_rows(*tc, {16});
    tc->set_flexray_bit_rate(10000000, false);
    const osc::sim::SimBusStream& s = *buses.driving(16);
    ASSERT_EQ(s.frame_starts.size(), 3u);
    struct Row {
        const char* name;
        int condition;
        std::uint16_t id;
        int cycle, bytes, offset;
        std::vector<unsigned char> data;
        std::vector<int> frames;
    };
    for (const Row& r : {
             Row{"identifier 5", 2, 5, 0, 1, -1, {}, {0, 2}},
             Row{"identifier 6", 2, 6, 0, 1, -1, {}, {1}},
             Row{"cycle 4", 3, 0, 4, 1, -1, {}, {1, 2}},
             Row{"data 0xA5 0x5A", 5, 0, 0, 2, -1, {0xA5, 0x5A}, {1}},
             Row{"data 0xA5 from byte 1", 5, 0, 0, 1, 1, {0xA5}, {2}},
             Row{"identifier 5 with data 0x01", 6, 5, 0, 1, -1, {0x01}, {0}},
         }) {
        tc->set_flexray_condition(static_cast<std::uint8_t>(r.condition), false);
        const unsigned char id[2] = {static_cast<unsigned char>(r.id), static_cast<unsigned char>(r.id >> 8)},
                            none[2] = {};
        tc->set_flexray_id(id, 2, false);
        tc->set_flexray_id_mask(none, 2, false);
        tc->set_flexray_cycle_num(static_cast<std::uint8_t>(r.cycle), false);
        tc->set_flexray_cycle_num_mask(0, false);
        tc->set_flexray_byte_len(static_cast<std::uint8_t>(r.bytes), false);
        unsigned char data[16] = {}, mask[16] = {};
        std::copy(r.data.begin(), r.data.end(), data);
        tc->set_flexray_data(data, 16, false);
        tc->set_flexray_data_mask(mask, 16, false);
        tc->set_flexray_offset(r.offset >= 0 ? 1 : 0, false);
        tc->set_flexray_byte_offset(static_cast<std::uint8_t>(r.offset >= 0 ? r.offset : 0), false);
        EXPECT_EQ(frame_indices(events(TRIG_TYPE_FLEXRAY, 16), s), r.frames) << r.name;
    }
}

TEST_F(SerialTriggerSim, OneWireCommandsIdentifierAndDataPickTheirFrames) {
    set_rows(*tc, {15});
    const osc::sim::SimBusStream& s = *buses.driving(15);
    ASSERT_EQ(s.frame_starts.size(), 3u);
    struct Row {
        const char* name;
        int method, rom_command;
        std::uint8_t value, mask;
        std::vector<unsigned char> rom_id;
        std::vector<int> frames;
    };
    for (const Row& r : {
             Row{"read ROM", 1, 1, 0, 0, {}, {0}},
             Row{"skip ROM", 1, 2, 0, 0, {}, {1, 2}},
             Row{"device command 0xBE", 2, 0, 0xBE, 0, {}, {1}},
             Row{"device command 0x4X", 2, 0, 0x40, 0x0F, {}, {2}},
             Row{"ROM identifier", 3, 0, 0, 0, {40, 1, 2, 3, 4, 5, 6, 7}, {0}},
             Row{"another ROM identifier", 3, 0, 0, 0, {40, 1, 2, 3, 4, 5, 6, 8}, {}},
             Row{"data 0xA5", 4, 0, 0xA5, 0, {}, {2}},
         }) {
        tc->set_wire_1_trigger_methods(static_cast<std::uint8_t>(r.method), false);
        tc->set_wire_1_trigger_cmd(static_cast<std::uint8_t>(r.rom_command), false);
        tc->set_wire_1_dev_cmd(r.value, false);
        tc->set_wire_1_dev_cmd_mask(r.mask, false);
        tc->set_wire_1_data(r.value, false);
        tc->set_wire_1_data_mask(r.mask, false);
        unsigned char id[8] = {}, none[8] = {};
        std::copy(r.rom_id.begin(), r.rom_id.end(), id);
        tc->set_wire_1_id(id, 8, false);
        tc->set_wire_1_id_mask(none, 8, false);
        EXPECT_EQ(frame_indices(events(TRIG_TYPE_1WIRE, 15), s), r.frames) << r.name;
    }
}

TEST_F(SerialTriggerSim, I3cBroadcastCommandAddressAndDataPickTheirFrames) {
    set_rows(*tc, {17, 18});
    const osc::sim::SimBusStream& s = *buses.driving(18);
    ASSERT_EQ(s.frame_starts.size(), 4u);
    struct Row {
        const char* name;
        int method, direction;
        std::uint8_t value, mask;
        int bytes;
        std::uint16_t data;
        std::vector<int> frames;
    };
    for (const Row& r : {
             Row{"address 0x08, write", 5, 1, 0x08, 0, 1, 0, {0}},
             Row{"address 0x08, read", 5, 0, 0x08, 0, 1, 0, {1}},
             Row{"any address, write", 5, 1, 0x00, 0x7F, 1, 0, {0, 3}},
             Row{"broadcast", 3, 1, 0, 0, 1, 0, {2}},
             Row{"command code 0x06", 4, 1, 0x06, 0, 1, 0, {2}},
             Row{"command code 0x07", 4, 1, 0x07, 0, 1, 0, {}},
             Row{"data 0xA5", 6, 1, 0, 0, 1, 0xA5, {1, 2, 3}},
             Row{"data 0xA5 0x03", 6, 1, 0, 0, 2, 0xA503, {3}},
             Row{"address 0x23 with data 0xA5, write", 7, 1, 0x23, 0, 1, 0xA5, {3}},
         }) {
        tc->set_i3c_trigger_method(static_cast<std::uint8_t>(r.method), false);
        tc->set_i3c_operation_direction(static_cast<std::uint8_t>(r.direction), false);
        tc->set_i3c_address(&r.value, 1, false);
        tc->set_i3c_address_mask(&r.mask, 1, false);
        tc->set_i3c_general_cmd_codes(&r.value, 1, false);
        tc->set_i3c_general_cmd_codes_mask(&r.mask, 1, false);
        tc->set_i3c_bytes_num(static_cast<std::uint16_t>(r.bytes), false, false);
        const unsigned char data[4] = {static_cast<unsigned char>(r.data),
                                       static_cast<unsigned char>(r.data >> 8)},
                            none[4] = {};
        tc->set_i3c_sdr_data(data, 4, false);
        tc->set_i3c_sdr_data_mask(none, 4, false);
        EXPECT_EQ(frame_indices(events(TRIG_TYPE_I3C, 17), s), r.frames) << r.name;
    }
}

TEST_F(SerialTriggerSim, Mil1553WordsOfTheConditionsKindPickTheirWords) {
    set_rows(*tc, {1});
    const osc::sim::SimBusStream& s = *buses.driving(1);
    ASSERT_EQ(s.frame_starts.size(), 5u) << "a frame a word";
    // Three-valued bit conditions: 0 don't care, 1 the bit is 0, 2 the bit is 1.
    struct Row {
        const char* name;
        int type;
        std::uint8_t rt, rt_mask, tr, sub, sub_mask, count, count_mask, msg_error;
        std::uint16_t data, data_mask;
        std::vector<int> words;
    };
    for (const Row& r : {
             Row{"command word to RT 5", 1, 5, 0, 0, 0, 0x1F, 0, 0x1F, 0, 0, 0, {0}},
             Row{"command word to RT 5, receive", 1, 5, 0, 1, 0, 0x1F, 0, 0x1F, 0, 0, 0, {}},
             Row{"command word, any RT, subaddress 2, one word", 1, 0, 0x1F, 0, 2, 0, 1, 0, 0, 0, 0, {4}},
             Row{"status word of RT 5 with a message error", 2, 5, 0, 0, 0, 0, 0, 0, 2, 0, 0, {2}},
             Row{"status word of RT 5 without one", 2, 5, 0, 0, 0, 0, 0, 0, 1, 0, 0, {}},
             Row{"data word 0x12XX", 3, 0, 0, 0, 0, 0, 0, 0, 0, 0x1200, 0x00FF, {1}},
             Row{"data word 0x5678", 3, 0, 0, 0, 0, 0, 0, 0, 0, 0x5678, 0, {}},
             Row{"parity error", 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {3}},
         }) {
        tc->set_mil1553_type(static_cast<std::uint8_t>(r.type), false);
        tc->set_mil1553_cmd_format(r.type == 2 ? 1 : 0, false);
        tc->set_mil1553_error_type(0, false);
        tc->set_mil1553_rt_addr(r.rt, false);
        tc->set_mil1553_rt_addr_mask(r.rt_mask, false);
        tc->set_mil1553_tr_bit(r.tr, false);
        tc->set_mil1553_bit_addr(r.sub, false);
        tc->set_mil1553_bit_addr_mask(r.sub_mask, false);
        tc->set_mil1553_bit_cnt(r.count, false);
        tc->set_mil1553_bit_cnt_mask(r.count_mask, false);
        tc->set_mil1553_parity(0, false);
        tc->set_mil1553_msg_error(r.msg_error, false);
        const unsigned char data[2] = {static_cast<unsigned char>(r.data),
                                       static_cast<unsigned char>(r.data >> 8)};
        const unsigned char mask[2] = {static_cast<unsigned char>(r.data_mask),
                                       static_cast<unsigned char>(r.data_mask >> 8)};
        tc->set_mil1553_data(data, 2, false);
        tc->set_mil1553_data_mask(mask, 2, false);
        EXPECT_EQ(frame_indices(events(TRIG_TYPE_MIL1553, 1), s), r.words) << r.name;
    }
}

TEST_F(SerialTriggerSim, ManchesterHeaderDataAndEndPickTheirFrames) {
    set_rows(*tc, {19});
    tc->set_trg_man_baud_rate(9600, false);
    tc->set_man_title_field(8, false);
    tc->set_man_bit(8, false);
    tc->set_man_ender_field(4, false);
    const osc::sim::SimBusStream& s = *buses.driving(19);
    ASSERT_EQ(s.frame_starts.size(), 3u);
    struct Row {
        const char* name;
        int condition;
        std::uint32_t value, mask;
        std::vector<int> frames;
    };
    for (const Row& r : {
             Row{"header 0xA5", 1, 0xA5, 0, {0, 2}},
             Row{"header 0x5A", 1, 0x5A, 0, {1}},
             Row{"header 0x5X", 1, 0x50, 0x0F, {1}},
             Row{"a data word 0xA5", 2, 0xA5, 0, {1}},
             Row{"a data word 0x02", 2, 0x02, 0, {0}},
             Row{"end 0xA", 3, 0xA, 0, {1, 2}},
             Row{"end 0x5", 3, 0x5, 0, {0}},
         }) {
        tc->set_man_condition(static_cast<std::uint8_t>(r.condition), false);
        tc->set_man_header(r.value, false);
        tc->set_man_header_mask(r.mask, false);
        tc->set_man_data(r.value, false);
        tc->set_man_data_mask(r.mask, false);
        tc->set_man_ender(r.value, false);
        tc->set_man_ender_mask(r.mask, false);
        EXPECT_EQ(frame_indices(events(TRIG_TYPE_MANCHESTER, 19), s), r.frames) << r.name;
    }
}

TEST_F(SerialTriggerSim, SentFastChannelStatusDataAndCrcErrorPickTheirFrames) {
    set_rows(*tc, {2});
    tc->set_sent_trg_select(0, false);
    tc->set_sent_clk_period(3000, false);
    tc->set_sent_half_byte_cnt(6, false);
    const osc::sim::SimBusStream& s = *buses.driving(2);
    ASSERT_EQ(s.frame_starts.size(), 3u);
    struct Row {
        const char* name;
        int condition, nibbles;
        std::uint32_t data;
        std::uint8_t status, status_mask;
        std::vector<int> frames;
    };
    for (const Row& r : {
             Row{"status 1", 1, 1, 0, 1, 0, {0, 2}},
             Row{"status 2", 1, 1, 0, 2, 0, {1}},
             Row{"status X", 1, 1, 0, 0, 0xF, {0, 1, 2}},
             Row{"data 0x12", 2, 2, 0x12, 0, 0, {0, 2}},
             Row{"data 0x123", 2, 3, 0x123, 0, 0, {0}},
             Row{"data 0x123456", 2, 6, 0x123456, 0, 0, {0}},
             Row{"data 0x65", 2, 2, 0x65, 0, 0, {1}},
             Row{"status 1 with data 0x129", 4, 3, 0x129, 1, 0, {2}},
             Row{"CRC error", 6, 1, 0, 0, 0, {2}},
         }) {
        tc->set_sent_type(static_cast<std::uint8_t>(r.condition), false);
        tc->set_sent_byte_num(static_cast<std::uint8_t>(r.nibbles), false);
        tc->set_sent_data(r.data, false);
        tc->set_sent_state(r.status, false);
        tc->set_sent_state_mask(r.status_mask, false);
        EXPECT_EQ(frame_indices(events(TRIG_TYPE_SENT, 2), s), r.frames) << r.name;
    }
}

TEST_F(SerialTriggerSim, SentPulseErrorPicksTheFrameWithTheOverlongNibble) {
    set_rows(*tc, {0});
    tc->set_sent_trg_select(0, false);
    tc->set_sent_stop_mode(1, false);
    tc->set_sent_type(7, false);
    const osc::sim::SimBusStream& s = *buses.driving(0);
    EXPECT_EQ(frame_indices(events(TRIG_TYPE_SENT, 0), s), (std::vector<int>{1}));
}

// Two short messages (the second with a wrong CRC) in frames 2-17 and 18-33, then enhanced
// messages in frames 34-51 (8-bit ID 0x5A, data 0x123), 52-69 (4-bit ID 7, data 0xBEEF) and
// 70-87 (8-bit ID 0x11, data 0x456, wrong CRC).
TEST_F(SerialTriggerSim, SentSlowChannelConditionsPickTheirMessages) {
    set_rows(*tc, {0});
    tc->set_sent_trg_select(1, false);
    tc->set_sent_stop_mode(1, false);
    const osc::sim::SimBusStream& s = *buses.driving(0);
    ASSERT_EQ(s.frame_starts.size(), 88u);
    const auto crc4 = [](std::uint32_t id, std::uint32_t data) { return osc::sim::sent_crc4({id, data >> 4, data & 0xF}); };
    struct Row {
        const char* name;
        int condition, frame_type;
        std::uint32_t id, id_mask, data, data_mask, crc, crc_mask;
        std::vector<int> frames;
    };
    for (const Row& r : {
             Row{"sync: every message", 0, 0, 0, 0, 0, 0, 0, 0, {2, 18, 34, 52, 70}},
             Row{"enhanced ID 0x5A", 1, 0, 0x5A, 0, 0, 0, 0, 0, {34}},
             Row{"enhanced ID 0x1X", 1, 0, 0x10, 0x0F, 0, 0, 0, 0, {70}},
             Row{"enhanced ID 7, 4-bit", 1, 1, 7, 0, 0, 0, 0, 0, {52}},
             Row{"enhanced data 0xBEEF, 4-bit ID", 2, 1, 0, 0, 0xBEEF, 0, 0, 0, {52}},
             Row{"enhanced data 0x123", 2, 0, 0, 0, 0x123, 0xF000, 0, 0, {34}},
             Row{"enhanced ID 0x5A with data 0x456", 4, 0, 0x5A, 0, 0x456, 0xF000, 0, 0, {}},
             Row{"enhanced ID 0x11 with data 0x456", 4, 0, 0x11, 0, 0x456, 0xF000, 0, 0, {70}},
             Row{"short ID 3", 5, 0, 3, 0, 0, 0, 0, 0, {2}},
             Row{"short ID X", 5, 0, 0, 0xF, 0, 0, 0, 0, {2, 18}},
             Row{"short data 0x5A", 6, 0, 0, 0, 0x5A, 0, 0, 0, {18}},
             Row{"short CRC of ID 3, data 0xA5", 7, 0, 0, 0, 0, 0, crc4(3, 0xA5), 0, {2}},
             Row{"short ID 5 with data 0xA5", 8, 0, 5, 0, 0xA5, 0, 0, 0, {}},
             Row{"short ID 3 with data 0xA5", 8, 0, 3, 0, 0xA5, 0, 0, 0, {2}},
             Row{"CRC error", 9, 0, 0, 0, 0, 0, 0, 0, {18, 70}},
         }) {
        tc->set_sent_type_slow(static_cast<std::uint8_t>(r.condition), false);
        tc->set_sent_frame_type(static_cast<std::uint8_t>(r.frame_type), false);
        tc->set_sent_id_short(static_cast<std::uint8_t>(r.id), false);
        tc->set_sent_id_short_mask(static_cast<std::uint8_t>(r.id_mask), false);
        tc->set_sent_data_short(r.data, false);
        tc->set_sent_data_short_mask(r.data_mask, false);
        tc->set_sent_crc_short(static_cast<std::uint8_t>(r.crc), false);
        tc->set_sent_crc_short_mask(static_cast<std::uint8_t>(r.crc_mask), false);
        tc->set_sent_id_long(static_cast<std::uint8_t>(r.id), false);
        tc->set_sent_id_long_mask(static_cast<std::uint8_t>(r.id_mask), false);
        tc->set_sent_data_long(r.data, false);
        tc->set_sent_data_long_mask(r.data_mask, false);
        EXPECT_EQ(frame_indices(events(TRIG_TYPE_SENT, 0), s), r.frames) << r.name;
    }
    // The enhanced CRC compares the six bits the message sent.
    tc->set_sent_type_slow(3, false);
    tc->set_sent_frame_type(0, false);
    tc->set_sent_crc_long(0, false);
    tc->set_sent_crc_long_mask(0x3F, false);
    EXPECT_EQ(frame_indices(events(TRIG_TYPE_SENT, 0), s), (std::vector<int>{34, 70}));
}

TEST_F(SerialTriggerSim, Arinc429WordsIdleAtTheNullLevelBetweenBits) {
    const osc::sim::SimBusStream& s = *buses.driving(3);
    ASSERT_EQ(s.frame_starts.size(), 5u);
    const double bit = 1e12 / 100000;
    const std::int64_t w0 = s.frame_starts[0];
    // Label 131 = 0b10000011 goes first, most significant bit first: high, low, ..., high.
    const auto mid_first = [&](int k) { return w0 + static_cast<std::int64_t>((k + 0.25) * bit); };
    const auto mid_second = [&](int k) { return w0 + static_cast<std::int64_t>((k + 0.75) * bit); };
    EXPECT_DOUBLE_EQ(s.volts(0, mid_first(0)), 5.0);
    EXPECT_DOUBLE_EQ(s.volts(0, mid_first(1)), -5.0);
    EXPECT_DOUBLE_EQ(s.volts(0, mid_first(7)), 5.0);
    for (int k : {0, 1, 7, 31})
        EXPECT_DOUBLE_EQ(s.volts(0, mid_second(k)), 0.0) << "bit " << k + 1;
    EXPECT_DOUBLE_EQ(s.volts(0, w0 - static_cast<std::int64_t>(bit)), 0.0);
    // Parity: 131 (3 ones), SDI 1, data 0x1234 (5 ones), SSM 3: 11 ones, so bit 32 is 0.
    EXPECT_DOUBLE_EQ(s.volts(0, mid_first(31)), -5.0);
}

// Words on CH4: 0 label 131, SDI 1, data 0x1234, SSM 3; 1 label 132, SDI 2, SSM 0, wrong
// parity; 2 label 131 cut after 20 bits; 3 label 200, data 0x7FFFF, SSM 1, two bit times after
// the word before it ended early; 4 label 131, SDI 1, data 0x1234, SSM 2.
TEST_F(SerialTriggerSim, Arinc429ConditionsPickTheirWords) {
    set_rows(*tc, {3});
    tc->set_arinc429_speed(100000, false);
    const osc::sim::SimBusStream& s = *buses.driving(3);
    struct Row {
        const char* name;
        int condition;
        std::uint32_t label, label_mask, data, data_mask;
        std::uint8_t sdi, sdi_mask, ssm, ssm_mask;
        std::vector<int> words;
    };
    for (const Row& r : {
             Row{"word start", 0, 0, 0, 0, 0, 0, 0, 0, 0, {0, 1, 2, 3, 4}},
             Row{"label 131", 2, 131, 0, 0, 0, 0, 0, 0, 0, {0, 2, 4}},
             Row{"label 1000010X", 2, 132, 1, 0, 0, 0, 0, 0, 0, {1}},
             Row{"label none", 2, 7, 0, 0, 0, 0, 0, 0, 0, {}},
             Row{"SDI 2", 3, 0, 0, 0, 0, 2, 0, 0, 0, {1}},
             Row{"data 0x1234", 4, 0, 0, 0x1234, 0, 0, 0, 0, 0, {0, 1, 4}},
             Row{"data 0x7FFFF: bit 18 compared", 4, 0, 0, 0x7FFFF, 0, 0, 0, 0, 0, {3}},
             Row{"data 0x3FFFF: bit 18 compared", 4, 0, 0, 0x3FFFF, 0, 0, 0, 0, 0, {}},
             Row{"SSM 3", 5, 0, 0, 0, 0, 0, 0, 3, 0, {0}},
             Row{"SSM 1X", 5, 0, 0, 0, 0, 0, 0, 2, 1, {0, 4}},
             Row{"label and bits, SSM 2", 6, 131, 0, 0x1234, 0, 1, 0, 2, 0, {4}},
             Row{"label and bits, SDI 2", 6, 131, 0, 0x1234, 0, 2, 0, 2, 0, {}},
             Row{"parity error", 7, 0, 0, 0, 0, 0, 0, 0, 0, {1}},
             Row{"bit error", 8, 0, 0, 0, 0, 0, 0, 0, 0, {2}},
             Row{"gap error", 9, 0, 0, 0, 0, 0, 0, 0, 0, {3}},
             Row{"any error", 10, 0, 0, 0, 0, 0, 0, 0, 0, {1, 2, 3}},
         }) {
        tc->set_arinc429_type(static_cast<std::uint8_t>(r.condition), false);
        tc->set_arinc429_label_mask(r.label_mask, false);
        tc->set_arinc429_label(r.label, false);
        tc->set_arinc429_data_mask(r.data_mask, false);
        tc->set_arinc429_data(r.data, false);
        tc->set_arinc429_sdi_mask(r.sdi_mask, false);
        tc->set_arinc429_sdi(r.sdi, false);
        tc->set_arinc429_ssm_mask(r.ssm_mask, false);
        tc->set_arinc429_ssm(r.ssm, false);
        EXPECT_EQ(frame_indices(events(TRIG_TYPE_ARINC429, 3), s), r.words) << r.name;
    }
    // The word end fires after each word's last bit: 32 bit times after its start, 20 for the
    // word cut short.
    tc->set_arinc429_type(1, false);
    const auto ends = events(TRIG_TYPE_ARINC429, 3);
    ASSERT_EQ(ends.size(), 5u);
    const auto bit = static_cast<std::int64_t>(std::llround(1e12 / 100000));
    for (std::size_t k = 0; k < ends.size(); ++k)
        EXPECT_EQ(ends[k], s.frame_starts[k] + (k == 2 ? 20 : 32) * bit) << "word " << k;
}

} // namespace
