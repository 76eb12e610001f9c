#include "app/core_init.h"
#include "app/link_stacks.h"

#include "core/counter/CounterXLinks.h"
#include "core/measure/counter_wiring.h"
#include "plugins/dvm/dvm_wiring.h"

#include "core/mso/AcqCoreWiring.h"
#include "core/acquire/AcquireCoreProvider.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/horizontal/XSystem.h"
#include "core/channel_board/ChannelBoard.h"
#include "plugins/scpi/scpi_app/scpi_factory_state.h"
#include "core/channel_order/ChannelOrder.h"
#include "board/api/ChannelSet.h"
#include "core/hardware/FrontEndCoreProvider.h"
#include "board/frontend/TALVENOXA_ChannelSet.h"
#include "base/TaskRegistry.h"
#include "core/mso/CoreYLinks.h"
#include "core/acquire/AcqLinks.h"
#include "core/calibrate/Calibration.h"
#include "data/language/PromptManager.h"
#include "plugins/navigation/kel_navigation_control.h"
#include "widgets/playback_links.h"
#include "usr_lib/window_services.h"
#include "core/acquire/AcqEngineLinks.h"
#include "core/logic_analyzer/LaDraw.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "plugins/bode/bode_links.h"
#include "plugins/decode/DecodeControl.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/power_analysis_wiring.h"
#include "core/area_zoom/kel_area_histo_control.h"
#include "plugins/decode/DecodeBusDraw.h"
#include "plugins/decode/DecodeLayers.h"
#include "plugins/decode/DecodeModel.h"
#include "plugins/decode/DecodeRecordStore.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/la_wave_overlay.h"
#include "plugins/decode/DecodeSystem.h"
#include "plugins/search/SearchLayers.h"
#include "plugins/record/RecordControl.h"
#include "plugins/record/RecordLayers.h"
#include "plugins/navigation/MarkControl.h"
#include "plugins/navigation/NavigationLayers.h"
#include "plugins/search/kel_search_system.h"
#include "plugins/search/search_mark.h"
#include "core/logic_analyzer/LaLayers.h"
#include "core/panel_leds/PanelLedControl.h"
#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerLevelLinks.h"
#include "core/vertical/YCoreProvider.h"
#include "core/area_zoom/kel_area_zoom_control.h"
#include "ui/10_3_inch/area_histogram/area_links.h"
#include "ui/10_3_inch/cursor/cursor_windows.h"
#include "ui/10_3_inch/math/fft_windows.h"
#include "ui/10_3_inch/meas/meas_windows.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "app/spi_report_setup.h"
#include "plugins/cursor/cursor_links.h"
#include "ui/10_3_inch/cursor/cursor_links_connect.h"
#include "core/mso/FactoryTest.h"
#include "data/language/GestureAimModel.h"
#include "core/hardware/HW_TaskManager.h"
#include "runtime_utils/HookRegistry.h"
#include "board/api/HotplugCheck.h"
#include "core/hardware/HwPassHooks.h"
#include "board/api/MSO_IO_Ctrl.h"
#include "core/mso/ModeDispatcher.h"
#include "board/input/KeyPanelUart.h"
#include "core/autoset/AutoSetControl.h"
#include "core/counter/kel_counter_system.h"
#include "core/measure/MeasCoreProvider.h"
#include "core/measure/kel_meas_control.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "core/measure/meas_control_links.h"
#include "ui/10_3_inch/meas/meas_wiring.h"
#include "board/channel/NCS23322_Ctrl.h"
#include "core/panel_leds/PanelLedCoreProvider.h"
#include "core/calibrate/PhyParamCal.h"
#include "core/channel_board/ProbeControl.h"
#include "core/calibrate/ProbeGainSource.h"
#include "board/channel/TMP464.h"
#include "core/trigger/TriggerAxisLinks.h"
#include "core/mso/UtilityOutput.h"
#include "plugins/utility/kel_utility_control.h"
#include "plugins/app_upgrade/mcu_upgrade.h"
#include "plugins/dvm/kel_dvm_control.h"
#include "plugins/dvm/dvm_links.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "app/UtilityYLinks.h"
#include "board/api/WifiControl.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "plugins/timing_analyze/analyze_links.h"
#include "plugins/pass_fail/PassFailControl.h"
#include "plugins/pass_fail/pass_fail_links.h"
#include "plugins/math/FFTControl.h"
#include "core/vertical/YXLinks.h"
#include "plugins/math/fft_links.h"
#include "plugins/math/MathOpt.h"
#include "plugins/math/math_links.h"
#include "ui/10_3_inch/math/math_dock_links.h"
#include "plugins/math/fft_views.h"
#include "core/wave_display/wave_window/wave_views.h"
#include "core/vertical/YControl.h"
#include "core/hardware/hw_interface.h"
#include "plugins/fan/kel_temp_control.h"
#include "core/utils/kel_status_bar_control.h"
#include "plugins/display/kel_display_control.h"
#include "ui/10_3_inch/toolbar/kel_toolbar_control.h"
#include "ui/10_3_inch/display/DisplayTriggerLinks.h"
#include "core/acquire/acquire_modes.h"
#include "core/mso/fpga_self_test.h"
#include "core/probe_calibration/kel_ch_probe_calibration_info.h"
#include "core/probe_calibration/kel_probe_calibration_gain_offset.h"
#include "platform/mono_clock.h"
#include "data/sys_param/sys_param.h"
#include "core/mso/temperature_drift_compensation.h"
#include "data/language/utility_basic_control.h"
#include "board/api/utility_network_control.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

ProbeGainSource probe_gain_source_links() {
    return {
        .probe_attached = [](int ch) { return probe_calibration_switched_on(ch); },
        .probe_serial = probe_serial_of,
        .find_gain = [](int ch, const std::string& serial, double* gain) {
            kel_ch_probe_calibration_info* info = find_probe_calibration_info(ch);
            probe_calibration_entry e;
            if (!info || !info->find_entry(serial, &e))
                return false;
            *gain = e.gain;
            return true;
        },
        .probe_calibration_running = [] { return kel_probe_calibration_gain_offset::instance().busy(); },
    };
}

PanelLedStateSource panel_led_state_links() {
    return {
        .state = [] {
            PanelLedState s = default_panel_led_state();
            s.digital_active = la_is_active();
            return s;
        },
    };
}

void connect_probe_calibration() {
    set_probe_gain_source(probe_gain_source_links());
}

namespace {

constexpr int kScaleProbeCal = 5;
constexpr int kXScale200us = 25;
constexpr int kProbeCalDepth = 500;
constexpr int kAcquireWaitMs = 1000;

// One forced acquisition of the channel: trigger forced, the engine reset and restarted, then
// the completion awaited on the time seam before the channel is read and transformed.
bool probe_cal_acquire(int ch, ProbeCalRecord* out) {
    hw_interface* hw = get_hw_interface();
    AcquireSystem* sys = get_acquire_system();
    AcquireControl* ctl = get_acquire_controller();
    if (!hw || !sys || !ctl || ch < 0 || ch > 3)
        return false;
    hw->set_force_trig_timeover(1);
    hw->set_system_reset(1);
    hw->set_system_reset(0);
    hw->restart_acquire();
    const std::int64_t deadline = osc::mono_ms() + kAcquireWaitMs;
    while (hw->get_new_acq(0) == 0) {
        if (osc::mono_ms() >= deadline) {
            std::printf("probe calibration: no acquisition within %d ms (top level)\r\n", kAcquireWaitMs);
            return false;
        }
        osc::sleep_ms(1);
    }
    hw->set_acq_en(0);
    sys->acquire_single_channel(ch);
    AcquireModel* m = ctl->get_model(ch);
    if (!m)
        return false;
    const AcqTimebaseRecord& rec = m->record(false);
    out->samples = rec.wave_buffer.get();
    out->left = static_cast<long>(rec.data_info.Left);
    out->right = static_cast<long>(std::min<std::int64_t>(rec.data_info.Right, AcquireModel::kWaveBufferPoints));
    return true;
}

} // namespace

ProbeCalibrationOps probe_calibration_ops() {
    return {
        .set_square_sel = [](int sel) {
            UtilityOutput::instance().set_square_sel(0, static_cast<std::uint8_t>(sel), false);
            hw_push_command(kHwCmdAll);
            hw_execute(true);
        },
        .acquire = probe_cal_acquire,
        .after_round = [] {
            if (hw_interface* hw = get_hw_interface())
                hw->set_acq_en(1);
            wave_window_disp(true, true);
        },
        .probe_serial = probe_serial_of,
        .prepare_channel = [](int ch) {
            YControl* y = get_y_controller();
            if (!y)
                return;
            if (y->get_model(ch)->set_offset(0, true) && ch <= 3)
                hw_push_command(kHwCmdChannel);
            y->set_bias_voltage(ch, 0, true);
            y->set_offset(ch, true, 0);
            y->move_position_pixels(ch, 0);
            if (XControl* x = get_x_controller()) {
                const int cur = ChannelOrder::instance().get_current_channel();
                x->set_scale_index(cur, kXScale200us, false, true);
                x->set_depth(cur, kProbeCalDepth, false, true);
            }
        },
        .set_measure_scale = [](int ch) {
            YControl* y = get_y_controller();
            if (!y)
                return;
            y->get_model(ch)->set_scale(kScaleProbeCal, true);
            if (ch <= 3)
                hw_push_command(kHwCmdChannel);
            hw_push_command(kHwCmdIoAndLeds);
        },
        .probe_factor = [](int ch) {
            YControl* y = get_y_controller();
            return (y && ch <= 3) ? static_cast<double>(y->get_model(ch)->get_probe()) : 1.0;
        },
        .volts_per_div = [](int ch) {
            YControl* y = get_y_controller();
            return y ? y->get_scale_value(ch) : 0.0;
        },
        .set_offset = [](int ch, double volts) {
            if (YControl* y = get_y_controller()) {
                y->set_offset(ch, true, volts);
                y->move_position_pixels(ch, 0);
            }
        },
        .push_all = [] { hw_push_command(kHwCmdAll); },
    };
}

void connect_probe_calibration_ops() {
    kel_probe_calibration_gain_offset::instance().set_ops(probe_calibration_ops());
}

std::function<int(int)> freeing_refused_start(std::function<int(int)> start) {
    return [start = std::move(start)](int ch) {
        const int taken = start ? start(ch) : 0;
        const Calibration* cal = get_calibration();
        if (!taken && !(cal && cal->is_calibrating()))
            scpi_factory_set_session_busy(0);
        return taken;
    };
}

// The utility options' partners: the two AUX output switches (each calls back after it
// changed) and the calibration procedures the factory requests start.
UtilityLinks utility_program_links() {
    return {
        .pass_fail_aux = [] {
            PassFailControl* pf = PassFailControl::instance();
            return pf && pf->get_aux_output() != 0;
        },
        .set_pass_fail_aux = [](bool on) {
            if (PassFailControl* pf = PassFailControl::instance())
                pf->set_aux_output(on ? 1 : 0);
        },
        .dvm_aux = [] { return kel_dvm_control::instance().get_aux_switch(); },
        .set_dvm_aux = [](bool on, bool notify) { kel_dvm_control::instance().set_aux_switch(on, notify); },
        .start_factory_amplitude = freeing_refused_start([](int ch) {
            Calibration* c = get_calibration();
            return c ? c->request_factory_gain_cali(ch) : 0;
        }),
        .start_factory_phase = freeing_refused_start([](int ch) {
            Calibration* c = get_calibration();
            return c ? c->request_factory_phase_cali(ch) : 0;
        }),
        .save_factory_data = [] {
            if (Calibration* c = get_calibration())
                c->param_cal()->save_factory_calibration();
        },
        .prompt = show_prompt_default,
    };
}

void connect_utility() { utility_links() = utility_program_links(); }

// What the calibration procedures reach outside the acquisition core: the windows' redraw, the
// key lock, prompts, the remote factory session's flags and the probe calibration.
CalibrationLinks calibration_program_links() {
    return {
        .redraw = [] { wave_window_disp(true, true); },
        .key_lock = [](bool on) {
            if (on)
                key_lock_acquire();
            else
                key_lock_release();
        },
        .prompt = show_prompt_default,
        .session_busy = [](int busy) { scpi_factory_set_session_busy(busy); },
        .cal_status = scpi_factory_set_cal_status,
        .probe_calibrate = [](int ch) { return kel_probe_calibration_gain_offset::instance().calculation_handle(ch); },
        .probe_busy = [](bool busy) { kel_probe_calibration_gain_offset::instance().set_busy(busy); },
        .run_requested = [] {
            if (ModeDispatcher* d = get_mode_dispatcher())
                d->set_task(1);
        },
    };
}

void connect_calibration() {
    calibration_links() = calibration_program_links();
    calibration_init();
    set_calibration_handler(calibration_handler);
}

// The composition's FFT traces and the overlays of the digital channels, the decoded buses and
// the search marks.
void connect_wave_views() {
    connect_fft_views();
    WaveDisplayHooks& h = wave_display_hooks();
    h.logic_analyzer = la_wave_overlay();
    h.decode_buses = decode_wave_overlay();
    h.search_marks = search_wave_overlay();
}

void select_first_open_channel(YControl* y) {
    if (!y)
        y = get_y_controller();
    if (!y)
        return;
    ChannelOrder& order = ChannelOrder::instance();
    const int cur = order.get_current_channel();
    if (cur <= 15) {
        YModel* m = y->get_model(cur);
        if (m && m->get_active())
            return;
    }
    for (int ch = 0; ch < 4; ++ch)
        if (y->get_model(ch)->get_active()) {
            order.select_channel(static_cast<std::int16_t>(ch));
            return;
        }
}

// The measurement control's cursor entries: the type switch the gate uses, the cursors'
// indices and their position cell.
MeasCursorLinks meas_cursor_program_links() {
    return {
        .cursor_set_type = [](int type, bool notify) {
            kel_cursor_control::instance().set_type(static_cast<std::uint8_t>(type), notify);
        },
        .cursor_x_indices = [](int ch, std::int16_t* a, std::int16_t* b) {
            kel_cursor_control& c = kel_cursor_control::instance();
            if (!c.model())
                return false;
            *a = c.get_xa_index(ch);
            *b = c.get_xb_index(ch);
            return true;
        },
        .bind_cursor_update_pos = [](kel_obj* o) {
            if (kel_cursor_model* m = kel_cursor_control::instance().model())
                m->current_update_pos->bind(o);
        },
    };
}

// The cursors and the measurement gate follow each other: switching the cursors off clears a
// gate between them, and a gate between the cursors switches them on.
static void connect_cursor_measurement() {
    get_cursor_links() = cursor_program_links();
    meas_cursor_links() = meas_cursor_program_links();
}

// The speed indicator follows the navigation and the mark playback.
playback_links playback_program_links() {
    playback_links pl;
    using KN = kel_navigation_control;
    pl.navi_mode = [] { return static_cast<int>(KN::instance().get_navi_mode()); };
    pl.navi_speed = [] { return static_cast<int>(KN::instance().get_navi_speed()); };
    pl.play_direction = [] { return static_cast<int>(KN::instance().get_play_direction()); };
    pl.play_status = [] { return static_cast<int>(KN::instance().get_play_status()); };
    pl.mark_speed = [] { return static_cast<int>(MarkControl::instance().get_mark_speed()); };
    pl.mark_play_direction = [] { return static_cast<int>(MarkControl::instance().get_mark_play_direction()); };
    pl.mark_play_status = [] { return static_cast<int>(MarkControl::instance().get_mark_play_status()); };
    pl.bind_navigation = [](kel_obj* o) {
        for (const char* cell : {"navi_speed", "play_direction", "play_status", "play_mode"})
            KN::instance().bind(cell, o);
    };
    pl.bind_marks = [](kel_obj* o) {
        for (const char* cell : {"mark_speed", "mark_play_direction", "mark_play_status"})
            MarkControl::instance().bind(cell, o);
    };
    return pl;
}

AutoSetCounterLinks autoset_counter_links() {
    return {
        .set_gate_time = [](double ms) { kel_counter_system::instance().set_gate_time(static_cast<int>(ms)); },
        .reset_counter = [](int mask) { kel_counter_system::instance().reset_counter(mask); },
        .get_freq_value = [](int ch) { return kel_counter_system::instance().get_freq_value(ch); },
    };
}

// What autoset switches off on its way, and the cursors it puts back in place for the
// current channel's new timebase.
AutoSetFeatureLinks autoset_feature_links() {
    return {
        .record_off = [] { RecordControl::instance().set_record_state(RECORD_IDLE, true); },
        .la_switch = [](bool on) {
            if (Logic_Analyzer_Control* c = Logic_Analyzer_Control::instance())
                c->set_active(0, on, true);
        },
        .area_histogram_off = [] {
            kel_area_histo_control& h = kel_area_histo_control::instance();
            h.clear_data();
            h.set_is_on(0, true);
        },
        .pass_fail_off = [] {
            if (PassFailControl* pf = PassFailControl::instance())
                pf->set_operation(0, true);
        },
        .replace_cursors = [](int) { kel_cursor_control::instance().reset_cursor_pos(true); },
    };
}

TriggerFeatureLinks trigger_feature_links() {
    return {
        .digital_threshold = la_digital_threshold,
        // A protocol trigger type takes the persistence back to automatic.
        .set_afterglow = [](int v) {
            kel_display_control::instance().set_afterglow(static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v), true);
        },
    };
}

// The gesture-aim switch refuses to go on in scan or roll mode and while the acquisition averages.
GestureAimQueries gesture_aim_queries() {
    return {
        .is_scan_or_roll = [] { return is_scan_or_roll(); },
        .acq_mode = [] {
            AcquireControl* a = get_acquire_controller();
            return a ? static_cast<int>(a->get_acq_mode()) : 0;
        },
    };
}

// What the start of a Bode sweep switches off, each closing step handing back the step that
// switches on again what it switched off.
bode_close_links bode_program_close_links() {
    return {
        .decode_off = []() -> bode_give_back {
            DecodeControl* d = DecodeControl::instance();
            if (!d)
                return {};
            // A bus switched off takes its event list with it: which lists were open is taken first.
            std::vector<int> on, lists;
            for (int bus = 0; bus < 5; ++bus)
                if (d->get_bus_switch(bus) != 0) {
                    if (d->get_event_list_switch(bus) == DECODE_ON)
                        lists.push_back(bus);
                    d->set_decode_bus_switch(bus, false, true);
                    on.push_back(bus);
                }
            if (on.empty())
                return {};
            // The lists open again once their buses decode.
            return [on, lists] {
                if (DecodeControl* dc = DecodeControl::instance()) {
                    for (int bus : on)
                        dc->set_decode_bus_switch(bus, true, true);
                    for (int bus : lists)
                        dc->set_event_list_switch(bus, DECODE_ON, true);
                }
            };
        },
        .pass_fail_off = []() -> bode_give_back {
            PassFailControl* pf = PassFailControl::instance();
            if (!pf || !pf->get_onoff())
                return {};
            pf->set_operation(0, true);
            // On again with the template the user had (operation 1 would make a new one).
            return [] {
                if (PassFailControl* p = PassFailControl::instance())
                    p->set_operation(2, true);
            };
        },
        .record_off = []() -> bode_give_back {
            RecordControl& r = RecordControl::instance();
            const bool was_on = r.get_record_enable();
            r.set_record_enable(false, true);
            if (!was_on)
                return {};
            return [] { RecordControl::instance().set_record_enable(true, true); };
        },
        .playback_off = []() -> bode_give_back {
            navigation_stop_playing();
            return {};
        },
        .power_analysis_off = power_analysis_off_for_sweep,
        .measure_off = []() -> bode_give_back {
            kel_meas_control& m = kel_meas_control::instance();
            const bool meas = m.get_meas_is_on(), snap = m.get_snap_is_on();
            if (meas)
                m.set_meas_is_on(false, true);
            if (snap)
                m.set_snap_is_on(false, true);
            if (!meas && !snap)
                return {};
            return [meas, snap] {
                kel_meas_control& mc = kel_meas_control::instance();
                if (meas)
                    mc.set_meas_is_on(true, true);
                if (snap)
                    mc.set_snap_is_on(true, true);
            };
        },
        .logic_analyzer_off = []() -> bode_give_back {
            Logic_Analyzer_Control* c = Logic_Analyzer_Control::instance();
            if (!c || !c->get_la_active(0))
                return {};
            c->set_active(0, false, true);
            return [] {
                if (Logic_Analyzer_Control* la = Logic_Analyzer_Control::instance())
                    la->set_active(0, true, true);
            };
        },
    };
}

void init_feature_controls() {
    FactoryTest::instance().load();
    // The display settings' cells exist before the settings load and their register writers are
    // bound before the hardware manager is built; the composition, the acquisition loop and the
    // windows read them from now on.
    kel_display_control::instance().init();
    connect_display_settings();
    // The toolbar list comes back with the load.
    kel_toolbar_control::instance().init();
    GestureAimModel::create();
    if (GestureAimModel* g = GestureAimModel::instance())
        g->queries() = gesture_aim_queries();
    // Its EEPROM cell "is_over_temp" must exist before the settings are loaded.
    kel_temp_control::instance();
    // The utility options before the square outputs: their EEPROM cells come first.
    kel_utility_control::instance().init();
    connect_utility();
    get_key_lock_services() = key_lock_program_services();
    UtilityOutput::instance().init();
    // Created only: its status cells join the registry now, its thread starts later.
    HotplugCheck::instance();
    // The utility settings in this order: their EEPROM cells take their addresses by it.
    utility_network_control::instance().init();
    utility_basic_control::instance().init();
    WifiControl::instance().init();
    ProbeControl::instance();
    // The autoset options ("auto_channel", "auto_trigger", "auto_acquire", "auto_signal") come
    // back with the load.
    AutoSetControl& autoset = AutoSetControl::create();
    // The measurement settings (stored items, thresholds, switches) come back with the load.
    kel_meas_control::instance().init();
    connect_measurement_links();
    // The frequency counter and the voltmeter: cells, registers and update tasks.
    connect_counter();
    connect_dvm();
    // Autoset counts the signal's frequency with the same counter.
    autoset.counter() = autoset_counter_links();
    autoset.features() = autoset_feature_links();
    // Its file cells (on/off, type, track, channel selection) come back with the settings load.
    kel_cursor_control::instance().init();
    kel_area_histo_control::instance().init();
    // The generator: its cells, sending thread, register link and start-up state, before
    // the Bode sweep, the generator windows and the remote commands can reach it.
    kel_awg_set_contr::create();
    // The Bode sweep drives the generator: made after it, before the settings load.
    bode_controller_init();
    connect_bode_loop_hooks();
    // A running sweep holds the front-panel keys.
    get_bode_panel_links() = bode_panel_program_links();
    // The power analysis: its cells before the settings load, its SOA mask from its file, its
    // joins to the measurement thread, the SOA view and the Bode sweep.
    kel_power_analysis_control::instance().init();
    connect_power_analysis();
    get_bode_close_links() = bode_program_close_links();
    // The analyzers' cells exist before the stored settings are loaded; the worker runs for
    // the life of the process.
    if (analyze_controller_init())
        start_analyze_worker();
    // The waveform record (slot 41 bound by name before the manager is built) and the marks
    // and navigation: their cells exist before the settings load.
    record_system_init();
    navigation_system_init();
    get_playback_links() = playback_program_links();
    connect_spi_report_links();
}

// What the hardware pass writes at its end besides the channel order: the square-wave
// selections of the utility output, the relay word (out at the end of every pass in which it
// changed) and the AUX output mode of the utility settings.
HwPassOutputLinks hw_pass_output_links() {
    return {
        .square_sel = [](int i) { return UtilityOutput::instance().get_square_sel(i); },
        .mso_io_send_cmd = [] {
            if (MSO_IO_Ctrl* io = get_mso_io())
                io->send_cmd();
        },
        .aux_out_mode = [] { return static_cast<int>(kel_utility_control::instance().get_aux_out_mode()); },
    };
}

void core_init() {
    pll_init();
    // The front end on the calibration images (made and loaded here, by their access point).
    PhyParamCal& calibration = PhyParamCal::instance();
    create_channel_set(calibration, *calibration.factory_data());
    // The acquisition system makes the timebase's system first, which joins the hardware pass.
    create_x_system();
    create_acquire_system();
    // A key-panel image waiting from an upgrade is flashed while the link is still closed.
    key_board_upgrade_power_on();
    // The key-panel link, before the panel LEDs send their first frame.
    if (!get_key_panel())
        create_key_panel();
    // The pipeline's links to the timebase, vertical and trigger parts and the pass hooks;
    // the vertical links installed further down stack on the trigger answers it sets.
    connect_acquire_core();
    // The read's FFT hand-off, the timebase's FFT reload and the math channels' steps stack on
    // the pipeline's links; the decoders read their records, the timing analysis and the
    // pass/fail test check each acquisition.
    set_acq_links(new InstalledAcqLinks());  // lives for the process
    set_x_links(new InstalledXLinks());
    // The trigger asks the logic analyzer whether it is on and for the digital thresholds.
    set_trigger_system_links(new InstalledTriggerSystemLinks());  // lives for the process
    if (TriggerControl* tc = get_trigger_controller())
        tc->set_feature_links(trigger_feature_links());
    // The decoder answers the register operations' bit-period questions from its bus cells,
    // the panel LED control (created further down) the LED slot.
    static auto* provider = new InstalledAcqCoreProvider();
    set_acq_core_provider(provider);
    std::printf("------------------------------------777------------\r");
    channel_set_init();
    // The channel order register follows the order of the channels on screen.
    hw_pass_hooks().channels = channel_order_hw_pass_link();
    // The outputs are read by the first pass, after the hardware manager is built further down.
    hw_pass_hooks().outputs = hw_pass_output_links();
    fpga_info_test();
    // Before the hardware manager (callbacks are bound only before it is built) and before
    // the settings load (the cells must be registered by then).
    decode_system_init();
    // The search runs on decode bus 4: its cells, store and slot-35 callbacks likewise.
    search_system_init();
    connect_search_report_picture();
    kel_area_zoom_control::get_instance().init();
    fpga_register_self_test();
    ChannelOrder::instance().reset_order();
    // The math and FFT channels' cells exist before the stored settings are loaded.
    math_opt_init();
    PassFailControl::create_instance();
    pass_fail_links::connect_core();
    // The display engine marks the columns outside the mask, takes its zoom gain and offset
    // from the area zoom window and its custom-bandwidth FIR from the math filters; an FFT
    // length that moves the acquisition depth stops a running test. The scan read reaches the
    // digital channels too.
    set_acq_engine_links(new InstalledAcqEngineLinks());  // lives for the process
    set_fft_engine_links(new InstalledFftEngineLinks());  // lives for the process
    create_task_registry();
    create_mode_dispatcher();
    init_feature_controls();
    create_probe_calibration_infos();
    connect_probe_calibration();
    connect_probe_calibration_ops();
    connect_calibration();
    set_y_links(new InstalledYLinks());  // lives for the process
    connect_math_dock_links();
    connect_wave_views();
    connect_cursor_links();
    connect_cursor_measurement();
    connect_area_links();
    connect_cursor_windows();
    connect_meas_windows();
    PanelLedControl::create();
    // The digital channels' cells exist before the settings load; the digital key's LED
    // shows whether the analyzer is on.
    get_logic_analyzer_control();
    set_panel_led_state_source(panel_led_state_links());
    // The digital channels' working side; slot 28 is bound by name before the manager is built.
    logic_analyzer_system_init();
    la_system_decode_links() = la_decode_threshold_links();
    create_hw_manager();
    hw_push_command(kHwCmdAll);
    hw_execute(true);
    osc::sleep_ms(10);
    // The status bar's cells (the last EEPROM cells of the layout), the clock set-up and the
    // time zone of the default; the stored zone is linked again once the settings are loaded.
    kel_status_bar_control::instance().init();
    sys_param_init();
    navigation_after_settings_load();
    kel_status_bar_control::instance().apply_time_zone();
    kel_power_analysis_control::instance().after_settings_load();
    // The digital groups follow the stored channel states; a stored "on" is switched on.
    la_apply_stored_state();
    if (XControl* x = get_x_controller()) {
        x->refresh_master_scale(ChannelOrder::instance().get_current_channel(), 0, false);
        if (TriggerControl* tc = get_trigger_controller())
            tc->close_area_trigger();
        x->reset_channel_scales(false, x->get_scale_index(0, false));
    }
    select_first_open_channel();
    hw_push_command(kHwCmdAll);
    if (fft_controller_exists())
        get_fft_controller()->sync_all();
    if (PassFailControl* pf = PassFailControl::instance())
        pf->sync_at_startup();
    hw_execute(true);
    if (AcquireSystem* a = get_acquire_system())
        a->refresh_current_source();
    temperature_drift_compensation();
}
