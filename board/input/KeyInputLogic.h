#pragma once
// The key input device's work on each LVGL read, free of LVGL: one key event becomes the LVGL
// key (code in bits 0..15, knob speed in bits 16..31) and its state.
#include <cstdint>

class KeyPanel;

struct KeyInput {
    std::uint32_t key = 0;
    std::uint8_t state = 0;
};

// Code 0 stands for the last non-zero code delivered.
KeyInput key_input_from_event(std::uint8_t code, std::uint8_t state, std::uint32_t speed);

// Pops one key event from the key panel (blocking), converts it and clicks for a press when
// "voice_status" is on.
KeyInput read_key_input(KeyPanel* panel);
