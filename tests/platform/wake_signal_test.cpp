#include "platform/mono_clock.h"
#include "platform/wake_signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>

namespace {

using namespace std::chrono_literals;

TEST(WakeSignal, AWaitBlocksUntilNotified) {
    osc::WakeSignal wake;
    auto waiter = std::async(std::launch::async, [&] { return wake.wait_ms(60'000); });
    // Nothing has woken it: it must still be asleep (a poll that gave up would have returned).
    EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout);
    wake.notify();
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(waiter.get());
}

TEST(WakeSignal, NotifiesBeforeAWaitWakeItOnceAndATimeoutReportsNoWakeUp) {
    osc::WakeSignal wake;
    EXPECT_FALSE(wake.wait_ms(0));
    wake.notify();
    wake.notify();
    wake.notify();
    EXPECT_TRUE(wake.wait_ms(0));
    EXPECT_FALSE(wake.wait_ms(0));
    EXPECT_FALSE(wake.wait_ms(5));
}

osc::WakeSignal* g_from_handler = nullptr;
void notify_from_handler(int) { g_from_handler->notify(); }

TEST(WakeSignal, ASignalHandlerMayWakeIt) {
    osc::WakeSignal wake;
    g_from_handler = &wake;
    struct sigaction sa {}, old {};
    sa.sa_handler = notify_from_handler;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR2, &sa, &old), 0);
    std::raise(SIGUSR2);
    EXPECT_TRUE(wake.wait_ms(1000));
    sigaction(SIGUSR2, &old, nullptr);
    g_from_handler = nullptr;
}

// A test clock that notifies once simulated time reaches a given instant.
class NotifyAtClock : public osc::FakeClock {
public:
    explicit NotifyAtClock(osc::WakeSignal& w) : wake_(w) {}
    void notify_at(std::int64_t at_ns) { at_ns_ = at_ns; }
    void sleep_ns(std::int64_t ns) override {
        osc::FakeClock::sleep_ns(ns);
        if (at_ns_ && now_ns() >= at_ns_) {
            at_ns_ = 0;
            wake_.notify();
        }
    }

private:
    osc::WakeSignal& wake_;
    std::int64_t at_ns_ = 0;
};

TEST(WakeSignal, UnderATestClockSimulatedTimeMovesInMillisecondsUntilTheWakeUp) {
    osc::WakeSignal wake;
    NotifyAtClock clk(wake);
    osc::set_clock(&clk);
    const std::int64_t t0 = clk.now_ns();
    EXPECT_FALSE(wake.wait_ms(20));
    EXPECT_EQ(clk.now_ns() - t0, 20'000'000);

    const std::int64_t t1 = clk.now_ns();
    clk.notify_at(t1 + 7'000'000);
    EXPECT_TRUE(wake.wait_ms(100));
    EXPECT_EQ(clk.now_ns() - t1, 7'000'000);
    osc::set_clock(nullptr);
}

} // namespace
