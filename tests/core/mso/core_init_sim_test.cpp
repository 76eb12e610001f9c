// The whole core initialisation once, on the simulated board under a private root, with the
// register read-back of the FPGA self-test broken: the information registers and the ten
// self-test lines are printed, the mismatches are counted and logged as an error, and
// start-up goes on to the drift compensation. The cases after the first look at what the
// start-up connected: the panel LEDs, the sweep's run request and the late-made cells.
#include "core/acquire/AcquireControl.h"
#include "core/calibrate/Calibration.h"
#include "core/vertical/YLinks.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/mso/CoreYLinks.h"
#include "core/hardware/HwPassHooks.h"
#include "core/mso/ModeDispatcher.h"
#include "core/trigger/TriggerAxisLinks.h"
#include "core/trigger/TriggerSystem.h"
#include "core/mso/FactoryTest.h"
#include "core/hardware/HW_TaskManager.h"
#include "board/api/HotplugCheck.h"
#include "core/trigger/TriggerControl.h"
#include "core/acquire/acquire_enums.h"
#include "plugins/fan/kel_temp_control.h"
#include "data/sys_param/sys_param.h"
#include "data/language/utility_basic_control.h"
#include "plugins/utility/kel_utility_control.h"
#include "usr_lib/window_services.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "core/mso/UtilityOutput.h"
#include "plugins/dvm/kel_dvm_control.h"
#include "app/core_init.h"
#include "tests/core/mso/core_init_rig.h"
#include "core/mso/fpga_self_test.h"
#include "platform/mono_clock.h"
#include "core/mso/temperature_drift_compensation.h"
#include "data/sys_param/DataCellBase.h"
#include "plugins/decode/DecodeLayers.h"
#include "app/UtilityYLinks.h"
#include "core/logic_analyzer/LaLayers.h"
#include "core/acquire/AcqEngineLinks.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/x_scale_table.h"
#include "core/acquire/AcquireSystem.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"
#include "core/measure/kel_meas_control.h"
#include "core/acquire/AcqLinks.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "plugins/math/fft_links.h"
#include "core/acquire/AcqEngineLinks.h"
#include "plugins/pass_fail/PassFailControl.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "plugins/pass_fail/pass_fail_links.h"
#include "core/wave_display/wave_window/wave_views.h"
#include "plugins/math/fft_views.h"
#include "data/language/utility_basic_control.h"

#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/autoset/AutoSetControl.h"
#include "core/counter/kel_counter_control.h"
#include "plugins/dvm/kel_dvm_control.h"
#include "plugins/dvm/kel_dvm_system.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <thread>

namespace {

int count(const std::string& out, const std::string& pattern) {
    const std::regex re(pattern);
    return static_cast<int>(std::distance(std::sregex_iterator(out.begin(), out.end(), re), std::sregex_iterator()));
}

struct StartUp {
    std::string out, err;
};

// The one start-up of this program (its objects live for the process).
const StartUp& started() {
    static StartUp* s = [] {
        CoreInitSimRig& rig = core_init_sim_rig();
        rig.root.write(FactoryTest::kSelectionPath, "{\"UDISK\":1,\"CLOCK\":0}\n");
        rig.echo.set_corrupt(true);
        osc::ScopedFakeClock clock;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        core_init();
        auto* r = new StartUp{::testing::internal::GetCapturedStdout(), ::testing::internal::GetCapturedStderr()};
        rig.echo.set_corrupt(false);
        return r;
    }();
    return *s;
}

// Polls (real time, at most 5 s) a condition that the simulated panel's thread makes true.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The value of the last LED frame the panel received for led_id; -1 when none.
int last_led(int led_id) {
    int v = -1;
    for (const auto& f : core_init_sim_rig().panel->led_frames())
        if (f.bytes.size() == 6 && f.bytes[3] == led_id)
            v = f.bytes[4];
    return v;
}

constexpr int kLedRun = 11, kLedStop = 12, kLedSingle = 10, kLedNormal = 13;
constexpr std::uint8_t kSweepAuto = 0, kSweepNormal = 1, kSweepSingle = 2;

TEST(CoreInitSim, StartsUpAndGoesOnPastABrokenReadBack) {
    ASSERT_TRUE(core_init_sim_rig().panel_on);
    const std::string& out = started().out;
    const std::string& err = started().err;

    EXPECT_NE(out.find("pll init ok"), std::string::npos);
    EXPECT_EQ(count(out, "FPGA_INFO_TEST: addr = [0-9a-f]+, val = [0-9a-f]+\r\n"), 6);
    EXPECT_EQ(count(out, "erro_cnt = [0-9]+\n"), 10);
    EXPECT_EQ(get_fpga_self_test_errors(), 10u);
    EXPECT_NE((out + err).find("FPGA register self-test: 10 of 10 read-backs wrong"), std::string::npos);
    EXPECT_TRUE(FactoryTest::instance().udisk);
    EXPECT_FALSE(FactoryTest::instance().clock);
    EXPECT_NE(get_hw_manager(), nullptr);
    EXPECT_TRUE(temperature_compensation_ready());
    // The pipeline is joined to the trigger and the pass, the main iteration has its
    // dispatcher, and the vertical links answer both the trigger and the probe/drift questions.
    EXPECT_NE(get_trigger_system(), nullptr);
    EXPECT_TRUE(static_cast<bool>(hw_pass_hooks().acquisition.acq_running));
    EXPECT_NE(get_mode_dispatcher(), nullptr);
    EXPECT_NE(dynamic_cast<WithTriggerYLinks<WithCoreYLinks<YLinks>>*>(&y_links()), nullptr);
    ASSERT_NE((dynamic_cast<WithUtilityYLinks<WithLaYLinks<WithDecodeYLinks<WithFftYLinks<
                  WithTriggerYLinks<WithCoreYLinks<YLinks>>>>>>*>(&y_links())),
              nullptr);
    // The digital channels: their read hooks stack on the acquisition's and the scan engine's
    // links, and their working side exists with slot 28 bound by name.
    EXPECT_NE((dynamic_cast<WithLaAcqLinks<WithDecodeAcqLinks<WithFftAcqLinks<AcqLinks>>>*>(&acq_links())), nullptr);
    EXPECT_NE(dynamic_cast<WithLaEngineLinks<AcqEngineLinks>*>(&acq_engine_links()), nullptr) << "under the other layers";
    EXPECT_NE(logic_analyzer_system_instance(), nullptr);
    HwTaskItem bound;
    EXPECT_TRUE(hw_callbacks().find(kHwCbLogicAnalyzer, &bound));
    utility_basic_control::instance().set_expand_status(1, false);
    EXPECT_TRUE(y_links().expand_status());
    utility_basic_control::instance().set_expand_status(0, false);

    // The utility settings' EEPROM cells follow the square-wave outputs, one byte each, in the
    // order the network model and then the basic settings are created.
    const char* order[] = {"SquareSel1", "wlan_mode", "eth_mode", "wifi_swicth", "language", "power_on_status"};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        ASSERT_TRUE(DataCellBase::param.count(order[i - 1]) && DataCellBase::param.count(order[i])) << order[i];
        EXPECT_EQ(DataCellBase::param[order[i]]->eeprom_addr(), DataCellBase::param[order[i - 1]]->eeprom_addr() + 1)
            << order[i];
    }
}

TEST(CoreInitSim, PanelLedsGreetThePanelAndFollowTheAcquisitionAndSweep) {
    started();
    osc::ScopedFakeClock clock;
    osc::sim::SimPanel& panel = *core_init_sim_rig().panel;
    ASSERT_TRUE(eventually([&] { return last_led(kLedRun) != -1; })) << "no LED frame reached the panel";
    const auto frames = panel.led_frames();
    EXPECT_EQ(frames.front().bytes, (std::vector<std::uint8_t>{0x55, 0x06, 0x00, 255, 0, 0x0A}));

    AcquireControl* a = get_acquire_controller();
    TriggerControl* tc = get_trigger_controller();
    ASSERT_TRUE(a && tc);
    a->stop();
    hw_execute(true);
    EXPECT_TRUE(eventually([] { return last_led(kLedRun) == 0 && last_led(kLedStop) == 1; }));
    a->run(ACQ_STATUS_ARMED);
    hw_execute(true);
    EXPECT_TRUE(eventually([] { return last_led(kLedRun) == 1 && last_led(kLedStop) == 0; }));

    tc->set_trigger_mode(0, kSweepNormal, true);
    hw_execute(true);
    EXPECT_TRUE(eventually([] { return last_led(kLedNormal) == 1; }));
    tc->set_trigger_mode(0, kSweepSingle, true);
    hw_execute(true);
    EXPECT_TRUE(eventually([] { return last_led(kLedNormal) == 0 && last_led(kLedSingle) == 1; }));
    tc->set_trigger_mode(0, kSweepAuto, true);
    hw_execute(true);
    EXPECT_TRUE(eventually([] { return last_led(kLedSingle) == 0; }));
}

TEST(CoreInitSim, SweepChangeWhileRunningRequestsARun) {
    started();
    osc::ScopedFakeClock clock;
    AcquireControl* a = get_acquire_controller();
    TriggerControl* tc = get_trigger_controller();
    HW_TaskManager* m = get_hw_manager();
    ASSERT_TRUE(a && tc && m);
    tc->set_trigger_mode(0, kSweepAuto, true);
    a->run(ACQ_STATUS_ARMED);
    hw_execute(true);
    ASSERT_FALSE(m->is_pending(kHwCmdAcqClean));

    tc->set_trigger_mode(0, kSweepSingle, true);
    EXPECT_EQ(a->get_acq_status(), ACQ_STATUS_RESET);
    for (int cmd : {42, 15, 39})
        EXPECT_TRUE(m->is_pending(cmd)) << "command " << cmd;
    hw_execute(true);
    tc->set_trigger_mode(0, kSweepAuto, true);
    hw_execute(true);
}

TEST(CoreInitSim, CellsOfLaterPartsExistBeforeTheSettingsLoad) {
    const StartUp& s = started();
    EXPECT_EQ((s.out + s.err).find("DataCellAppend failed"), std::string::npos);
    // What the hot-plug thread and the first over-temperature reach later makes no cell now.
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    HotplugCheck::instance();
    kel_temp_control::instance();
    utility_basic_control::instance();
    const std::string late = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(late.find("DataCellAppend failed"), std::string::npos);
    for (const char* name : {"network_status", "udisk_status", "usbtmc_status", "hdmi_status", "mouse_status",
                             "keyboard_status", "logic_port_status", "is_over_temp", "language"})
        EXPECT_EQ(DataCellBase::param.count(name), 1u) << name;
}

TEST(CoreInitSim, CursorsAndMeasurementGateFollowEachOther) {
    started();
    kel_cursor_control& cursors = kel_cursor_control::instance();
    kel_meas_control& meas = kel_meas_control::instance();
    // A gate between the cursors turns the cursors to time cursors.
    cursors.set_type(1, false);
    meas.set_meas_area(1, false);
    EXPECT_EQ(cursors.get_type(), 0);
    EXPECT_EQ(meas.get_meas_area(), 1);
    // Amplitude cursors have no time span: the gate goes back to the whole screen.
    cursors.set_type(1, false);
    EXPECT_EQ(meas.get_meas_area(), 0);
}

// The SPI report's level picture puts the cursors on the row's lines; an unused line (source
// 4) adds no math channel to the cursor set.
TEST(CoreInitSim, SpiReportPicturesPutCursorsOnAnalogLinesOnly) {
    started();
    SpiReportLinks& l = spi_analyzer_report_links();
    ASSERT_TRUE(l.show_level && l.show_time && l.save_screen && l.model_name);
    kel_cursor_control& cursors = kel_cursor_control::instance();
    cursors.set_channel_sel(0, false);
    l.show_level(1, 4, 0.5, 2.5);
    EXPECT_EQ(cursors.get_channel_sel(), 1u << 1);
    EXPECT_EQ(cursors.get_type(), 1);
    EXPECT_EQ(cursors.get_cursor_on_off(), 1);
    cursors.set_cursor_on_off(0, false);
    cursors.set_channel_sel(0, false);
}

// The report's pictures move the timebase and switch the cursors on; the set-up the user had
// comes back after the last picture.
TEST(CoreInitSim, SpiReportPicturesGiveTheViewBack) {
    started();
    SpiReportLinks& l = spi_analyzer_report_links();
    ASSERT_TRUE(l.keep_view);
    XControl* x = get_x_controller();
    kel_cursor_control& cursors = kel_cursor_control::instance();
    cursors.set_cursor_on_off(0, false);
    cursors.set_channel_sel(0, false);
    for (int ch = 0; ch < 4; ++ch)
        x->set_scale_index(ch, 22, false, false);
    const std::int64_t depth = x->get_depth(0, false);
    const std::function<void()> restore = l.keep_view();
    // What a time picture does to the timebase, then a level picture.
    x->set_depth(0, depth + 1000, false, true);
    x->set_scale_index(0, 12, false, true);
    l.show_level(0, 1, 0.5, -0.5);
    ASSERT_EQ(cursors.get_cursor_on_off(), 1);
    restore();
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(x->get_scale_index(ch, false), 22) << ch;
    EXPECT_EQ(x->get_depth(0, false), depth);
    EXPECT_EQ(cursors.get_cursor_on_off(), 0);
    EXPECT_EQ(cursors.get_channel_sel(), 0u);
}

// A roll read of the digital channels spans the stretch of time the analog record spans for the
// same points: its mapping counted the points in pre-sample steps rather than in the scan
// FIFO's decimation steps, so at 200 ms/div (a step of twice the factor) the digital traces
// filled only the right half of the screen, running and stopped.
TEST(CoreInitSim, ADigitalRollReadSpansWhatTheAnalogRecordSpans) {
    started();
    XControl* x = get_x_controller();
    AcquireSystem* a = get_acquire_system();
    AcquireControl* c = get_acquire_controller();
    TriggerControl* tc = get_trigger_controller();
    Logic_Analyzer_System* la = logic_analyzer_system_instance();
    ASSERT_TRUE(x && a && c && tc && la);
    Logic_Analyzer_Control& lc = *la->get_controller();
    const int scale = x->get_scale_index(0, false);
    const std::uint8_t roll = x->get_roll_en();
    for (int ch = 0; ch < 4; ++ch)
        x->set_scale_index(ch, XSCALE_200MS, false, false);
    x->set_roll_en(1, false);
    tc->set_trigger_mode(0, kSweepAuto, false);
    YModel* ch1 = get_y_controller()->get_model(0);
    const bool ch1_on = ch1->get_active();
    ch1->set_active(true, false);
    lc.set_active(0, true, false);
    lc.set_channel_active(0, 0, true, false);

    const std::int64_t e = a->get_scan_sample(0);
    ASSERT_GT(e, 0);
    const std::int64_t end = std::min<std::int64_t>(e * 1000, 25000), points = 2000;
    AcquireModel* digital = c->get_model(16);
    AcquireModel* analog = c->get_model(0);
    ASSERT_TRUE(digital && analog);
    digital->record(false).scan_index = 0;
    acq_engine_links().la_scan_read(e, end, points, 0, false, false);
    ASSERT_EQ(digital->record(false).scan_index, points);
    analog->record(false).scan_index = static_cast<std::uint16_t>(points);
    a->prepare_scan_channel(0);
    const DATA_ZOOM_INFO& d = digital->source_info;
    const DATA_ZOOM_INFO& s = analog->source_info;
    EXPECT_EQ(d.End, s.End);
    EXPECT_EQ(d.End - d.Left, s.End - s.Left) << "the digital record's first point";

    lc.set_channel_active(0, 0, false, false);
    lc.set_active(0, false, false);
    ch1->set_active(ch1_on, false);
    x->set_roll_en(roll, false);
    for (int ch = 0; ch < 4; ++ch)
        x->set_scale_index(ch, scale, false, false);
}

TEST(CoreInitSim, PassFailJoinsTheCoreDisabled) {
    started();
    ASSERT_NE(dynamic_cast<WithPassFailEngineLinks<WithLaEngineLinks<AcqEngineLinks>>*>(&acq_engine_links()), nullptr);
    ASSERT_NE(dynamic_cast<WithPassFailFftEngineLinks<FftEngineLinks>*>(&fft_engine_links()), nullptr);
    EXPECT_TRUE(static_cast<bool>(wave_display_hooks().pass_fail.refresh_status));
    ASSERT_TRUE(static_cast<bool>(wave_display_hooks().pass_fail.on_open_source));

    PassFailControl* pf = PassFailControl::instance();
    ASSERT_NE(pf, nullptr);
    EXPECT_EQ(pf->get_onoff(), 0);
    int ch = -1;
    const std::uint8_t* mask = nullptr;
    EXPECT_FALSE(acq_engine_links().pass_fail_mask(&ch, &mask));
    EXPECT_FALSE(wave_display_hooks().pass_fail.on_open_source());

    // Enabled and running: the display engine gets the source's column mask, the channel
    // keys are refused; an FFT depth change stops the run but leaves the test enabled.
    pf->set_operation(2, false);
    pf->set_run_stop(1, false);
    ASSERT_TRUE(acq_engine_links().pass_fail_mask(&ch, &mask));
    EXPECT_EQ(ch, pf->get_src());
    EXPECT_EQ(mask, pf->get_column_flags());
    EXPECT_TRUE(pass_fail_links::running());
    EXPECT_TRUE(acq_links().pass_fail_due());
    EXPECT_TRUE(x_links().pass_fail_running());
    EXPECT_TRUE(y_links().pass_fail_running());
    fft_engine_links().stop_pass_fail();
    EXPECT_FALSE(pf->is_running());
    EXPECT_FALSE(pass_fail_links::running());
    EXPECT_EQ(pf->get_onoff(), 1);
    pf->set_operation(0, false);
    EXPECT_FALSE(acq_engine_links().pass_fail_mask(&ch, &mask));
}

// The rear AUX output carries the pass/fail or the voltmeter output, never both: switching one
// on takes the other off, and the output register follows the function (mode x 2 + 1).
TEST(CoreInitSim, AuxOutputFunctionFollowsItsSwitches) {
    started();
    CoreInitSimRig& rig = core_init_sim_rig();
    kel_utility_control& u = kel_utility_control::instance();
    PassFailControl* pf = PassFailControl::instance();
    ASSERT_NE(pf, nullptr);
    kel_dvm_control::instance().set_aux_switch(true, true);
    EXPECT_EQ(u.get_aux_out_mode(), 2);
    u.set_aux_out_mode(1, true);
    EXPECT_EQ(pf->get_aux_output(), 1);
    EXPECT_FALSE(kel_dvm_control::instance().get_aux_switch());
    hw_push_command(kHwCmdAuxOutput);
    hw_execute(true);
    EXPECT_EQ(rig.fpga.peek(12), 3);
    kel_dvm_control::instance().set_aux_switch(true, true);
    EXPECT_EQ(pf->get_aux_output(), 0);
    EXPECT_EQ(u.get_aux_out_mode(), 2);
    u.set_aux_out_mode(0, true);
    EXPECT_EQ(pf->get_aux_output(), 0);
    EXPECT_FALSE(kel_dvm_control::instance().get_aux_switch());
    hw_push_command(kHwCmdAuxOutput);
    hw_execute(true);
    EXPECT_EQ(rig.fpga.peek(12), 1);
}

// Dialogs and message boxes lock the front-panel keys through the utility options' key-lock
// cell, which the key panel reads: the first holder locks, the last one gone frees them.
TEST(CoreInitSim, WindowKeyLockReachesTheKeyLockCell) {
    started();
    kel_utility_control& u = kel_utility_control::instance();
    ASSERT_EQ(key_lock_holders(), 0);
    key_lock_acquire();
    key_lock_acquire();
    EXPECT_EQ(u.get_key_lock_state(), 1);
    key_lock_release();
    EXPECT_EQ(u.get_key_lock_state(), 1);
    key_lock_release();
    EXPECT_EQ(u.get_key_lock_state(), 0);
}

// Loaded settings may disagree (the AUX function stored as pass/fail, the pass/fail output
// off): the measurement UI's start-up write-back makes the switches follow the stored function.
TEST(CoreInitSim, StoredAuxFunctionIsWrittenBackAtStartUp) {
    started();
    CoreInitSimRig& rig = core_init_sim_rig();
    PassFailControl* pf = PassFailControl::instance();
    ASSERT_NE(pf, nullptr);
    kel_utility_control::instance().set_aux_out_mode(0, false);
    auto* cell = static_cast<DataCellIO<unsigned char>*>(DataCellBase::param.at("aux_out_mode"));
    cell->set(1, false);
    ASSERT_TRUE(static_cast<bool>(get_meas_app_links().reapply_utility_aux_out));
    get_meas_app_links().reapply_utility_aux_out();
    EXPECT_EQ(pf->get_aux_output(), 1);
    EXPECT_FALSE(kel_dvm_control::instance().get_aux_switch());
    EXPECT_EQ(kel_utility_control::instance().get_aux_out_mode(), 1);
    hw_push_command(kHwCmdAuxOutput);
    hw_execute(true);
    EXPECT_EQ(rig.fpga.peek(12), 3);
    kel_utility_control::instance().set_aux_out_mode(0, true);
}

// The square-wave outputs: a selection past the last one is clamped and reported, and the
// output register follows at the next hardware pass all the same.
TEST(CoreInitSim, SquareOutputSelectionReachesItsRegister) {
    started();
    CoreInitSimRig& rig = core_init_sim_rig();
    UtilityOutput& out = UtilityOutput::instance();
    out.set_square_sel(0, 2, false);
    hw_execute(true);
    EXPECT_FALSE(out.set_square_sel(1, 9, true));
    EXPECT_EQ(out.get_square_sel(1), 6);
    ASSERT_NE(get_hw_manager(), nullptr);
    EXPECT_TRUE(get_hw_manager()->is_pending(kHwCmdIoAndLeds));
    rig.fpga.clear_logs();
    hw_execute(true);
    const std::vector<osc::sim::RegWrite> writes = rig.fpga.write_log();
    EXPECT_NE(std::find(writes.begin(), writes.end(), osc::sim::RegWrite{252, 0x0602}), writes.end());
    out.set_square_sel(1, 2, false);
}

// The counter and the voltmeter as the start-up leaves them: the gate and the 25 ms voltmeter
// period written, and readouts of CH1 that follow the board's 1 kHz sine.
TEST(CoreInitSim, CounterAndVoltmeterReadTheBoardsChannelOne) {
    started();
    CoreInitSimRig& rig = core_init_sim_rig();
    // The timebase reset at the end of the start-up leaves the one-second gate.
    EXPECT_EQ(rig.fpga.peek(254), 2384);
    EXPECT_EQ(rig.fpga.peek(1036) | (rig.fpga.peek(1038) << 16), 3906250);
    // CH1 at 500 mV/div holds the board's 2 Vpp sine without clipping.
    YModel* ch1 = get_y_controller()->get_model(0);
    ch1->set_active(true, false);
    ch1->set_scale(8, false);
    hw_push_command(kHwCmdChannel);
    hw_execute(true);
    const osc::sim::SimBoardSignals signals = rig.acq.signals();
    rig.counter.set_signals(signals);
    rig.voltmeter.set_code_source([&rig](int ch, double t0, double dt, std::uint16_t* out, std::size_t n) {
        rig.acq.scan_samples(ch, t0, dt, out, n);
    });

    kel_counter_control& counter = kel_counter_control::instance();
    counter.set_dis_switch(0, true, false);
    counter.update();
    EXPECT_EQ(counter.get_readout(0).valid, 1);
    EXPECT_FLOAT_EQ(counter.get_readout(0).value, static_cast<float>(signals.channel(0).frequency_hz));
    counter.set_dis_switch(0, false, false);
    // Autoset reads the same counter: 1 kHz gives timebase index 26.
    EXPECT_EQ(AutoSetControl::create().locate_frequency_index(0), 26);

    kel_dvm_control& dvm = kel_dvm_control::instance();
    dvm.set_mode(0, kel_dvm_system::kAcRms, false);
    dvm.set_dis_switch(0, true, false);
    dvm.update();
    // The peak is half the board's peak-to-peak amplitude, seen through the probe factor.
    const double peak = signals.channel(0).amplitude_v / 2 * ch1->get_probe();
    ASSERT_EQ(dvm.get_readout(0).valid, 1);
    EXPECT_NEAR(dvm.get_readout(0).value, peak / std::sqrt(2.0), 0.01 * peak / std::sqrt(2.0));
    dvm.set_dis_switch(0, false, false);
    dvm.set_mode(0, kel_dvm_system::kDc, false);
}

} // namespace

namespace {

// The vertical side's questions to the calibration and the acquisition, answered by the
// started program: the drift correction stays out while a calibration runs, a trigger or
// vertical change re-arms an acquisition whose data waits, and a board-temperature change
// re-baselines the open channels.
TEST(CoreInitSim, VerticalLinksAnswerFromTheCalibrationAndTheAcquisition) {
    started();
    osc::ScopedFakeClock clock;
    Calibration* cal = get_calibration();
    AcquireControl* a = get_acquire_controller();
    HW_TaskManager* m = get_hw_manager();
    ASSERT_TRUE(cal && a && m);
    YLinks& l = y_links();

    EXPECT_FALSE(l.calibration_running());
    cal->set_calibration_status(true, false);
    EXPECT_TRUE(l.calibration_running());
    EXPECT_FALSE(l.factory_phase_calibrating()) << "no factory phase calibration was requested";
    cal->set_calibration_status(false, false);
    EXPECT_FALSE(l.calibration_running());

    // Running, a new acquisition waiting and a command queued: the acquisition stops its
    // engine and queues the front-end command that re-arms it.
    a->run(ACQ_STATUS_ARMED);
    hw_execute(true);
    core_init_sim_rig().acq.complete_acquisition();
    m->push_command(kHwCmdGain0);
    ASSERT_FALSE(m->is_pending(kHwCmdIoAndLeds));
    l.update_acquire_status();
    EXPECT_TRUE(m->is_pending(kHwCmdIoAndLeds));
    hw_execute(true);

    // One baseline per open analog channel.
    int open = 0;
    for (int ch = 0; ch < 4; ++ch)
        open += get_y_controller()->get_model(ch)->get_active() ? 1 : 0;
    ASSERT_GT(open, 0);
    ::testing::internal::CaptureStdout();
    acq_links().temperature_changed();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(out, "offset_debug, ch = "), open) << out;
}

} // namespace

namespace {

// A pass that only recomposes the front-end relay word (the LED and open-channel command) sends
// it at its end: the relays follow a coupling change without waiting for a baseline.
TEST(CoreInitSim, RelayWordGoesOutAtTheEndOfAPass) {
    started();
    osc::ScopedFakeClock clock;
    YModel* ch1 = get_y_controller()->get_model(0);
    osc::sim::SimRelayWord& relay = core_init_sim_rig().front_end.relay;
    const std::uint8_t coupling = ch1->get_coupling();
    for (std::uint8_t c : {std::uint8_t(coupling == 0 ? 1 : 0), coupling}) {
        ch1->set_coupling(c, false);
        hw_push_command(kHwCmdIoAndLeds);
        hw_execute(true);
        bool z = false;
        int code = 0;
        ASSERT_TRUE(relay.channel(0, &z, &code));
        EXPECT_EQ(z, c == 0) << "coupling " << int(c) << ": the z relay is set for DC";
    }
}

} // namespace
