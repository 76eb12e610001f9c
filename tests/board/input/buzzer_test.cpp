#include "board/input/buzzer_thread.h"
#include "platform/input_device_transport.h"
#include "platform/mono_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <utility>
#include <thread>
#include <vector>

namespace {

// Records the tone events written to the buzzer node with the time they were written.
class ToneRecorder : public osc::InputDeviceTransport {
public:
    bool present = true;
    int opens = 0;
    std::vector<std::pair<std::int64_t, int>> tones;  // (ms, value)
    int open(const std::string& path, int) override {
        ++opens;
        return present && path == BUZZER_DEVICE ? 7 : -1;
    }
    int close(int) override { return 0; }
    ssize_t read(int, void*, std::size_t) override { return -1; }
    ssize_t write(int, const void* bytes, std::size_t length) override {
        struct Ev { std::int64_t s, us; std::uint16_t type, code; std::int32_t value; } ev;
        EXPECT_EQ(length, sizeof ev);
        std::memcpy(&ev, bytes, sizeof ev);
        EXPECT_EQ(ev.type, 0x12);
        EXPECT_EQ(ev.code, 0x02);
        tones.emplace_back(osc::mono_ms(), ev.value);
        return static_cast<ssize_t>(length);
    }
    int get_name(int, char*, std::size_t) override { return -1; }
};

// A fake clock that runs a scheduled action when sleeping reaches its time.
class ScriptedClock : public osc::FakeClock {
public:
    std::int64_t at_ms = -1;
    std::function<void()> action;
    void sleep_ns(std::int64_t ns) override {
        osc::FakeClock::sleep_ns(ns);
        if (action && at_ms >= 0 && now_ns() / 1000000 >= at_ms) {
            auto a = std::move(action);
            action = nullptr;
            a();
        }
    }
};

class Buzzer : public ::testing::Test {
protected:
    void SetUp() override {
        osc::set_clock(&clock);
        osc::set_input_device_transport(&rec);
        BuzzerControl::beep(0, 0);
        t0 = osc::mono_ms();
    }
    void TearDown() override {
        osc::set_input_device_transport(nullptr);
        osc::set_clock(nullptr);
    }
    ScriptedClock clock;
    ToneRecorder rec;
    std::int64_t t0 = 0;
};

TEST_F(Buzzer, AClickIsOneToneThenSilenceTenMsLater) {
    BuzzerControl::beep(1500, 10);
    ASSERT_TRUE(BuzzerControl::run_pass());
    ASSERT_EQ(rec.tones.size(), 2u);
    EXPECT_EQ(rec.tones[0], std::make_pair(t0, 1500));
    EXPECT_EQ(rec.tones[1], std::make_pair(t0 + 10, 0));
    // Nothing requested: nothing opened.
    rec.opens = 0;
    EXPECT_TRUE(BuzzerControl::run_pass());
    EXPECT_EQ(rec.opens, 0);
}

TEST_F(Buzzer, ANewBeepReplacesTheToneAtOnceAndRunsItsFullDuration) {
    BuzzerControl::beep(1500, 100);
    clock.at_ms = t0 + 5;
    clock.action = [] { BuzzerControl::beep(6000, 500); };
    ASSERT_TRUE(BuzzerControl::run_pass());
    ASSERT_EQ(rec.tones.size(), 3u);
    EXPECT_EQ(rec.tones[0], std::make_pair(t0, 1500));
    EXPECT_EQ(rec.tones[1], std::make_pair(t0 + 5, 6000));
    EXPECT_EQ(rec.tones[2], std::make_pair(t0 + 505, 0));
}

TEST_F(Buzzer, AMissingNodeDropsTheBeepAndTheNextRequestTriesAgain) {
    rec.present = false;
    BuzzerControl::beep(1500, 10);
    EXPECT_FALSE(BuzzerControl::run_pass());
    EXPECT_EQ(BuzzerControl::remaining_ms(), 0);
    rec.present = true;
    BuzzerControl::beep(6000, 100);
    EXPECT_TRUE(BuzzerControl::run_pass());
    ASSERT_EQ(rec.tones.size(), 2u);
    EXPECT_EQ(rec.tones[0].second, 6000);
}

// The idle buzzer thread sleeps until a request arrives instead of looking every 10 ms: a beep
// from another thread ends the wait, well before its ceiling.
TEST(BuzzerWait, ABeepFromAnotherThreadEndsTheIdleWait) {
    BuzzerControl::beep(0, 0);
    EXPECT_FALSE(BuzzerControl::wait_for_request(0));
    const std::int64_t t0 = osc::mono_ms();
    std::thread requester([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        BuzzerControl::beep(1500, 10);
    });
    EXPECT_TRUE(BuzzerControl::wait_for_request(60'000));
    requester.join();
    EXPECT_LT(osc::mono_ms() - t0, 30'000);
    EXPECT_EQ(BuzzerControl::remaining_ms(), 10);
    BuzzerControl::beep(0, 0);
}

TEST_F(Buzzer, TheControllerIsNullBeforeCreation) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(get_buzzer_controller(), nullptr);
    std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("buzzer control is null"), std::string::npos);
}

} // namespace
