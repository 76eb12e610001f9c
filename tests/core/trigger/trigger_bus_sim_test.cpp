// The bus triggers on the simulated board: what the synchronisations write is read back by
// the simulated trigger block, which fires on the generated frames that match.
#include "SimAcquisitionTrigger.h"
#include "SimBusSignals.h"
#include "SimBusTrigger.h"
#include "trigger_sync_fixture.h"

#include <nlohmann/json.hpp>

#include <array>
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
