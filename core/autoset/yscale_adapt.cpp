#include "core/autoset/yscale_adapt.h"

#include "core/vertical/YControl.h"
#include "base/console_log.h"
#include "core/vertical/y_scale_table.h"

namespace {
constexpr int kFullScale = 2047;
constexpr int kNearFull = 1800;
constexpr int kFitLimit = 1900;
} // namespace

bool yscale_adapt(int scale, int amp, int margin, int max_step, int* out) {
    if (!get_y_controller()) {
        ERROR_PRINT("yctrl is null\r\n");
        return false;
    }
    int step = 0;
    if (amp > kFullScale) {
        step = 4;
    } else if (amp > kNearFull) {
        step = 1;
    } else {
        for (int c = max_step; c >= 1; --c) {
            if (scale < c)
                continue;
            const int m = c == 1 ? 0 : (c == max_step ? margin : 1);
            const double grown =
                static_cast<double>(amp - m) * get_yscale_volt(scale) / get_yscale_volt(scale - c);
            if (static_cast<long long>(grown) <= kFitLimit) {
                step = -c;
                break;
            }
        }
    }
    if (out)
        *out = step;
    return true;
}
