// The process-wide hooks between the subsystems, described once: the hook structs still filled
// member by member, and the link stacks (each base names its answers in answers()). A hook's owner is the function that
// filled it, with its file, named by the start-up step after it (OSC_FILL / OSC_FILLED_IN in the
// composition), or the stack layer that answers it, with its file; a hook that stays empty says
// why here. The link structs that objects hold are in held_links.cpp, each with the functions
// that fill it whole and their files.
#include "app/hook_table.h"

#include <string>

#include "runtime_utils/HookRegistry.h"
#include "app/link_stacks.h"

#include "core/calibrate/Calibration.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "plugins/pass_fail/PassFailEnv.h"
#include "widgets/area_zoom_links.h"
#include "core/calibrate/board_helpers.h"
#include "plugins/bode/bode_control.h"
#include "ui/10_3_inch/bott_bar/bott_bar_links.h"
#include "ui/10_3_inch/channel/channel_links.h"
#include "core/counter/counter_links.h"
#include "plugins/cursor/cursor_links.h"
#include "ui/10_3_inch/main_ui/default_setup.h"
#include "ui/10_3_inch/factory/factory_mode.h"
#include "widgets/file_chooser.h"
#include "ui/10_3_inch/acquire/kel_acquire_set.h"
#include "ui/10_3_inch/factory/kel_factory_cali.h"
#include "ui/10_3_inch/utility/kel_factory_restore_dialog_win.h"
#include "plugins/utility/kel_utility_control.h"
#include "ui/10_3_inch/utility/kel_utility_set.h"
#include "widgets/logic_analyzer_links.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "core/measure/meas_control_links.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_file.h"
#include "plugins/scpi/scpi_cmd/scpi_factory_services.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"
#include "ui/10_3_inch/search/search_ui_links.h"
#include "plugins/storage/setup_jobs.h"
#include "plugins/storage/wave_export.h"
#include "plugins/web/web_cmd.h"
#include "usr_lib/window_services.h"

namespace {

void describe_hook_structs(osc::HookRegistry& r) {
    {
        CounterLinks& s = counter_links();
        osc::HookStruct<CounterLinks> g(r, "CounterLinks", s);
        OSC_HOOK(channel_on);
        OSC_HOOK(trigger_source);
        OSC_HOOK(meas_on);
        OSC_HOOK(switch_meas_on);
        OSC_HOOK(reserve_tiles);
    }
    {
        PassFailEnv& s = pass_fail_env();
        osc::HookStruct<PassFailEnv> g(r, "PassFailEnv", s);
        OSC_HOOK(write_reg);
        OSC_HOOK(read_reg);
        OSC_HOOK(sleep_ms);
        OSC_HOOK(beep);
        OSC_HOOK(prompt);
        OSC_HOOK(record_running);
        OSC_HOOK(acquire_present);
        OSC_HOOK(acq_status);
        OSC_HOOK(acq_run);
        OSC_HOOK(acq_stop);
        OSC_HOOK(scan_or_roll);
        OSC_HOOK(controllers_present);
        OSC_HOOK(wave_valid);
        OSC_HOOK(channel_active);
        OSC_HOOK(xgain);
        OSC_HOOK(zoom_enabled);
        OSC_HOOK(refresh_stopped_display);
        OSC_HOOK(display_buffer);
        OSC_HOOK(set_aux_out_mode);
        OSC_HOOK(dvm_aux_switch);
        OSC_HOOK(save_screenshot);
        OSC_HOOK(wall_time);
    }
    {
        scpi_file_links& s = get_scpi_file_links();
        osc::HookStruct<scpi_file_links> g(r, "scpi_file_links", s);
        OSC_HOOK(request_save);
        OSC_HOOK(saves_settled);
    }
    {
        scpi_special_services& s = scpi_services();
        osc::HookStruct<scpi_special_services> g(r, "scpi_special_services", s, "scpi_default_services() in plugins/scpi/scpi_cmd/scpi_special_services.cpp");
        OSC_HOOK(identity);
        OSC_HOOK(run);
        OSC_HOOK(stop);
        OSC_HOOK(acq_status);
        OSC_HOOK(autoset);
        OSC_HOOK(restore_default_settings);
        OSC_HOOK(display_work_buffer);
        OSC_HOOK(color_table);
        OSC_HOOK(frame_file_header);
        OSC_HOOK(get_id_card);
        OSC_HOOK(set_id_card);
        OSC_HOOK(get_test_result);
        OSC_HOOK(set_mouse_cells);
        g.data(s.awg);
    }
    {
        scpi_awg_services& s = scpi_services().awg;
        osc::HookStruct<scpi_awg_services> g(r, "scpi_services.awg", s);
        OSC_HOOK(set_reg_896);
        OSC_HOOK(set_freq);
        OSC_HOOK(send_base_wave);
        OSC_HOOK(set_reg_930);
        OSC_HOOK(set_output_switch);
        OSC_HOOK(set_amp);
        OSC_HOOK(set_offset_dac);
        OSC_HOOK(apply_channel);
        OSC_HOOK(cal_load);
        OSC_HOOK(cal_save);
        OSC_HOOK(cal_delete);
        OSC_HOOK(cal_parse);
    }
    {
        setup_load_steps& s = get_setup_load_steps();
        osc::HookStruct<setup_load_steps> g(r, "setup_load_steps", s);
        OSC_HOOK(clear_meas_items);
        OSC_HOOK(reapply_fft);
        OSC_HOOK(reapply_meas_indicator);
        OSC_HOOK(update_counter_precision);
    }
    {
        WaveExportIo& s = wave_export_io();
        osc::HookStruct<WaveExportIo> g(r, "WaveExportIo", s);
        OSC_HOOK_EMPTY(depth, "a seam for tests: empty, the export asks the acquisition for the depth itself");
        OSC_HOOK_EMPTY(read_analog, "a seam for tests: empty, the export reads the acquisition record itself");
        OSC_HOOK(read_digital);
        OSC_HOOK(digital_active);
        OSC_HOOK(digital_bytes);
        OSC_HOOK(cursor_range);
        OSC_HOOK_EMPTY(stop_acquisition, "a seam for tests: empty, the export stops the FPGA acquisition itself");
        OSC_HOOK_EMPTY(restart_acquisition, "a seam for tests: empty, the export restarts the FPGA acquisition itself");
    }
    {
        TemperatureTestOps& s = temperature_test_ops();
        osc::HookStruct<TemperatureTestOps> g(r, "TemperatureTestOps", s);
        OSC_HOOK(prepare_channel);
        OSC_HOOK(read_volts);
        OSC_HOOK(read_temperature);
        OSC_HOOK(sleep_ms);
        OSC_HOOK_EMPTY(keep_running, "the temperature log runs for the life of the program");
    }
    {
        AcquireWindowLinks& s = acquire_window_links();
        osc::HookStruct<AcquireWindowLinks> g(r, "AcquireWindowLinks", s);
        OSC_HOOK(fft_required_points);
        OSC_HOOK(analyze_running);
        OSC_HOOK(pass_fail_on);
        OSC_HOOK(stop_pass_fail);
        OSC_HOOK(bw_mode2_active);
        OSC_HOOK(current_channel);
        OSC_HOOK(record_depth);
    }
    {
        cursor_links& s = get_cursor_links();
        osc::HookStruct<cursor_links> g(r, "cursor_links", s);
        OSC_HOOK(set_meas_area);
    }
    {
        FactoryModeLinks& s = factory_mode_links();
        osc::HookStruct<FactoryModeLinks> g(r, "FactoryModeLinks", s);
        OSC_HOOK(serial);
        OSC_HOOK(end_process);
    }
    {
        FactoryCaliLinks& s = factory_cali_links();
        osc::HookStruct<FactoryCaliLinks> g(r, "FactoryCaliLinks", s);
        OSC_HOOK(scan_window);
        OSC_HOOK(scan_stats);
        OSC_HOOK_EMPTY(set_scan_test_stop, "no ADC data-window scan test runs on this model: the ADC window shows the last scan of the ADC control");
        OSC_HOOK(adc_rescan);
        OSC_HOOK(set_lvds_current);
        OSC_HOOK(fpga_write);
        OSC_HOOK(board_temperature);
        OSC_HOOK(fan_full_speed);
        OSC_HOOK(save_factory_data);
        OSC_HOOK(open_factory_mode);
        OSC_HOOK(remote_factory);
    }
    {
        MeasControlLinks& s = meas_control_links();
        osc::HookStruct<MeasControlLinks> g(r, "MeasControlLinks", s);
        OSC_HOOK(math_type);
        OSC_HOOK(math_expression_unit);
        OSC_HOOK(cursor_set_type);
        OSC_HOOK(cursor_x_indices);
        OSC_HOOK(bind_cursor_update_pos);
        OSC_HOOK(power_sources);
        OSC_HOOK(power_ripple_source);
        OSC_HOOK(power_item_value);
        OSC_HOOK(power_set_trend_switch);
    }
    {
        search_ui_links& s = get_search_ui_links();
        osc::HookStruct<search_ui_links> g(r, "search_ui_links", s, "default_search_ui_links() in ui/10_3_inch/search/search_ui_links.cpp");
        OSC_HOOK(scan_running);
        OSC_HOOK(acq_status);
        OSC_HOOK(la_active);
        OSC_HOOK(total_list);
        OSC_HOOK(read_node);
    }
    {
        FactoryRestoreLinks& s = factory_restore_links();
        osc::HookStruct<FactoryRestoreLinks> g(r, "FactoryRestoreLinks", s);
        OSC_HOOK(reset_web_password);
    }
    {
        UtilityWindowLinks& s = utility_window_links();
        osc::HookStruct<UtilityWindowLinks> g(r, "UtilityWindowLinks", s);
        OSC_HOOK(make_page);
        OSC_HOOK(device_type);
        OSC_HOOK(after_pages_built);
    }
    {
        area_zoom_links& s = get_area_zoom_links();
        osc::HookStruct<area_zoom_links> g(r, "area_zoom_links", s);
        OSC_HOOK(get_hor_mul);
        OSC_HOOK(step_hor_mul);
        OSC_HOOK(step_ver_mul);
        OSC_HOOK(set_hor_mul);
        OSC_HOOK(set_ver_mul);
        OSC_HOOK(top_adc);
        OSC_HOOK(bottom_adc);
        OSC_HOOK(bind_hor_cells);
        OSC_HOOK(bind_ver_cells);
    }
    {
        default_setup_steps& s = get_default_setup_steps();
        osc::HookStruct<default_setup_steps> g(r, "default_setup_steps", s);
        OSC_HOOK(reset_bottom_bar_scroll);
        OSC_HOOK(open_channel1);
        OSC_HOOK(clear_meas_items);
        OSC_HOOK(update_counter_precision);
        OSC_HOOK(reset_soa_mask);
        OSC_HOOK(forget_power_setup);
        OSC_HOOK(place_cursors);
        OSC_HOOK(reset_fft_channels);
        OSC_HOOK(reset_pass_fail);
        OSC_HOOK(power_on_mode_always);
        OSC_HOOK(restore_tunnel_config);
        OSC_HOOK(set_frp_update);
        OSC_HOOK(clear_marks);
        OSC_HOOK(clock_sync_mode_0);
        OSC_HOOK(reset_timing_analysis);
        OSC_HOOK(probe_ratio_10);
        OSC_HOOK(trigger_sources);
        OSC_HOOK(decode_sources);
        OSC_HOOK(hw_sync_all);
        OSC_HOOK(remove_factory_app);
        OSC_HOOK(close_factory_mode);
        OSC_HOOK(factory_mode);
    }
    {
        logic_analyzer_links& s = get_logic_analyzer_links();
        osc::HookStruct<logic_analyzer_links> g(r, "logic_analyzer_links", s);
        OSC_HOOK(get_la_active);
        OSC_HOOK(bind_la_active);
    }
    {
        UtilityLinks& s = utility_links();
        osc::HookStruct<UtilityLinks> g(r, "UtilityLinks", s);
        OSC_HOOK(rear_panel_clk_sync);
        OSC_HOOK(pass_fail_aux);
        OSC_HOOK(set_pass_fail_aux);
        OSC_HOOK(dvm_aux);
        OSC_HOOK(set_dvm_aux);
        OSC_HOOK(factory_window_open);
        OSC_HOOK(toggle_factory_window);
        OSC_HOOK_WRAPPED(start_factory_amplitude, "a refused start frees the waiting remote factory session");
        OSC_HOOK_WRAPPED(start_factory_phase, "a refused start frees the waiting remote factory session");
        OSC_HOOK(save_factory_data);
        OSC_HOOK(prompt);
    }
    {
        window_services& s = get_window_services();
        osc::HookStruct<window_services> g(r, "window_services", s);
        OSC_HOOK(get_win_opa);
        OSC_HOOK(bind_win_opa);
        OSC_HOOK(set_key_lock_state);
        OSC_HOOK(open_help);
        OSC_HOOK(press_in_drop_list);
    }
    {
        bode_panel_links& s = get_bode_panel_links();
        osc::HookStruct<bode_panel_links> g(r, "bode_panel_links", s);
        OSC_HOOK(set_key_lock_state);
    }
    {
        web_keyboard_links& s = get_web_keyboard_links();
        osc::HookStruct<web_keyboard_links> g(r, "web_keyboard_links", s);
        OSC_HOOK(press);
    }
    {
        file_chooser_links& s = get_file_chooser_links();
        osc::HookStruct<file_chooser_links> g(r, "file_chooser_links", s);
        OSC_HOOK(open);
        OSC_HOOK(selected_path);
    }
}

// The file that holds each layer of the link stacks.
struct LayerFile {
    const char* layer;
    const char* file;
};
constexpr LayerFile kLayerFiles[] = {
    {"AcqTriggerLinks", "core/acquire/AcqTriggerLinks.h"},
    {"FrontEndCoreProvider", "core/hardware/FrontEndCoreProvider.h"},
    {"WithAcquireCore", "core/acquire/AcquireCoreProvider.h"},
    {"WithAcquireXLinks", "core/acquire/AcquireCoreProvider.h"},
    {"WithAnalyzeAcqLinks", "plugins/timing_analyze/analyze_links.h"},
    {"WithAreaHistogramCore", "ui/10_3_inch/area_histogram/area_links.h"},
    {"WithAreaZoomEngineLinks", "ui/10_3_inch/area_histogram/area_links.h"},
    {"WithAreaZoomYLinks", "ui/10_3_inch/area_histogram/area_links.h"},
    {"WithBodeAcqLinks", "plugins/bode/bode_links.h"},
    {"WithCoreYLinks", "core/mso/CoreYLinks.h"},
    {"WithCounterXLinks", "core/counter/CounterXLinks.h"},
    {"WithDecodeAcqLinks", "plugins/decode/DecodeLayers.h"},
    {"WithDecodeCore", "plugins/decode/DecodeLayers.h"},
    {"WithDecodeYLinks", "plugins/decode/DecodeLayers.h"},
    {"WithDisplayAcqLinks", "ui/10_3_inch/display/DisplayAcqLinks.h"},
    {"WithDisplayTriggerLinks", "ui/10_3_inch/display/DisplayTriggerLinks.h"},
    {"WithFftAcqLinks", "plugins/math/fft_links.h"},
    {"WithFftXLinks", "plugins/math/fft_links.h"},
    {"WithFftYLinks", "plugins/math/fft_views.h"},
    {"WithLaAcqLinks", "core/logic_analyzer/LaLayers.h"},
    {"WithLaCore", "core/logic_analyzer/LaLayers.h"},
    {"WithLaEngineLinks", "core/logic_analyzer/LaLayers.h"},
    {"WithLaTriggerLinks", "core/logic_analyzer/LaLayers.h"},
    {"WithLaXLinks", "core/logic_analyzer/LaLayers.h"},
    {"WithLaYLinks", "core/logic_analyzer/LaLayers.h"},
    {"WithMarkListFftEngineLinks", "ui/10_3_inch/math/fft_windows.h"},
    {"WithMathAcqLinks", "plugins/math/math_links.h"},
    {"WithMathEngineLinks", "plugins/math/math_links.h"},
    {"WithMathXLinks", "plugins/math/math_links.h"},
    {"WithMathYLinks", "plugins/math/math_links.h"},
    {"WithMeasureCore", "core/measure/MeasCoreProvider.h"},
    {"WithNavigationAcqLinks", "plugins/navigation/NavigationLayers.h"},
    {"WithPanelLedCore", "core/panel_leds/PanelLedCoreProvider.h"},
    {"WithPassFailAcqLinks", "plugins/pass_fail/pass_fail_links.h"},
    {"WithPassFailEngineLinks", "plugins/pass_fail/pass_fail_links.h"},
    {"WithPassFailFftEngineLinks", "plugins/pass_fail/pass_fail_links.h"},
    {"WithPassFailXLinks", "plugins/pass_fail/pass_fail_links.h"},
    {"WithPassFailYLinks", "plugins/pass_fail/pass_fail_links.h"},
    {"WithRecordAcqLinks", "plugins/record/RecordLayers.h"},
    {"WithRecordEngineLinks", "plugins/record/RecordLayers.h"},
    {"WithRecordGuardLinks", "plugins/record/RecordLayers.h"},
    {"WithSearchAcqLinks", "plugins/search/SearchLayers.h"},
    {"WithTriggerXLinks", "core/trigger/TriggerAxisLinks.h"},
    {"WithTriggerYLinks", "core/trigger/TriggerAxisLinks.h"},
    {"WithUtilityYLinks", "app/UtilityYLinks.h"},
    {"WithVerticalCore", "core/vertical/YCoreProvider.h"},
    {"WithVerticalXLinks", "core/vertical/YXLinks.h"},
    {"WithXScaleTable", "core/horizontal/XScaleTableProvider.h"},
};

std::string layer_file(const std::string& layer) {
    for (const LayerFile& l : kLayerFiles)
        if (layer == l.layer)
            return l.file;
    return std::string();
}

// One link stack: the answers its base names, each with the layer of the installed stack that
// gives it.
template <class Installed, class Base>
void stack(osc::HookRegistry& r, const char* group) {
    osc::LinkStack<Installed, Base> g(r, group, layer_file);
    Base::answers(g);
}

void describe_link_stacks(osc::HookRegistry& r) {
    stack<InstalledAcqLinks, AcqLinks>(r, "AcqLinks");
    stack<InstalledAcqEngineLinks, AcqEngineLinks>(r, "AcqEngineLinks");
    stack<InstalledXLinks, XLinks>(r, "XLinks");
    stack<InstalledYLinks, YLinks>(r, "YLinks");
    stack<InstalledFftEngineLinks, FftEngineLinks>(r, "FftEngineLinks");
    stack<InstalledTriggerSystemLinks, TriggerSystemLinks>(r, "TriggerSystemLinks");
    stack<InstalledAcqCoreProvider, AcqCoreProvider>(r, "AcqCoreProvider");
}

} // namespace

void describe_hooks(osc::HookRegistry& r) {
    describe_hook_structs(r);
    describe_link_stacks(r);
}

