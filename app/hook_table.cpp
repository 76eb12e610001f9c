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
#include "ui/10_3_inch/bott_bar/bott_bar_links.h"
#include "ui/10_3_inch/channel/channel_links.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "core/measure/meas_engine.h"
#include "plugins/scpi/scpi_cmd/scpi_factory_services.h"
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

