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
#include "core/hardware/HwPassHooks.h"
#include "core/mso/MsoLoopHooks.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "widgets/area_zoom_links.h"
#include "ui/10_3_inch/bott_bar/bott_bar_links.h"
#include "ui/10_3_inch/channel/channel_links.h"
#include "ui/10_3_inch/main_ui/default_setup.h"
#include "ui/10_3_inch/factory/factory_mode.h"
#include "widgets/file_chooser.h"
#include "ui/10_3_inch/acquire/kel_acquire_set.h"
#include "ui/10_3_inch/factory/kel_factory_cali.h"
#include "ui/10_3_inch/utility/kel_factory_restore_dialog_win.h"
#include "ui/10_3_inch/utility/kel_utility_set.h"
#include "widgets/logic_analyzer_links.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "core/measure/meas_engine.h"
#include "plugins/scpi/scpi_cmd/scpi_factory_services.h"
#include "ui/10_3_inch/search/search_ui_links.h"
#include "plugins/storage/setup_jobs.h"
#include "plugins/storage/wave_export.h"
#include "core/wave_display/wave_window/wave_views.h"

namespace {

void describe_hook_structs(osc::HookRegistry& r) {
    {
        HwPassHooks& s = hw_pass_hooks();
        osc::HookStruct<HwPassHooks> g(r, "HwPassHooks", s);
        OSC_HOOK(acq_running);
        OSC_HOOK(channel_active);
        OSC_HOOK(update_phy_channel_exe_status);
        OSC_HOOK(refresh_scale_table);
        OSC_HOOK(refresh_master_scale);
        OSC_HOOK(channel_order);
        OSC_HOOK(square_sel);
        OSC_HOOK(is_scan_or_roll);
        OSC_HOOK(set_draw_image_param);
        OSC_HOOK(mso_io_send_cmd);
        OSC_HOOK(aux_out_mode);
    }
    {
        MeasEngineLinks& s = meas_engine_links();
        osc::HookStruct<MeasEngineLinks> g(r, "MeasEngineLinks", s);
        OSC_HOOK(load_source);
        OSC_HOOK(counter_open_num);
        OSC_HOOK(dvm_open_num);
        OSC_HOOK(counter_set_statistics_limit);
        OSC_HOOK(dvm_set_statistics_limit);
        OSC_HOOK(counter_clear_statistics);
        OSC_HOOK(dvm_clear_statistics);
        OSC_HOOK(indicator_set_item);
        OSC_HOOK(power_run_analysis);
        OSC_HOOK(power_update_harmonics);
        OSC_HOOK(power_count_cycle);
    }
    {
        MsoLoopHooks& s = mso_loop_hooks();
        osc::HookStruct<MsoLoopHooks> g(r, "MsoLoopHooks", s);
        OSC_HOOK(need_process);
        OSC_HOOK(clear_acq_changed);
        OSC_HOOK(get_acq_status);
        OSC_HOOK(update_acq_status_code);
        OSC_HOOK(read);
        OSC_HOOK(set_draw_image_param);
        OSC_HOOK(update_math_channels);
        OSC_HOOK(force_trigger_reset);
        OSC_HOOK(is_scan_running);
        OSC_HOOK(is_scan_or_roll);
        OSC_HOOK(get_record_state);
        OSC_HOOK(check_recording);
        OSC_HOOK(restore_depth);
        OSC_HOOK(is_sweeping);
        OSC_HOOK(get_stop_afterglow);
        OSC_HOOK(wave_window_disp);
    }
    {
        WaveDisplayHooks& s = wave_display_hooks();
        osc::HookStruct<WaveDisplayHooks> g(r, "WaveDisplayHooks", s);
        OSC_HOOK(controllers_ready);
        OSC_HOOK(zoom_on);
        OSC_HOOK(scan_or_roll);
        OSC_HOOK(current_channel);
        OSC_HOOK(channel_open);
        OSC_HOOK(display_buffer);
        OSC_HOOK(draw_start);
        OSC_HOOK(channel_colour);
        OSC_HOOK(current_scale_time_s);
        OSC_HOOK(grid_type);
        OSC_HOOK(grid_brightness);
        OSC_HOOK(wave_brightness);
        OSC_HOOK(colour_temper);
        OSC_HOOK(draw_image);
        OSC_HOOK(draw_xy_markers);
        OSC_HOOK(draw_soa);
        OSC_HOOK(draw_trend);
        OSC_HOOK(draw_cursor_points);
        OSC_HOOK(draw_fft_labels);
        OSC_HOOK(fft_source_open);
        OSC_HOOK(fft_waterfall_on);
        OSC_HOOK(fft_extra_flags);
        OSC_HOOK(fft_buffer);
        OSC_HOOK(draw_waterfall);
        OSC_HOOK(draw_fft_markers);
        OSC_HOOK(draw_logic_analyzer);
        OSC_HOOK(draw_decode_buses);
        OSC_HOOK(draw_navigation_marks);
        OSC_HOOK(draw_search_marks);
        OSC_HOOK(measure_sources);
        OSC_HOOK(measure_enabled);
        OSC_HOOK(draw_measure_markers);
        OSC_HOOK(pass_fail_on);
        OSC_HOOK(pass_fail_source);
        OSC_HOOK(pass_fail_columns);
        OSC_HOOK(pass_fail_skip_frame);
        OSC_HOOK(pass_fail_refresh_status);
        OSC_HOOK(pass_fail_result_refresh);
        OSC_HOOK(frame_shown);
        OSC_HOOK(run_unlocked);
    }
    {
        WaveViewSources& s = wave_view_sources();
        osc::HookStruct<WaveViewSources> g(r, "WaveViewSources", s);
        OSC_HOOK_EMPTY(display_ratio, "the display buffers always span the 1000 columns: ratio 1");
        OSC_HOOK(build_image);
        OSC_HOOK(build_zoom_image);
        OSC_HOOK(pass_fail_on_open_source);
        OSC_HOOK(has_new_data);
        OSC_HOOK(channel_open);
        OSC_HOOK(channel_colour);
        OSC_HOOK(soa_settings);
        OSC_HOOK(soa_channel);
        OSC_HOOK(soa_report);
        OSC_HOOK(soa_report_requested);
        OSC_HOOK(xy_sources);
        OSC_HOOK(cursor_index);
        OSC_HOOK(sample_at);
        OSC_HOOK(channel_position);
        OSC_HOOK(cursor_points_shown);
        OSC_HOOK(cursor_source_mask);
        OSC_HOOK(cursor_crossing);
        OSC_HOOK(fft_newest_row);
        OSC_HOOK(fft_waterfall_mode);
        OSC_HOOK(acquisition_running);
        OSC_HOOK(set_fft_history_depth);
        OSC_HOOK(fft_row);
        OSC_HOOK(fft_palette);
        OSC_HOOK(fft_frequency_labels);
        OSC_HOOK(fft_axis_labels);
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

