// Process entry of the instrument. The order of the steps matters: the run switches before
// any component, the EEPROM before the core start-up loads the persisted settings, the UI
// library and the display before any UI object, the UI before the threads that drive it.
#include "autoset_wiring.h"
#include "BRISKA_FPGA.h"
#include "BuzzerControl.h"
#include "Calibration.h"
#include "ChannelBoard.h"
#include "FpgaWriteRecord.h"
#include "FrameRing.h"
#include "HotplugCheck.h"
#include "KeyPanel.h"
#include "ModeDispatcher.h"
#include "MouseReader.h"
#include "SCPI_USBTMC.h"
#include "FanControl.h"
#include "ThreadNameRegistry.h"
#include "TMP464.h"
#include "TaskRegistry.h"
#include "TouchPanelReader.h"
#include "WaveUiQueue.h"
#include "awg_start.h"
#include "kel_awg_set_view.h"
#include "bott_bar_wiring.h"
#include "power_analysis_windows.h"
#include "top_bar_wiring.h"
#include "kel_awg_set_contr.h"
#include "core_init.h"
#include "main_screen_watchers.h"
#include "decode_windows.h"
#include "MeasDriver.h"
#include "meas_setup.h"
#include "DrmDisplays.h"
#include "dev_eeprom.h"
#include "fft_main_screen.h"
#include "fft_windows.h"
#include "pass_fail_windows.h"
#include "math_windows.h"
#include "la_main_screen.h"
#include "global_mutexes.h"
#include "hw_interface.h"
#include "ka_indev_devices.h"
#include "kel_draw_font_manager.h"
#include "kel_help_win.h"
#include "default_setup_wiring.h"
#include "factory_mode.h"
#include "system_windows_wiring.h"
#include "digital_wiring.h"
#include "factory_wiring.h"
#include "utility_windows.h"
#include "acquire_windows.h"
#include "horiz_wiring.h"
#include "kel_save_workers.h"
#include "kel_storage.h"
#include "search_windows.h"
#include "record_windows.h"
#include "toolbar_wiring.h"
#include "kel_indev_net.h"
#include "kel_indev_wifi.h"
#include "kel_main_ui.h"
#include "kel_storage_control.h"
#include "kel_ref_control.h"
#include "ref_windows.h"
#include "kel_trigger_set_view.h"
#include "kel_prompt_message.h"
#include "language_package.h"
#include "NavigationLayers.h"
#include "scpi_cmd_area_hist.h"
#include "scpi_cmd_counter.h"
#include "scpi_cmd_display.h"
#include "scpi_cmd_cursor.h"
#include "scpi_cmd_dvm.h"
#include "scpi_cmd_marker.h"
#include "scpi_cmd_measure.h"
#include "scpi_cmd_navigation.h"
#include "scpi_cmd_record.h"
#include "mso_thread.h"
#include "named_lock.h"
#include "power_control.h"
#include "process_startup.h"
#include "scpi_cmd_bus.h"
#include "scpi_cmd_la.h"
#include "scpi_cmd_search.h"
#include "scpi_cmd_special.h"
#include "scpi_cmd_pf.h"
#include "scpi_cmd_power.h"
#include "scpi_cmd_tanalysis.h"
#include "timing_analyze_windows.h"
#include "main_screen_parts.h"
#include "scpi_cmd_file.h"
#include "scpi_cmd_system.h"
#include "scpi_cmd_acquire.h"
#include "scpi_cmd_channel.h"
#include "scpi_cmd_timebase.h"
#include "scpi_cmd_trigger.h"
#include "scpi_cmd_waveform.h"
#include "scpi_cmd_ai.h"
#include "scpi_cmd_fft.h"
#include "scpi_cmd_function.h"
#include "scpi_cmd_math.h"
#include "scpi_cmd_factory.h"
#include "scpi_cmd_key.h"
#include "scpi_cmd_manufacture.h"
#include "scpi_cmd_self.h"
#include "scpi_cmd_storage.h"
#include "scpi_factory_wiring.h"
#include "scpi_factory_state.h"
#include "shutdown_signals.h"
#include "sim_board.h"
#include "system_info_control.h"
#include "ui_startup.h"
#include "ui_threads.h"
#include "upgrade_model.h"
#include "utility_wiring.h"
#include "vxi11_server.h"
#include "wave_display_thread.h"
#include "wave_window_mso.h"
#include "web_control.h"

#include <cstdio>
#include <pthread.h>

namespace {

void language_init() { load_language_texts(); }

// The UI library, the display, the fonts, the pointer pictures and the custom events, then
// the text painter's fonts.
void ui_start() {
    // The panel's scan-out planes first: the display port's flushes land in them.
    DrmDisplays::instance().init();
    ui_init();
    kel_draw_font_manager::init();
}

// The overlay changes that other threads queue for the waveform windows run on the UI
// thread, as one of its timers.
void wave_ui_timer(lv_timer_t*) { run_wave_ui_actions(); }

// Step 17: the key device, its group and the main screen, under the UI lock although no
// other thread runs yet, so that the lock discipline holds from the first object on.
void build_main_screen() {
    named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "main");
    get_key_uart_indev()->Install(ka_indev::indev_read_cb, LV_INDEV_TYPE_KEYPAD);
    make_key_group();
    create_main_ui();
    // A production unit left in factory mode enters it again (the factory application runs
    // before the threads start).
    check_factory_marker();
    lv_timer_create(wave_ui_timer, 10, nullptr);
}

// Step 18: the components that the threads use.
void create_remaining_components() {
    create_channel_board();
    // The packages found now; the firmware-upgrade page refreshes the list when it opens.
    if (upgrade_model* m = get_upgrade_model())
        m->refresh_package_list();
    create_navigation_event_task();
    create_navigation_time_task();
    // After the settings load: the stored clock-sync mode is applied.
    create_rear_panel();
    kel_indev_net::create();
    // After the network model (core start-up) and the task list: it registers its tasks.
    kel_indev_wifi::create();
    create_buzzer_controller();
    // The measurement driver, its snapshot task and the indicator lines: without the
    // measurement library no measurement runs (its worker then idles).
    if (!meas_setup())
        std::fprintf(stderr, "oscillograph: no automatic measurements (the measurement library did not start)\n");
    {
        // The prompt boxes and the loading bar, with their refreshes in the UI cycle.
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "main");
        install_prompt_widgets();
    }
}

struct OrderedThread {
    void* (*body)(void*);  // null: its body is not in this program yet
    const char* name;
};

// Table order is start-index order; every index is taken, by its thread or by main.
constexpr OrderedThread kThreads[] = {
    {mso_thread, "mso_thread"},
    {lvgl_tick, "lvgl_tick"},
    {lvgl_timer_handl_task, "lvgl_timer_handl_task"},
    {wave_display_thread, "wave_display_thread"},
    {meas_calculate_thread, "meas_calculate_thread"},
    {scpi_lan_thread, "scpi_lan_thread"},
    {scpi_usb_thread, "scpi_usb_thread"},
    {read_data_thread_handler, "read_data_thread_handler"},
    {task_key_uart, "task_key_uart"},
    {touchpanel_read_thread, "touchpanel_read_thread"},
    {task_touch, "task_touch"},
    {mouse_read_thread, "mouse_read_thread"},
    {task_mouse, "task_mouse"},
    {hotplug_check_thread, "hotplug_check_thread"},
    {fan_control_thread, "fan_control_thread"},
};
constexpr int kThreadCount = sizeof kThreads / sizeof kThreads[0];

} // namespace

int main(int argc, char** argv) {
    std::printf("this is from talvenoxa\n");
    take_pid_lock();
    install_shutdown_on_signals();
    register_thread_name("main");
    fpga_debug_reset();
    std::perror("main start\n");
    install_staged_update();
    setup_pwm_channel();
    print_build_banner();
    parse_run_switches(argc, argv);
    quiet_stdout_unless_uart();

    if (!sim_board_start())
        std::fprintf(stderr, "oscillograph: the simulated board did not start completely\n");

    // Before the core start-up, which flashes a waiting key-panel image through the engine.
    connect_upgrade_engine();
    PowerControl::init();
    system_info_control::create();
    create_tmp464();
    create_dev_eeprom();
    // The FPGA link and the register operations over it, which every part of the core
    // start-up reaches.
    get_briska_fpga();
    create_hw_interface();
    // The storage settings exist before the core start-up loads the persisted settings.
    kel_storage_control::instance().init();
    kel_ref_control::instance().init();
    // The upgrade cells are settings cells too: they exist before the settings load.
    upgrade_model::create();
    core_init();
    // The generator's link, calibration and calibration commands, before any transport runs.
    // The output switch goes through the controller, so the output's cell, its tile and the
    // generator window follow a remote switch as they follow a tap.
    awg_start(
        [](int ch) {
            if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
                c->apply_channel(static_cast<awg_ch_id_t>(ch & 1));
        },
        [](int ch, bool on) {
            if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
                c->set_output_switch(static_cast<awg_ch_id_t>(ch & 1), on ? AWG_OUTPUT_ON : AWG_OUTPUT_OFF, true);
        });
    // The acquisition thread's parts (idempotent where the core start-up made them already).
    create_task_registry();
    create_frame_ring();
    create_mode_dispatcher();
    install_wave_window_hooks();
    connect_wave_window_to_acquire_core();
    if (!get_key_panel())
        create_key_panel();

    language_init();
    ui_start();
    connect_fft_main_screen();
    connect_fft_windows();
    connect_math_windows();
    connect_la_main_screen();
    connect_decode_windows();
    connect_search_windows();
    connect_pass_fail_windows();
    connect_main_screen_watchers();
    connect_power_analysis_windows();
    connect_help_window();
    connect_source_picker();
    connect_trigger_ui();
    connect_awg_windows();
    connect_bottom_bar();
    connect_autoset();
    connect_top_bar_items();
    connect_toolbar();
    connect_horiz_windows();
    connect_factory_cali();
    connect_utility_windows();
    connect_acquire_window();
    connect_record_windows();
    connect_timing_analyze_windows();
    connect_default_setup();
    connect_save_workers();
    connect_ref_windows();
    connect_storage_windows();
    connect_system_windows();
    connect_digital_windows();
    build_main_screen();
    create_remaining_components();

    scpi_cmd_special_register();
    scpi_cmd_acquire_register();
    scpi_cmd_timebase_register();
    scpi_cmd_channel_register();
    scpi_cmd_bus_register();
    scpi_cmd_la_register();
    scpi_cmd_search_register();
    scpi_cmd_trigger_register();
    scpi_cmd_system_register();
    scpi_cmd_navigation_register();
    scpi_cmd_record_register();
    scpi_cmd_marker_register();
    scpi_cmd_pf_register();
    scpi_cmd_power_register();
    scpi_cmd_measure_register();
    scpi_cmd_counter_register();
    scpi_cmd_dvm_register();
    scpi_cmd_cursor_register();
    scpi_cmd_area_hist_register();
    scpi_cmd_tanalysis_register();
    scpi_cmd_display_register();
    scpi_cmd_waveform_register();
    scpi_cmd_ai_register();
    scpi_cmd_fft_register();
    scpi_cmd_function_register();
    scpi_cmd_math_register();
    scpi_cmd_storage_register();
    scpi_cmd_key_register();
    scpi_cmd_manufacture_register();
    scpi_cmd_factory_register();
    scpi_cmd_self_register();
    connect_scpi_factory();
    // Remote saves go through the savers of the storage windows, made when missing.
    get_scpi_file_links().request_save = [](int request) {
        if (const auto& post = get_main_screen_parts().request_save)
            post(request);
    };
    // The calibration procedures free the remote factory session and report their status.
    calibration_links().session_busy = [](int busy) { scpi_factory_set_session_busy(busy); };
    calibration_links().cal_status = scpi_factory_set_cal_status;
    sim_board_run();

    pthread_t handles[kThreadCount] = {};
    bool started[kThreadCount] = {};
    for (int i = 0; i < kThreadCount; ++i) {
        if (kThreads[i].body) {
            handles[i] = start_ordered_thread(kThreads[i].body, kThreads[i].name);
            started[i] = true;
        } else {
            skip_thread_turn();
        }
    }
    web_control_start();

    void* exit_values[kThreadCount] = {};
    for (int i = kThreadCount - 1; i >= 0; --i)
        if (started[i])
            pthread_join(handles[i], &exit_values[i]);
    return 0;
}
