#include "data/lvgl_interface/kel_custom_events.h"

#include <cstdio>
#include <cstdlib>

#include "toolkit/lvgl.h"

namespace {
enum custom_event_index { GESTURE, UPDATE, SUB, ADD, KEYBOARD, CLOSE, HELPINFO, EXCLUDE, SELECTED, LAYOUT, COUNT };

uint32_t custom_codes[COUNT];
bool custom_event_initialized = false;

uint32_t checked(custom_event_index i, const char* condition) {
    if (!custom_event_initialized) {
        // Also on standard error: standard output is discarded while the console is off.
        std::printf("Custom event asserted at expression: %s\r\n", condition);
        std::fflush(stdout);
        std::fprintf(stderr, "Custom event asserted at expression: %s\r\n", condition);
        // An unregistered code would reach handlers as some other event.
        std::abort();
    }
    return custom_codes[i];
}
} // namespace

void register_custom_events() {
    // Codes follow each other in this order; the values are whatever the toolkit hands out.
    for (uint32_t& c : custom_codes)
        c = lv_event_register_id();
    custom_event_initialized = true;
}

bool custom_events_registered() { return custom_event_initialized; }

#define OSC_CUSTOM_EVENT_GETTER(fn, idx, name)                                                   \
    uint32_t fn() { return checked(idx, "custom_event_initialized && \"" name " event uninitialized\""); }
OSC_CUSTOM_EVENT_GETTER(get_event_gesture, GESTURE, "gesture")
OSC_CUSTOM_EVENT_GETTER(get_event_update, UPDATE, "update")
OSC_CUSTOM_EVENT_GETTER(get_event_sub, SUB, "sub")
OSC_CUSTOM_EVENT_GETTER(get_event_add, ADD, "add")
OSC_CUSTOM_EVENT_GETTER(get_event_keyboard, KEYBOARD, "keyboard")
OSC_CUSTOM_EVENT_GETTER(get_event_close, CLOSE, "close")
OSC_CUSTOM_EVENT_GETTER(get_event_helpinfo, HELPINFO, "helpinfo")
OSC_CUSTOM_EVENT_GETTER(get_event_exclude, EXCLUDE, "exclude")
OSC_CUSTOM_EVENT_GETTER(get_event_selected, SELECTED, "selected")
OSC_CUSTOM_EVENT_GETTER(get_event_layout, LAYOUT, "layout")
#undef OSC_CUSTOM_EVENT_GETTER
