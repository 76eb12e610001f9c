// The registry of the program's links: one row per link struct, naming the struct, its holder
// and the one function that fills it whole beside its owner, with that function's file (a seam
// the program leaves empty names none). Each struct names its own members (hooks(), beside
// them in its header), so a row is the struct and its owner, never a list of members; the link
// stacks, a layer per subsystem, are described from their installed types (link_stacks.cpp).
// At the end of start-up the hook report names, for each member, the function that filled it.
#include "app/link_registry.h"

#include "runtime_utils/HookRegistry.h"
#include "app/link_stacks.h"

#include "core/autoset/AutoSetControl.h"
#include "core/calibrate/ProbeGainSource.h"
#include "core/measure/MeasDriver.h"
#include "core/panel_leds/PanelLedControl.h"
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
#include "board/api/FrontEndLinks.h"
#include "core/channel_board/ChannelBoard.h"
#include "board/input/MouseReader.h"
#include "app/meas_setup.h"
#include "ui/10_3_inch/fan/kel_temper_fan_set.h"
#include "ui/10_3_inch/fan/kel_temper_state.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/power_analysis_wiring.h"
#include "core/utils/kel_status_bar_control.h"
#include "plugins/utility/utility_wiring.h"
#include "core/acquire/AcqTriggerLinks.h"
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
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "ui/10_3_inch/top_bar/top_bar_wiring.h"
#include "ui/10_3_inch/toolbar/toolbar_wiring.h"
#include "ui/10_3_inch/cursor/cursor_windows.h"
#include "ui/10_3_inch/math/math_windows.h"
#include "ui/10_3_inch/storage/kel_storage.h"
#include "ui/10_3_inch/search/search_windows.h"
#include "ui/10_3_inch/decode/decode_windows.h"
#include "ui/10_3_inch/record/record_windows.h"
#include "ui/10_3_inch/power_analysis/power_analysis_windows.h"
#include "ui/10_3_inch/pass_fail/pass_fail_windows.h"
#include "ui/10_3_inch/utility/utility_windows.h"
#include "ui/10_3_inch/wifi/wifi_wiring.h"
#include "ui/10_3_inch/trigger/kel_trigger_set_view.h"
#include "ui/10_3_inch/acquire/acquire_windows.h"
#include "ui/10_3_inch/factory/factory_wiring.h"
#include "ui/10_3_inch/timing_analyze/timing_analyze_windows.h"
#include "ui/10_3_inch/area_histogram/area_links.h"
#include "ui/10_3_inch/horiz/horiz_wiring.h"
#include "ui/10_3_inch/storage/kel_save_workers.h"
#include "plugins/pass_fail/PassFailScreenshotLinks.h"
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
#include "core/counter/counter_links.h"
#include "core/measure/counter_wiring.h"
#include "core/calibrate/board_helpers.h"
#include "plugins/cursor/cursor_links.h"
#include "core/measure/meas_control_links.h"
#include "ui/10_3_inch/meas/meas_wiring.h"
#include "plugins/web/web_cmd.h"
#include "widgets/web_keyboard_list.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_file.h"
#include "plugins/pass_fail/PassFailEnv.h"
#include "plugins/pass_fail/pass_fail_links.h"
#include "plugins/utility/kel_utility_control.h"
#include "usr_lib/window_services.h"
#include "plugins/display/kel_display_control.h"
#include "ui/10_3_inch/help/kel_help_win.h"
#include "widgets/kel_drop_btn.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"
#include "ui/10_3_inch/main_ui/default_setup_wiring.h"
#include "plugins/awg/awg_start.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "plugins/decode/DecodeLinks.h"
#include "plugins/decode/DecodeSystem.h"
#include "ui/10_3_inch/dock/main_dock_links.h"
#include "ui/10_3_inch/dock/wave_dock_links.h"
#include "ui/10_3_inch/decode/kel_decode_bus.h"
#include "ui/10_3_inch/main_ui/main_screen_watchers.h"
#include "ui/10_3_inch/digital/digital_wiring.h"
#include "ui/10_3_inch/cursor/cursor_links_connect.h"
#include "ui/10_3_inch/math/math_dock_links.h"
#include "ui/10_3_inch/storage/ref_windows.h"
#include "plugins/storage/setup_jobs.h"
#include "plugins/storage/wave_export.h"
#include "ui/10_3_inch/search/search_ui_links.h"
#include "widgets/area_zoom_links.h"
#include "widgets/logic_analyzer_links.h"
#include "widgets/file_chooser.h"
#include "ui/10_3_inch/storage/kel_file_explorer.h"
#include "ui/10_3_inch/acquire/kel_acquire_set.h"
#include "ui/10_3_inch/factory/factory_mode.h"
#include "ui/10_3_inch/factory/kel_factory_cali.h"
#include "ui/10_3_inch/utility/kel_factory_restore_dialog_win.h"
#include "ui/10_3_inch/utility/kel_utility_set.h"
#include "ui/10_3_inch/main_ui/default_setup.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/mso/wave_window_mso.h"
#include "core/wave_display/la_wave_overlay.h"
#include "plugins/decode/DecodeBusDraw.h"
#include "plugins/search/search_mark.h"
#include "core/mso/MsoLoopHooks.h"
#include "plugins/bode/bode_links.h"
#include "core/hardware/HwPassHooks.h"
#include "core/mso/AcqCoreWiring.h"
#include "core/horizontal/XSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/measure/meas_engine.h"
#include "board/api/input_queues.h"
#include "ui/10_3_inch/awg/view/kel_awg_set_view.h"
#include "ui/10_3_inch/bode/bode_windows.h"
#include "ui/10_3_inch/bott_bar/kel_ch_state_awg.h"
#include "ui/10_3_inch/horiz/kel_analyze.h"
#include "ui/10_3_inch/dock/kel_ch_pos_label.h"
#include "ui/10_3_inch/math/fft_main_screen.h"
#include "ui/10_3_inch/toolbar/kel_apps.h"
#include "ui/10_3_inch/top_bar/kel_H.h"
#include "widgets/kel_net_set.h"
#include "widgets/kel_timebase_mode.h"

namespace {

// The function that fills the struct whole, and its file; none for a seam the program leaves
// empty, whose holder answers every member itself.
template <class S>
struct Fill {
    const char* function = nullptr;
    const char* file = nullptr;
    S (*fill)() = nullptr;
};

template <class S>
class Row : public LinkRow {
public:
    Row(const char* group, S* (*held)(), Fill<S> fill) : group_(group), held_(held), fill_(fill) {}

    const std::string& group() const override { return group_; }
    std::string filler() const override {
        return fill_.fill ? std::string(fill_.function) + " in " + fill_.file : std::string();
    }
    void describe(osc::HookRegistry& r, bool fresh, const char* emptied) const override {
        // A fresh fill to hold the program's struct against: what the function gives.
        const S given = fill_.fill ? fill_.fill() : S{};
        // Without a holder the struct lives where its fill is made (a thread's own).
        S* held = nullptr;
        if (fresh || !held_) {
            auto copy = std::make_shared<S>(given);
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
        osc::FilledStruct<S> g(r, group_, *held, fill_.fill ? &given : nullptr, filler(), emptied);
        S::hooks(g);
    }

private:
    std::string group_;
    S* (*held_)();
    Fill<S> fill_;
};

template <class S>
std::unique_ptr<LinkRow> row(const char* group, S* (*held)(), Fill<S> fill) {
    return std::make_unique<Row<S>>(group, held, fill);
}

std::vector<std::unique_ptr<LinkRow>> make_table() {
    std::vector<std::unique_ptr<LinkRow>> t;
    t.push_back(row<RecordLinks>(
        "RecordLinks", [] { return &RecordControl::instance().links(); },
        {"record_links()", "plugins/record/record_wiring.cpp", record_links}));
    t.push_back(row<SearchLinks>(
        "SearchLinks",
        []() -> SearchLinks* {
            kel_search_control* c = kel_search_control::instance();
            return c ? const_cast<SearchLinks*>(&c->links()) : nullptr;
        },
        {"search_core_links()", "plugins/search/SearchLinks.cpp", search_core_links}));
    t.push_back(row<SearchPictureLinks>(
        "SearchPictureLinks",
        []() -> SearchPictureLinks* {
            kel_search_control* c = kel_search_control::instance();
            return c ? const_cast<SearchPictureLinks*>(&c->picture_links()) : nullptr;
        },
        {"search_picture_links()", "app/spi_report_setup.cpp", search_picture_links}));
    t.push_back(row<TriggerLevelLinks>(
        "TriggerLevelLinks",
        []() -> TriggerLevelLinks* {
            TriggerControl* c = get_trigger_controller();
            return c ? &c->level_links() : nullptr;
        },
        {"trigger_core_links()", "core/trigger/TriggerCoreLinks.cpp", [] { return trigger_core_links(); }}));
    t.push_back(row<TriggerAcquireLinks>(
        "TriggerAcquireLinks",
        []() -> TriggerAcquireLinks* {
            TriggerControl* c = get_trigger_controller();
            return c ? &c->acquire_links() : nullptr;
        },
        {"acquire_trigger_links()", "core/acquire/AcqTriggerLinks.cpp", acquire_trigger_links}));
    t.push_back(row<TriggerFeatureLinks>(
        "TriggerFeatureLinks",
        []() -> TriggerFeatureLinks* {
            TriggerControl* c = get_trigger_controller();
            return c ? &c->feature_links() : nullptr;
        },
        {"trigger_feature_links()", "app/core_init.cpp", trigger_feature_links}));
    t.push_back(row<SpiAnalyzerLinks>(
        "SpiAnalyzerLinks", [] { return &spi_analyzer_links(); },
        {"default_spi_analyzer_links()", "plugins/timing_analyze/spi_analyzer/SPI_Capture.cpp", default_spi_analyzer_links}));
    t.push_back(row<SpiReportLinks>(
        "SpiReportLinks", [] { return &spi_analyzer_report_links(); },
        {"spi_report_links()", "app/spi_report_setup.cpp", spi_report_links}));
    t.push_back(row<NavigationLinks>(
        "NavigationLinks", [] { return &navigation_links(); },
        {"navigation_core_links()", "plugins/navigation/navigation_wiring.cpp", navigation_core_links}));
    t.push_back(row<DecodeLinks>(
        "DecodeLinks", [] { return &decode_links(); },
        {"decode_core_links()", "plugins/decode/DecodeLinks.cpp", [] { return decode_core_links(); }}));
    t.push_back(row<DecodeSearchLinks>(
        "DecodeSearchLinks", [] { return &decode_search_links(); },
        {"search_decode_links()", "plugins/search/kel_search_system.cpp", search_decode_links}));
    t.push_back(row<LaLinks>(
        "LaLinks", [] { return &la_links(); },
        {"la_core_links()", "core/logic_analyzer/LaCoreLinks.cpp", la_core_links}));
    t.push_back(row<LaSystemLinks>(
        "LaSystemLinks", [] { return &la_system_links(); },
        {"la_system_core_links()", "core/logic_analyzer/Logic_Analyzer_System.cpp", la_system_core_links}));
    t.push_back(row<LaSystemDecodeLinks>(
        "LaSystemDecodeLinks", [] { return &la_system_decode_links(); },
        {"la_decode_threshold_links()", "plugins/decode/DecodeSystem.cpp", la_decode_threshold_links}));
    t.push_back(row<playback_links>(
        "playback_links", [] { return &get_playback_links(); },
        {"playback_program_links()", "app/core_init.cpp", playback_program_links}));
    t.push_back(row<ProbeGainSource>(
        "ProbeGainSource", [] { return &probe_gain_source(); },
        {"probe_gain_source_links()", "app/core_init.cpp", probe_gain_source_links}));
    t.push_back(row<PanelLedStateSource>(
        "PanelLedStateSource", [] { return &panel_led_state_source(); },
        {"panel_led_state_links()", "app/core_init.cpp", panel_led_state_links}));
    t.push_back(row<ProbeCalibrationOps>(
        "ProbeCalibrationOps", [] { return &kel_probe_calibration_gain_offset::instance().ops(); },
        {"probe_calibration_ops()", "app/core_init.cpp", probe_calibration_ops}));
    t.push_back(row<MeasDriverLinks>(
        "MeasDriverLinks", []() -> MeasDriverLinks* { return meas_driver() ? &meas_driver()->links() : nullptr; },
        {"meas_driver_core_links()", "core/measure/MeasDriver.cpp", meas_driver_core_links}));
    t.push_back(row<MeasDriverCursorLinks>(
        "MeasDriverCursorLinks",
        []() -> MeasDriverCursorLinks* { return meas_driver() ? &meas_driver()->cursor_links() : nullptr; },
        {"meas_driver_cursor_links()", "app/meas_setup.cpp", meas_driver_cursor_links}));
    t.push_back(row<MeasIndicatorLinks>(
        "MeasIndicatorLinks",
        []() -> MeasIndicatorLinks* { return MeasIndicator::instance() ? &MeasIndicator::instance()->links() : nullptr; },
        {"meas_indicator_links()", "app/meas_setup.cpp", meas_indicator_links}));
    t.push_back(row<AnalyzeEnv>(
        "AnalyzeEnv", []() -> AnalyzeEnv* { return AnalyzeControl::instance() ? &AnalyzeControl::instance()->env() : nullptr; },
        {"default_analyze_env()", "plugins/timing_analyze/AnalyzeControl.cpp", default_analyze_env}));
    t.push_back(row<AutoSetCounterLinks>(
        "AutoSetCounterLinks", [] { return &AutoSetControl::create().counter(); },
        {"autoset_counter_links()", "app/core_init.cpp", autoset_counter_links}));
    t.push_back(row<AutoSetFeatureLinks>(
        "AutoSetFeatureLinks", [] { return &AutoSetControl::create().features(); },
        {"autoset_feature_links()", "app/core_init.cpp", autoset_feature_links}));
    t.push_back(row<NetModelPort>(
        "NetModelPort", [] { return &kel_indev_net::port(); },
        {"utility_network_control::net_model_port()", "board/devices/utility_network_control.cpp",
          utility_network_control::net_model_port}));
    t.push_back(row<HotplugPort>(
        "HotplugPort", [] { return &HotplugCheck::port(); },
        {"utility_network_control::hotplug_port()", "board/devices/utility_network_control.cpp",
          utility_network_control::hotplug_port}));
    t.push_back(row<UpgradeHooks>(
        "UpgradeHooks", [] { return &installed_upgrade_hooks(); },
        {"upgrade_engine_hooks()", "plugins/utility/utility_wiring.cpp", upgrade_engine_hooks}));
    t.push_back(row<RearPanelPort>(
        "RearPanelPort", [] { return &RearPanelClock::port(); },
        {"rear_panel_port()", "plugins/utility/utility_wiring.cpp", rear_panel_port}));
    t.push_back(row<PowerAnalysisLinks>(
        "PowerAnalysisLinks", [] { return &kel_power_analysis_control::instance().links(); },
        {"power_analysis_links()", "ui/10_3_inch/power_analysis/power_analysis_wiring.cpp", power_analysis_links}));
    t.push_back(row<MsoIoSources>(
        "MsoIoSources", [] { return const_cast<MsoIoSources*>(&mso_io_sources()); },
        {"vertical_mso_io_sources()", "core/vertical/YSystem.cpp", [] { return vertical_mso_io_sources(get_y_controller()); }}));
    t.push_back(row<FrontEndLinks>(
        "FrontEndLinks", [] { return &front_end_links(); },
        {"vertical_front_end_links()", "core/vertical/YSystem.cpp", [] { return vertical_front_end_links(get_y_controller()); }}));
    // Made by the fan thread from its fill when the thread starts.
    t.push_back(row<FanPort>("FanPort", nullptr, {"fan_port()", "plugins/fan/FanControl.cpp", fan_port}));
    t.push_back(row<OverTempPort>(
        "OverTempPort", [] { return &kel_temp_control::port(); },
        {"over_temp_notice_port()", "ui/10_3_inch/fan/kel_temper_state.cpp", over_temp_notice_port}));
    // Seams the program leaves empty: their owners answer themselves.
    t.push_back(row<FanSamplePort>("FanSamplePort", [] { return &kel_temper_fan_set::port(); }, {}));
    t.push_back(row<status_bar_port>("status_bar_port", [] { return &kel_status_bar_control::port(); }, {}));
    t.push_back(row<DrmDisplaysPort>("DrmDisplaysPort", [] { return &DrmDisplays::port(); }, {}));
    t.push_back(row<DriftCompensationInputs>("DriftCompensationInputs", [] { return &drift_compensation_inputs(); }, {}));
    t.push_back(row<MousePresence>(
        "MousePresence", [] { return &mouse_presence(); },
        {"hotplug_mouse_presence()", "board/devices/HotplugCheck.cpp", hotplug_mouse_presence}));
    t.push_back(row<CalibrationLinks>(
        "CalibrationLinks", [] { return &calibration_links(); },
        {"calibration_program_links()", "app/core_init.cpp", calibration_program_links}));
    t.push_back(row<channel_links>(
        "channel_links", [] { return &get_channel_links(); },
        {"channel_program_links()", "ui/10_3_inch/channel/channel_wiring.cpp", channel_program_links}));
    t.push_back(row<scpi_factory_services>(
        "scpi_factory_services", [] { return &get_scpi_factory_services(); },
        {"scpi_factory_program_services()", "app/scpi_factory_wiring.cpp", scpi_factory_program_services}));
    t.push_back(row<bott_bar_links>(
        "bott_bar_links", [] { return &get_bott_bar_links(); },
        {"bott_bar_program_links()", "ui/10_3_inch/bott_bar/bott_bar_wiring.cpp", bott_bar_program_links}));
    t.push_back(row<bott_bar_math_links>(
        "bott_bar_math_links", [] { return &get_bott_bar_math_links(); },
        {"math_bott_bar_program_links()", "ui/10_3_inch/math/math_windows.cpp", math_bott_bar_program_links}));
    t.push_back(row<bott_bar_storage_links>(
        "bott_bar_storage_links", [] { return &get_bott_bar_storage_links(); },
        {"storage_bott_bar_program_links()", "ui/10_3_inch/storage/ref_windows.cpp", storage_bott_bar_program_links}));
    t.push_back(row<bott_bar_digital_links>(
        "bott_bar_digital_links", [] { return &get_bott_bar_digital_links(); },
        {"digital_bott_bar_program_links()", "ui/10_3_inch/digital/digital_wiring.cpp", digital_bott_bar_program_links}));
    t.push_back(row<meas_app_links>(
        "meas_app_links", [] { return &get_meas_app_links(); },
        {"meas_app_program_links()", "ui/10_3_inch/meas/meas_windows.cpp", meas_app_program_links}));
    // The main screen's parts, one struct per window family.
    t.push_back(row<top_bar_screen_parts>(
        "top_bar_screen_parts", [] { return &get_main_screen_parts().top_bar; },
        {"top_bar_main_screen_parts()", "ui/10_3_inch/top_bar/top_bar_wiring.cpp", top_bar_main_screen_parts}));
    t.push_back(row<toolbar_screen_parts>(
        "toolbar_screen_parts", [] { return &get_main_screen_parts().toolbar; },
        {"toolbar_main_screen_parts()", "ui/10_3_inch/toolbar/toolbar_wiring.cpp", toolbar_main_screen_parts}));
    t.push_back(row<meas_screen_parts>(
        "meas_screen_parts", [] { return &get_main_screen_parts().meas; },
        {"meas_main_screen_parts()", "ui/10_3_inch/meas/meas_windows.cpp", meas_main_screen_parts}));
    t.push_back(row<cursor_screen_parts>(
        "cursor_screen_parts", [] { return &get_main_screen_parts().cursor; },
        {"cursor_main_screen_parts()", "ui/10_3_inch/cursor/cursor_windows.cpp", cursor_main_screen_parts}));
    t.push_back(row<math_screen_parts>(
        "math_screen_parts", [] { return &get_main_screen_parts().math; },
        {"math_main_screen_parts()", "ui/10_3_inch/math/math_windows.cpp", math_main_screen_parts}));
    t.push_back(row<storage_screen_parts>(
        "storage_screen_parts", [] { return &get_main_screen_parts().storage; },
        {"storage_main_screen_parts()", "ui/10_3_inch/storage/kel_storage.cpp", storage_main_screen_parts}));
    t.push_back(row<search_screen_parts>(
        "search_screen_parts", [] { return &get_main_screen_parts().search; },
        {"search_main_screen_parts()", "ui/10_3_inch/search/search_windows.cpp", search_main_screen_parts}));
    t.push_back(row<decode_screen_parts>(
        "decode_screen_parts", [] { return &get_main_screen_parts().decode; },
        {"decode_main_screen_parts()", "ui/10_3_inch/decode/decode_windows.cpp", decode_main_screen_parts}));
    t.push_back(row<record_screen_parts>(
        "record_screen_parts", [] { return &get_main_screen_parts().record; },
        {"record_main_screen_parts()", "ui/10_3_inch/record/record_windows.cpp", record_main_screen_parts}));
    t.push_back(row<power_analysis_screen_parts>(
        "power_analysis_screen_parts", [] { return &get_main_screen_parts().power_analysis; },
        {"power_analysis_main_screen_parts()", "ui/10_3_inch/power_analysis/power_analysis_windows.cpp", power_analysis_main_screen_parts}));
    t.push_back(row<pass_fail_screen_parts>(
        "pass_fail_screen_parts", [] { return &get_main_screen_parts().pass_fail; },
        {"pass_fail_main_screen_parts()", "ui/10_3_inch/pass_fail/pass_fail_windows.cpp", pass_fail_main_screen_parts}));
    t.push_back(row<utility_screen_parts>(
        "utility_screen_parts", [] { return &get_main_screen_parts().utility; },
        {"utility_main_screen_parts()", "ui/10_3_inch/utility/utility_windows.cpp", utility_main_screen_parts}));
    t.push_back(row<trigger_screen_parts>(
        "trigger_screen_parts", [] { return &get_main_screen_parts().trigger; },
        {"trigger_main_screen_parts()", "ui/10_3_inch/trigger/trigger_ui_install.cpp", trigger_main_screen_parts}));
    t.push_back(row<acquire_screen_parts>(
        "acquire_screen_parts", [] { return &get_main_screen_parts().acquire; },
        {"acquire_main_screen_parts()", "ui/10_3_inch/acquire/acquire_windows.cpp", acquire_main_screen_parts}));
    t.push_back(row<bott_bar_screen_parts>(
        "bott_bar_screen_parts", [] { return &get_main_screen_parts().bott_bar; },
        {"bott_bar_main_screen_parts()", "ui/10_3_inch/bott_bar/bott_bar_wiring.cpp", bott_bar_main_screen_parts}));
    t.push_back(row<factory_screen_parts>(
        "factory_screen_parts", [] { return &get_main_screen_parts().factory; },
        {"factory_main_screen_parts()", "ui/10_3_inch/factory/factory_wiring.cpp", factory_main_screen_parts}));
    t.push_back(row<timing_analyze_screen_parts>(
        "timing_analyze_screen_parts", [] { return &get_main_screen_parts().timing_analyze; },
        {"timing_analyze_main_screen_parts()", "ui/10_3_inch/timing_analyze/timing_analyze_windows.cpp", timing_analyze_main_screen_parts}));
    t.push_back(row<area_histogram_screen_parts>(
        "area_histogram_screen_parts", [] { return &get_main_screen_parts().area_histogram; },
        {"area_histogram_main_screen_parts()", "ui/10_3_inch/area_histogram/area_links.cpp", area_histogram_main_screen_parts}));
    t.push_back(row<horiz_screen_parts>(
        "horiz_screen_parts", [] { return &get_main_screen_parts().horiz; },
        {"horiz_main_screen_parts()", "ui/10_3_inch/horiz/horiz_wiring.cpp", horiz_main_screen_parts}));
    t.push_back(row<PassFailScreenshotLinks>(
        "PassFailScreenshotLinks", [] { return &pass_fail_screenshot_links(); },
        {"storage_pass_fail_screenshot_links()", "ui/10_3_inch/storage/kel_save_workers.cpp",
          storage_pass_fail_screenshot_links}));
    // The waveform dock windows' questions, one struct per window family.
    t.push_back(row<area_dock_links>(
        "area_dock_links", [] { return &get_area_dock_links(); },
        {"area_dock_program_links()", "ui/10_3_inch/area_histogram/area_links.cpp", area_dock_program_links}));
    t.push_back(row<decode_dock_links>(
        "decode_dock_links", [] { return &get_decode_dock_links(); },
        {"decode_dock_program_links()", "ui/10_3_inch/decode/kel_decode_bus.cpp", decode_dock_program_links}));
    t.push_back(row<search_dock_links>(
        "search_dock_links", [] { return &get_search_dock_links(); },
        {"search_dock_program_links()", "ui/10_3_inch/search/search_windows.cpp", search_dock_program_links}));
    t.push_back(row<main_ui_dock_links>(
        "main_ui_dock_links", [] { return &get_main_ui_dock_links(); },
        {"main_ui_dock_program_links()", "ui/10_3_inch/main_ui/main_screen_watchers.cpp", main_ui_dock_program_links}));
    t.push_back(row<trigger_dock_links>(
        "trigger_dock_links", [] { return &get_trigger_dock_links(); },
        {"trigger_dock_program_links()", "ui/10_3_inch/trigger/trigger_ui_install.cpp", trigger_dock_program_links}));
    t.push_back(row<bott_bar_dock_links>(
        "bott_bar_dock_links", [] { return &get_bott_bar_dock_links(); },
        {"bott_bar_dock_program_links()", "ui/10_3_inch/bott_bar/bott_bar_wiring.cpp", bott_bar_dock_program_links}));
    t.push_back(row<timing_analyze_dock_links>(
        "timing_analyze_dock_links", [] { return &get_timing_analyze_dock_links(); },
        {"timing_analyze_dock_program_links()", "ui/10_3_inch/timing_analyze/timing_analyze_windows.cpp",
          timing_analyze_dock_program_links}));
    t.push_back(row<digital_dock_links>(
        "digital_dock_links", [] { return &get_digital_dock_links(); },
        {"digital_dock_program_links()", "ui/10_3_inch/digital/digital_wiring.cpp", digital_dock_program_links}));
    t.push_back(row<cursor_dock_links>(
        "cursor_dock_links", [] { return &get_cursor_dock_links(); },
        {"cursor_dock_program_links()", "ui/10_3_inch/cursor/cursor_links.cpp", cursor_dock_program_links}));
    t.push_back(row<meas_dock_links>(
        "meas_dock_links", [] { return &get_meas_dock_links(); },
        {"meas_dock_program_links()", "ui/10_3_inch/meas/meas_wiring.cpp", meas_dock_program_links}));
    t.push_back(row<math_dock_links>(
        "math_dock_links", [] { return &get_math_dock_links(); },
        {"math_dock_program_links()", "ui/10_3_inch/math/math_dock_links.cpp", math_dock_program_links}));
    t.push_back(row<storage_dock_links>(
        "storage_dock_links", [] { return &get_storage_dock_links(); },
        {"storage_dock_program_links()", "ui/10_3_inch/storage/ref_windows.cpp", storage_dock_program_links}));
    t.push_back(row<bode_close_links>(
        "bode_close_links", [] { return &get_bode_close_links(); },
        {"bode_program_close_links()", "app/core_init.cpp", bode_program_close_links}));
    t.push_back(row<DvmLinks>(
        "DvmLinks", [] { return &dvm_links(); },
        {"dvm_program_links()", "plugins/dvm/dvm_wiring.cpp", dvm_program_links}));
    t.push_back(row<CounterLinks>(
        "CounterLinks", [] { return &counter_links(); },
        {"counter_program_links()", "core/measure/counter_wiring.cpp", counter_program_links}));
    t.push_back(row<TemperatureTestOps>(
        "TemperatureTestOps", [] { return &temperature_test_ops(); },
        {"temperature_test_program_ops()", "plugins/dvm/dvm_wiring.cpp", temperature_test_program_ops}));
    t.push_back(row<cursor_links>(
        "cursor_links", [] { return &get_cursor_links(); },
        {"cursor_program_links()", "plugins/cursor/cursor_links.cpp", cursor_program_links}));
    t.push_back(row<MeasMathLinks>(
        "MeasMathLinks", [] { return &meas_math_links(); },
        {"meas_math_program_links()", "ui/10_3_inch/meas/meas_wiring.cpp", meas_math_program_links}));
    t.push_back(row<MeasCursorLinks>(
        "MeasCursorLinks", [] { return &meas_cursor_links(); },
        {"meas_cursor_program_links()", "app/core_init.cpp", meas_cursor_program_links}));
    t.push_back(row<MeasPowerLinks>(
        "MeasPowerLinks", [] { return &meas_power_links(); },
        {"meas_power_program_links()", "ui/10_3_inch/power_analysis/power_analysis_wiring.cpp", meas_power_program_links}));
    t.push_back(row<bode_panel_links>(
        "bode_panel_links", [] { return &get_bode_panel_links(); },
        {"bode_panel_program_links()", "plugins/bode/bode_control.cpp", bode_panel_program_links}));
    t.push_back(row<web_keyboard_links>(
        "web_keyboard_links", [] { return &get_web_keyboard_links(); },
        {"web_keyboard_program_links()", "widgets/web_keyboard_list.cpp", web_keyboard_program_links}));
    t.push_back(row<scpi_file_links>(
        "scpi_file_links", [] { return &get_scpi_file_links(); },
        {"scpi_file_program_links()", "ui/10_3_inch/storage/kel_save_workers.cpp", scpi_file_program_links}));
    t.push_back(row<PassFailEnv>(
        "PassFailEnv", [] { return &pass_fail_env(); },
        {"pass_fail_program_env()", "plugins/pass_fail/pass_fail_links.cpp", pass_fail_program_env}));
    t.push_back(row<PassFailDvmLinks>(
        "PassFailDvmLinks", [] { return &pass_fail_dvm_links(); },
        {"pass_fail_dvm_program_links()", "plugins/dvm/dvm_wiring.cpp", pass_fail_dvm_program_links}));
    t.push_back(row<UtilityLinks>(
        "UtilityLinks", [] { return &utility_links(); },
        {"utility_program_links()", "app/core_init.cpp", utility_program_links}));
    t.push_back(row<UtilityClockLinks>(
        "UtilityClockLinks", [] { return &utility_clock_links(); },
        {"rear_panel_clock_links()", "plugins/utility/utility_wiring.cpp", rear_panel_clock_links}));
    t.push_back(row<UtilityFactoryWindowLinks>(
        "UtilityFactoryWindowLinks", [] { return &utility_factory_window_links(); },
        {"factory_window_links()", "ui/10_3_inch/factory/factory_wiring.cpp", factory_window_links}));
    t.push_back(row<display_window_services>(
        "display_window_services", [] { return &get_display_window_services(); },
        {"display_window_program_services()", "plugins/display/kel_display_control.cpp", display_window_program_services}));
    t.push_back(row<key_lock_services>(
        "key_lock_services", [] { return &get_key_lock_services(); },
        {"key_lock_program_services()", "plugins/utility/kel_utility_control.cpp", key_lock_program_services}));
    t.push_back(row<help_services>(
        "help_services", [] { return &get_help_services(); },
        {"help_program_services()", "ui/10_3_inch/help/kel_help_win.cpp", help_program_services}));
    t.push_back(row<drop_list_services>(
        "drop_list_services", [] { return &get_drop_list_services(); },
        {"drop_list_program_services()", "widgets/kel_drop_btn.cpp", drop_list_program_services}));
    t.push_back(row<scpi_special_services>(
        "scpi_special_services", [] { return &scpi_services(); },
        {"scpi_default_services()", "plugins/scpi/scpi_cmd/scpi_special_services.cpp", scpi_default_services}));
    t.push_back(row<scpi_display_services>(
        "scpi_display_services", [] { return &get_scpi_display_services(); },
        {"scpi_display_program_services()", "plugins/scpi/scpi_cmd/scpi_special_services.cpp", scpi_display_program_services}));
    t.push_back(row<scpi_factory_record_services>(
        "scpi_factory_record_services", [] { return &get_scpi_factory_record_services(); },
        {"scpi_factory_record_program_services()", "plugins/scpi/scpi_cmd/scpi_special_services.cpp",
          scpi_factory_record_program_services}));
    t.push_back(row<scpi_default_setup_services>(
        "scpi_default_setup_services", [] { return &get_scpi_default_setup_services(); },
        {"scpi_default_setup_program_services()", "ui/10_3_inch/main_ui/default_setup_wiring.cpp",
          scpi_default_setup_program_services}));
    t.push_back(row<scpi_frame_file_services>(
        "scpi_frame_file_services", [] { return &get_scpi_frame_file_services(); },
        {"scpi_frame_file_program_services()", "ui/10_3_inch/storage/kel_save_workers.cpp", scpi_frame_file_program_services}));
    t.push_back(row<scpi_pointer_services>(
        "scpi_pointer_services", [] { return &get_scpi_pointer_services(); },
        {"scpi_pointer_program_services()", "ui/10_3_inch/bott_bar/bott_bar_wiring.cpp", scpi_pointer_program_services}));
    t.push_back(row<scpi_awg_services>(
        "scpi_awg_services", [] { return &get_scpi_awg_services(); },
        {"awg_scpi_services()", "plugins/awg/awg_start.cpp", awg_scpi_services}));
    t.push_back(row<scpi_awg_channel_services>(
        "scpi_awg_channel_services", [] { return &get_scpi_awg_channel_services(); },
        {"awg_channel_scpi_services()", "plugins/awg/control/kel_awg_set_contr.cpp", awg_channel_scpi_services}));
    t.push_back(row<GestureAimQueries>(
        "GestureAimQueries",
        []() -> GestureAimQueries* {
            GestureAimModel* m = GestureAimModel::instance();
            return m ? &m->queries() : nullptr;
        },
        {"gesture_aim_queries()", "app/core_init.cpp", gesture_aim_queries}));
    t.push_back(row<FftEngineLookup>(
        "FftEngineLookup", [] { return &fft_engine_lookup(); },
        {"fft_controller_engines()", "plugins/math/FFTControl.cpp", fft_controller_engines}));
    t.push_back(row<MouseCursor>(
        "MouseCursor", [] { return &mouse_cursor(); },
        {"ka_indev_mouse_cursor()", "board/input/ka_indev_devices.cpp", ka_indev_mouse_cursor}));
    t.push_back(row<ShutdownWork>(
        "ShutdownWork", [] { return &shutdown_work(); },
        {"program_shutdown_work()", "app/shutdown_work.cpp", program_shutdown_work}));
    t.push_back(row<osc::MeasStatisticsLinks>(
        "MeasStatisticsLinks", [] { return &osc::MeasStatistics::links(); },
        {"meas_statistics_rounding()", "usr_lib/meas_rounding.cpp", meas_statistics_rounding}));
    // Links one window family fills for another (the windows it opens, the FFT markers' mode),
    // and the mouse's pointer cells.
    t.push_back(row<TimingAnalyzeEntry>(
        "TimingAnalyzeEntry", [] { return &analyze_timing_entry(); },
        {"timing_analyze_entry_links()", "ui/10_3_inch/timing_analyze/timing_analyze_windows.cpp",
          timing_analyze_entry_links}));
    t.push_back(row<HorizonWindowToggle>(
        "HorizonWindowToggle", [] { return &horizon_window_toggle(); },
        {"horizon_window_links()", "ui/10_3_inch/horiz/horiz_wiring.cpp", horizon_window_links}));
    t.push_back(row<BodeLauncherEntry>(
        "BodeLauncherEntry", [] { return &apps_bode_entry(); },
        {"bode_launcher_links()", "ui/10_3_inch/bode/bode_windows.cpp", bode_launcher_links}));
    t.push_back(row<FftDisplayModeSource>(
        "FftDisplayModeSource", [] { return &ch_pos_fft_display_mode(); },
        {"fft_display_mode_links()", "ui/10_3_inch/math/fft_main_screen.cpp", fft_display_mode_links}));
    t.push_back(row<AwgWindowOpener>(
        "AwgWindowOpener", [] { return &awg_window_opener(); },
        {"awg_window_links()", "ui/10_3_inch/awg/view/awg_view_install.cpp", awg_window_links}));
    t.push_back(row<XyWindowFactory>(
        "XyWindowFactory", [] { return &xy_window_factory(); },
        {"xy_window_links()", "ui/10_3_inch/main_ui/main_screen_watchers.cpp", xy_window_links}));
    t.push_back(row<WifiPanelFactory>(
        "WifiPanelFactory", [] { return &net_set_wifi_panel_factory(); },
        {"wifi_panel_links()", "ui/10_3_inch/wifi/wifi_wiring.cpp", wifi_panel_links}));
    t.push_back(row<MousePositionSink>(
        "MousePositionSink", [] { return &mouse_position_hook(); },
        {"mouse_position_links()", "ui/10_3_inch/bott_bar/bott_bar_wiring.cpp", mouse_position_links}));
    t.push_back(row<ProbeChannelSettings>("ProbeChannelSettings", [] { return &probe_channel_settings(); }, {}));
    t.push_back(row<setup_load_steps>(
        "setup_load_steps", [] { return &get_setup_load_steps(); },
        {"setup_load_program_steps()", "ui/10_3_inch/storage/kel_save_workers.cpp", setup_load_program_steps}));
    t.push_back(row<WaveExportIo>(
        "WaveExportIo", [] { return &wave_export_io(); },
        {"wave_export_program_io()", "ui/10_3_inch/storage/kel_save_workers.cpp", wave_export_program_io}));
    t.push_back(row<search_ui_links>(
        "search_ui_links", [] { return &get_search_ui_links(); },
        {"default_search_ui_links()", "ui/10_3_inch/search/search_ui_links.cpp", default_search_ui_links}));
    t.push_back(row<area_zoom_links>(
        "area_zoom_links", [] { return &get_area_zoom_links(); },
        {"area_zoom_program_links()", "ui/10_3_inch/area_histogram/area_links.cpp", area_zoom_program_links}));
    t.push_back(row<logic_analyzer_links>(
        "logic_analyzer_links", [] { return &get_logic_analyzer_links(); },
        {"logic_analyzer_program_links()", "ui/10_3_inch/main_ui/main_screen_watchers.cpp", logic_analyzer_program_links}));
    t.push_back(row<file_chooser_links>(
        "file_chooser_links", [] { return &get_file_chooser_links(); },
        {"file_chooser_program_links()", "ui/10_3_inch/storage/kel_file_explorer.cpp", file_chooser_program_links}));
    t.push_back(row<AcquireWindowLinks>(
        "AcquireWindowLinks", [] { return &acquire_window_links(); },
        {"acquire_window_program_links()", "ui/10_3_inch/acquire/acquire_windows.cpp", acquire_window_program_links}));
    t.push_back(row<FactoryModeLinks>(
        "FactoryModeLinks", [] { return &factory_mode_links(); },
        {"factory_mode_program_links()", "ui/10_3_inch/factory/factory_wiring.cpp", factory_mode_program_links}));
    t.push_back(row<FactoryCaliLinks>(
        "FactoryCaliLinks", [] { return &factory_cali_links(); },
        {"factory_cali_program_links()", "ui/10_3_inch/factory/factory_wiring.cpp", factory_cali_program_links}));
    t.push_back(row<FactoryRestoreLinks>(
        "FactoryRestoreLinks", [] { return &factory_restore_links(); },
        {"factory_restore_program_links()", "ui/10_3_inch/utility/utility_windows.cpp", factory_restore_program_links}));
    t.push_back(row<UtilityWindowLinks>(
        "UtilityWindowLinks", [] { return &utility_window_links(); },
        {"utility_window_program_links()", "ui/10_3_inch/utility/utility_windows.cpp", utility_window_program_links}));
    t.push_back(row<UtilityWifiPageLinks>(
        "UtilityWifiPageLinks", [] { return &utility_wifi_page_links(); },
        {"wifi_utility_page_links()", "ui/10_3_inch/wifi/wifi_wiring.cpp", wifi_utility_page_links}));
    // The default setup's steps, one struct per window family that answers them.
    t.push_back(row<default_setup_main_steps>(
        "default_setup_main_steps", [] { return &get_default_setup_main_steps(); },
        {"main_ui_default_steps()", "ui/10_3_inch/main_ui/default_setup_wiring.cpp", main_ui_default_steps}));
    t.push_back(row<default_setup_power_steps>(
        "default_setup_power_steps", [] { return &get_default_setup_power_steps(); },
        {"power_analysis_default_steps()", "ui/10_3_inch/power_analysis/power_analysis_wiring.cpp", power_analysis_default_steps}));
    t.push_back(row<default_setup_utility_steps>(
        "default_setup_utility_steps", [] { return &get_default_setup_utility_steps(); },
        {"utility_default_steps()", "ui/10_3_inch/utility/utility_windows.cpp", utility_default_steps}));
    t.push_back(row<default_setup_factory_steps>(
        "default_setup_factory_steps", [] { return &get_default_setup_factory_steps(); },
        {"factory_default_steps()", "ui/10_3_inch/factory/factory_wiring.cpp", factory_default_steps}));
    // The waveform composition's links, one per part that answers.
    t.push_back(row<WaveAcquisitionLinks>(
        "WaveAcquisitionLinks", [] { return &wave_display_hooks().acquisition; },
        {"wave_acquisition_links()", "core/mso/wave_window_mso.cpp", wave_acquisition_links}));
    t.push_back(row<DisplaySettingsLinks>(
        "DisplaySettingsLinks", [] { return &wave_display_hooks().display; },
        {"display_settings_links()", "plugins/display/kel_display_control.cpp", display_settings_links}));
    t.push_back(row<WaveMeasureLinks>(
        "WaveMeasureLinks", [] { return &wave_display_hooks().measure; },
        {"meas_indicator_wave_links()", "core/wave_display/MeasIndicator.cpp", meas_indicator_wave_links}));
    t.push_back(row<WaveFftLinks>(
        "WaveFftLinks", [] { return &wave_display_hooks().fft; },
        {"fft_wave_links()", "plugins/math/fft_views.cpp", fft_wave_links}));
    t.push_back(row<WaveOverlay>(
        "WaveOverlay.logic_analyzer", [] { return &wave_display_hooks().logic_analyzer; },
        {"la_wave_overlay()", "core/wave_display/la_wave_overlay.cpp", la_wave_overlay}));
    t.push_back(row<WaveOverlay>(
        "WaveOverlay.decode_buses", [] { return &wave_display_hooks().decode_buses; },
        {"decode_wave_overlay()", "plugins/decode/DecodeBusDraw.cpp", decode_wave_overlay}));
    t.push_back(row<WaveOverlay>(
        "WaveOverlay.navigation_marks", [] { return &wave_display_hooks().navigation_marks; },
        {"navigation_wave_overlay()", "plugins/navigation/navigation_wiring.cpp", navigation_wave_overlay}));
    t.push_back(row<WaveOverlay>(
        "WaveOverlay.search_marks", [] { return &wave_display_hooks().search_marks; },
        {"search_wave_overlay()", "plugins/search/search_mark.cpp", search_wave_overlay}));
    t.push_back(row<WavePassFailLinks>(
        "WavePassFailLinks", [] { return &wave_display_hooks().pass_fail; },
        {"pass_fail_links::pass_fail_wave_links()", "plugins/pass_fail/pass_fail_links.cpp",
          pass_fail_links::pass_fail_wave_links}));
    t.push_back(row<PassFailResultWindowLink>(
        "PassFailResultWindowLink", [] { return &wave_display_hooks().pass_fail_result; },
        {"pass_fail_result_window_link()", "ui/10_3_inch/pass_fail/pass_fail_windows.cpp",
          pass_fail_result_window_link}));
    t.push_back(row<WaveSoaSources>(
        "WaveSoaSources", [] { return &wave_display_hooks().soa; },
        {"soa_view_sources()", "ui/10_3_inch/power_analysis/power_analysis_wiring.cpp", soa_view_sources}));
    t.push_back(row<WaveCursorSources>(
        "WaveCursorSources", [] { return &wave_display_hooks().cursors; },
        {"cursor_view_sources()", "ui/10_3_inch/cursor/cursor_links.cpp", cursor_view_sources}));
    // The main acquisition iteration's links, and its seam for tests.
    t.push_back(row<MsoLoopRecordLinks>(
        "MsoLoopRecordLinks", [] { return &mso_loop_hooks().record; },
        {"record_loop_links()", "plugins/record/record_wiring.cpp", record_loop_links}));
    t.push_back(row<MsoLoopBodeLinks>(
        "MsoLoopBodeLinks", [] { return &mso_loop_hooks().bode; },
        {"bode_loop_links()", "plugins/bode/bode_control.cpp", bode_loop_links}));
    t.push_back(row<MsoLoopStandIns>("MsoLoopStandIns", [] { return &mso_loop_hooks().stand_ins; }, {}));
    // The hardware command pass's links.
    t.push_back(row<HwPassAcquisitionLinks>(
        "HwPassAcquisitionLinks", [] { return &hw_pass_hooks().acquisition; },
        {"acquire_hw_pass_links()", "core/mso/AcqCoreWiring.cpp", acquire_hw_pass_links}));
    t.push_back(row<HwPassTimebaseLinks>(
        "HwPassTimebaseLinks", [] { return &hw_pass_hooks().timebase; },
        {"x_system_hw_pass_links()", "core/horizontal/XSystem.cpp", x_system_hw_pass_links}));
    t.push_back(row<HwPassChannelOrderLink>(
        "HwPassChannelOrderLink", [] { return &hw_pass_hooks().channels; },
        {"channel_order_hw_pass_link()", "core/channel_order/ChannelOrder.cpp", channel_order_hw_pass_link}));
    t.push_back(row<HwPassOutputLinks>(
        "HwPassOutputLinks", [] { return &hw_pass_hooks().outputs; },
        {"hw_pass_output_links()", "app/core_init.cpp", hw_pass_output_links}));
    // The measurement engine's links.
    t.push_back(row<MeasSourceLoader>(
        "MeasSourceLoader", [] { return &meas_engine_links().source; },
        {"meas_source_loader()", "core/measure/MeasDriver.cpp", [] { return meas_source_loader(meas_driver()); }}));
    t.push_back(row<MeasReadoutLinks>(
        "MeasReadoutLinks.counter", [] { return &meas_engine_links().counter; },
        {"counter_readout_links()", "core/measure/counter_wiring.cpp", counter_readout_links}));
    t.push_back(row<MeasReadoutLinks>(
        "MeasReadoutLinks.dvm", [] { return &meas_engine_links().dvm; },
        {"dvm_readout_links()", "plugins/dvm/dvm_wiring.cpp", dvm_readout_links}));
    t.push_back(row<MeasIndicatorItemLink>(
        "MeasIndicatorItemLink", [] { return &meas_engine_links().indicator; },
        {"meas_indicator_item_link()", "core/wave_display/MeasIndicator.cpp", meas_indicator_item_link}));
    t.push_back(row<MeasEnginePowerLinks>(
        "MeasEnginePowerLinks", [] { return &meas_engine_links().power; },
        {"power_analysis_meas_links()", "ui/10_3_inch/power_analysis/power_analysis_wiring.cpp",
          power_analysis_meas_links}));
    return t;
}

} // namespace

const std::vector<std::unique_ptr<LinkRow>>& link_table() {
    static const std::vector<std::unique_ptr<LinkRow>> table = make_table();
    return table;
}

void describe_links(osc::HookRegistry& r) {
    for (const auto& row : link_table())
        row->describe(r, false);
    describe_link_stacks(r);
}
