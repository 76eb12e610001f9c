#include "board/api/BuzzerControl.h"
#include "core/channel_board/ChannelBoard.h"
#include "board/input/KeyPanelUart.h"
#include "core/panel_leds/PanelLedControl.h"
#include "core/channel_board/ProbeControl.h"
#include "board/sim/panel/SimInputApi.h"
#include "board/sim/panel/SimPanel.h"
#include "board/input/TouchPanelReader.h"
#include "platform/input_device_transport.h"
#include "board/api/input_queues.h"
#include "platform/sys_path.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void wait_for(const std::function<bool()>& cond) {
    for (int i = 0; i < 2000 && !cond(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class SimulatedPanel : public ::testing::Test {
protected:
    void SetUp() override {
        key_queue().clear();
        touch_queue().clear();
        ASSERT_TRUE(osc::sim::start_sim_panel());
    }
    void TearDown() override {
        osc::sim::stop_sim_panel();
        key_queue().clear();
        touch_queue().clear();
    }
    osc::test::TempRoot root;
};

TEST_F(SimulatedPanel, KeysInLedFramesOutThroughThePseudoTerminal) {
    KeyPanelUart* kp = create_key_panel();
    ASSERT_TRUE(osc::sim::press_key(KAE_KEY_CH1));
    // The panel sends the press and the release as two records: on a busy machine they can
    // arrive in two reads, so read until both are queued (bounded).
    KeyEvent a, b;
    int queued = 0;
    for (int i = 0; i < 10 && queued < 2; ++i) {
        ASSERT_TRUE(kp->read_once());
        while (queued < 2 && key_queue().try_pop(queued == 0 ? &a : &b))
            ++queued;
    }
    ASSERT_EQ(queued, 2);
    EXPECT_EQ(a.code, 33);
    EXPECT_EQ(a.state, 1);
    EXPECT_EQ(b.state, 0);

    set_panel_led_state_source({[] { return PanelLedState{}; }});
    PanelLedControl leds;
    wait_for([] { return !osc::sim::sim_panel().led_frames().empty(); });
    auto frames = osc::sim::sim_panel().led_frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].bytes, (std::vector<std::uint8_t>{0x55, 0x06, 0x00, 0xFF, 0x00, 0x0A}));
    set_panel_led_state_source({});
    destroy_key_panel();
}

// The key thread waits on the port for the panel's next bytes; an LED frame written meanwhile
// (the acquisition thread's LED slot) must not wait for a key.
TEST_F(SimulatedPanel, LedFrameGoesOutWhileTheKeyReaderWaits) {
    KeyPanelUart* kp = create_key_panel();
    std::thread reader([kp] { kp->read_once(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the reader is waiting
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(kp->led_status_ctrl(11, 1), 1);
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_LT(waited, std::chrono::seconds(1));
    ASSERT_TRUE(osc::sim::press_key(KAE_KEY_CH1));  // lets the reader go
    reader.join();
    key_queue().clear();
    destroy_key_panel();
}

TEST_F(SimulatedPanel, PluggedProbeIsIdentifiedOverTheBoardLink) {
    ChannelBoard* cb = create_channel_board();
    ProbeControl::instance().set_probe_state(1, 0, false);
    ASSERT_TRUE(osc::sim::plug_probe(1, "P1,passive,SN9,X10"));
    ASSERT_TRUE(cb->read_once());  // presence: asks for identification
    wait_for([] { return osc::sim::sim_panel().board_frames().size() >= 1; });
    for (int i = 0; i < 50 && !ProbeControl::instance().get_probe_state(1); ++i)
        cb->read_once();
    EXPECT_TRUE(ProbeControl::instance().get_probe_state(1));
    EXPECT_EQ(cb->probe_info(1).serial_number, "SN9");
    ASSERT_TRUE(osc::sim::probe_key(1, true));
    cb->read_once();
    KeyEvent k;
    ASSERT_TRUE(key_queue().try_pop(&k));
    EXPECT_EQ(k.code, 90);
    destroy_channel_board();
}

TEST_F(SimulatedPanel, TouchNodeIsFoundByNameAndReportsATap) {
    const std::string path = find_touch_device();
    ASSERT_EQ(path, osc::sim::SimPanel::kTouchNode);
    osc::InputDeviceTransport& dev = osc::input_device_transport();
    const int fd = dev.open(path, O_RDWR);
    ASSERT_GE(fd, 0);
    TouchPanelReader reader;
    ASSERT_TRUE(osc::sim::touch_down(200, 150));
    ASSERT_TRUE(reader.read_once(fd));
    TouchReport r;
    ASSERT_TRUE(touch_queue().try_pop(&r));
    EXPECT_EQ(r.points[0].state, TOUCH_PRESSED);
    EXPECT_EQ(r.points[0].x, 200);
    EXPECT_EQ(r.points[0].y, 150);
    dev.close(fd);
}

TEST_F(SimulatedPanel, QuickTapsReachTheReaderAsPressAndReleaseAtTheirOwnPoint) {
    osc::InputDeviceTransport& dev = osc::input_device_transport();
    const int fd = dev.open(find_touch_device(), O_RDWR);
    ASSERT_GE(fd, 0);
    std::atomic<bool> run{true};
    std::thread reader_thread([&] {
        TouchPanelReader reader;
        while (run && reader.read_once(fd)) {
        }
    });
    // Each tap's press and release are written back to back, as the panel window sends a
    // click that lasts less than a millisecond.
    const int taps[][2] = {{100, 80}, {640, 420}, {641, 420}};
    for (const auto& t : taps) {
        ASSERT_TRUE(osc::sim::touch_down(t[0], t[1]));
        ASSERT_TRUE(osc::sim::touch_up());
    }
    std::vector<TouchReport> got;
    wait_for([&] {
        TouchReport r;
        while (touch_queue().try_pop(&r))
            got.push_back(r);
        return got.size() >= 6;
    });
    ASSERT_EQ(got.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) {
        const TouchPoint& press = got[2 * i].points[0];
        EXPECT_EQ(press.state, TOUCH_PRESSED) << "tap " << i;
        EXPECT_EQ(got[2 * i].count, 1) << "tap " << i;
        EXPECT_EQ(press.x, taps[i][0]) << "tap " << i;
        EXPECT_EQ(press.y, taps[i][1]) << "tap " << i;
        EXPECT_EQ(got[2 * i + 1].points[0].state, TOUCH_RELEASED) << "tap " << i;
    }
    run = false;
    osc::sim::touch_down(0, 0);  // wakes the reader
    reader_thread.join();
    dev.close(fd);
}

// The instrument's end of the channel-board link as it is before the program sets it up.
TEST_F(SimulatedPanel, BytesOnAnUnconfiguredPortPassUnchangedAndNeverComeBack) {
    const int fd = ::open(osc::sys_path("/dev/ttyS9").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    osc::sim::SimPanel& panel = osc::sim::sim_panel();
    // The board speaks first: the program reads exactly its bytes, and they do not come back
    // to the board as if the program had sent them.
    const std::vector<std::uint8_t> reply{0x55, 0xAA, 9, 1, 'Z', 0x0D, 0x0A};
    ASSERT_TRUE(panel.send_board(reply));
    std::vector<std::uint8_t> got;
    wait_for([&] {
        std::uint8_t buf[64];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            got.insert(got.end(), buf, buf + n);
        return got.size() >= reply.size();
    });
    EXPECT_EQ(got, reply);
    // The program's frame reaches the board byte for byte.
    const std::vector<std::uint8_t> frame{0x55, 0xAA, 7, 0, 0x0D, 0x0A};
    ASSERT_EQ(::write(fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    wait_for([&] { return !panel.board_frames().empty(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto frames = panel.board_frames();
    ASSERT_EQ(frames.size(), 1u) << "the board's own bytes came back as a frame";
    EXPECT_EQ(frames[0].bytes, frame);
    ::close(fd);
}

TEST_F(SimulatedPanel, BuzzerNodeRecordsToneThenSilence) {
    BuzzerControl::beep(1500, 10);
    ASSERT_TRUE(BuzzerControl::run_pass());
    wait_for([] { return osc::sim::sim_panel().tones().size() >= 2; });
    auto tones = osc::sim::sim_panel().tones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].value, 1500);
    EXPECT_EQ(tones[1].value, 0);
    EXPECT_GE(tones[1].ms - tones[0].ms, 10);
}

} // namespace
