#include "ui/10_3_inch/math/math_windows.h"

#include <utility>

#include "plugins/math/MathControl.h"
#include "plugins/math/fft_views.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "ui/10_3_inch/math/kel_fft_list_monitor.h"
#include "ui/10_3_inch/math/kel_fft_set.h"
#include "ui/10_3_inch/math/kel_ch_state_fft.h"
#include "ui/10_3_inch/math/kel_ch_state_math.h"
#include "ui/10_3_inch/math/kel_math_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "ui/10_3_inch/bott_bar/bott_bar_links.h"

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

bott_bar_math_links math_bott_bar_program_links() {
    return {
        .create_math_tile = [](kel_obj* strip, int ch) -> kel_obj* {
            return new kel_ch_state_math(strip, static_cast<uint8_t>(ch));
        },
        .create_fft_tile = [](kel_obj* strip, int ch) -> kel_obj* {
            return new kel_ch_state_fft(strip, static_cast<uint8_t>(ch));
        },
        .toggle_math_set = [] { kel_math_set::new_del_instance(gScreen()); },
    };
}

void connect_math_windows() {
    get_main_screen_parts().math = math_main_screen_parts();
    get_bott_bar_math_links() = math_bott_bar_program_links();
}
