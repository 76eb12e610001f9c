#include "ui/10_3_inch/math/math_windows.h"

#include <utility>

#include "plugins/math/MathControl.h"
#include "plugins/math/fft_views.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "ui/10_3_inch/math/kel_fft_list_monitor.h"
#include "ui/10_3_inch/math/kel_fft_set.h"
#include "ui/10_3_inch/math/kel_math_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

math_screen_parts math_main_screen_parts() {
    return {
        .toggle_math = [] { kel_math_set::toggle(); },
        .toggle_fft = [] { kel_fft_set::toggle(); },
        .create_fft_list_monitor = [](kel_obj*) {
            new kel_fft_list_monitor(gScreen()); // lives as long as the screen
        },
        .clear_fft_hold = clear_fft_engine_hold,
    };
}

void connect_math_windows() {
    get_main_screen_parts().math = math_main_screen_parts();
}
