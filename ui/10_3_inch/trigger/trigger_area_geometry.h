#pragma once
// Where the region-trigger zones are drawn: the waveform drawing area of the main waveform
// window. Its pixels start 3 right of the window background's left edge, so a rectangle in
// background coordinates loses 3 on both x values before it is converted, and a converted
// x gains 3 when it is placed.
#include <functional>

#include "core/trigger/TriggerAreaInfo.h"

inline constexpr int kAreaLeftInset = 3;

// The drawing area's size in pixels; false while there is none: the first waveform layer of the
// main waveform window that holds the trigger overlays (none before that window exists).
bool trigger_main_window_area_size(int* width, int* height);
// A test's seam for the drawing area's size: trigger_main_window_area_size unless a test gives
// its own.
std::function<bool(int* width, int* height)>& trigger_area_display();

// A background-coordinate rectangle into bounds of a zone's source channel on the main
// timebase; false (nothing written) without a drawing area.
bool trigger_area_from_rect(int area, int x_left, int y_top, int x_right, int y_bottom, TriggerAreaInfo* out);
// A zone's bounds as drawing-area pixels (no inset); false without a drawing area.
bool trigger_area_to_pixels(int area, const TriggerAreaInfo& bounds, TriggerAreaScreen* out);
// The same pixels converted back for the zone (no inset).
bool trigger_area_from_pixels(int area, const TriggerAreaScreen& pixels, TriggerAreaInfo* out);
