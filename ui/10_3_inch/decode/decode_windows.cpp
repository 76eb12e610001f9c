#include "decode_windows.h"

#include "kel_event_list_dcd_monitor.h"
#include "main_screen_parts.h"

#include <utility>

std::function<void()>& decode_set_view_toggle() {
    static std::function<void()> toggle;
    return toggle;
}

void connect_decode_windows() {
    register_event_list_classes();
    main_screen_parts& p = get_main_screen_parts();
    // The first of the monitors made before the bottom bar.
    p.create_monitors_before_bar = [after = std::move(p.create_monitors_before_bar)](kel_obj* screen) {
        new kel_event_list_dcd_monitor(); // lives as long as the screen
        if (after)
            after(screen);
    };
}
