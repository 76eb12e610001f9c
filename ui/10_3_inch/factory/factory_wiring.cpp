#include "ui/10_3_inch/factory/factory_wiring.h"

#include "board/api/ADC_Ctrl.h"
#include "board/api/FPGA_Ctrl.h"
#include "plugins/fan/FanControl.h"
#include "plugins/math/adc_error_cells.h"
#include "ui/10_3_inch/main_ui/default_setup.h"
#include "ui/10_3_inch/factory/factory_mode.h"
#include "base/global_mutexes.h"
#include "ui/10_3_inch/factory/kel_factory_cali.h"
#include "ui/10_3_inch/factory/kel_tip_cali_dialog_win.h"
#include "ui/10_3_inch/factory/kel_tip_cali_phase_win.h"
#include "plugins/utility/kel_utility_control.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "base/named_lock.h"
#include "plugins/scpi/scpi_cmd/scpi_factory_services.h"
#include "plugins/scpi/scpi_app/scpi_factory_state.h"
#include "core/utils/system_info_control.h"

#include <csignal>
#include <unistd.h>

bool factory_cali_window_open() { return kel_factory_cali::instance() != nullptr; }

void toggle_factory_cali_window() {
    named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "toggle_factory_window");
    kel_factory_cali::toggle();
}

factory_screen_parts factory_main_screen_parts() {
    return {
        .toggle_factory_cali = [] { kel_factory_cali::toggle(); },
        .clear_remote_factory_flag = scpi_factory_clear_flag,
        // Each notice closes itself as it is built.
        .create_cali_tips = [] {
            new kel_tip_cali_dialog_win();
            new kel_tip_cali_phase_win();
        },
        .keyboard_test_state = [] { return static_cast<int>(kel_utility_control::instance().get_keyboard_test_state()); },
        .touch_state = [] { return static_cast<int>(kel_utility_control::instance().get_touch_state()); },
        .set_touch_state = [](int v, bool notify) {
            kel_utility_control::instance().set_touch_state(static_cast<std::uint8_t>(v), notify);
        },
    };
}

void connect_factory_cali() {
    UtilityLinks& u = utility_links();
    u.factory_window_open = factory_cali_window_open;
    u.toggle_factory_window = toggle_factory_cali_window;
    FactoryCaliLinks& l = factory_cali_links();
    l.scan_window = [](std::int16_t values[FactoryCaliLinks::kScanRows][FactoryCaliLinks::kScanValues],
                       int positions[FactoryCaliLinks::kScanRows]) {
        ADC_Ctrl* adc = get_adc_ctrl();
        if (!adc)
            return false;
        adc->get_lane_table(values);
        for (int r = 0; r < FactoryCaliLinks::kScanRows; ++r)
            positions[r] = adc->lane_tap(r);
        return true;
    };
    l.scan_stats = [](int* cnt0, int* err0, int* cnt1, int* err1) { adc_err_read(cnt0, err0, cnt1, err1); };
    l.adc_rescan = [] {
        if (ADC_Ctrl* adc = get_adc_ctrl())
            adc->request_realign();
    };
    l.set_lvds_current = [](int code) {
        if (ADC_Ctrl* adc = get_adc_ctrl())
            adc->set_adc_lvds_current(code);
    };
    l.fpga_write = [](std::uint16_t reg, std::uint16_t value) {
        if (FPGA_Ctrl* f = FPGA_Ctrl::registered())
            f->write16(reg, value);
    };
    l.board_temperature = [] { return fan_values().temp_ch4.load(); };
    l.fan_full_speed = set_fan_full_speed;
    l.save_factory_data = [] {
        UtilityLinks& ul = utility_links();
        if (ul.save_factory_data)
            ul.save_factory_data();
        if (ul.prompt)
            ul.prompt(kel_utility_control::kPromptSaveSuccess);
    };
    l.remote_factory = scpi_factory_enabled;
    l.open_factory_mode = open_factory_mode;
    connect_factory_mode();
}

void connect_factory_mode() {
    FactoryModeLinks& f = factory_mode_links();
    f.serial = [] {
        const system_info_control* s = get_system_info_control();
        return std::string(s && s->get_arm_sn() ? s->get_arm_sn() : "");
    };
    // The program's signal waiter ends it in order: it waits for the acquisition iteration
    // and the UI pass in progress, then flushes.
    f.end_process = [] { ::kill(::getpid(), SIGTERM); };

    default_setup_steps& d = get_default_setup_steps();
    d.remove_factory_app = remove_factory_app;
    d.close_factory_mode = exit_factory_mode;
    d.factory_mode = factory_mode_on;

    get_main_screen_parts().factory = factory_main_screen_parts();
}
