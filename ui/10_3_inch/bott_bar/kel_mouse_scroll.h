#pragma once
// Objects that take mouse-wheel steps over themselves (channel tiles, the timebase button):
// each registers itself, and a wheel step goes to the first registered one that takes it.
#include <cstdint>
#include <vector>

class kel_mouse_scroll {
public:
    virtual ~kel_mouse_scroll();
    // Wheel step KAE_KEY_STEP_UP or KAE_KEY_STEP_DOWN at screen (x, y); true when this object took
    // the step. The default takes nothing and is skipped by the dispatch.
    virtual bool on_scroll(uint8_t button, int16_t x, int16_t y);
    // Appends this object to the registry.
    void push();
    // Whether a subclass handles the wheel (the dispatch skips the others).
    virtual bool handles_scroll() const { return false; }
};

// The registered objects, in registration order.
std::vector<kel_mouse_scroll*>& scroll_targets();
// Offers the step to each registered object in order until one takes it.
void dispatch_mouse_scroll(uint16_t button, int x, int y);
