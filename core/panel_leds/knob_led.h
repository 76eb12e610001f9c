#pragma once
// The knob A LED (KAE_LED_KNOB_A) that focused value fields light. Nothing without the panel
// LED control.
#include "base/panel_keys.h"

void knob_led_on();
// Unfocus: off unless the cursor function keeps it lit (see set_knob_led_keeper).
void knob_led_release();
// The cursor function's check, installed once it exists; without it the LED goes off.
void set_knob_led_keeper(bool (*keeps_lit)());
