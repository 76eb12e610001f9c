#include "math_windows.h"

#include "bott_bar_links.h"
#include "kel_ch_state_math.h"
#include "kel_math_set.h"
#include "kel_obj_sample.h"
#include "main_screen_parts.h"

namespace {
constexpr int kMathApp = 4;
}

void connect_math_windows() {
    get_bott_bar_links().create_math_tile = [](kel_obj* strip, int ch) -> kel_obj* {
        return new kel_ch_state_math(strip, static_cast<uint8_t>(ch));
    };
    get_bott_bar_links().toggle_math_set = [] { kel_math_set::new_del_instance(gScreen()); };
    get_main_screen_parts().app_actions[kMathApp] = [] { kel_math_set::toggle(); };
}
