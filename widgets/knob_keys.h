#pragma once
// The key of the keypad input being processed right now (the codes are in panel_keys.h).
#include <cstdint>

#include "base/panel_keys.h"

// The key of the keypad whose input is being processed (low 16 bits); 0 when no input device
// is active or the active one is no keypad, so that an event sent by an owner carries no key.
uint32_t active_keypad_key();

struct _lv_event_t;
// The key of a LV_EVENT_KEY: the active keypad's, else the event's own parameter.
uint32_t event_key(_lv_event_t* e);
