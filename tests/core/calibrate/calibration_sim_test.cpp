// The calibration procedures after the whole start-up, on the simulated board: requests go
// through the acquisition thread's dispatcher, every acquisition the procedures start is
// captured by the simulated engine when they wait for it on the time seam, and the results
// are judged by reading the channels back as a user would.
#include "AcquireControl.h"
#include "Calibration.h"
#include "HW_TaskManager.h"
#include "LoadingBar.h"
#include "Logic_Analyzer_Control.h"
#include "ModeDispatcher.h"
#include "PhyParamCal.h"
#include "TriggerControl.h"
#include "YControl.h"
#include "YModel.h"
#include "core_init.h"
#include "core_init_rig.h"
#include "mono_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using osc::sim::SignalSpec;

// Sleeping moves the fake time on and lets an armed engine capture.
class BoardClock : public osc::FakeClock {
public:
    explicit BoardClock(CoreInitSimRig& rig) : rig_(rig) {}
    void sleep_ns(std::int64_t ns) override {
        osc::FakeClock::sleep_ns(ns);
        if (capture)
            rig_.acq.complete_acquisition();
    }
    bool capture = true;

private:
    CoreInitSimRig& rig_;
};

struct ClockGuard {
    explicit ClockGuard(osc::Clock* c) { osc::set_clock(c); }
    ~ClockGuard() { osc::set_clock(nullptr); }
};

std::string read_file(const std::string& host_path) {
    std::ifstream f(host_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

CoreInitSimRig& started_rig() {
    static bool started = [] {
        CoreInitSimRig& rig = core_init_sim_rig();
        osc::ScopedFakeClock clock;
        ::testing::internal::CaptureStdout();
        core_init();
        ::testing::internal::GetCapturedStdout();
        return true;
    }();
    (void)started;
    return core_init_sim_rig();
}

class CalibrationSim : public ::testing::Test {
protected:
    void SetUp() override {
        rig_ = &started_rig();
        cal_ = get_calibration();
        ASSERT_NE(cal_, nullptr);
        ASSERT_NE(get_mode_dispatcher(), nullptr);
        osc::sim::SimBoardSignals s = rig_->acq.signals();
        for (int ch = 0; ch < 4; ++ch)
            s.set_channel(ch, SignalSpec{});  // inputs at rest
        rig_->acq.set_signals(s);
        calibration_links().prompt = [this](int id) { prompts_.push_back(id); };
    }
    void TearDown() override {
        calibration_links().prompt = nullptr;
        get_mode_dispatcher()->clear_task();
    }

    // The acquisition thread's dispatcher runs the requested mode once.
    std::string run_dispatcher(BoardClock* clock = nullptr) {
        BoardClock own(*rig_);
        ClockGuard guard(clock ? clock : &own);
        ::testing::internal::CaptureStdout();
        get_mode_dispatcher()->run(nullptr);
        return ::testing::internal::GetCapturedStdout();
    }

    // Mean ADC code of each channel at rest at a scale and coupling, read through the
    // procedures' own read.
    std::vector<float> rest_means(int scale, int coupling) {
        YControl* y = get_y_controller();
        for (int ch = 0; ch < 4; ++ch) {
            YModel* m = y->get_model(ch);
            m->set_active(true, true);
            m->set_scale(static_cast<std::int8_t>(scale), true);
            m->set_coupling(static_cast<std::uint8_t>(coupling), true);
            m->set_position(0, true);
            m->set_offset(0, true);
        }
        // A short record, as the procedure reads.
        get_acquire_controller()->set_acq_depth(1, true);
        get_acquire_controller()->set_memory_depth(25000, true);
        hw_push_command(39);
        hw_execute(true);
        BoardClock clock(*rig_);
        ClockGuard guard(&clock);
        ::testing::internal::CaptureStdout();
        cal_->start_acquisition(1);
        osc::sleep_ms(1);
        std::vector<bias_info> recs(4);
        const int r = cal_->read_channels(0, 3, 0xF, recs.data());
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, 0);
        std::vector<float> out;
        for (const bias_info& b : recs)
            out.push_back(b.cur_avg);
        return out;
    }

    CoreInitSimRig* rig_ = nullptr;
    Calibration* cal_ = nullptr;
    std::vector<int> prompts_;
};

TEST_F(CalibrationSim, RequestsAreOneAtATimeAndModesEightAndNineDoNothing) {
    // A second request before the acquisition thread has run is refused.
    ASSERT_EQ(cal_->request_mode_8(), 1);
    EXPECT_EQ(get_mode_dispatcher()->requested_mode(), 1);
    EXPECT_EQ(cal_->request_mode_9(), 0);
    EXPECT_EQ(cal_->request_factory_gain_cali(4), 0);
    EXPECT_EQ(cal_->request_factory_phase_cali(4), 0);
    const std::uint64_t captures = rig_->acq.completions();
    run_dispatcher();
    EXPECT_EQ(rig_->acq.completions(), captures);  // mode 8 ran nothing
    EXPECT_FALSE(cal_->is_calibrating());
    EXPECT_TRUE(prompts_.empty());
    // The semaphore was taken: the next request is accepted.
    ASSERT_EQ(cal_->request_mode_9(), 1);
    EXPECT_EQ(cal_->get_calibration_mode(), 9);
    run_dispatcher();
    EXPECT_EQ(rig_->acq.completions(), captures);
    EXPECT_TRUE(prompts_.empty());
}

TEST_F(CalibrationSim, PowerUpTemperatureOutsideTheSensorsRangeIsNoReading) {
    struct Case {
        bool ok;
        float celsius;
        float stored;
    };
    for (const Case& c : {Case{true, -20.0f, -100.0f}, Case{true, 25.0f, 25.0f}, Case{true, 80.5f, -100.0f},
                          Case{true, -10.0f, -10.0f}, Case{false, 25.0f, -100.0f}}) {
        SCOPED_TRACE(c.celsius);
        EXPECT_FLOAT_EQ(power_up_temperature_of(c.ok, c.celsius), c.stored);
    }
}

// The whole self-calibration, requested as the utility window does and run by the dispatcher:
// afterwards every channel at rest reads mid scale on every scale with both couplings, the
// image on file reloads the same, and the instrument is left at 500 mV/div DC on CH1.
TEST_F(CalibrationSim, SelfCalibrationCentresEveryChannelAndSavesTheImage) {
    const std::string path = rig_->root.host(cChannelCaliData::kFile);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path);
    // A stop posted before the request is drained at the start: it does not stop this run.
    cal_->stop_calibration();
    ASSERT_EQ(cal_->request_auto_cali(5), 1);
    const std::string out = run_dispatcher();
    EXPECT_FALSE(cal_->is_calibrating());
    ASSERT_EQ(prompts_, std::vector<int>{kPromptAutoCalFinish}) << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    EXPECT_NEAR(cal_->get_progress(), 0.0f, 1e-6);  // the finish clears it
    std::size_t tasks = 0;
    for (std::size_t at = 0; (at = out.find("get:bias_info.curr_val.x", at)) != std::string::npos; ++at)
        ++tasks;
    EXPECT_EQ(tasks, 39u * 4u) << "one entry initialisation per channel and task";
    EXPECT_NE(out.find("auto_calibrate_handler"), std::string::npos);

    // Left as the finish leaves it.
    YControl* y = get_y_controller();
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(y->get_model(ch)->get_scale(), 8);
        EXPECT_EQ(y->get_model(ch)->get_coupling(), 0);
    }
    EXPECT_EQ(get_trigger_controller()->get_trigger_src(0, 0), 0);

    // The file reloads into the same image.
    ASSERT_EQ(read_file(path).size(), 2064u);
    PhyParamCal& pc = *cal_->param_cal();
    const AutoCaliImage before = pc.channel_data()->data();
    ASSERT_EQ(pc.channel_data()->load_auto_calibration(), 1);
    EXPECT_EQ(std::memcmp(&before, &pc.channel_data()->data(), sizeof before), 0);

    for (int scale = 0; scale <= 12; ++scale) {
        for (int coupling = 0; coupling <= 1; ++coupling) {
            const std::vector<float> means = rest_means(scale, coupling);
            for (int ch = 0; ch < 4; ++ch) {
                SCOPED_TRACE(::testing::Message() << "CH" << ch + 1 << " scale " << scale << " coupling " << coupling);
                CHANNEL_HW_INFO st;
                y->get_channel_hw_info(&st, ch);
                const float gain = pc.get_gain(ch, &st, 0);
                ASSERT_GT(gain, 0.0f);
                EXPECT_NEAR(means[static_cast<std::size_t>(ch)], 2048.0f, Calibration::kOffsetStep / gain + 0.01f);
            }
        }
    }
}

} // namespace
