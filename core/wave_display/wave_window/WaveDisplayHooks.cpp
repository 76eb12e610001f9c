#include "core/wave_display/wave_window/WaveDisplayHooks.h"

WaveDisplayHooks& wave_display_hooks() {
    static WaveDisplayHooks hooks;
    return hooks;
}

void refresh_pass_fail_status() {
    WaveDisplayHooks& h = wave_display_hooks();
    if (h.pass_fail_result.refresh && h.pass_fail_result.refresh())
        return;
    if (h.pass_fail.refresh_status)
        h.pass_fail.refresh_status();
}
