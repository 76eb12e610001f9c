#include "ui/10_3_inch/math/math_windows.h"

#include <utility>

#include "ui/10_3_inch/bott_bar/bott_bar_links.h"
#include "ui/10_3_inch/math/kel_ch_state_math.h"
#include "plugins/math/MathControl.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "ui/10_3_inch/math/kel_math_set.h"
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "core/mso/main_screen_parts.h"

namespace {
constexpr int kMathApp = 4;
}

void connect_math_windows() {
    get_bott_bar_links().create_math_tile = [](kel_obj* strip, int ch) -> kel_obj* {
        return new kel_ch_state_math(strip, static_cast<uint8_t>(ch));
    };
    get_bott_bar_links().toggle_math_set = [] { kel_math_set::new_del_instance(gScreen()); };
    get_main_screen_parts().app_actions[kMathApp] = [] { kel_math_set::toggle(); };
    auto& d = get_main_dock_links();
    d.math_indep_win = [] {
        MathControl* m = get_math_controller();
        return m ? m->get_math_indep_win() : 0;
    };
    d.bind_math_indep_win = [](kel_obj* window) {
        if (MathControl* m = get_math_controller())
            m->bind_math_indep_win(window);
    };
    auto& w = get_wave_dock_links();
    w.open_math_settings = [](int channel) { kel_math_set::open_for_channel(gScreen(), channel); };
    // The colour of a math channel: the COLOR_SET window.
}
