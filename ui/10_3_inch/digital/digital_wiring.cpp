#include "digital_wiring.h"

#include "kel_ch_digital.h"
#include "kel_digital_set.h"
#include "kel_main_dock_win.h"
#include "kel_obj_sample.h"
#include "main_screen_parts.h"

namespace {
// In the bottom strip, right of the channel tiles and left of its page button (x 868): the
// top bar's right end holds the toolbar's buttons.
constexpr int16_t kIndicatorX = 868 - 112;
constexpr int16_t kIndicatorY = 513;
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
