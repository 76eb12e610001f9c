#pragma once
// The ten event codes of the instrument, registered once at UI start-up after the display
// port. Asking for a code before that is a programming error: the getter prints what was
// asked and stops the process.
#include <cstdint>

void register_custom_events();
bool custom_events_registered();

uint32_t get_event_gesture();
uint32_t get_event_update();
uint32_t get_event_sub();
uint32_t get_event_add();
uint32_t get_event_keyboard();
uint32_t get_event_close();
uint32_t get_event_helpinfo();
uint32_t get_event_exclude();
uint32_t get_event_selected();
uint32_t get_event_layout();

// Destroys every wrapper whose toolkit object is gone (last step of each UI cycle and before
// each input read).
void obj_destroy_release();
