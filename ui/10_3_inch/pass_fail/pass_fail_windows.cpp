#include "ui/10_3_inch/pass_fail/pass_fail_windows.h"

#include <utility>

#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/pass_fail/kel_passfail_monitor.h"
#include "ui/10_3_inch/pass_fail/kel_passfail_result.h"
#include "ui/10_3_inch/pass_fail/kel_passfail_set.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

pass_fail_screen_parts pass_fail_main_screen_parts() {
    return {
        // The toolbar's "PassFail" entry.
        .toggle_pass_fail = [] { toggle_passfail_set(); },
        .create_monitor = [](kel_obj*) {
            new kel_passfail_monitor(gScreen()); // lives as long as the screen
        },
    };
}

void connect_pass_fail_windows() {
    get_main_screen_parts().pass_fail = pass_fail_main_screen_parts();
    wave_display_hooks().pass_fail_result = pass_fail_result_window_link();
}

PassFailResultWindowLink pass_fail_result_window_link() {
    return {
        // With the result window open its refresh carries out the stop actions; without it the
        // controller's own handling stays in place.
        .refresh = [] {
            kel_passfail_result* w = current_passfail_result();
            if (w)
                w->refresh();
            return w != nullptr;
        },
    };
}
