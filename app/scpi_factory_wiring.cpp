#include "app/scpi_factory_wiring.h"

#include "plugins/math/adc_error_cells.h"
#include "ui/10_3_inch/factory/factory_mode.h"
#include "ui/10_3_inch/factory/factory_wiring.h"
#include "ui/10_3_inch/factory/kel_factory_cali.h"
#include "widgets/kel_keyboard_test.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/utility/kel_screen_test.h"
#include "widgets/kel_touch_test.h"
#include "plugins/scpi/scpi_cmd/scpi_factory_services.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"

scpi_factory_services scpi_factory_program_services() {
    return {
        .factory_window_open = factory_cali_window_open,
        .toggle_factory_window = toggle_factory_cali_window,
        .open_factory_mode = open_factory_mode,
        .close_factory_mode = [] { exit_factory_mode(false); },
        .keyboard_test_open = kel_keyboard_test_is_open,
        .toggle_keyboard_test = [](bool led) { kel_keyboard_test_new(gScreen(), led ? 1 : 0); },
        .touch_test_open = kel_touch_test_is_open,
        .toggle_touch_test = [] { kel_touch_test_new(nullptr); },
        .screen_test_open = kel_screen_test::is_open,
        .toggle_screen_test = [] { kel_screen_test::new_del_instance(gScreen()); },
        .adc_scan_window_error = [] { return static_cast<int>(adc_err_seen()); },
    };
}

void connect_scpi_factory() {
    get_scpi_factory_services() = scpi_factory_program_services();
    get_scpi_factory_record_services() = scpi_factory_record_program_services();
}
