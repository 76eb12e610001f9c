// The link structs that objects hold, each filled whole by named functions beside their owners
// (a lower floor's fill first, then what an upper floor adds on top). A row names the functions
// and their files; the hook report names, for each member, the last of them that set it.
#include "app/held_links.h"

#include "runtime_utils/HookRegistry.h"

#include "core/autoset/AutoSetControl.h"
#include "core/calibrate/ProbeGainSource.h"
#include "core/measure/MeasDriver.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "core/mso/temperature_drift_compensation.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YSystem.h"
#include "core/wave_display/MeasIndicator.h"
#include "board/devices/DrmDisplays.h"
#include "board/devices/hotplug_monitor.h"
#include "board/api/HotplugCheck.h"
#include "board/api/RearPanelClock.h"
#include "board/api/kel_indev_net.h"
#include "board/api/utility_network_control.h"
#include "board/api/upgrade_build.h"
#include "plugins/fan/FanControl.h"
#include "plugins/fan/kel_temp_control.h"
#include "plugins/timing_analyze/AnalyzeControl.h"
#include "board/api/MSO_IO_Ctrl.h"
#include "core/channel_board/ChannelBoard.h"
#include "board/input/MouseReader.h"
#include "app/meas_setup.h"
#include "ui/10_3_inch/fan/kel_temper_fan_set.h"
#include "ui/10_3_inch/fan/kel_temper_state.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/power_analysis_wiring.h"
#include "core/utils/kel_status_bar_control.h"
#include "plugins/utility/utility_wiring.h"
#include "core/acquire/AcqCoreWiring.h"
#include "core/probe_calibration/kel_probe_calibration_gain_offset.h"
#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerLevelLinks.h"
#include "plugins/navigation/NavigationLayers.h"
#include "plugins/record/RecordControl.h"
#include "plugins/search/SearchLinks.h"
#include "plugins/search/kel_search_control.h"
#include "plugins/search/kel_search_system.h"
#include "app/core_init.h"
#include "widgets/playback_links.h"
#include "app/spi_report_setup.h"
#include "app/shutdown_work.h"
#include "core/calibrate/Calibration.h"
#include "plugins/bode/bode_control.h"
#include "app/scpi_factory_wiring.h"
#include "plugins/scpi/scpi_cmd/scpi_factory_services.h"
#include "ui/10_3_inch/channel/channel_wiring.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "ui/10_3_inch/meas/meas_windows.h"
#include "ui/10_3_inch/bott_bar/bott_bar_links.h"
#include "ui/10_3_inch/bott_bar/bott_bar_wiring.h"
#include "plugins/dvm/dvm_links.h"
#include "plugins/dvm/dvm_wiring.h"
#include "base/MeasStatistics.h"
#include "board/input/ka_indev_devices.h"
#include "data/language/GestureAimModel.h"
#include "plugins/math/FFTControl.h"
#include "plugins/math/fft_views.h"
#include "usr_lib/meas_rounding.h"

namespace {

// A function that fills the struct whole, and its file.
template <class S>
struct Fill {
    const char* function;
    const char* file;
    S (*fill)();
};

template <class S>
class Row : public HeldLinks {
public:
    using Members = void (*)(osc::FilledStruct<S>& g);
    Row(const char* group, S* (*held)(), std::vector<Fill<S>> fills, Members members)
        : group_(group), held_(held), fills_(std::move(fills)), members_(members) {}

    const std::string& group() const override { return group_; }
    std::vector<std::string> fillers() const override {
        std::vector<std::string> out;
        for (const Fill<S>& f : fills_)
            out.push_back(std::string(f.function) + " in " + f.file);
        return out;
    }
    void describe(osc::HookRegistry& r, bool fresh, const char* emptied) const override {
        std::vector<S> given;
        given.reserve(fills_.size());
        for (const Fill<S>& f : fills_)
            given.push_back(f.fill());
        typename osc::FilledStruct<S>::Fills named;
        const std::vector<std::string> names = fillers();
        for (std::size_t i = 0; i < given.size(); ++i)
            named.emplace_back(names[i], &given[i]);
        // Without a holder the struct lives where its fill is made (a thread's own).
        S* held = nullptr;
        if (fresh || !held_) {
            auto copy = std::make_shared<S>(fills_.empty() ? S{} : fills_.back().fill());
            r.keep(copy);
            held = copy.get();
        } else {
            held = held_();
        }
        if (!held) {
            // The object that holds the struct does not exist at the end of start-up.
            r.add_link(group_, "(its holder)", "");
            return;
        }
        osc::FilledStruct<S> g(r, group_, *held, std::move(named), emptied);
        members_(g);
    }

private:
    std::string group_;
    S* (*held_)();
    std::vector<Fill<S>> fills_;
    Members members_;
};

template <class S>
std::unique_ptr<HeldLinks> row(const char* group, S* (*held)(), std::vector<Fill<S>> fills,
                               typename Row<S>::Members members) {
    return std::make_unique<Row<S>>(group, held, std::move(fills), members);
}

void record_links_members(osc::FilledStruct<RecordLinks>& g) {
    using S = RecordLinks;
    OSC_FILLS(hw);
    OSC_FILLS(push_command);
    OSC_FILLS(prompt);
    OSC_FILLS(beep);
    OSC_FILLS(scan_or_roll);
    OSC_FILLS(scan_running);
    OSC_FILLS(channel_active);
    OSC_FILLS(acq_mode);
    OSC_FILLS(acq_status);
    OSC_FILLS(acq_stop);
    OSC_FILLS(acq_run);
    OSC_FILLS(sweep);
    OSC_FILLS(set_sweep);
    OSC_FILLS(model_name);
    OSC_FILLS(record_length);
    OSC_FILLS(memory_capacity);
    OSC_FILLS(take_channel_data);
    OSC_FILLS_NOT(now_us, "a seam for tests: empty, the playback pacing reads the platform's monotonic clock");
}

void search_links_members(osc::FilledStruct<SearchLinks>& g) {
    using S = SearchLinks;
    OSC_FILLS(channel_on);
    OSC_FILLS(la_active);
    OSC_FILLS(la_channel_active);
    OSC_FILLS(source_info);
    OSC_FILLS(display_mapping);
    OSC_FILLS(window_info);
    OSC_FILLS(acq_status);
    OSC_FILLS(acq_mode);
    OSC_FILLS(scan_running);
    OSC_FILLS(roll_data);
    OSC_FILLS(read_depth);
    OSC_FILLS(coarse_samples);
    OSC_FILLS(front_end_rate);
    OSC_FILLS(current_channel);
    OSC_FILLS(wait_irq);
    OSC_FILLS(write_thresholds);
    OSC_FILLS(write_condition);
    OSC_FILLS(scale_time_ps);
    OSC_FILLS(trigger_time_ps);
    OSC_FILLS(time_to_point);
    OSC_FILLS(set_position);
    OSC_FILLS(zoom_enabled);
    OSC_FILLS(zoom_enable);
    OSC_FILLS(set_zoom_window);
    OSC_FILLS(zoom_left_s);
    OSC_FILLS(zoom_right_s);
    OSC_FILLS(add_long_task);
    OSC_FILLS(save_screen);
}

void trigger_level_links_members(osc::FilledStruct<TriggerLevelLinks>& g) {
    using S = TriggerLevelLinks;
    OSC_FILLS(channel);
    OSC_FILLS(prompt);
    OSC_FILLS(tip);
    OSC_FILLS(pass_fail_running);
    OSC_FILLS(record_running);
    OSC_FILLS(update_acquire_status);
    OSC_FILLS(scan_running);
    OSC_FILLS(roll_enabled);
    OSC_FILLS(run);
    OSC_FILLS(set_afterglow);
    OSC_FILLS(counter_set_digital_source);
    OSC_FILLS(counter_clear);
    OSC_FILLS(digital_threshold);
    OSC_FILLS(channel_levels);
    OSC_FILLS(force_trigger);
    OSC_FILLS(timebase);
    OSC_FILLS(current_channel);
}

void probe_gain_source_members(osc::FilledStruct<ProbeGainSource>& g) {
    using S = ProbeGainSource;
    OSC_FILLS(probe_attached);
    OSC_FILLS(probe_serial);
    OSC_FILLS(find_gain);
    OSC_FILLS(probe_calibration_running);
}

void probe_calibration_ops_members(osc::FilledStruct<ProbeCalibrationOps>& g) {
    using S = ProbeCalibrationOps;
    OSC_FILLS(set_square_sel);
    OSC_FILLS(acquire);
    OSC_FILLS(after_round);
    OSC_FILLS(probe_serial);
    OSC_FILLS(prepare_channel);
    OSC_FILLS(set_measure_scale);
    OSC_FILLS(probe_factor);
    OSC_FILLS(volts_per_div);
    OSC_FILLS(set_offset);
    OSC_FILLS(push_all);
}

void meas_driver_links_members(osc::FilledStruct<MeasDriverLinks>& g) {
    using S = MeasDriverLinks;
    OSC_FILLS_NOT(channel, "a seam for tests: empty, the driver reads the acquisition and vertical controllers");
    OSC_FILLS_NOT(digital, "a seam for tests: empty, the driver reads the logic analyzer");
    OSC_FILLS_NOT(rescale, "a seam for tests: empty, the acquisition controller rescales the record copy");
    OSC_FILLS(cursor_indexes);
    OSC_FILLS(acquiring);
    OSC_FILLS(take_new_data_flag);
}

void meas_indicator_links_members(osc::FilledStruct<MeasIndicatorLinks>& g) {
    using S = MeasIndicatorLinks;
    OSC_FILLS(meas_on);
    OSC_FILLS(indicator_switch);
    OSC_FILLS(gate_on);
    OSC_FILLS(zoom_on);
    OSC_FILLS(disp_info);
    OSC_FILLS(colour);
    OSC_FILLS(trend);
    OSC_FILLS_NOT(positions, "a seam for tests: empty, the painter reads the measurement library under its mutex");
}

void analyze_env_members(osc::FilledStruct<AnalyzeEnv>& g) {
    using S = AnalyzeEnv;
    OSC_FILLS(acq_running);
    OSC_FILLS(acq_run);
    OSC_FILLS(acq_stop);
    OSC_FILLS(set_depth);
    OSC_FILLS(fft_on);
    OSC_FILLS(prompt);
    OSC_FILLS(prompt_text);
    OSC_FILLS(decode_bus_off);
    OSC_FILLS(real_path);
}

void autoset_counter_links_members(osc::FilledStruct<AutoSetCounterLinks>& g) {
    using S = AutoSetCounterLinks;
    OSC_FILLS(set_gate_time);
    OSC_FILLS(reset_counter);
    OSC_FILLS(get_freq_value);
}

void autoset_feature_links_members(osc::FilledStruct<AutoSetFeatureLinks>& g) {
    using S = AutoSetFeatureLinks;
    OSC_FILLS(record_off);
    OSC_FILLS(la_switch);
    OSC_FILLS(area_histogram_off);
    OSC_FILLS(pass_fail_off);
    OSC_FILLS(replace_cursors);
}

void net_model_port_members(osc::FilledStruct<NetModelPort>& g) {
    using S = NetModelPort;
    OSC_FILLS(get_mode);
    OSC_FILLS(set_mode_silent);
    OSC_FILLS(wifi_connected);
    OSC_FILLS(get_text);
    OSC_FILLS(set_text);
    OSC_FILLS(set_mac);
    OSC_FILLS(cable_plugged);
    OSC_FILLS(loading_start);
    OSC_FILLS(loading_finish);
}

void hotplug_port_members(osc::FilledStruct<HotplugPort>& g) {
    using S = HotplugPort;
    OSC_FILLS(wifi_connected);
    OSC_FILLS(set_net_state);
    OSC_FILLS_NOT(clear_blocked_keys, "a seam for tests: empty, the monitor clears the key panel's list itself");
    OSC_FILLS(queue_eth0_dhcp);
    OSC_FILLS_NOT(sleep_ms, "a seam for tests: empty, the disk retries sleep on the monotonic clock");
    OSC_FILLS_NOT(prompt, "a seam for tests: empty, the monitor shows its prompts itself");
}

void upgrade_hooks_members(osc::FilledStruct<UpgradeHooks>& g) {
    using S = UpgradeHooks;
    OSC_FILLS(key_panel_get_fd);
    OSC_FILLS(key_panel_get_device);
    OSC_FILLS_DATA(key_panel_read_enable);
    OSC_FILLS(key_panel_wait_reader);
    OSC_FILLS(ch_board_get_fd);
    OSC_FILLS(ch_board_get_device);
    OSC_FILLS_DATA(ch_board_read_enable);
    OSC_FILLS(send_restart);
}

void rear_panel_port_members(osc::FilledStruct<RearPanelPort>& g) {
    using S = RearPanelPort;
    OSC_FILLS(set_mode_setting);
    OSC_FILLS(set_status_setting);
    OSC_FILLS(stored_mode);
    OSC_FILLS(add_task);
    OSC_FILLS(prompt);
}

void power_analysis_links_members(osc::FilledStruct<PowerAnalysisLinks>& g) {
    using S = PowerAnalysisLinks;
    OSC_FILLS(remove_items_of_kind);
    OSC_FILLS(remove_item);
    OSC_FILLS(add_item);
    OSC_FILLS(has_room);
    OSC_FILLS(set_meas_on);
    OSC_FILLS(set_stati_on);
    OSC_FILLS(set_snap_on);
    OSC_FILLS(reset_item_statistics);
    OSC_FILLS(set_trend_item);
    OSC_FILLS(trend_is_on);
    OSC_FILLS(set_trend_on);
    OSC_FILLS(counter_frequency);
    OSC_FILLS(channel_on);
    OSC_FILLS(set_channel_on);
    OSC_FILLS(probe_ratio);
    OSC_FILLS(set_unit);
    OSC_FILLS(set_coupling);
    OSC_FILLS(set_bandwidth_limit);
    OSC_FILLS(set_scale_value);
    OSC_FILLS(move_vertical_zero);
    OSC_FILLS(set_position);
    OSC_FILLS(clear_fft_hold);
    OSC_FILLS(fine_on);
    OSC_FILLS(set_fine_on);
    OSC_FILLS(clear_fine_value);
    OSC_FILLS(readjust_scale);
    OSC_FILLS(push_command);
    OSC_FILLS(set_time_scale_index);
    OSC_FILLS(refresh_time_scale);
    OSC_FILLS(set_time_depth);
    OSC_FILLS(move_time_zero);
    OSC_FILLS(set_time_fine);
    OSC_FILLS(set_time_scale);
    OSC_FILLS(scale_table_time);
    OSC_FILLS(set_roll);
    OSC_FILLS(acq_status);
    OSC_FILLS(run);
    OSC_FILLS(stop);
    OSC_FILLS(set_acq_depth);
    OSC_FILLS(set_acq_mode);
    OSC_FILLS(sweep);
    OSC_FILLS(set_sweep);
    OSC_FILLS(set_trigger_type);
    OSC_FILLS(set_trigger_src);
    OSC_FILLS(set_trigger_coupling);
    OSC_FILLS(set_polarity);
    OSC_FILLS(set_level_position);
    OSC_FILLS(set_math1);
    OSC_FILLS(autoset_init);
    OSC_FILLS(autoset_power);
    OSC_FILLS(prompt);
    OSC_FILLS(beep);
    OSC_FILLS(keep_user_setup);
    OSC_FILLS(run_on_acquisition);
}

void mso_io_sources_members(osc::FilledStruct<MsoIoSources>& g) {
    using S = MsoIoSources;
    OSC_FILLS(channel_hw_info);
    OSC_FILLS_NOT(trigger_path, "this board has no trigger-path relay: empty, the front end keeps the path cleared");
}

void fan_port_members(osc::FilledStruct<FanPort>& g) {
    using S = FanPort;
    OSC_FILLS(read_temp);
    OSC_FILLS(over_temp);
}

void over_temp_port_members(osc::FilledStruct<OverTempPort>& g) {
    using S = OverTempPort;
    OSC_FILLS_NOT(beep, "a seam for tests: empty, the countdown beeps through the buzzer");
    OSC_FILLS_NOT(prompt_text, "a seam for tests: empty, the countdown shows its prompt itself");
    OSC_FILLS_NOT(sleep_ms, "a seam for tests: empty, the countdown sleeps on the monotonic clock");
    OSC_FILLS(open_notice);
    OSC_FILLS_NOT(spawn, "a seam for tests: empty, the countdown runs on a thread of its own");
}

void fan_sample_port_members(osc::FilledStruct<FanSamplePort>& g) {
    using S = FanSamplePort;
    OSC_FILLS_NOT(read_temp, "a seam for tests: empty, the fan window reads the temperature sensor");
    OSC_FILLS_NOT(spawn, "a seam for tests: empty, the sampling loop runs on a thread of its own");
}

void status_bar_port_members(osc::FilledStruct<status_bar_port>& g) {
    using S = status_bar_port;
    OSC_FILLS_NOT(spawn, "a seam for tests: empty, the network time sync runs on a detached thread");
}

void drm_displays_port_members(osc::FilledStruct<DrmDisplaysPort>& g) {
    using S = DrmDisplaysPort;
    OSC_FILLS_NOT(invalidate_screen, "nothing to redraw on the simulated board: its display is not re-created");
    OSC_FILLS_NOT(sleep_ms, "a seam for tests: empty, the display set-up sleeps on the monotonic clock");
}

void drift_compensation_inputs_members(osc::FilledStruct<DriftCompensationInputs>& g) {
    using S = DriftCompensationInputs;
    OSC_FILLS_NOT(calibration_temperature, "a seam for tests: empty, the compensation reads the calibration data");
    OSC_FILLS_NOT(board_temperature, "a seam for tests: empty, the compensation reads the board sensor");
    OSC_FILLS_NOT(data_inverted, "a seam for tests: empty, the compensation reads the channel set");
}

void mouse_presence_members(osc::FilledStruct<MousePresence>& g) {
    using S = MousePresence;
    OSC_FILLS(attached);
    OSC_FILLS(device_path);
    OSC_FILLS(set_attached_cell);
}

void probe_channel_settings_members(osc::FilledStruct<ProbeChannelSettings>& g) {
    using S = ProbeChannelSettings;
    OSC_FILLS_NOT(impedance, "not connected in this program: a probe reads impedance 0");
    OSC_FILLS_NOT(set_impedance, "not connected in this program: a probe's impedance change is refused");
    OSC_FILLS_NOT(probe_factor, "not connected in this program: a probe reads factor 1");
    OSC_FILLS_NOT(set_probe_factor, "not connected in this program: a probe's factor change is refused");
    OSC_FILLS_NOT(channel_on, "not connected in this program: the channel reads off");
    OSC_FILLS_NOT(reapply_scale_position, "not connected in this program: nothing is re-applied");
    OSC_FILLS_NOT(device_type, "not connected in this program: the probe check never starts the channel board's reader");
}

void spi_analyzer_links_members(osc::FilledStruct<SpiAnalyzerLinks>& g) {
    using S = SpiAnalyzerLinks;
    OSC_FILLS(sample_time_ps);
    OSC_FILLS(depth);
    OSC_FILLS(vertical);
    OSC_FILLS(probe);
    OSC_FILLS(active);
    OSC_FILLS(unit);
    OSC_FILLS(read);
    OSC_FILLS(with_meas_lock);
    OSC_FILLS(meas_load);
    OSC_FILLS(meas_item);
    OSC_FILLS(analyze_running);
    OSC_FILLS(decode_bus);
    OSC_FILLS(clk_polarity);
    OSC_FILLS(cs_polarity);
    OSC_FILLS(mosi_polarity);
    OSC_FILLS(decode_records);
    OSC_FILLS(prompt);
    OSC_FILLS(model_name);
    OSC_FILLS(serial_number);
    OSC_FILLS(chinese_texts);
    OSC_FILLS(now);
    OSC_FILLS(save_screen);
    OSC_FILLS(show_level);
    OSC_FILLS(show_time);
    OSC_FILLS(settle);
    OSC_FILLS(keep_view);
}

void navigation_links_members(osc::FilledStruct<NavigationLinks>& g) {
    using S = NavigationLinks;
    OSC_FILLS(current_channel);
    OSC_FILLS(time_ps);
    OSC_FILLS(depth);
    OSC_FILLS(scale_ps);
    OSC_FILLS(time_to_point);
    OSC_FILLS(set_depth);
    OSC_FILLS(move_position);
    OSC_FILLS(record_edges);
    OSC_FILLS(display_ready);
    OSC_FILLS(zoom_left);
    OSC_FILLS(zoom_right);
    OSC_FILLS(hw_idle);
    OSC_FILLS(load_events);
    OSC_FILLS(set_mark_center);
    OSC_FILLS(set_current_event);
}

void decode_links_members(osc::FilledStruct<DecodeLinks>& g) {
    using S = DecodeLinks;
    OSC_FILLS(channel);
    OSC_FILLS(prompt);
    OSC_FILLS(la_active);
    OSC_FILLS(search_type);
    OSC_FILLS(search_param_hw_sync);
    OSC_FILLS(acq_status);
    OSC_FILLS(data_settings);
    OSC_FILLS(la_zoom_info);
    OSC_FILLS(source_info);
    OSC_FILLS(display_mapping);
    OSC_FILLS(sample_time_ps);
    OSC_FILLS(acq_mode);
    OSC_FILLS(roll_data);
    OSC_FILLS(scan_running);
    OSC_FILLS(read_depth);
    OSC_FILLS(coarse_samples);
}

void la_links_members(osc::FilledStruct<LaLinks>& g) {
    using S = LaLinks;
    OSC_FILLS(push);
    OSC_FILLS(prompt);
    OSC_FILLS(trigger_src);
    OSC_FILLS(set_trigger_src);
    OSC_FILLS(select_trigger_row);
    OSC_FILLS(timebase_mode);
    OSC_FILLS(xy_uses_ch3_or_ch4);
    OSC_FILLS(channel_on);
    OSC_FILLS(set_channel_on);
    OSC_FILLS(probe_attached);
    OSC_FILLS(calibrating);
    OSC_FILLS(set_led);
    OSC_FILLS(run_command);
}

void la_system_links_members(osc::FilledStruct<LaSystemLinks>& g) {
    using S = LaSystemLinks;
    OSC_FILLS(has_dac);
    OSC_FILLS(dac);
    OSC_FILLS(write_reg);
    OSC_FILLS(calibrating);
    OSC_FILLS(sleep_ms);
    OSC_FILLS(decode_threshold);
}

void playback_links_members(osc::FilledStruct<playback_links>& g) {
    using S = playback_links;
    OSC_FILLS(navi_mode);
    OSC_FILLS(navi_speed);
    OSC_FILLS(play_direction);
    OSC_FILLS(play_status);
    OSC_FILLS(mark_speed);
    OSC_FILLS(mark_play_direction);
    OSC_FILLS(mark_play_status);
    OSC_FILLS(bind_navigation);
    OSC_FILLS(bind_marks);
}

void gesture_aim_queries_members(osc::FilledStruct<GestureAimQueries>& g) {
    using S = GestureAimQueries;
    OSC_FILLS(is_scan_or_roll);
    OSC_FILLS(acq_mode);
}

void fft_engine_lookup_members(osc::FilledStruct<FftEngineLookup>& g) {
    using S = FftEngineLookup;
    OSC_FILLS(engine);
}

void mouse_cursor_members(osc::FilledStruct<MouseCursor>& g) {
    using S = MouseCursor;
    OSC_FILLS(set_hidden);
}

void shutdown_work_members(osc::FilledStruct<ShutdownWork>& g) {
    using S = ShutdownWork;
    OSC_FILLS(stop);
    OSC_FILLS(finish);
}

void meas_statistics_links_members(osc::FilledStruct<osc::MeasStatisticsLinks>& g) {
    using S = osc::MeasStatisticsLinks;
    OSC_FILLS(round);
}

void dvm_links_members(osc::FilledStruct<DvmLinks>& g) {
    using S = DvmLinks;
    OSC_FILLS(channel);
    OSC_FILLS(meas_on);
    OSC_FILLS(switch_meas_on);
    OSC_FILLS(reserve_tiles);
    OSC_FILLS(beep);
    OSC_FILLS(set_aux_out_mode);
    OSC_FILLS(pass_fail_aux_output);
}

void bode_close_links_members(osc::FilledStruct<bode_close_links>& g) {
    using S = bode_close_links;
    OSC_FILLS(decode_off);
    OSC_FILLS(pass_fail_off);
    OSC_FILLS(record_off);
    OSC_FILLS(playback_off);
    OSC_FILLS(power_analysis_off);
    OSC_FILLS(measure_off);
    OSC_FILLS(logic_analyzer_off);
}

void calibration_links_members(osc::FilledStruct<CalibrationLinks>& g) {
    using S = CalibrationLinks;
    OSC_FILLS(redraw);
    OSC_FILLS(key_lock);
    OSC_FILLS(prompt);
    OSC_FILLS(session_busy);
    OSC_FILLS(cal_status);
    OSC_FILLS(probe_calibrate);
    OSC_FILLS(probe_busy);
    OSC_FILLS(run_requested);
}

void channel_links_members(osc::FilledStruct<channel_links>& g) {
    using S = channel_links;
    OSC_FILLS(click_a_button);
    OSC_FILLS(rerun_fft);
    OSC_FILLS(open_color_set);
    OSC_FILLS(close_probe_set);
}

void scpi_factory_services_members(osc::FilledStruct<scpi_factory_services>& g) {
    using S = scpi_factory_services;
    OSC_FILLS(factory_window_open);
    OSC_FILLS(toggle_factory_window);
    OSC_FILLS(open_factory_mode);
    OSC_FILLS(close_factory_mode);
    OSC_FILLS(keyboard_test_open);
    OSC_FILLS(toggle_keyboard_test);
    OSC_FILLS(touch_test_open);
    OSC_FILLS(toggle_touch_test);
    OSC_FILLS(screen_test_open);
    OSC_FILLS(toggle_screen_test);
    OSC_FILLS(adc_scan_window_error);
}

void bott_bar_links_members(osc::FilledStruct<bott_bar_links>& g) {
    using S = bott_bar_links;
    OSC_FILLS(create_math_tile);
    OSC_FILLS(create_fft_tile);
    OSC_FILLS(create_ref_tile);
    OSC_FILLS(create_strip_end);
    OSC_FILLS(toggle_math_set);
    OSC_FILLS(open_file_explorer);
    OSC_FILLS(toggle_calendar);
    OSC_FILLS(toggle_net_settings);
    OSC_FILLS(device_type);
    OSC_FILLS(decode_export);
    OSC_FILLS(bode_export);
    OSC_FILLS_NOT(search_export, "the search results have no export folder on this model");
    OSC_FILLS(power_export);
    OSC_FILLS(timing_export);
    OSC_FILLS(ref_export);
    OSC_FILLS(pass_fail_export);
}

void meas_app_links_members(osc::FilledStruct<meas_app_links>& g) {
    using S = meas_app_links;
    OSC_FILLS(toggle_counter_window);
    OSC_FILLS(toggle_dvm_window);
    OSC_FILLS(open_meas_add);
    OSC_FILLS(counter_readouts_off);
    OSC_FILLS(dvm_readouts_off);
    OSC_FILLS(digital_channels_on);
    OSC_FILLS(power_analysis_on);
    OSC_FILLS(power_analysis_type);
    OSC_FILLS(bind_power_analysis);
    OSC_FILLS(restart_scan);
    OSC_FILLS(toggle_power_analysis_set);
    OSC_FILLS(reapply_utility_aux_out);
    OSC_FILLS(reapply_pass_fail_aux);
}

std::vector<std::unique_ptr<HeldLinks>> make_table() {
    std::vector<std::unique_ptr<HeldLinks>> t;
    t.push_back(row<RecordLinks>(
        "RecordLinks", [] { return &RecordControl::instance().links(); },
        {{"record_links()", "plugins/record/record_wiring.cpp", record_links}}, record_links_members));
    t.push_back(row<SearchLinks>(
        "SearchLinks",
        []() -> SearchLinks* {
            kel_search_control* c = kel_search_control::instance();
            return c ? const_cast<SearchLinks*>(&c->links()) : nullptr;
        },
        {{"search_core_links()", "plugins/search/SearchLinks.cpp", search_core_links},
         {"search_links()", "app/spi_report_setup.cpp", search_links}},
        search_links_members));
    t.push_back(row<TriggerLevelLinks>(
        "TriggerLevelLinks",
        []() -> TriggerLevelLinks* {
            TriggerControl* c = get_trigger_controller();
            return c ? &c->level_links() : nullptr;
        },
        {{"trigger_base_links()", "core/trigger/TriggerBaseLinks.cpp", trigger_base_links},
         {"trigger_core_links()", "core/trigger/TriggerCoreLinks.cpp", [] { return trigger_core_links(); }},
         {"acquire_trigger_level_links()", "core/acquire/AcqCoreWiring.cpp", acquire_trigger_level_links},
         {"trigger_level_links()", "app/core_init.cpp", trigger_level_links}},
        trigger_level_links_members));
    t.push_back(row<SpiAnalyzerLinks>(
        "SpiAnalyzerLinks", [] { return &spi_analyzer_links(); },
        {{"default_spi_analyzer_links()", "plugins/timing_analyze/spi_analyzer/SPI_Capture.cpp", default_spi_analyzer_links},
         {"spi_report_links()", "app/spi_report_setup.cpp", spi_report_links}},
        spi_analyzer_links_members));
    t.push_back(row<NavigationLinks>(
        "NavigationLinks", [] { return &navigation_links(); },
        {{"navigation_core_links()", "plugins/navigation/navigation_wiring.cpp", navigation_core_links}},
        navigation_links_members));
    t.push_back(row<DecodeLinks>(
        "DecodeLinks", [] { return &decode_links(); },
        {{"decode_core_links()", "plugins/decode/DecodeLinks.cpp", [] { return decode_core_links(); }},
         {"search_decode_links()", "plugins/search/kel_search_system.cpp", search_decode_links}},
        decode_links_members));
    t.push_back(row<LaLinks>(
        "LaLinks", [] { return &la_links(); },
        {{"la_core_links()", "core/logic_analyzer/LaCoreLinks.cpp", la_core_links},
         {"la_program_links()", "app/core_init.cpp", la_program_links}},
        la_links_members));
    t.push_back(row<LaSystemLinks>(
        "LaSystemLinks", [] { return &la_system_links(); },
        {{"la_system_core_links()", "core/logic_analyzer/Logic_Analyzer_System.cpp", la_system_core_links},
         {"la_system_program_links()", "app/core_init.cpp", la_system_program_links}},
        la_system_links_members));
    t.push_back(row<playback_links>(
        "playback_links", [] { return &get_playback_links(); },
        {{"playback_program_links()", "app/core_init.cpp", playback_program_links}}, playback_links_members));
    t.push_back(row<ProbeGainSource>(
        "ProbeGainSource", [] { return &probe_gain_source(); },
        {{"probe_gain_source_links()", "app/core_init.cpp", probe_gain_source_links}},
        probe_gain_source_members));
    t.push_back(row<ProbeCalibrationOps>(
        "ProbeCalibrationOps", [] { return &kel_probe_calibration_gain_offset::instance().ops(); },
        {{"probe_calibration_ops()", "app/core_init.cpp", probe_calibration_ops}},
        probe_calibration_ops_members));
    t.push_back(row<MeasDriverLinks>(
        "MeasDriverLinks", []() -> MeasDriverLinks* { return meas_driver() ? &meas_driver()->links() : nullptr; },
        {{"meas_driver_core_links()", "core/measure/MeasDriver.cpp", meas_driver_core_links},
         {"meas_driver_links()", "app/meas_setup.cpp", meas_driver_links}},
        meas_driver_links_members));
    t.push_back(row<MeasIndicatorLinks>(
        "MeasIndicatorLinks",
        []() -> MeasIndicatorLinks* { return MeasIndicator::instance() ? &MeasIndicator::instance()->links() : nullptr; },
        {{"meas_indicator_links()", "app/meas_setup.cpp", meas_indicator_links}},
        meas_indicator_links_members));
    t.push_back(row<AnalyzeEnv>(
        "AnalyzeEnv", []() -> AnalyzeEnv* { return AnalyzeControl::instance() ? &AnalyzeControl::instance()->env() : nullptr; },
        {{"default_analyze_env()", "plugins/timing_analyze/AnalyzeControl.cpp", default_analyze_env}},
        analyze_env_members));
    t.push_back(row<AutoSetCounterLinks>(
        "AutoSetCounterLinks", [] { return &AutoSetControl::create().counter(); },
        {{"autoset_counter_links()", "app/core_init.cpp", autoset_counter_links}},
        autoset_counter_links_members));
    t.push_back(row<AutoSetFeatureLinks>(
        "AutoSetFeatureLinks", [] { return &AutoSetControl::create().features(); },
        {{"autoset_feature_links()", "app/core_init.cpp", autoset_feature_links}},
        autoset_feature_links_members));
    t.push_back(row<NetModelPort>(
        "NetModelPort", [] { return &kel_indev_net::port(); },
        {{"utility_network_control::net_model_port()", "board/devices/utility_network_control.cpp",
          utility_network_control::net_model_port}},
        net_model_port_members));
    t.push_back(row<HotplugPort>(
        "HotplugPort", [] { return &HotplugCheck::port(); },
        {{"utility_network_control::hotplug_port()", "board/devices/utility_network_control.cpp",
          utility_network_control::hotplug_port}},
        hotplug_port_members));
    t.push_back(row<UpgradeHooks>(
        "UpgradeHooks", [] { return &installed_upgrade_hooks(); },
        {{"upgrade_engine_hooks()", "plugins/utility/utility_wiring.cpp", upgrade_engine_hooks}}, upgrade_hooks_members));
    t.push_back(row<RearPanelPort>(
        "RearPanelPort", [] { return &RearPanelClock::port(); },
        {{"rear_panel_port()", "plugins/utility/utility_wiring.cpp", rear_panel_port}}, rear_panel_port_members));
    t.push_back(row<PowerAnalysisLinks>(
        "PowerAnalysisLinks", [] { return &kel_power_analysis_control::instance().links(); },
        {{"power_analysis_links()", "ui/10_3_inch/power_analysis/power_analysis_wiring.cpp", power_analysis_links}},
        power_analysis_links_members));
    t.push_back(row<MsoIoSources>(
        "MsoIoSources", [] { return const_cast<MsoIoSources*>(&mso_io_sources()); },
        {{"vertical_mso_io_sources()", "core/vertical/YSystem.cpp", [] { return vertical_mso_io_sources(get_y_controller()); }}},
        mso_io_sources_members));
    // Made by the fan thread from its fill when the thread starts.
    t.push_back(row<FanPort>("FanPort", nullptr, {{"fan_port()", "plugins/fan/FanControl.cpp", fan_port}},
                             fan_port_members));
    t.push_back(row<OverTempPort>(
        "OverTempPort", [] { return &kel_temp_control::port(); },
        {{"over_temp_notice_port()", "ui/10_3_inch/fan/kel_temper_state.cpp", over_temp_notice_port}},
        over_temp_port_members));
    // Seams the program leaves empty: their owners answer themselves.
    t.push_back(row<FanSamplePort>("FanSamplePort", [] { return &kel_temper_fan_set::port(); }, {}, fan_sample_port_members));
    t.push_back(row<status_bar_port>("status_bar_port", [] { return &kel_status_bar_control::port(); }, {},
                                     status_bar_port_members));
    t.push_back(row<DrmDisplaysPort>("DrmDisplaysPort", [] { return &DrmDisplays::port(); }, {}, drm_displays_port_members));
    t.push_back(row<DriftCompensationInputs>("DriftCompensationInputs", [] { return &drift_compensation_inputs(); }, {},
                                             drift_compensation_inputs_members));
    t.push_back(row<MousePresence>(
        "MousePresence", [] { return &mouse_presence(); },
        {{"hotplug_mouse_presence()", "board/devices/HotplugCheck.cpp", hotplug_mouse_presence}},
        mouse_presence_members));
    t.push_back(row<CalibrationLinks>(
        "CalibrationLinks", [] { return &calibration_links(); },
        {{"calibration_program_links()", "app/core_init.cpp", calibration_program_links}}, calibration_links_members));
    t.push_back(row<channel_links>(
        "channel_links", [] { return &get_channel_links(); },
        {{"channel_program_links()", "ui/10_3_inch/channel/channel_wiring.cpp", channel_program_links}},
        channel_links_members));
    t.push_back(row<scpi_factory_services>(
        "scpi_factory_services", [] { return &get_scpi_factory_services(); },
        {{"scpi_factory_program_services()", "app/scpi_factory_wiring.cpp", scpi_factory_program_services}},
        scpi_factory_services_members));
    t.push_back(row<bott_bar_links>(
        "bott_bar_links", [] { return &get_bott_bar_links(); },
        {{"bott_bar_program_links()", "ui/10_3_inch/bott_bar/bott_bar_wiring.cpp", bott_bar_program_links}},
        bott_bar_links_members));
    t.push_back(row<meas_app_links>(
        "meas_app_links", [] { return &get_meas_app_links(); },
        {{"meas_app_program_links()", "ui/10_3_inch/meas/meas_windows.cpp", meas_app_program_links}},
        meas_app_links_members));
    t.push_back(row<bode_close_links>(
        "bode_close_links", [] { return &get_bode_close_links(); },
        {{"bode_program_close_links()", "app/core_init.cpp", bode_program_close_links}}, bode_close_links_members));
    t.push_back(row<DvmLinks>(
        "DvmLinks", [] { return &dvm_links(); },
        {{"dvm_program_links()", "plugins/dvm/dvm_wiring.cpp", dvm_program_links}}, dvm_links_members));
    t.push_back(row<GestureAimQueries>(
        "GestureAimQueries",
        []() -> GestureAimQueries* {
            GestureAimModel* m = GestureAimModel::instance();
            return m ? &m->queries() : nullptr;
        },
        {{"gesture_aim_queries()", "app/core_init.cpp", gesture_aim_queries}}, gesture_aim_queries_members));
    t.push_back(row<FftEngineLookup>(
        "FftEngineLookup", [] { return &fft_engine_lookup(); },
        {{"fft_controller_engines()", "plugins/math/FFTControl.cpp", fft_controller_engines}}, fft_engine_lookup_members));
    t.push_back(row<MouseCursor>(
        "MouseCursor", [] { return &mouse_cursor(); },
        {{"ka_indev_mouse_cursor()", "board/input/ka_indev_devices.cpp", ka_indev_mouse_cursor}}, mouse_cursor_members));
    t.push_back(row<ShutdownWork>(
        "ShutdownWork", [] { return &shutdown_work(); },
        {{"program_shutdown_work()", "app/shutdown_work.cpp", program_shutdown_work}}, shutdown_work_members));
    t.push_back(row<osc::MeasStatisticsLinks>(
        "MeasStatisticsLinks", [] { return &osc::MeasStatistics::links(); },
        {{"meas_statistics_rounding()", "usr_lib/meas_rounding.cpp", meas_statistics_rounding}},
        meas_statistics_links_members));
    t.push_back(row<ProbeChannelSettings>("ProbeChannelSettings", [] { return &probe_channel_settings(); }, {},
                                          probe_channel_settings_members));
    return t;
}

} // namespace

const std::vector<std::unique_ptr<HeldLinks>>& held_links_table() {
    static const std::vector<std::unique_ptr<HeldLinks>> table = make_table();
    return table;
}

void describe_held_links(osc::HookRegistry& r) {
    for (const auto& row : held_links_table())
        row->describe(r, false);
}
