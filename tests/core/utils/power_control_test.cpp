#include "data/sys_param/DataCellBase.h"
#include "core/wave_display/FrameRing.h"
#include "board/sim/power_board/SimPowerBoard.h"
#include "base/global_mutexes.h"
#include "platform/mono_clock.h"
#include "core/utils/power_control.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The fake clock of these tests: time moves only when the link pauses, and every pause first
// waits until the board has taken what was written before it, so the board's stamps are the
// exact times of the writes.
class GatedClock : public osc::Clock {
public:
    std::function<void()> before_sleep;
    std::int64_t now_ns() override { return fake_.now_ns(); }
    void sleep_ns(std::int64_t ns) override {
        if (before_sleep)
            before_sleep();
        fake_.sleep_ns(ns);
    }
    void advance_ms(std::int64_t ms) { fake_.advance_ms(ms); }

private:
    osc::FakeClock fake_;
};

// Polls a condition that another thread makes true; false after 5 s.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Whether another thread could take the lock now.
bool lock_free(timed_recursive_mutex& m) {
    return std::async(std::launch::async, [&m] {
               const bool got = m.try_lock();
               if (got)
                   m.unlock();
               return got;
           }).get();
}

osc::sim::SimPowerBoard::Config quiet_board() {
    osc::sim::SimPowerBoard::Config c;
    c.power_on_at_start = false;
    return c;
}

class PowerLink : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(osc::test::install_stand_ins(root));
        written_base = pc.bytes_written();
        clock.before_sleep = [this] { board.wait_bytes(pc.bytes_written() - written_base, 5000); };
        osc::set_clock(&clock);
        ASSERT_TRUE(board.start());
        PowerControl::init();
        read_base = pc.bytes_read();
        handled_base = pc.bytes_handled();
        pc.set_power_off_dialog_opener([this] {
            ++dialog_opens;
            ui_locked_while_opening = !lock_free(mtx_lvgl);
        });
    }
    void TearDown() override {
        pc.shutdown();
        pc.set_power_off_dialog_opener(nullptr);
        pc.set_frame_consumer(PowerControl::consume_drawn_frame);
        board.stop();
        osc::set_clock(nullptr);
    }

    // One write of the board, then waits until the reader has read it (and, with handled,
    // until it has dealt with every message of it).
    void board_sends(const std::string& bytes, bool handled = true) {
        ASSERT_TRUE(board.send(bytes));
        sent += bytes.size();
        if (handled)
            ASSERT_TRUE(eventually([&] { return pc.bytes_handled() - handled_base >= sent; }));
        else
            ASSERT_TRUE(eventually([&] { return pc.bytes_read() - read_base >= sent; }));
    }
    // Everything the instrument wrote so far has reached the board: "RESTART\r\n" goes out
    // last and the board reads in order.
    Lines lines_after_fence() {
        pc.restart();
        EXPECT_TRUE(eventually([&] {
            const auto r = board.received();
            return !r.empty() && r.back().text == "RESTART\r\n";
        }));
        Lines out;
        for (const auto& l : board.received())
            out.push_back(l.text);
        out.pop_back();
        return out;
    }
    std::vector<std::int64_t> stamps() {
        std::vector<std::int64_t> out;
        for (const auto& l : board.received())
            out.push_back(l.ms);
        return out;
    }

    osc::test::TempRoot root;
    GatedClock clock;
    osc::sim::SimPowerBoard board{quiet_board()};
    PowerControl& pc = PowerControl::instance();
    std::uint64_t written_base = 0, read_base = 0, handled_base = 0, sent = 0;
    std::atomic<int> dialog_opens{0};
    std::atomic<bool> ui_locked_while_opening{false};
};

const Lines kPowerOnAnswer{"power on\n", "power on\n", "power on\n"};

TEST_F(PowerLink, PowerOnBeforeTheFirstFrameIsAnsweredAfterItOnceOnly) {
    board_sends("power on", false);
    clock.advance_ms(1000);
    EXPECT_EQ(lines_after_fence(), Lines{});  // waiting for the first drawing pass

    const std::int64_t t = osc::mono_ms();
    pc.notify_first_frame();
    ASSERT_TRUE(board.wait_lines(4, 5000));
    const auto at = stamps();
    EXPECT_EQ(at[1], t);
    EXPECT_EQ(at[2], t + 50);
    EXPECT_EQ(at[3], t + 100);

    pc.notify_first_frame();
    board_sends("power on\r\n");
    const Lines all = lines_after_fence();
    EXPECT_EQ(all, (Lines{"RESTART\r\n", "power on\n", "power on\n", "power on\n"}));
}

TEST_F(PowerLink, FirstFrameBeforeTheReaderStartsIsNotLost) {
    pc.shutdown();
    pc.notify_first_frame();
    PowerControl::init();
    read_base = pc.bytes_read();
    handled_base = pc.bytes_handled();
    board_sends("power on\r\n");
    EXPECT_EQ(lines_after_fence(), kPowerOnAnswer);
}

TEST_F(PowerLink, PowerOnTwiceInOneChunkIsAnsweredOnce) {
    pc.notify_first_frame();
    board_sends("power onpower on");
    EXPECT_EQ(lines_after_fence(), kPowerOnAnswer);
}

TEST_F(PowerLink, PowerOffInTheSameChunkOpensTheDialogAndSkipsPowerOn) {
    pc.notify_first_frame();
    board_sends("power on\r\npower off\r\n");
    EXPECT_EQ(dialog_opens.load(), 1);
    EXPECT_TRUE(ui_locked_while_opening.load());
    EXPECT_EQ(lines_after_fence(), Lines{});
    // The skipped message did not use up the one answer.
    board_sends("power on\r\n");
    EXPECT_EQ(lines_after_fence(), (Lines{"RESTART\r\n", "power on\n", "power on\n", "power on\n"}));
}

struct VersionCase {
    const char* name;
    std::vector<std::string> writes;
    std::uint8_t code;
};

class PowerLinkVersion : public PowerLink, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(PowerLinkVersion, BoardVersionCode) {
    for (const std::string& w : GetParam().writes)
        board_sends(w);
    EXPECT_EQ(pc.get_board_version(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, PowerLinkVersion,
    ::testing::Values(VersionCase{"after_garbage", {"abc", "version5\n"}, 105},
                      VersionCase{"split_inside_keyword", {"ver", "sion3\n"}, 103},
                      VersionCase{"keyword_alone", {"version"}, 100},
                      VersionCase{"low_three_bits", {"version9\n"}, 101},
                      VersionCase{"latest_wins", {"version2\n", "version6\n"}, 106},
                      VersionCase{"none_reported", {"power of"}, 0}),
    [](const ::testing::TestParamInfo<VersionCase>& i) { return std::string(i.param.name); });

TEST(PowerControlText, BoardVersionText) {
    EXPECT_EQ(PowerControl::board_version_text(105), "V1.05.0000");
    EXPECT_EQ(PowerControl::board_version_text(0), "V0.00.0000");
}

TEST_F(PowerLink, PowerOnModes) {
    const Lines expected{"ALWAYS_OPEN\n", "ALWAYS_CLOSED\n", "RESTORE_LAST_STATE\n"};
    for (int mode : {0, 1, 2, 3, -1}) {
        pc.set_power_on_mode(mode);
        // The next mode's flush would drop what the board has not read yet.
        ASSERT_TRUE(board.wait_lines(std::min<std::size_t>(mode < 0 ? 3 : mode + 1, 3), 5000));
    }
    EXPECT_EQ(lines_after_fence(), expected);
}

TEST_F(PowerLink, OtherCommands) {
    pc.send_power_on();
    pc.request_hw_version();
    pc.reboot();
    EXPECT_EQ(lines_after_fence(), (Lines{"power on\n", "GET_HW_VERSION\r\n", "reboot\n", "reboot\n"}));
    const auto at = stamps();
    EXPECT_EQ(at[2] - at[1], 20);
    EXPECT_EQ(at[3] - at[2], 50);
}

TEST_F(PowerLink, CancelSendsThreeCancelsAndNothingElse) {
    pc.power_off(false);
    EXPECT_EQ(lines_after_fence(), (Lines{"power off cancel\n", "power off cancel\n", "power off cancel\n"}));
    const auto at = stamps();
    EXPECT_EQ(at[1] - at[0], 50);
    EXPECT_EQ(at[2] - at[1], 50);
    EXPECT_TRUE(lock_free(mtxMainThread));
    EXPECT_TRUE(lock_free(mtx_lvgl));
    EXPECT_EQ(root.read("/sim-state/power.log"), "");
}

// Runs the confirmed power-off on a thread of its own, which keeps the two locks afterwards
// until the test lets it give them back.
struct PowerOffThread {
    std::promise<void> done, release;
    std::thread t;
    explicit PowerOffThread(PowerControl& pc) {
        t = std::thread([this, &pc] {
            pc.power_off(true);
            done.set_value();
            release.get_future().wait();
            mtx_lvgl.unlock();
            mtxMainThread.unlock();
        });
    }
    ~PowerOffThread() {
        release.set_value();
        t.join();
    }
};

TEST_F(PowerLink, ConfirmSendsThreeTimesThenHaltsWithBothLocksHeld) {
    std::atomic<int> consumer_timeout{-1};
    std::atomic<bool> locks_held_in_consumer{false};
    pc.set_frame_consumer([&](int timeout_ms) {
        consumer_timeout = timeout_ms;
        locks_held_in_consumer = !lock_free(mtxMainThread) && !lock_free(mtx_lvgl);
        return true;
    });
    PowerOffThread off(pc);
    off.done.get_future().wait();
    EXPECT_EQ(root.read("/sim-state/power.log"), "halt -d -i -p -n\n");
    EXPECT_EQ(consumer_timeout.load(), PowerControl::kFrameWaitMs);
    EXPECT_TRUE(locks_held_in_consumer.load());
    EXPECT_FALSE(lock_free(mtxMainThread));
    EXPECT_FALSE(lock_free(mtx_lvgl));
    ASSERT_TRUE(board.wait_lines(3, 5000));
    const auto lines = board.received();
    for (const auto& l : lines)
        EXPECT_EQ(l.text, "power off <3>\n");
    EXPECT_EQ(lines[1].ms - lines[0].ms, 50);
    EXPECT_EQ(lines[2].ms - lines[1].ms, 50);
}

TEST_F(PowerLink, ConfirmHaltsAlsoWhenNoFrameComes) {
    // The program's ring with no frame waiting (the acquisition has stopped): the wait ends
    // after its bound on the monotonic clock.
    ASSERT_NE(create_frame_ring(), nullptr);
    ASSERT_EQ(get_frame_ring()->filled_count(), 0);
    const std::int64_t t = osc::mono_ms();
    {
        PowerOffThread off(pc);
        off.done.get_future().wait();
        EXPECT_EQ(root.read("/sim-state/power.log"), "halt -d -i -p -n\n");
        EXPECT_GE(osc::mono_ms() - t, 100 + PowerControl::kFrameWaitMs);
    }
    // No frame consumer at all.
    pc.set_frame_consumer(nullptr);
    PowerOffThread off(pc);
    off.done.get_future().wait();
    EXPECT_EQ(root.read("/sim-state/power.log"), "halt -d -i -p -n\nhalt -d -i -p -n\n");
}

TEST_F(PowerLink, ConfirmTakesTheAcquisitionLockBeforeTheUiLock) {
    mtx_lvgl.lock();  // the UI is busy
    std::unique_ptr<PowerOffThread> off = std::make_unique<PowerOffThread>(pc);
    // The sequence holds the acquisition lock while it waits for the UI lock.
    EXPECT_TRUE(eventually([] { return !lock_free(mtxMainThread); }));
    EXPECT_EQ(root.read("/sim-state/power.log"), "");
    mtx_lvgl.unlock();
    off->done.get_future().wait();
    EXPECT_EQ(root.read("/sim-state/power.log"), "halt -d -i -p -n\n");
    off.reset();
    EXPECT_TRUE(lock_free(mtxMainThread));
}

TEST_F(PowerLink, CountdownCellClampsToItsRange) {
    ASSERT_NE(DataCellBase::param.find("powerctrl_timeout"), DataCellBase::param.end());
    EXPECT_FALSE(pc.set_timeout(1001, false));
    EXPECT_EQ(pc.get_timeout(), 1000u);
    EXPECT_TRUE(pc.set_timeout(5, false));
    EXPECT_EQ(pc.get_timeout(), 5u);
}

TEST_F(PowerLink, LogFileRecordsChunksAndMessagesAndStartsOverWhenFull) {
    root.write(PowerControl::kLogPath, std::string(PowerControl::kLogLimit + 1, 'x'));
    board_sends("ab");
    EXPECT_EQ(root.read(PowerControl::kLogPath), "61,62,a,");
    board_sends("version1\n");
    board_sends("power off");
    EXPECT_EQ(root.read(PowerControl::kLogPath),
              "61,62,a,"
              "76,65,72,73,69,6f,6e,31,a,a,enter version start76,65,72,73,69,6f,6e,31,enter version end"
              "70,6f,77,65,72,20,6f,66,66,a,enter power off70,6f,77,65,72,20,6f,66,66,enter power off");
}

TEST_F(PowerLink, NoPortNoWrites) {
    pc.shutdown();
    EXPECT_EQ(pc.write_data("x", 1), -1);
}

struct ParseCase {
    const char* name;
    std::vector<std::string> chunks;
    Lines messages;  // of the last chunk
    std::string pending;
};

class ParseMessages : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseMessages, MessagesAndPendingText) {
    std::string pending;
    std::vector<std::string> got;
    for (const std::string& c : GetParam().chunks)
        got = PowerControl::parse_messages(pending, c.data(), c.size());
    EXPECT_EQ(got, GetParam().messages);
    EXPECT_EQ(pending, GetParam().pending);
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, ParseMessages,
    ::testing::Values(
        ParseCase{"repeated", {"power onpower on"}, {"power on"}, ""},
        ParseCase{"sorted", {"version2\nzz power on power off"}, {"power off", "power on", "version2"}, ""},
        ParseCase{"line_feed_stays", {"xxversion4\nyy"}, {"version4"}, "\nyy"},
        ParseCase{"keyword_alone", {"version"}, {"version"}, ""},
        ParseCase{"split_keyword", {"0123456789abcdefpower of", "f"}, {"power off"}, ""},
        ParseCase{"split_version", {"ver", "sion3\n"}, {"version3"}, "\n"},
        ParseCase{"garbage_is_bounded", {std::string(300, 'g')}, {}, "gggggggg"},
        ParseCase{"garbage_then_keyword_start", {std::string(300, 'g') + "power o"}, {}, "gpower o"}),
    [](const ::testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.name); });

} // namespace

namespace {

// The board as the running program meets it: it repeats "power on" until answered (what it
// sent before the port was set up is flushed) and answers a version request.
TEST(SimPowerBoard, RepeatsPowerOnUntilAnsweredAndReportsItsVersion) {
    osc::test::TempRoot root;
    osc::sim::SimPowerBoard::Config cfg;
    cfg.power_on_repeat_ms = 10;
    cfg.version_digit = 4;
    osc::sim::SimPowerBoard board(cfg);
    ASSERT_TRUE(board.start());
    PowerControl& pc = PowerControl::instance();
    PowerControl::init();
    pc.notify_first_frame();
    ASSERT_TRUE(board.wait_lines(3, 5000));
    EXPECT_EQ(board.received()[0].text, "power on\n");
    pc.request_hw_version();
    EXPECT_TRUE(eventually([&] { return pc.get_board_version() == 104; }));
    pc.shutdown();
    board.stop();
}

} // namespace
