#include "digital_wiring.h"

#include "kel_ch_digital.h"
#include "kel_digital_set.h"
#include "kel_main_dock_win.h"
#include "kel_obj_sample.h"
#include "main_screen_parts.h"

namespace {
// Left of the APPS button (x 968) at the top bar's right end.
constexpr int16_t kIndicatorX = 968 - 112;
constexpr int16_t kIndicatorY = 0;
} // namespace

void connect_digital_windows() {
    main_dock_links& l = get_main_dock_links();
    l.digital_set_open = [] { return kel_digital_set::is_open(); };
    l.digital_handle_knob = [](uint32_t key) { kel_digital_set::handle_knob(key); };

    main_screen_parts& p = get_main_screen_parts();
    p.create_monitors_after_bar = [before = std::move(p.create_monitors_after_bar)](kel_obj* screen) {
        if (before)
            before(screen);
        auto* indicator = new kel_ch_digital(gScreen());  // lives as long as the screen
        indicator->set_pos(kIndicatorX, kIndicatorY);
    };
}
