#pragma once
// The busy window: a modal wait window with a spinning arc and a message, shown while a long
// operation runs; it has no buttons, the operation closes it. Front-panel keys stay locked
// while it is open (through the counted key lock shared with the message boxes).
#include <cstdint>
#include <string>

#include "widgets/kel_window.h"

struct _lv_obj_t;

class kel_cycle_bar : public kel_window {
public:
    kel_cycle_bar(kel_obj* parent, const char* title, const char* text, uint32_t mode);
    ~kel_cycle_bar() override;
    void on_delete(kas_event_t* e) override;

    lv_obj_t* arc = nullptr;
    uint32_t mode = 0;
    kel_label* text_label = nullptr;
    std::string text;
    // The arc rotation shared by every busy window, in degrees.
    static int16_t rotation;
};

// The busy window, made once: a second call while it is open returns it unchanged. Takes
// "mtx_lvgl" itself, so a worker thread may call it; the caller closes the window.
kel_cycle_bar* create_cycle_bar(kel_obj* parent, const char* title, const char* text, uint32_t mode);
// The open busy window, or null.
kel_cycle_bar* open_cycle_bar();
