#include "ui/10_3_inch/math/fft_windows.h"

#include <utility>

#include "ui/10_3_inch/math/kel_fft_list_monitor.h"
#include "ui/10_3_inch/math/kel_fft_set.h"
#include "ui/10_3_inch/math/kel_marklist_result.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "core/mso/main_screen_parts.h"

namespace {
constexpr int kFftApp = 12;
}

void close_fft_mark_list_window(int id) { kel_marklist_result::request_close(id); }

void connect_fft_windows() {
    main_screen_parts& p = get_main_screen_parts();
    p.create_monitors_after_bar[main_screen_parts::kFftListMonitor] = [](kel_obj*) {
        new kel_fft_list_monitor(gScreen()); // lives as long as the screen
    };
    p.app_actions[kFftApp] = [] { kel_fft_set::toggle(); };
}
