// Acquisition status from the FPGA's trigger state, the scan range, the status update
// after queued settings, and the sliced wait for a fresh acquisition.
#include "core/acquire/acquire_run_control.h"
#include "tests/core/acquire/engine_fixture.h"
#include "platform/mono_clock.h"

#include <atomic>
#include <thread>

namespace {

constexpr std::uint16_t kTrigState = 4908, kNewAcq = 4912, kAcqEn = 142;

class StatusTest : public EngineTest {};

TEST_F(StatusTest, TriggerStateBitsGiveTheStatus) {
    struct Row {
        const char* name;
        std::uint16_t bits;
        int want;
    };
    const Row rows[] = {
        {"triggered_wins_over_auto", 0b011, ACQ_STATUS_TRIGED},
        {"auto", 0b001, ACQ_STATUS_AUTO},
        {"ready", 0b100, ACQ_STATUS_READY},
        {"nothing_is_armed", 0, ACQ_STATUS_ARMED},
    };
    for (const Row& r : rows) {
        ctl->set_acq_status(ACQ_STATUS_RESET, false);
        rig.fpga.poke(kTrigState, r.bits);
        EXPECT_EQ(sys->update_acq_status_code(), r.want) << r.name;
        EXPECT_EQ(ctl->get_acq_status(), r.want) << r.name;
    }
    // A stopped instrument stays stopped.
    ctl->set_acq_status(ACQ_STATUS_STOP, false);
    rig.fpga.poke(kTrigState, 0b010);
    EXPECT_EQ(sys->update_acq_status_code(), ACQ_STATUS_STOP);
}

TEST_F(StatusTest, AStopMadeAfterTheStatusWasReadStands) {
    // The acquisition read ARMED and saw the trigger ready; a remote :STOP landed before it
    // wrote its update back. The update must not start the instrument again.
    ctl->set_acq_status(ACQ_STATUS_ARMED, false);
    ctl->stop();
    EXPECT_FALSE(ctl->update_acq_status(ACQ_STATUS_ARMED, ACQ_STATUS_READY, true));
    EXPECT_EQ(ctl->get_acq_status(), ACQ_STATUS_STOP);
    // Without a change in between the update goes through.
    ctl->set_acq_status(ACQ_STATUS_ARMED, false);
    EXPECT_TRUE(ctl->update_acq_status(ACQ_STATUS_ARMED, ACQ_STATUS_READY, true));
    EXPECT_EQ(ctl->get_acq_status(), ACQ_STATUS_READY);
}

TEST_F(StatusTest, SlowTimebaseScansUnlessRollNeedsAutoSweep) {
    links.index[0] = XSCALE_100MS;
    rig.fpga.poke(kTrigState, 0b010);
    ctl->set_acq_status(ACQ_STATUS_ARMED, false);
    links.roll = false;
    EXPECT_EQ(sys->update_acq_status_code(), ACQ_STATUS_SCAN);
    links.roll = true;
    links.trig_mode = 1; // NORMAL: no roll, the trigger bits count
    EXPECT_EQ(sys->update_acq_status_code(), ACQ_STATUS_TRIGED);
    links.trig_mode = 0; // AUTO: rolling
    EXPECT_EQ(sys->update_acq_status_code(), ACQ_STATUS_SCAN);
}

TEST_F(StatusTest, OnlyAChangeRunsTheFrontEndCommand) {
    rig.fpga.poke(kTrigState, 0b100);
    ctl->set_acq_status(ACQ_STATUS_ARMED, false);
    sys->update_acq_status_code();
    EXPECT_EQ(engine.executed, std::vector<int>{26});
    sys->update_acq_status_code();
    sys->update_acq_status_code();
    EXPECT_EQ(engine.executed, std::vector<int>{26});
    EXPECT_EQ(ctl->get_acq_status(), ACQ_STATUS_READY);
}

TEST_F(StatusTest, StatusUpdateAfterQueuedSettingsWantsNewDataAndPendingCommands) {
    ctl->set_acq_status(ACQ_STATUS_TRIGED, false);
    rig.fpga.poke(kNewAcq, 1);
    engine.idle = true;
    sys->update_acquire_status();
    EXPECT_TRUE(links.pushes.empty());
    engine.idle = false;
    rig.fpga.poke(kNewAcq, 0);
    sys->update_acquire_status();
    EXPECT_TRUE(links.pushes.empty());
    rig.fpga.poke(kNewAcq, 1);
    sys->update_acquire_status();
    EXPECT_EQ(links.pushes, std::vector<int>{26});
    EXPECT_EQ(writes_to(kAcqEn), std::vector<std::uint16_t>{1}); // acquisition enable off
    links.index[0] = XSCALE_200MS;                               // scanning: nothing to do
    sys->update_acquire_status();
    EXPECT_EQ(links.pushes.size(), 1u);
}

// A clock whose sleeps advance it; at `clear_at` another thread clears the run flag.
class ClearingClock : public osc::Clock {
  public:
    ClearingClock(std::atomic<bool>& flag, std::int64_t clear_at_ns) : flag_(flag), clear_at_(clear_at_ns) {}
    std::int64_t now_ns() override { return t_.load(); }
    void sleep_ns(std::int64_t ns) override {
        t_ += ns;
        if (!cleared_ && t_.load() >= start_ + clear_at_) {
            cleared_ = true;
            cleared_ns_ = t_.load();
            std::thread([this] { flag_.store(false); }).join();
        }
    }
    std::int64_t start_ = 1'000'000'000;
    std::int64_t cleared_ns_ = -1;

  private:
    std::atomic<std::int64_t> t_{1'000'000'000};
    std::atomic<bool>& flag_;
    std::int64_t clear_at_;
    bool cleared_ = false;
};

TEST_F(StatusTest, WaitSeesAClearedRunFlagWithinOneSlice) {
    std::atomic<bool> running{true};
    ClearingClock clock(running, 30'000'000);
    osc::set_clock(&clock);
    const bool got = wait_acquire_done(100, &running, "test");
    const std::int64_t returned = clock.now_ns();
    osc::set_clock(nullptr);
    EXPECT_FALSE(got);
    ASSERT_GE(clock.cleared_ns_, 0);
    EXPECT_LE(returned - clock.cleared_ns_, (kAcquireWaitSliceMs + 1) * 1'000'000LL);
    EXPECT_LT(returned - clock.start_, 100'000'000LL);
}

TEST_F(StatusTest, WaitReturnsOnTheInterruptOrTimesOut) {
    osc::ScopedFakeClock clock;
    EXPECT_FALSE(wait_acquire_done(30, nullptr, "timeout"));
    rig.link.mark_irq();
    EXPECT_TRUE(wait_acquire_done(30, nullptr, "irq"));
    std::atomic<bool> stopped{false};
    rig.link.mark_irq();
    EXPECT_FALSE(wait_acquire_done(30, &stopped, "stopped"));
}

TEST_F(StatusTest, RestartsPulseTheSystemReset) {
    force_trigger_restart(true, false);
    EXPECT_EQ(writes_to(2), (std::vector<std::uint16_t>{15, 0}));
    EXPECT_EQ(writes_to(250), std::vector<std::uint16_t>{0});
    rig.fpga.clear_logs();
    force_trigger_restart(false, true);
    EXPECT_TRUE(writes_to(2).empty());
    EXPECT_EQ(writes_to(250), std::vector<std::uint16_t>{1});
    rig.fpga.clear_logs();
    restart_fpga_acquisition();
    EXPECT_EQ(writes_to(2), (std::vector<std::uint16_t>{13, 0}));
}

} // namespace
