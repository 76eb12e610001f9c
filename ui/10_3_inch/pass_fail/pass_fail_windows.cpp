#include "ui/10_3_inch/pass_fail/pass_fail_windows.h"

#include <utility>

#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/pass_fail/kel_passfail_monitor.h"
#include "ui/10_3_inch/pass_fail/kel_passfail_result.h"
#include "ui/10_3_inch/pass_fail/kel_passfail_set.h"
#include "core/mso/main_screen_parts.h"

namespace {
constexpr int kPassFailApp = 14; // the toolbar's "PassFail" entry
}

void connect_pass_fail_windows() {
    main_screen_parts& p = get_main_screen_parts();
    p.app_actions[kPassFailApp] = [] { toggle_passfail_set(); };
    p.create_monitors_after_bar[main_screen_parts::kPassFailMonitor] = [](kel_obj*) {
        new kel_passfail_monitor(gScreen()); // lives as long as the screen
    };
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
