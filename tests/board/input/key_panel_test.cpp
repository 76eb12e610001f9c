#include "board/api/BuzzerControl.h"
#include "board/input/KeyInputLogic.h"
#include "board/input/KeyPanelUart.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "platform/mono_clock.h"
#include "tests/support/eventually.h"
#include "tests/board/input/pty_rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t g_lock = 0, g_voice = 0;
DataCellIO<std::uint8_t>* lock_cell() {
    static auto* c = newDataCellIO<std::uint8_t>(CELL_STORE_VOLATILE, "key_lock_state", &g_lock, 0, 0, 1,
                                                 clamp_to_limits<std::uint8_t>);
    return c;
}
DataCellIO<std::uint8_t>* voice_cell() {
    static auto* c = newDataCellIO<std::uint8_t>(CELL_STORE_VOLATILE, "voice_status", &g_voice, 0, 0, 1,
                                                 clamp_to_limits<std::uint8_t>);
    return c;
}

std::vector<KeyEvent> drain() {
    std::vector<KeyEvent> out;
    KeyEvent ev;
    while (key_queue().try_pop(&ev))
        out.push_back(ev);
    return out;
}

class KeyPanelLink : public ::testing::Test {
protected:
    void SetUp() override {
        key_queue().clear();
        lock_cell()->set(0, false);
        voice_cell()->set(0, false);
        panel.init();
    }
    void TearDown() override { key_queue().clear(); }
    // The microcontroller sends `bytes` `gap_ms` after the reader's pass began.
    void pass(const Bytes& bytes, std::int64_t gap_ms) {
        const std::int64_t t_ref = osc::mono_ms();
        clock->advance_ms(gap_ms);
        pty.send(bytes);
        ASSERT_TRUE(panel.read_once(t_ref));
    }

    osc::test::TempRoot root;
    osc::test::PtyPort pty{root, "/dev/ttyS3"};
    osc::ScopedFakeClock clock;
    KeyPanelUart panel;
};

TEST_F(KeyPanelLink, KnobSpeedFollowsTheGapBetweenPressesOfOneCode) {
    struct Step { Bytes bytes; std::int64_t gap; std::uint8_t code, state; std::uint32_t speed; };
    const Step steps[] = {
        {{128, 1}, 0, 128, 1, 1},    // a new code starts at 1
        {{128, 1}, 40, 128, 1, 10},
        {{128, 1}, 100, 128, 1, 5},
        {{128, 1}, 300, 128, 1, 1},
        {{128, 1}, 70, 128, 1, 7},
        {{128, 0}, 400, 128, 0, 7},  // a release keeps the last press's speed
        {{64, 1}, 10, 64, 1, 1},     // another code: 1
    };
    for (const Step& s : steps) {
        pass(s.bytes, s.gap);
        auto got = drain();
        ASSERT_EQ(got.size(), 1u) << int(s.code);
        EXPECT_EQ(got[0].code, s.code);
        EXPECT_EQ(got[0].state, s.state);
        EXPECT_EQ(got[0].speed, s.speed) << "gap " << s.gap;
    }
}

TEST_F(KeyPanelLink, OddReadsAreDiscardedWholeEvenReadsGiveEveryRecord) {
    pass({33, 1, 33}, 0);
    EXPECT_TRUE(drain().empty());
    pass({33, 1, 33, 0}, 0);
    auto got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].state, 1);
    EXPECT_EQ(got[1].state, 0);
}

TEST_F(KeyPanelLink, KeyLockDrainsThePortAndNothingIsReplayed) {
    lock_cell()->set(1, false);
    pass({33, 1, 33, 0}, 0);
    EXPECT_TRUE(drain().empty());
    lock_cell()->set(0, false);
    pass({36, 1}, 0);
    auto got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, 36);
}

TEST_F(KeyPanelLink, BlockedCodesAreFilteredAndCode255StaysUsable) {
    panel.block_all_keys();
    EXPECT_TRUE(panel.all_keys_blocked());
    pass({33, 1, 255, 1}, 0);
    auto got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, 255);
    panel.unblock_key(33);
    EXPECT_FALSE(panel.all_keys_blocked());
    panel.block_key(40);
    panel.block_key(40);
    panel.unblock_key(40);
    EXPECT_FALSE(panel.is_key_blocked(40));
    EXPECT_FALSE(panel.is_key_blocked(33));
    panel.clear_blocked_keys();
    EXPECT_FALSE(panel.is_key_blocked(0));
}

TEST_F(KeyPanelLink, LedFrameAndReadArguments) {
    EXPECT_EQ(panel.led_status_ctrl(11, 1), 1);
    EXPECT_EQ(pty.received(), (Bytes{0x55, 0x06, 0x00, 11, 1, 0x0A}));
    EXPECT_EQ(panel.read_data(nullptr, 8), -1);
    KeyEvent ev;
    EXPECT_EQ(panel.read_data(&ev, 11), -1);
}

// The flasher takes the key-panel line over: once the stopped reader is off the line, every
// byte the microcontroller sends is left to whoever reads the line next.
TEST(KeyPanelReader, AStoppedReaderLeavesEveryByteOnTheLine) {
    osc::test::TempRoot root;
    osc::test::PtyPort pty{root, "/dev/ttyS3"};
    key_queue().clear();
    lock_cell()->set(0, false);
    KeyPanel::run_flag().store(true);
    ASSERT_NE(create_key_panel(), nullptr);
    std::thread reader(read_data_thread_handler, nullptr);
    pty.send({33, 1});
    KeyEvent ev;
    ASSERT_TRUE(osc::test::eventually([&] { return key_queue().try_pop(&ev); }, std::chrono::seconds(30)))
        << "the reader serves the line";

    KeyPanel::run_flag().store(false);
    ASSERT_TRUE(KeyPanel::wait_reader_stopped(30000));
    pty.send({0x79});  // a bootloader's acknowledgement
    const int fd = ::open(root.host("/dev/ttyS3").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 30000), 1) << "the byte is still on the line";
    std::uint8_t b = 0;
    EXPECT_EQ(::read(fd, &b, 1), 1);
    EXPECT_EQ(b, 0x79);
    reader.join();
    ::close(fd);
    destroy_key_panel();
    KeyPanel::run_flag().store(true);
    key_queue().clear();
}

TEST(KeyQueue, EleventhEventWhileTheConsumerStallsIsLost) {
    key_queue().clear();
    for (int i = 0; i < 11; ++i)
        KeyPanel::push_key_event(static_cast<std::uint8_t>(10 + i), 1, 1);
    auto got = drain();
    ASSERT_EQ(got.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(got[i].code, 10 + i);
}

TEST(KeyInput, CodeZeroRepeatsTheLastCodeAndSpeedSitsInTheHighHalf) {
    EXPECT_EQ(key_input_from_event(33, 1, 1).key, 33u | (1u << 16));
    KeyInput z = key_input_from_event(0, 0, 1);
    EXPECT_EQ(z.key & 0xFFFF, 33u);
    EXPECT_EQ(z.state, 0);
    KeyInput k = key_input_from_event(130, 1, 7);
    EXPECT_EQ(k.key & 0xFFFF, 130u);
    EXPECT_EQ(k.key >> 16, 7u);
}

TEST(KeyInput, VoiceClicksOnPressNeverOnRelease) {
    key_queue().clear();
    KeyPanelUart panel;
    for (std::uint8_t voice : {0, 1}) {
        voice_cell()->set(voice, false);
        for (std::uint8_t state : {0, 1}) {
            BuzzerControl::beep(0, 0);
            KeyPanel::push_key_event(33, state, 1);
            KeyInput in = read_key_input(&panel);
            EXPECT_EQ(in.state, state);
            const bool click = voice && state == 1;
            EXPECT_EQ(BuzzerControl::requested_tone(), click ? 1500u : 0u);
            EXPECT_EQ(BuzzerControl::remaining_ms(), click ? 10 : 0);
        }
    }
    voice_cell()->set(0, false);
}

TEST(KeyInput, TheConsumerBlocksUntilAnEventArrives) {
    key_queue().clear();
    KeyPanelUart panel;
    KeyInput got;
    std::thread t([&] { got = read_key_input(&panel); });
    KeyPanel::push_key_event(50, 1, 3);
    t.join();
    EXPECT_EQ(got.key, 50u | (3u << 16));
}

} // namespace
