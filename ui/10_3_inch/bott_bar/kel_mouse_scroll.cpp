#include "ui/10_3_inch/bott_bar/kel_mouse_scroll.h"

#include <algorithm>

std::vector<kel_mouse_scroll*>& scroll_targets() {
    static std::vector<kel_mouse_scroll*> v;
    return v;
}

kel_mouse_scroll::~kel_mouse_scroll() {
    auto& v = scroll_targets();
    auto it = std::find(v.begin(), v.end(), this);
    if (it != v.end())
        v.erase(it);
}

bool kel_mouse_scroll::on_scroll(uint8_t, int16_t, int16_t) { return false; }

void kel_mouse_scroll::push() { scroll_targets().push_back(this); }

void dispatch_mouse_scroll(uint16_t button, int x, int y) {
    // A target may unregister while handling: walk a copy.
    const std::vector<kel_mouse_scroll*> targets = scroll_targets();
    for (kel_mouse_scroll* t : targets) {
        auto& live = scroll_targets();
        if (std::find(live.begin(), live.end(), t) == live.end() || !t->handles_scroll())
            continue;
        if (t->on_scroll(static_cast<uint8_t>(button & 0xFF), static_cast<int16_t>(x), static_cast<int16_t>(y)))
            return;
    }
}
