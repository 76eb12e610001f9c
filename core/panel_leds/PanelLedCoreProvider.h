#pragma once
// The register operations' LED questions answered by the panel LED control: a layer over the
// provider the process connects, e.g. `WithPanelLedCore<WithAcquireCore<...>>`.
#include "core/hardware/AcqCoreProvider.h"
#include "core/panel_leds/PanelLedControl.h"

template <class Base = AcqCoreProvider>
class WithPanelLedCore : public Base {
public:
    bool has_led_control() override { return PanelLedControl::instance() != nullptr; }
    int led_update_to_hw() override {
        PanelLedControl* leds = PanelLedControl::instance();
        if (!leds)
            return Base::led_update_to_hw();
        leds->update_to_hw();
        return 1;
    }
};
