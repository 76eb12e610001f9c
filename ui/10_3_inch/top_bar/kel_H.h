#pragma once
// The timebase button of the top bar: time per division and delay of the selected channel; a
// touch opens the HORIZON window, the mouse wheel over it steps the timebase.
#include <cstdint>
#include <functional>

#include "data/lvgl_interface/kel_btn.h"
#include "runtime_utils/hook_members.h"
#include "ui/10_3_inch/bott_bar/kel_mouse_scroll.h"

class kel_label;

class kel_H : public kel_btn, public kel_mouse_scroll {
public:
    explicit kel_H(kel_obj* parent);
    ~kel_H() override = default;

    void update_timebace();
    void update_delay();
    bool on_scroll(uint8_t button, int16_t x, int16_t y) override;
    bool handles_scroll() const override { return true; }

    kel_label* scale_label = nullptr;
    kel_label* delay_label = nullptr;

private:
    void cb_scale(kas_event_t*) { update_timebace(); }
    void cb_delay(kas_event_t*) { update_delay(); }
    void cb_click(kas_event_t*);
};

// Toggles the HORIZON window (the window joins from its own library); empty: nothing opens.
struct HorizonWindowToggle {
    std::function<void()> toggle;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = HorizonWindowToggle;
        OSC_FILLS(toggle);
    }
};
// The toggle the horizontal windows installed.
HorizonWindowToggle& horizon_window_toggle();
