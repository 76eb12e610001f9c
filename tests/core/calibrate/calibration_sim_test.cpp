// The calibration procedures after the whole start-up, on the simulated board: requests go
// through the acquisition thread's dispatcher, every acquisition the procedures start is
// captured by the simulated engine when they wait for it on the time seam, and the results
// are judged by reading the channels back as a user would.
#include "core/acquire/AcquireControl.h"
#include "base/global_mutexes.h"
#include "base/named_lock.h"
#include "core/calibrate/Calibration.h"
#include "core/hardware/HW_TaskManager.h"
#include "runtime_utils/LoadingBar.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/LaLayers.h"
#include "board/api/HotplugCheck.h"
#include "board/sim/fpga/SimBusSignals.h"
#include "core/mso/ModeDispatcher.h"
#include "core/calibrate/PhyParamCal.h"
#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/calibrate/calibration_math.h"
#include "tests/core/mso/core_init_started.h"
#include "platform/mono_clock.h"
#include "tests/support/test_hooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using osc::sim::SignalSpec;

// Sleeping moves the fake time on and lets an armed engine capture.
using BoardClock = osc::test::CoreInitBoardClock;
using ClockGuard = osc::test::ClockScope;

// The same, posting a stop of the running calibration at its n-th sleep (as the window's
// cancel key would from another thread).
class StoppingClock : public BoardClock {
public:
    StoppingClock(CoreInitSimRig& rig, int after) : BoardClock(rig), left_(after) {}
    void sleep_ns(std::int64_t ns) override {
        if (--left_ == 0)
            get_calibration()->stop_calibration();
        BoardClock::sleep_ns(ns);
    }

private:
    int left_;
};

std::string read_file(const std::string& host_path) {
    std::ifstream f(host_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

CoreInitSimRig& started_rig() { return osc::test::started_core_init_sim_rig(); }

class CalibrationSim : public ::testing::Test {
protected:
    osc::test::TestHooks fakes;
    void SetUp() override {
        rig_ = &started_rig();
        cal_ = get_calibration();
        ASSERT_NE(cal_, nullptr);
        ASSERT_NE(get_mode_dispatcher(), nullptr);
        osc::sim::SimBoardSignals s = rig_->acq.signals();
        for (int ch = 0; ch < 4; ++ch)
            s.set_channel(ch, SignalSpec{});  // inputs at rest
        rig_->acq.set_signals(s);
        fakes.install(calibration_links().prompt, [this](int id) { prompts_.push_back(id); });
        fakes.install(calibration_links().session_busy, [this](int busy) { busy_.push_back(busy); });
        std::filesystem::create_directories(rig_->root.host("/run/media/mmcblk0p7"));
    }
    void TearDown() override {
        fakes.restore();
        get_mode_dispatcher()->clear_task();
        rig_->adc.set_errors(osc::sim::SimAdcErrors{});
        rig_->codes.set_lane_skews({});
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
        hw_push_command(kHwCmdAll);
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

    void expect_phase_calibration_measures_lane_skews();

    CoreInitSimRig* rig_ = nullptr;
    Calibration* cal_ = nullptr;
    std::vector<int> prompts_;
    std::vector<int> busy_;
};

// The 300 MHz sine at the input of a board whose lanes sample a little early or late: the
// phase calibration measures each lane's timing against lane 0 and saves the image.
void CalibrationSim::expect_phase_calibration_measures_lane_skews() {
    const std::array<double, 8> skew = {4e-12, 12e-12, -8e-12, 20e-12, 5e-12, -15e-12, 0, 30e-12};
    rig_->codes.set_lane_skews(skew);
    osc::sim::SimBoardSignals s = rig_->acq.signals();
    SignalSpec sine;
    sine.kind = osc::sim::SignalKind::sine;
    sine.frequency_hz = 3.0e8;
    sine.amplitude_v = 0.3;
    s.set_channel(0, sine);
    rig_->acq.set_signals(s);
    const std::string path = rig_->root.host(cFactoryCaliData::kFile);
    std::filesystem::remove(path);

    ASSERT_EQ(cal_->request_factory_phase_cali(0), 1);
    StoppingClock clock(*rig_, 400);  // a run that never ends is stopped
    const std::string out = run_dispatcher(&clock);
    // The adjustment answers no step: two measurements end the run, saved.
    EXPECT_EQ(cal_->good_results(), 2u) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_EQ(read_file(path).size(), 22132u);
    EXPECT_EQ(cal_->get_cal_state(), 3);
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(cal_->last_lane_offsets()[k], skew[static_cast<std::size_t>(k)] - skew[0], 0.5e-12) << "lane " << k;
}

TEST_F(CalibrationSim, PhaseCalibrationMeasuresTheLaneSkews) { expect_phase_calibration_measures_lane_skews(); }

// A self-calibration leaves the acquisition as its finish sets it; a phase calibration started
// next in the same run of the instrument measures the same lane timings.
TEST_F(CalibrationSim, PhaseCalibrationAfterASelfCalibrationMeasuresTheLaneSkews) {
    ASSERT_EQ(cal_->request_auto_cali(5), 1);
    run_dispatcher();
    ASSERT_EQ(prompts_, std::vector<int>{kPromptAutoCalFinish});
    expect_phase_calibration_measures_lane_skews();
}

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

// The sensor's file in millidegrees, as the start-up reads it: a reading is kept, a negative
// one is no reading.
TEST_F(CalibrationSim, PowerUpTemperatureComesFromSensorTwo) {
    const char* sensor = "/sys/class/hwmon/hwmon1/temp3_input";
    const std::string before = rig_->root.read(sensor);
    for (const auto& [file, stored] : {std::pair{"25000\n", 25.0f}, std::pair{"-20000\n", -100.0f}}) {
        SCOPED_TRACE(file);
        rig_->root.write(sensor, file);
        calibration_init(cal_->param_cal());
        EXPECT_FLOAT_EQ(get_power_up_temperature(), stored);
    }
    rig_->root.write(sensor, before);
}

// The whole self-calibration, requested as the utility window does and run by the dispatcher:
// afterwards every channel at rest reads mid scale on every scale with both couplings, the
// image on file reloads the same, and the instrument is left at 500 mV/div DC on CH1.
TEST_F(CalibrationSim, SelfCalibrationCentresEveryChannelAndSavesTheImage) {
    const std::string path = rig_->root.host(cChannelCaliData::kFile);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path);
    rig_->root.write("/sys/class/hwmon/hwmon1/temp3_input", "37500\n");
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
    EXPECT_FLOAT_EQ(pc.get_cal_temp(), 37.5f) << "the board temperature at the end of the run";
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

// A stop in the middle: nothing is saved, the values half written are gone again (the image
// in use is the one on file), the exit prompt is shown and the remote session is free.
TEST_F(CalibrationSim, StoppedSelfCalibrationLeavesTheStoredImage) {
    PhyParamCal& pc = *cal_->param_cal();
    ASSERT_EQ(pc.save_channel_calibration(), 1);
    const std::string path = rig_->root.host(cChannelCaliData::kFile);
    const std::string on_file = read_file(path);
    const AutoCaliImage before = pc.channel_data()->data();
    ASSERT_EQ(cal_->request_auto_cali(), 1);
    StoppingClock clock(*rig_, 300);
    run_dispatcher(&clock);
    EXPECT_EQ(prompts_, std::vector<int>{kPromptAutoCalExit});
    EXPECT_EQ(busy_, std::vector<int>{0});
    EXPECT_EQ(read_file(path), on_file);
    EXPECT_EQ(std::memcmp(&before, &pc.channel_data()->data(), sizeof before), 0);
    EXPECT_FALSE(cal_->is_calibrating());
}

// The program's end stops a run even when it comes as the run is taken up, before the run drains
// the stops posted earlier: the stored image stays, and once that run has ended the next one runs.
TEST_F(CalibrationSim, TheProgramsEndStopsARunAsItBegins) {
    PhyParamCal& pc = *cal_->param_cal();
    ASSERT_EQ(pc.save_channel_calibration(), 1);
    const std::string path = rig_->root.host(cChannelCaliData::kFile);
    const std::string on_file = read_file(path);
    const std::uint64_t captures = rig_->acq.completions();
    cal_->stop_for_exit();
    {
        BoardClock clock(*rig_);
        ClockGuard guard(&clock);
        named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", "test");
        ::testing::internal::CaptureStdout();
        cal_->handle(eCaliMode_Auto, 0);
        ::testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(prompts_, std::vector<int>{kPromptAutoCalExit});
    EXPECT_LE(rig_->acq.completions() - captures, 2u) << "stopped at its first step";
    EXPECT_EQ(read_file(path), on_file);
    EXPECT_FALSE(cal_->is_calibrating());
    // The stop held only for the run it stopped.
    EXPECT_FALSE(cal_->take_stop());
}

// A broken input (stuck at 4095) never brings its mean into the gain window: its entries are
// given up instead of halving the step for ever, and keep what they had; the other channels
// are calibrated and the run finishes.
TEST_F(CalibrationSim, DeadInputIsGivenUpAndKeepsItsEntries) {
    osc::sim::SimBoardSignals s = rig_->acq.signals();
    SignalSpec dead;
    dead.dead = true;
    s.set_channel(1, dead);
    rig_->acq.set_signals(s);
    PhyParamCal& pc = *cal_->param_cal();
    pc.reset_channel_defaults();
    const AutoCaliImage before = pc.channel_data()->data();
    ASSERT_EQ(cal_->request_auto_cali(), 1);
    const std::string out = run_dispatcher();
    EXPECT_EQ(prompts_, std::vector<int>{kPromptAutoCalFinish});
    EXPECT_NE(out.find("gain search of channel 1 found no working point"), std::string::npos);
    const AutoCaliImage& after = pc.channel_data()->data();
    EXPECT_EQ(std::memcmp(&before.ch[1], &after.ch[1], sizeof after.ch[1]), 0) << "CH2 rows changed";
    EXPECT_NE(std::memcmp(&before.ch[0], &after.ch[0], sizeof after.ch[0]), 0) << "CH1 was not calibrated";
}

// The digital inputs at rest switch where the threshold DAC code crosses their own codes: the
// calibration finds each group's zero code from both sides and stores it.
TEST_F(CalibrationSim, LogicAnalyzerThresholdsAreFoundAndStored) {
    // As the board file gives them: no bus on the inputs, D0..D7 switching at 2310/2311,
    // D8..D15 at 1730/1729.
    osc::sim::SimBoardSignals s = rig_->acq.signals();
    ASSERT_TRUE(s.parse(R"({"buses": [], "digital": {"threshold_codes":
        [2310, 2311, 2310, 2311, 2310, 2311, 2310, 2311, 1730, 1729, 1730, 1729, 1730, 1729, 1730, 1729]}})"));
    rig_->acq.set_signals(s);
    ASSERT_EQ(cal_->request_la_cali(), 1);
    run_dispatcher();
    EXPECT_EQ(prompts_, std::vector<int>{kPromptLaCalFinish});
    EXPECT_EQ(cal_->la_binary_passes(), 11);
    Logic_Analyzer_Control* la = get_logic_analyzer_control();
    int l8 = 0, h8 = 0;
    ASSERT_TRUE(la->get_threshold_zero_codes(0, &l8, &h8));
    // The comparator DAC receives the zero code plus the settling margin of 2.
    EXPECT_NEAR(l8 + 2, 2310, 2);
    EXPECT_NEAR(h8 + 2, 1730, 2);
    EXPECT_EQ(la->get_l8_channel_threshold(0), 1400);
    EXPECT_FALSE(la->get_la_active(0));

    // A stop keeps what was stored and in use.
    prompts_.clear();
    ASSERT_EQ(cal_->request_la_cali(), 1);
    StoppingClock clock(*rig_, 5);
    run_dispatcher(&clock);
    EXPECT_EQ(prompts_, std::vector<int>{kPromptLaCalExit});
    int l8b = 0, h8b = 0;
    ASSERT_TRUE(la->get_threshold_zero_codes(0, &l8b, &h8b));
    EXPECT_EQ(l8b, l8);
    EXPECT_EQ(h8b, h8);
}

// The probe's detect line (low: a probe is plugged), read as the hot-plug pass reads it.
static void plug_logic_probe(CoreInitSimRig& rig, bool plugged) {
    rig.root.write("/sys/class/gpio/gpio4/value", plugged ? "0\n" : "1\n");
    HotplugCheck::instance().check_logic_port(false);
}

// Without a probe the digital channels stay off, except while a calibration runs: the
// threshold calibration then switches them on and finds the thresholds as with a probe.
TEST_F(CalibrationSim, LogicAnalyzerThresholdCalibrationRunsWithoutAProbe) {
    Logic_Analyzer_Control* la = get_logic_analyzer_control();
    struct Case {
        bool plugged;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.plugged ? "probe plugged" : "no probe");
        plug_logic_probe(*rig_, c.plugged);
        ASSERT_EQ(la_probe_plugged(), c.plugged);
        la->set_active(0, true, true);
        EXPECT_EQ(la->get_la_active(0) != 0, c.plugged);
        la->set_active(0, false, true);
    }

    osc::sim::SimBoardSignals s = rig_->acq.signals();
    ASSERT_TRUE(s.parse(R"({"buses": [], "digital": {"threshold_codes":
        [2250, 2251, 2250, 2251, 2250, 2251, 2250, 2251, 1790, 1789, 1790, 1789, 1790, 1789, 1790, 1789]}})"));
    rig_->acq.set_signals(s);
    ASSERT_EQ(cal_->request_la_cali(), 1);
    run_dispatcher();
    plug_logic_probe(*rig_, true);
    EXPECT_EQ(prompts_, std::vector<int>{kPromptLaCalFinish});
    EXPECT_EQ(cal_->la_binary_passes(), 11);
    int l8 = 0, h8 = 0;
    ASSERT_TRUE(la->get_threshold_zero_codes(0, &l8, &h8));
    EXPECT_NEAR(l8 + 2, 2250, 2);
    EXPECT_NEAR(h8 + 2, 1790, 2);
    EXPECT_FALSE(la->get_la_active(0));
}

TEST_F(CalibrationSim, SignalCheckAcceptsAmplitudesWithin500Codes) {
    struct Case {
        float amplitude;
        int scale_in;
        int result;
        int scale_out;
    };
    const Case cases[] = {
        {2501, 5, 1, 5}, {3499, 5, 1, 5}, {2500, 5, 0, 4}, {3500, 5, 0, 6},
        {3600, 12, 0, 12},  // too large at the top scale: kept
        {100, 0, 0, 0},     // nothing at the lowest scale: waiting for a signal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amplitude);
        int scale = c.scale_in;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(cal_->channel_signal_check(0, &scale, c.amplitude), c.result);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(scale, c.scale_out);
        if (c.scale_in == 12 && c.result == 0) {
            EXPECT_NE(out.find("amplitude too large"), std::string::npos);
        }
        if (c.scale_in == 0 && c.result == 0) {
            EXPECT_NE(out.find("wait measure signal"), std::string::npos);
        }
    }
}

// The full-scale search of channel 0 ends after more than five sign changes of its error even
// while the error stays above 0.004.
TEST_F(CalibrationSim, FullScaleSearchEndsAfterSignFlips) {
    ::testing::internal::CaptureStdout();
    cal_->factory_gain_setup(0);
    CHANNEL_HW_INFO st;
    st.v_range = 5;
    std::uint8_t mode = 1;
    int calls = 0;
    for (; calls < 20 && !cal_->fullscale_done(); ++calls) {
        const float e = calls % 2 ? 0.01f : -0.01f;  // amplitude 3000 x (1 - e)
        float hi[8], lo[8];
        for (int i = 0; i < 8; ++i) {
            hi[i] = 2048 + 1500 * (1 - e);
            lo[i] = 2048 - 1500 * (1 - e);
        }
        cal_->select_fullscale2(0, &mode, &st, hi, lo);
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(cal_->fullscale_done());
    // Flips counted from the 2nd call: more than 5 at the 7th, then good results 1..5.
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(mode, 3);
}

// A finish request ends the factory gain calibration with the image saved; a stop discards
// the run by reloading the file.
TEST_F(CalibrationSim, FactoryGainFinishSavesAndStopReloads) {
    PhyParamCal& pc = *cal_->param_cal();
    const std::string path = rig_->root.host(cFactoryCaliData::kFile);
    std::filesystem::remove(path);
    cal_->set_finish_request(1);
    ASSERT_EQ(cal_->request_factory_gain_cali(0), 1);
    run_dispatcher();
    EXPECT_EQ(cal_->get_finish_request(), 0);
    EXPECT_EQ(cal_->get_cal_state(), 3);
    const std::string saved = read_file(path);
    ASSERT_EQ(saved.size(), 22132u);

    // Something changed in memory, then a run that is stopped: the file's image comes back.
    pc.factory_data()->set_vga_gain(0, 5, 0, 1234);
    ASSERT_EQ(cal_->request_factory_gain_cali(0), 1);
    StoppingClock clock(*rig_, 3);
    run_dispatcher(&clock);
    EXPECT_EQ(read_file(path), saved);
    EXPECT_NE(pc.factory_data()->get_gain_row(0, 5)->vga_gain[0], 1234);
}

// A quiet input is no signal for the phase calibration (its low byte wraps around 2048);
// stopped, nothing is saved.
TEST_F(CalibrationSim, PhaseCalibrationWaitsForASignalAndAStopSavesNothing) {
    const std::string path = rig_->root.host(cFactoryCaliData::kFile);
    std::filesystem::remove(path);
    ASSERT_EQ(cal_->request_factory_phase_cali(0), 1);
    StoppingClock clock(*rig_, 40);
    run_dispatcher(&clock);
    EXPECT_EQ(cal_->good_results(), 0u);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(cal_->get_cal_state(), 3);
}

// The operator of the factory gain calibration: finishes once scale 5 is done, and stops a
// run that never gets there.
class GainOperatorClock : public BoardClock {
public:
    GainOperatorClock(CoreInitSimRig& rig, int give_up) : BoardClock(rig), left_(give_up) {}
    void sleep_ns(std::int64_t ns) override {
        Calibration* cal = get_calibration();
        if (!finished_ && !(cal->get_cal_all_state() & (1u << 6))) {
            cal->set_finish_request(1);
            finished_ = true;
        }
        if (--left_ == 0)
            cal->stop_calibration();
        BoardClock::sleep_ns(ns);
    }
    bool finished() const { return finished_; }

private:
    int left_;
    bool finished_ = false;
};

// Per-lane amplitudes and mid levels of channel 0 in a port mode, captured as the procedure
// captures.
struct LaneLevels {
    float amp[8];
    float mid[8];
};

// The ADC cores of a board with gain, offset and full-scale errors: channel 0 at scale 5 goes
// through the full-scale search, single port (the reference level), its dual-port pairing and
// quad port until the scale is done; the finish saves the image, and afterwards every lane
// gives the same amplitude and level in every port mode.
TEST_F(CalibrationSim, FactoryGainConvergesOnScaleFiveInEveryPortMode) {
    osc::sim::SimAdcErrors e;
    e.on = true;
    e.gain = {1.012, 0.991, 1.004, 0.996, 0.988, 1.007, 1.0, 0.993};
    e.offset = {4, -3, 1.5, -2, 3, -1, 0, 2.5};
    e.fullscale = -0.02;  // with the board's gain spread: a few full-scale steps
    rig_->adc.set_errors(e);
    osc::sim::SimBoardSignals s = rig_->acq.signals();
    SignalSpec sq;
    sq.kind = osc::sim::SignalKind::square;
    sq.frequency_hz = 1000;
    sq.amplitude_v = 0.3;  // 3000 codes at 50 mV/div
    s.set_channel(0, sq);
    rig_->acq.set_signals(s);
    const std::string path = rig_->root.host(cFactoryCaliData::kFile);
    std::filesystem::remove(path);

    ASSERT_EQ(cal_->request_factory_gain_cali(0), 1);
    GainOperatorClock clock(*rig_, 4000);
    const std::string out = run_dispatcher(&clock);
    const std::string tail = out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    ASSERT_TRUE(clock.finished()) << tail;
    EXPECT_TRUE(cal_->fullscale_done());
    EXPECT_EQ(cal_->get_cal_all_state(), 0x3FFEu & ~(1u << 6));
    EXPECT_EQ(cal_->window_flag_ok(), 1);
    for (const char* mode : {"Cur Mod eAcqChModeSingle", "Cur Mod eAcqChModeDual", "Cur Mod eAcqChModeFour"})
        EXPECT_NE(out.find(mode), std::string::npos) << mode;
    std::size_t done = 0;
    for (std::size_t at = 0; (at = out.find("single_gain = 0", at)) != std::string::npos; ++at)
        ++done;
    EXPECT_EQ(done, 3u) << "single, the one dual pairing and quad";
    EXPECT_EQ(read_file(path).size(), 22132u);

    // Each port mode ended on a measurement with the board's errors taken out: the summed gain
    // error under 8 x 0.0025 (50 mV/div), every lane's level within 2 codes of the single-port
    // reference.
    std::size_t at = 0;
    for (const char* mode : {"eAcqChModeSingle", "eAcqChModeDual", "eAcqChModeFour"}) {
        SCOPED_TRACE(mode);
        const std::size_t end = out.find("single_gain = 0", at);
        ASSERT_NE(end, std::string::npos);
        const std::size_t m = out.rfind("Cur Mod ", end);
        ASSERT_NE(m, std::string::npos);
        EXPECT_EQ(out.compare(m + 8, std::strlen(mode), mode), 0);
        const std::size_t e = out.rfind("total_gain_erro_rate = ", end);
        ASSERT_NE(e, std::string::npos);
        float gain_err = 0, rate = 0, offset_err = 0;
        ASSERT_EQ(std::sscanf(out.c_str() + e, "total_gain_erro_rate = %f obj_gain_erro_rate =%f total_offset_delta =%f",
                              &gain_err, &rate, &offset_err),
                  3);
        EXPECT_LT(gain_err, 8 * 0.0025f);
        EXPECT_LT(offset_err, 16.0f);
        at = end + 1;
    }
    // The first measurement saw the board's errors.
    const std::size_t first = out.find("total_gain_erro_rate = ");
    float first_err = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + first, "total_gain_erro_rate = %f", &first_err), 1);
    EXPECT_GT(first_err, 0.03f);
}

} // namespace
