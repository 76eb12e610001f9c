#pragma once
// The waveform dock area under the measurement windows at the bottom of the screen: the result
// area and the snapshot shorten it (the root dock container keeps its place and width) and give
// it back its default rectangle once neither of them is on.
#include <cstdint>

// The root container takes height h; the container tree and every dock window are laid out
// again. Nothing without a root container.
void meas_dock_area_set_height(std::int16_t h);
// When "meas_is_on" and "snap_is_on" are both off: the warning line (function `who`), the default
// rectangle and a new layout. `who` names the closing window.
void meas_dock_area_release(const char* who);
