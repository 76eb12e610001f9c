#pragma once
// What the windows use of other subsystems, reached through hooks that those subsystems
// install when they exist (display settings, utility settings, help, drop lists). Without a
// hook the neutral answer is used: transparency 0, no help, no open drop list.
#include <cstdint>

class kel_obj;

struct window_services {
    // The window transparency of the display settings (0 opaque .. 255 transparent).
    uint8_t (*get_win_opa)() = nullptr;
    // Makes obj an observer of the window transparency cell.
    void (*bind_win_opa)(kel_obj* obj) = nullptr;
    // The key-lock state of the utility settings (1 locked, 0 free), without notification.
    void (*set_key_lock_state)(int state, bool notify) = nullptr;
    // Opens the help window at a catalogue.
    void (*open_help)(const char* catalog) = nullptr;
    // True when (x, y) lies inside an open drop list (the press then belongs to it).
    bool (*press_in_drop_list)(int x, int y) = nullptr;
};

window_services& get_window_services();

// The front-panel key lock shared by message boxes, dialogs and the busy window: the first
// holder locks the keys, the last one gone unlocks them.
void key_lock_acquire();
void key_lock_release();
int key_lock_holders();
