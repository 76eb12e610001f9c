#include "core/panel_leds/knob_led.h"

#include <atomic>

#include "core/panel_leds/PanelLedControl.h"

namespace {

std::atomic<bool (*)()> g_keeper{nullptr};

void set_knob_led(bool on) {
    PanelLedControl* leds = PanelLedControl::instance();
    if (!leds)
        return;
    leds->set_led(KAE_LED_KNOB_A, on);
    leds->update_to_hw();
}

} // namespace

void knob_led_on() { set_knob_led(true); }

void knob_led_release() {
    bool (*keeps)() = g_keeper.load();
    if (keeps && keeps())
        return;
    set_knob_led(false);
}

void set_knob_led_keeper(bool (*keeps_lit)()) { g_keeper.store(keeps_lit); }
