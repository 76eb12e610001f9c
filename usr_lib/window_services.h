#pragma once
// What the windows use of other subsystems, one link per subsystem that answers, each filled
// whole at start-up by a function beside it: the display settings' window transparency
// (display_window_program_services(), plugins/display), the utility settings' key lock
// (key_lock_program_services(), plugins/utility), the help window (help_program_services(),
// ui/10_3_inch/help) and the open drop lists (drop_list_program_services(), widgets). Without
// an answer the neutral one is used: transparency 0, the keys as they are, no help, no open
// drop list.
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>

class kel_obj;

// The display settings.
struct display_window_services {
    // The window transparency (0 opaque .. 255 transparent).
    std::function<std::uint8_t()> get_win_opa;
    // Makes obj an observer of the window transparency cell.
    std::function<void(kel_obj* obj)> bind_win_opa;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = display_window_services;
        OSC_FILLS(get_win_opa);
        OSC_FILLS(bind_win_opa);
    }
};
display_window_services& get_display_window_services();

// The utility settings.
struct key_lock_services {
    // The key-lock state (1 locked, 0 free).
    std::function<void(int state, bool notify)> set_key_lock_state;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = key_lock_services;
        OSC_FILLS(set_key_lock_state);
    }
};
key_lock_services& get_key_lock_services();

// The help window.
struct help_services {
    // Opens the help window at a catalogue.
    std::function<void(const char* catalog)> open_help;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = help_services;
        OSC_FILLS(open_help);
    }
};
help_services& get_help_services();

// The drop lists. A link although the drop lists are widgets too: they are built on the
// windows, whose library so stays free of them.
struct drop_list_services {
    // True when (x, y) lies inside an open drop list (the press then belongs to it).
    std::function<bool(int x, int y)> press_in_drop_list;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = drop_list_services;
        OSC_FILLS(press_in_drop_list);
    }
};
drop_list_services& get_drop_list_services();

// The front-panel key lock shared by message boxes, dialogs and the busy window: the first
// holder locks the keys, the last one gone unlocks them.
void key_lock_acquire();
void key_lock_release();
int key_lock_holders();
