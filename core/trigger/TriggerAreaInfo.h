#pragma once
// An area-trigger zone as stored (time from the trigger point, volts at the probe tip) and
// as a zone view draws it (pixels of its waveform window).
#include <cstdint>

struct TriggerAreaInfo {
    double t_x0 = 0;  // left edge, ns
    double v_y0 = 0;  // upper edge, V
    double t_x1 = 0;  // right edge, ns
    double v_y1 = 0;  // lower edge, V
};

struct TriggerAreaScreen {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // corners, relative to the window
    std::int32_t view0 = 0, view1 = 0;            // the zone view's own two values
    std::int32_t width = 0, height = 0;           // the waveform window in pixels
};
