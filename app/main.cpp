// Process entry of the instrument. The order of the steps matters: the run switches before
// any component, the EEPROM before the core start-up loads the persisted settings, the UI
// library and the display before any UI object, the UI before the threads that drive it.
#include "board/channel/BRISKA_FPGA.h"
#include "board/input/buzzer_thread.h"
#include "core/calibrate/Calibration.h"
#include "core/channel_board/ChannelBoard.h"
#include "board/api/FpgaWriteRecord.h"
#include "core/wave_display/FrameRing.h"
#include "runtime_utils/HookRegistry.h"
#include "board/api/HotplugCheck.h"
#include "board/devices/hotplug_monitor.h"
#include "board/input/KeyPanelUart.h"
#include "board/input/MouseReader.h"
#include "plugins/scpi/usb/SCPI_USBTMC.h"
#include "plugins/fan/FanControl.h"
#include "base/ThreadNameRegistry.h"
#include "board/channel/TMP464.h"
#include "board/input/TouchPanelReader.h"
#include "core/wave_display/wave_window/WaveUiQueue.h"
#include "plugins/awg/awg_start.h"
#include "ui/10_3_inch/awg/view/kel_awg_set_view.h"
#include "ui/10_3_inch/bott_bar/bott_bar_wiring.h"
#include "ui/10_3_inch/power_analysis/power_analysis_windows.h"
#include "ui/10_3_inch/top_bar/top_bar_wiring.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "app/core_init.h"
#include "ui/10_3_inch/main_ui/main_screen_watchers.h"
#include "ui/10_3_inch/decode/decode_windows.h"
#include "ui/10_3_inch/decode/kel_decode_bus.h"
#include "core/measure/MeasDriver.h"
#include "app/meas_setup.h"
#include "board/devices/DrmDisplays.h"
#include "data/sys_param/dev_eeprom.h"
#include "ui/10_3_inch/math/fft_main_screen.h"
#include "ui/10_3_inch/math/fft_windows.h"
#include "ui/10_3_inch/pass_fail/pass_fail_windows.h"
#include "ui/10_3_inch/math/math_windows.h"
#include "base/global_mutexes.h"
#include "app/link_registry.h"
#include "core/hardware/hw_interface.h"
#include "board/input/ka_indev_devices.h"
#include "usr_lib/draw/kel_draw_font_manager.h"
#include "ui/10_3_inch/help/kel_help_win.h"
#include "ui/10_3_inch/main_ui/default_setup_wiring.h"
#include "ui/10_3_inch/wifi/wifi_wiring.h"
#include "ui/10_3_inch/factory/factory_mode.h"
#include "ui/10_3_inch/channel/channel_wiring.h"
#include "ui/10_3_inch/digital/digital_wiring.h"
#include "ui/10_3_inch/factory/factory_wiring.h"
#include "ui/10_3_inch/utility/utility_windows.h"
#include "ui/10_3_inch/acquire/acquire_windows.h"
#include "ui/10_3_inch/horiz/horiz_wiring.h"
#include "ui/10_3_inch/storage/kel_save_workers.h"
#include "ui/10_3_inch/storage/kel_file_explorer.h"
#include "ui/10_3_inch/storage/kel_storage.h"
#include "ui/10_3_inch/search/search_windows.h"
#include "ui/10_3_inch/record/record_windows.h"
#include "ui/10_3_inch/bode/bode_windows.h"
#include "ui/10_3_inch/toolbar/toolbar_wiring.h"
#include "board/api/kel_indev_net.h"
#include "board/api/kel_indev_wifi.h"
#include "ui/10_3_inch/main_ui/kel_main_ui.h"
#include "plugins/storage/kel_storage_control.h"
#include "plugins/storage/kel_ref_control.h"
#include "ui/10_3_inch/storage/ref_windows.h"
#include "ui/10_3_inch/trigger/kel_trigger_set_view.h"
#include "widgets/kel_prompt_message.h"
#include "data/language/language_package.h"
#include "plugins/navigation/NavigationLayers.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_area_hist.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_counter.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_display.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_cursor.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_dvm.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_marker.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_measure.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_navigation.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record.h"
#include "core/mso/mso_thread.h"
#include "base/named_lock.h"
#include "base/lock_order.h"
#include "core/utils/power_control.h"
#include "app/freed_memory.h"
#include "app/process_startup.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_bus.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_la.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_search.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_pf.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_power.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_tanalysis.h"
#include "ui/10_3_inch/timing_analyze/timing_analyze_windows.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_file.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_system.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_acquire.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_channel.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_timebase.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_trigger.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_waveform.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_ai.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_fft.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_function.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_math.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_factory.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_key.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_manufacture.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_self.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_all.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_storage.h"
#include "app/scpi_factory_wiring.h"
#include "plugins/scpi/scpi_app/scpi_factory_state.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"
#include "app/shutdown_signals.h"
#include "app/shutdown_work.h"
#include "platform/runtime_root.h"
#include "app/sim_board.h"
#include "core/utils/system_info_control.h"
#include "data/lvgl_interface/ui_startup.h"
#include "app/ui_threads.h"
#include "plugins/utility/upgrade_model.h"
#include "plugins/utility/utility_wiring.h"
#include "plugins/scpi/scpi_app/vxi11_server.h"
#include "core/mso/wave_display_thread.h"
#include "core/mso/wave_window_mso.h"
#include "plugins/web/web_cmd.h"
#include "plugins/web/web_control.h"
#include "widgets/web_keyboard_list.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <thread>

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

// Freed memory beyond a small cache goes back to the system (app/freed_memory.h).
void freed_memory_timer(lv_timer_t*) {
    static FreedMemory freed;
    freed.give_back();
}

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
    lv_timer_create(freed_memory_timer, kFreedMemoryCheckMs, nullptr);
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
    // After the network model (core start-up) and the task list: it registers its tasks. Its
    // module loads and supplicant start take a process each and nothing in the start-up waits
    // for the adapter, so it comes up beside the rest; it is published once it is up.
    std::thread([] { kel_indev_wifi::create(); }).detach();
    // The mouse reader opens a mouse when the hot-plug monitor lists one, and shows the cursor
    // of the mouse input device once that exists.
    set_mouse_presence(hotplug_mouse_presence());
    set_mouse_cursor(ka_indev_mouse_cursor());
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

// The windows' and UI services' joins to the core and to each other, in this order: a later
// one may extend what an earlier one set up.
constexpr void (*kWindowConnections[])() = {
    connect_fft_main_screen,
    connect_math_windows,
    connect_decode_windows,
    connect_decode_bus_strips,
    connect_search_windows,
    connect_pass_fail_windows,
    connect_main_screen_watchers,
    connect_power_analysis_windows,
    connect_help_window,
    connect_source_picker,
    connect_trigger_ui,
    connect_awg_windows,
    connect_bottom_bar,
    connect_top_bar_items,
    connect_toolbar,
    connect_horiz_windows,
    connect_factory_cali,
    connect_utility_windows,
    connect_wifi_windows,
    connect_acquire_window,
    connect_record_windows,
    connect_bode_windows,
    connect_timing_analyze_windows,
    connect_default_setup,
    connect_save_workers,
    connect_ref_windows,
    connect_storage_windows,
    connect_file_chooser,
    connect_digital_windows,
    connect_channel_windows,
};

// With "hook_report" on the command line or OSC_HOOK_REPORT set, every hook is listed with its
// owner on standard error at the end of start-up; without, only a count of the hooks that are
// not as declared.
void check_hooks(int argc, char** argv) {
    osc::HookRegistry& r = osc::hook_registry();
    bool report = std::getenv("OSC_HOOK_REPORT") != nullptr;
    for (int i = 1; i < argc; ++i)
        report = report || std::strcmp(argv[i], "hook_report") == 0;
    if (report) {
        r.print(stderr);
        return;
    }
    const std::size_t n = r.problems().size();
    if (n)
        std::fprintf(stderr, "oscillograph: %zu hooks are not as declared (start with hook_report to list them)\n", n);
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
    // Before any lock is taken, so that the check sees every hold.
    lock_order::set_checking_from_environment();
    keep_freed_memory_in_one_pool();
    if (!osc::runtime_root_ready("oscillograph"))
        return 2;
    std::printf("this is from talvenoxa\n");
    take_pid_lock();
    remove_torn_writes();
    install_shutdown_on_signals();
    register_thread_name("main");
    fpga_debug_reset();
    std::perror("main start\n");
    // Ends before anything else starts: the copy lays the staged files over the root, the
    // assets and settings the rest of the start-up reads among them.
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
    awg_start();
    get_scpi_awg_services() = awg_scpi_services();
    get_scpi_awg_channel_services() = awg_channel_scpi_services();
    // The frame ring between the acquisition thread and the composition; the core start-up made
    // the task list, the mode dispatcher and the key-panel link.
    create_frame_ring();
    connect_wave_window_to_acquire_core();

    language_init();
    ui_start();
    for (void (*connect)() : kWindowConnections)
        connect();
    build_main_screen();
    create_remaining_components();

    scpi_cmd_register_all_groups();
    connect_scpi_factory();
    // Remote saves go through the savers of the storage windows, made when missing.
    get_scpi_file_links() = scpi_file_program_links();
    set_shutdown_work(program_shutdown_work());
    // FrameColor? sends the colour table of the current display settings.
    get_scpi_display_services() = scpi_display_program_services();
    // A key pressed in the browser's keyboard presses the on-screen key with its caption.
    get_web_keyboard_links() = web_keyboard_program_links();
    sim_board_run();
    // A stick in at power-on is a save target from the first remote command and the first
    // window on, not only after the hot-plug monitor's first pass.
    HotplugCheck::instance().list_udisks_at_start();
    // Every link struct the objects hold, each filled whole by its owner's one function, and
    // every link stack, for the hook check.
    describe_links(osc::hook_registry());
    check_hooks(argc, argv);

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
