// Autoset after the whole start-up on the simulated board: the board's signals are set per
// case through its signal description, every acquisition of the search is captured by the
// simulated engine and read through the real pipeline, the frequency comes from the
// simulated counter.
#include "core/acquire/AcquireControl.h"
#include "core/autoset/AutoSetControl.h"
#include "core/hardware/HW_TaskManager.h"
#include "data/language/LanguagePromptMessage.h"
#include "data/language/PromptManager.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "app/core_init.h"
#include "tests/core/mso/core_init_rig.h"
#include "platform/mono_clock.h"
#include "core/vertical/y_scale_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using osc::sim::SignalKind;
using osc::sim::SignalSpec;
using osc::sim::SimBoardSignals;

// Sleeping moves the fake time on; the short sleeps of a wait for an acquisition let the
// armed engine capture (a capture in peak mode is costly on the simulated board, so the
// settling pause and the counter's pauses capture nothing).
// capture_ms > 0 models a busy machine: an armed engine delivers its capture only after that
// long.
class BoardClock : public osc::FakeClock {
public:
    explicit BoardClock(CoreInitSimRig& rig, std::int64_t capture_ms = 0) : rig_(rig), capture_ms_(capture_ms) {}
    void sleep_ns(std::int64_t ns) override {
        osc::FakeClock::sleep_ns(ns);
        if (ns >= 5'000'000)
            return;
        if (!rig_.acq.can_capture()) {
            armed_since_ = -1;
            return;
        }
        const std::int64_t now = osc::mono_ms();
        if (armed_since_ < 0)
            armed_since_ = now;
        if (now - armed_since_ >= capture_ms_) {
            rig_.acq.complete_acquisition();
            armed_since_ = -1;
        }
    }

private:
    CoreInitSimRig& rig_;
    std::int64_t capture_ms_;
    std::int64_t armed_since_ = -1;
};

struct ClockGuard {
    explicit ClockGuard(osc::Clock* c) { osc::set_clock(c); }
    ~ClockGuard() { osc::set_clock(nullptr); }
};

CoreInitSimRig& started_rig() {
    static bool started = [] {
        // Peak blocks judged from 256 k samples a capture: enough for the extremes of the
        // board's signals at a fraction of the full evaluation's cost.
        core_init_sim_rig().acq.set_block_budget(1 << 18);
        osc::ScopedFakeClock clock;
        ::testing::internal::CaptureStdout();
        core_init();
        ::testing::internal::GetCapturedStdout();
        LanguagePromptMessage::instance().load(std::string(AUTOSET_TEST_ASSETS) + "/PromptMessage.xml");
        return true;
    }();
    (void)started;
    return core_init_sim_rig();
}

std::string prompt_text(int id) { return LanguagePromptMessage::instance().get_text(prompt_message_key(id)); }

std::string last_prompt() {
    std::string out;
    PromptItem item;
    for (bool tip : {false, true})
        if (PromptManager::instance().pop_all(&item, tip))
            out = item.text;
    return out;
}

SignalSpec spec(SignalKind kind, double hz, double vpp) {
    SignalSpec s;
    s.kind = kind;
    s.frequency_hz = hz;
    s.amplitude_v = vpp;
    return s;
}

class AutoSetSim : public ::testing::Test {
protected:
    void SetUp() override {
        rig_ = &started_rig();
        a_ = get_auto_set_controller();
        y_ = get_y_controller();
        x_ = get_x_controller();
        t_ = get_trigger_controller();
        ASSERT_TRUE(a_ && y_ && x_ && t_);
        for (int i = 0; i < 4; ++i)
            signals_.set_channel(i, spec(SignalKind::dc, 1000, 0));
        signals_.set_channel(0, spec(SignalKind::sine, 1000, 2.0));
        signals_.set_channel(1, spec(SignalKind::square, 1000, 2.0));
        a_->set_auto_channel(0, false);
        a_->set_auto_trigger(0, false);
        a_->set_auto_acquire(0, false);
        a_->set_auto_signal(0, false);
        // CH1 open at 2 V/div, as a user might leave it.
        for (int ch = 0; ch < 4; ++ch) {
            y_->get_model(ch)->set_active(ch == 0, false);
            y_->get_model(ch)->set_scale(10, false);
        }
        hw_push_command(kHwCmdAll);
        hw_execute(true);
        last_prompt();
    }

    void apply_signals() {
        rig_->acq.set_signals(signals_);
        rig_->counter.set_signals(signals_);
    }

    // The autoset on the fake clock, each capture taking capture_ms; what it printed.
    std::string run(std::int64_t capture_ms = 0) {
        apply_signals();
        BoardClock clock(*rig_, capture_ms);
        ClockGuard guard(&clock);
        ::testing::internal::CaptureStdout();
        const std::int64_t t0 = osc::mono_ms();
        a_->auto_set_operate();
        took_ms_ = osc::mono_ms() - t0;
        return ::testing::internal::GetCapturedStdout();
    }

    bool power(int v, int i, int periods, double duration, std::string* out = nullptr) {
        apply_signals();
        BoardClock clock(*rig_);
        ClockGuard guard(&clock);
        ::testing::internal::CaptureStdout();
        const bool ok = a_->auto_set_pwr_analy_operate(0, v, i, periods, duration);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        if (out)
            *out = printed;
        return ok;
    }

    // A shown channel's swing in codes at its scale, from the board's amplitude.
    static int amplitude_codes(double vpp, int scale) { return static_cast<int>(vpp / 2 * 1000 / get_yscale_volt(scale) * 500); }

    CoreInitSimRig* rig_ = nullptr;
    AutoSetControl* a_ = nullptr;
    YControl* y_ = nullptr;
    XControl* x_ = nullptr;
    TriggerControl* t_ = nullptr;
    SimBoardSignals signals_;
    std::int64_t took_ms_ = 0;  // simulated time of the last run
};

// The board's defaults: both signals found, scaled into their halves of the screen and
// spread; the trigger on CH1 at mid-signal; the timebase from the 1 kHz count.
TEST_F(AutoSetSim, DefaultSignalsAreFoundScaledAndSpread) {
    run();
    EXPECT_EQ(last_prompt(), prompt_text(AutoSetControl::kPromptCompleted));
    EXPECT_EQ(a_->signal_mask(), 0x3u);
    EXPECT_TRUE(y_->get_model(0)->get_active());
    EXPECT_TRUE(y_->get_model(1)->get_active());
    for (int ch : {2, 3}) {
        EXPECT_FALSE(y_->get_model(ch)->get_active()) << ch;
        EXPECT_EQ(y_->get_model(ch)->get_scale(), 7) << ch;
    }
    EXPECT_EQ(t_->get_trigger_src(0, 0), 0);
    EXPECT_EQ(x_->get_scale_index(0, false), 26);
    EXPECT_EQ(y_->get_model(0)->get_position(), 1000);
    EXPECT_EQ(y_->get_model(1)->get_position(), -1000);
    for (int ch : {0, 1}) {
        const int scale = y_->get_model(ch)->get_scale();
        EXPECT_LE(amplitude_codes(2.0, scale), 998) << ch;
        EXPECT_GT(amplitude_codes(2.0, scale - 1), 998) << ch;
    }
    // The sine swings about 0 V: the level sits at its middle, within the hysteresis.
    EXPECT_LE(std::abs(t_->get_position0(0, 0)), 40);
    EXPECT_GE(a_->search_passes(), 2);
    EXPECT_LE(a_->search_passes(), AutoSetControl::kMaxSearchPasses);
    std::printf("default autoset: %d search passes, %lld ms of simulated time\n", a_->search_passes(),
                static_cast<long long>(took_ms_));
}

// On a busy machine a capture may take longer than the usual wait: the search waits for it
// and judges no channel on a missing record.
TEST_F(AutoSetSim, SlowCapturesStillFindBothSignals) {
    run(2500);
    EXPECT_GE(took_ms_, 2500);
    EXPECT_EQ(a_->signal_mask(), 0x3u);
    EXPECT_EQ(x_->get_scale_index(0, false), 26);
    EXPECT_TRUE(y_->get_model(1)->get_active());
    EXPECT_EQ(last_prompt(), prompt_text(AutoSetControl::kPromptCompleted));
}

TEST_F(AutoSetSim, FiveKilohertzEndsAtOneHundredMicroseconds) {
    signals_.set_channel(0, spec(SignalKind::sine, 5000, 2.0));
    run();
    EXPECT_EQ(x_->get_scale_index(0, false), 24);
}

TEST_F(AutoSetSim, QuietInputsGiveTheNoSignalState) {
    signals_.set_channel(0, spec(SignalKind::dc, 1000, 0));
    signals_.set_channel(1, spec(SignalKind::dc, 1000, 0));
    run();
    EXPECT_EQ(a_->signal_mask(), 0u);
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(y_->get_model(ch)->get_scale(), 7) << ch;
    EXPECT_TRUE(y_->get_model(0)->get_active());
    EXPECT_EQ(x_->get_scale_index(0, false), 18);
    EXPECT_EQ(last_prompt(), prompt_text(AutoSetControl::kPromptNoSignal));
}

TEST_F(AutoSetSim, KeptSignalOptionWithoutActiveChannelSearchesOnlyChannelOne) {
    a_->set_auto_signal(1, false);
    y_->get_model(0)->set_active(false, false);
    run();
    EXPECT_EQ(a_->show_mask(), 0x1u);
    EXPECT_EQ(a_->signal_mask() & ~0x1u, 0u) << "CH2's square is never searched";
    EXPECT_TRUE(y_->get_model(0)->get_active());
    for (int ch = 1; ch < 4; ++ch)
        EXPECT_FALSE(y_->get_model(ch)->get_active()) << ch;
}

TEST_F(AutoSetSim, AcquireOptionKeepsOrResetsTheAcquisitionMode) {
    AcquireControl* acq = get_acquire_controller();
    struct Case {
        int keep, mode, eres, want_mode, want_eres;
    } cases[] = {{1, 2, 3, 2, 3}, {0, 2, 3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        a_->set_auto_acquire(c.keep, false);
        acq->set_acq_mode(c.mode, false);
        acq->set_enhanced_res(c.eres, false);
        run();
        EXPECT_EQ(static_cast<int>(acq->get_acq_mode()), c.want_mode);
        EXPECT_EQ(static_cast<int>(acq->get_enhanced_res()), c.want_eres);
    }
    acq->set_acq_mode(0, false);
    acq->set_enhanced_res(0, false);
}

TEST_F(AutoSetSim, NoCountedFrequencyLeavesTheSearchTimebase) {
    const AutoSetCounterLinks kept = a_->counter();
    a_->counter().get_freq_value = [](int) { return 0.0; };
    const std::string out = run();
    a_->counter() = kept;
    EXPECT_EQ(x_->get_scale_index(0, false), 30);
    EXPECT_NE(out.find("locate timebase timeout"), std::string::npos);
}

// The power analysis: the timebase from the voltage channel's periods or from a duration;
// the user's options come back afterwards.
TEST_F(AutoSetSim, PowerAnalysisTimebase) {
    struct Case {
        const char* name;
        double hz;
        int periods;
        double duration, ps_per_div;
        int sweep;
    } cases[] = {
        {"5_periods_of_50_Hz", 50, 5, 0, 1.25e10, 0},
        {"3_periods_of_10_Hz", 10, 3, 0, 3.75e10, 0},
        {"5_periods_of_10_Hz", 10, 5, 0, 6.25e10, 1},
        {"duration_80_ms", 50, 0, 0.08, 1e10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a_->set_auto_trigger(1, false);
        a_->set_auto_signal(1, false);
        signals_.set_channel(0, spec(SignalKind::sine, c.hz, 2.0));
        rig_->fpga.clear_logs();
        ASSERT_TRUE(power(0, 1, c.periods, c.duration));
        // The timebase keeps the time asked of it within its fine resolution.
        EXPECT_NEAR(x_->get_scale_time(0, false), c.ps_per_div, 0.05 * c.ps_per_div);
        EXPECT_TRUE(x_->get_fine_tuning(0, false));
        EXPECT_EQ(t_->get_trigger_mode(0), c.sweep);
        EXPECT_EQ(t_->get_trigger_src(0, 0), 0);
        EXPECT_EQ(last_prompt(), prompt_text(AutoSetControl::kPromptCompleted));
        EXPECT_EQ(a_->get_auto_trigger(), 1);
        EXPECT_EQ(a_->get_auto_signal(), 1);
        // The counter is opened with its 200 ms gate for a period count only (the restore at
        // the end sets the 1 s gate back in either case).
        int gate_200 = 0;
        for (const osc::sim::RegWrite& w : rig_->fpga.write_log())
            gate_200 += w.addr == 254 && w.value == (200 * 78125 >> 15);
        EXPECT_EQ(gate_200, c.periods ? 1 : 0);
        x_->set_fine_tuning(0, false, false, false);
    }
}

TEST_F(AutoSetSim, PowerAnalysisChannelsWithoutSignal) {
    // CH2 carries nothing: shown anyway as the current channel.
    signals_.set_channel(1, spec(SignalKind::dc, 1000, 0));
    ASSERT_TRUE(power(0, 1, 5, 0));
    EXPECT_TRUE(y_->get_model(0)->get_active());
    EXPECT_TRUE(y_->get_model(1)->get_active());
    EXPECT_FALSE(y_->get_model(2)->get_active());

    // The voltage channel on the quiet CH3: no timebase from it, and a failure.
    std::string out;
    EXPECT_FALSE(power(2, 0, 5, 0, &out));
    EXPECT_EQ(last_prompt(), prompt_text(AutoSetControl::kPromptLowFreq));
    EXPECT_EQ(x_->get_scale_index(2, false), 18);
    EXPECT_NE(out.find("Voltage channel has no signal"), std::string::npos);
}

} // namespace
