#pragma once
// The front-panel knob keys as the key-panel keypad delivers them, and the key of the keypad
// input being processed right now.
#include <cstdint>

inline constexpr uint32_t kKnobADown = 127;  // knob A one step anticlockwise
inline constexpr uint32_t kKnobAUp = 128;    // knob A one step clockwise
inline constexpr uint32_t kKnobAPress = 129; // knob A pressed
inline constexpr uint32_t kKnobBDown = 148;
inline constexpr uint32_t kKnobBUp = 149;
inline constexpr uint32_t kKnobBPress = 150;
// The further pair of step keys that count as knob A steps up and down.
inline constexpr uint32_t kStepKeyUp = 95;
inline constexpr uint32_t kStepKeyDown = 96;

// The key of the keypad whose input is being processed (low 16 bits); 0 when no input device
// is active or the active one is no keypad, so that an event sent by an owner carries no key.
uint32_t active_keypad_key();

struct _lv_event_t;
// The key of a LV_EVENT_KEY: the active keypad's, else the event's own parameter.
uint32_t event_key(_lv_event_t* e);
