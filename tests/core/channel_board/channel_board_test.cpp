#include "core/channel_board/ChannelBoard.h"
#include "core/channel_board/ProbeControl.h"
#include "board/api/input_queues.h"
#include "platform/mono_clock.h"
#include "tests/board/input/pty_rig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The vertical channel settings the probe handler changes, as a test double.
struct ChannelDouble {
    std::map<int, float> factor;
    std::map<int, std::int16_t> impedance;
    std::vector<int> reapplied;
    bool accept_factor(float f) { return f >= 0.001f && f <= 1000.0f; }
    void install() {
        ProbeChannelSettings s;
        s.impedance = [this](int ch) { return impedance[ch]; };
        s.set_impedance = [this](int ch, std::int16_t v, bool) {
            bool changed = impedance[ch] != v;
            impedance[ch] = v;
            return changed;
        };
        s.probe_factor = [this](int ch) { return factor.count(ch) ? factor[ch] : 1.0f; };
        s.set_probe_factor = [this](int ch, float v, bool) {
            if (!accept_factor(v))
                return false;
            factor[ch] = v;
            return true;
        };
        s.channel_on = [](int ch) { return ch == 2; };
        s.reapply_scale_position = [this](int ch) { reapplied.push_back(ch); };
        set_probe_channel_settings(s);
    }
};

class ChannelBoardLink : public ::testing::Test {
protected:
    void SetUp() override {
        key_queue().clear();
        chan.install();
        board = create_channel_board();
        for (int ch = 0; ch < 4; ++ch) {
            ProbeControl::instance().set_probe_state(ch, 0, false);
            ProbeControl::instance().set_probe_led_state(ch, 0, false);
        }
        pty.received();
    }
    void TearDown() override {
        destroy_channel_board();
        set_probe_channel_settings({});
        key_queue().clear();
    }
    void board_sends(const Bytes& b) {
        pty.send(b);
        ASSERT_TRUE(board->read_once());
    }

    osc::test::TempRoot root;
    osc::test::PtyPort pty{root, "/dev/ttyS9"};
    osc::ScopedFakeClock clock;
    ChannelDouble chan;
    ChannelBoard* board = nullptr;
};

TEST_F(ChannelBoardLink, ProbeLedFramesAndChannelsOutsideActOnChannel0) {
    ProbeControl::instance().set_probe_led_state(2, 1, false);
    EXPECT_EQ(pty.received(), (Bytes{0x55, 0xAA, 0x03, 0x02, 0x01, 0x01, 0x0D, 0x0A}));
    ProbeControl::instance().set_probe_led_state(7, 1, false);
    EXPECT_EQ(pty.received(), (Bytes{0x55, 0xAA, 0x03, 0x00, 0x01, 0x01, 0x0D, 0x0A}));
    EXPECT_EQ(ProbeControl::instance().get_probe_led_state(0), 1);
    EXPECT_EQ(ProbeControl::instance().get_probe_led_state(7), 0);
    EXPECT_FALSE(ProbeControl::instance().get_probe_state(9));
}

TEST_F(ChannelBoardLink, PresenceSavesSettingsAndAsksForIdentification) {
    chan.factor[2] = 2.0f;
    chan.impedance[2] = 1;
    board_sends({0x37, 0x55, 0xAA, 0x00, 0x02, 0x01, 0x01, 0x0D, 0x0A});  // stray byte first
    EXPECT_EQ(pty.received(), (Bytes{0x55, 0xAA, 0x02, 0x02, 0x0D, 0x0A}));
    EXPECT_EQ(board->probe_info(2).probe_factor, 2.0f);
    EXPECT_EQ(board->probe_info(2).impedance, 1);
    EXPECT_FALSE(ProbeControl::instance().get_probe_state(2));

    const std::string ident = "P61,passive,SN123,X100";
    Bytes frame{0x55, 0xAA, 0x02, 0x02, static_cast<std::uint8_t>(ident.size())};
    frame.insert(frame.end(), ident.begin(), ident.end());
    frame.insert(frame.end(), {0x0D, 0x0A});
    board_sends(frame);
    EXPECT_TRUE(ProbeControl::instance().get_probe_state(2));
    EXPECT_EQ(board->probe_info(2).serial_number, "SN123");
    EXPECT_EQ(board->probe_info(2).ratio, "X100");
    EXPECT_EQ(chan.factor[2], 100.0f);
    EXPECT_EQ(chan.impedance[2], 0);
    EXPECT_EQ(chan.reapplied, (std::vector<int>{2}));

    // Removal restores the saved factor and clears the probe state.
    board_sends({0x55, 0xAA, 0x00, 0x02, 0x01, 0x00, 0x0D, 0x0A});
    EXPECT_EQ(chan.factor[2], 2.0f);
    EXPECT_FALSE(ProbeControl::instance().get_probe_state(2));
}

TEST_F(ChannelBoardLink, IdentificationRatiosTheFactorCellRefusesGive10) {
    struct Case { const char* text; float factor; const char* ratio; };
    for (const Case& c : {Case{"Unknown", 10.0f, "X10"}, Case{"A,B,C,X1", 1.0f, "X1"},
                          Case{"A,B,C,X5000", 10.0f, "X5000"}, Case{"A,B,C,ten", 10.0f, "ten"},
                          Case{"A,B", 10.0f, ""}}) {
        ChannelProbeInfo cleared = board->probe_info(1);
        cleared.ratio.clear();
        board->set_probe_info(1, cleared);
        const std::string t = c.text;
        board->probe_check_handler_corvan(2, 1, reinterpret_cast<const std::uint8_t*>(t.data()),
                                          static_cast<int>(t.size()));
        EXPECT_EQ(chan.factor[1], c.factor) << c.text;
        EXPECT_EQ(board->probe_info(1).ratio, c.ratio) << c.text;
    }
}

TEST_F(ChannelBoardLink, ProbeKeyIsKeyCode89PlusChannel) {
    board_sends({0x55, 0xAA, 0x01, 0x03, 0x01, 0x01, 0x0D, 0x0A});
    KeyEvent k;
    ASSERT_TRUE(key_queue().try_pop(&k));
    EXPECT_EQ(k.code, 92);
    EXPECT_EQ(k.state, 1);
    EXPECT_EQ(k.speed, 1u);
}

TEST_F(ChannelBoardLink, SplitAndBrokenFramesAreHandledByteWise) {
    board_sends({0x55, 0xAA, 0x01, 0x00, 0x01});
    KeyEvent k;
    EXPECT_FALSE(key_queue().try_pop(&k));
    board_sends({0x01, 0x0D, 0x0A});
    ASSERT_TRUE(key_queue().try_pop(&k));
    EXPECT_EQ(k.code, 89);
    // Bad type, bad channel, zero length, bad terminator: skipped; the valid frame after them counts.
    board_sends({0x55, 0xAA, 0x05, 0x00, 0x01, 0x01, 0x0D, 0x0A, 0x55, 0xAA, 0x01, 0x04, 0x01, 0x01,
                 0x0D, 0x0A, 0x55, 0xAA, 0x01, 0x00, 0x00, 0x01, 0x0D, 0x0A, 0x55, 0xAA, 0x01, 0x01,
                 0x01, 0x01, 0x00, 0x00, 0x55, 0xAA, 0x01, 0x01, 0x01, 0x00, 0x0D, 0x0A});
    std::vector<KeyEvent> got;
    while (key_queue().try_pop(&k))
        got.push_back(k);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, 90);
    EXPECT_EQ(got[0].state, 0);
}

TEST(ProbeFactor, RatioText) {
    EXPECT_EQ(probe_factor_from_ratio("X10"), 10.0f);
    EXPECT_EQ(probe_factor_from_ratio("x0.1"), 0.1f);
    EXPECT_EQ(probe_factor_from_ratio("X"), 0.0f);
    EXPECT_EQ(probe_factor_from_ratio("X-5"), 0.0f);
    EXPECT_EQ(probe_factor_from_ratio("10"), 0.0f);
    EXPECT_EQ(probe_factor_from_ratio("X10abc"), 0.0f);
}

} // namespace

// The reader thread rewrites a probe's record while UI and remote-control threads read it:
// every read sees one whole identification, never a half-written one (the thread sanitizer
// build runs this too).
TEST_F(ChannelBoardLink, AProbeRecordReadWhileTheReaderRewritesItIsWhole) {
    const std::string first = "TP1,Passive,SN1,X10";
    const std::string second = "TP2222222222222222222222222222,Active,SN2222222222222222222222222222,X1";
    std::atomic<bool> done{false};
    std::thread reader([&] {
        for (int i = 0; i < 400; ++i) {
            const std::string& t = i % 2 ? first : second;
            board->probe_check_handler_corvan(2, 1, reinterpret_cast<const std::uint8_t*>(t.data()),
                                              static_cast<int>(t.size()));
        }
        done = true;
    });
    int reads = 0, torn = 0;
    while (!done.load()) {
        const ChannelProbeInfo p = board->probe_info(1);
        const bool whole = p.id.empty() || (p.id == "TP1" && p.serial_number == "SN1" && p.ratio == "X10") ||
                           (p.id.size() == 30 && p.serial_number.size() == 30 && p.ratio == "X1");
        torn += whole ? 0 : 1;
        ++reads;
    }
    reader.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(board->probe_info(1).id, "TP1");
}

