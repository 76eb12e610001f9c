#include "ui/10_3_inch/math/math_windows.h"

#include <utility>

#include "ui/10_3_inch/math/kel_math_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "core/mso/main_screen_parts.h"

namespace {
constexpr int kMathApp = 4;
}

void connect_math_windows() {
    get_main_screen_parts().app_actions[kMathApp] = [] { kel_math_set::toggle(); };
    // The colour of a math channel: the COLOR_SET window.
}
