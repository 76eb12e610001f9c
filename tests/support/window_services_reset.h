#pragma once
// Empties the four window service links the program fills at start-up (display window,
// key lock, help, drop list), so a test's windows run on the toolkit's own defaults and
// nothing a previous test installed leaks into the next.
#include "usr_lib/window_services.h"

inline void reset_window_services() {
    get_display_window_services() = display_window_services{};
    get_key_lock_services() = key_lock_services{};
    get_help_services() = help_services{};
    get_drop_list_services() = drop_list_services{};
}
