#pragma once
// What the cursor control asks of the measurement side, and the connection of the cursor
// control to the waveform windows, the frame composition and the knob LED.
#include <functional>

struct cursor_links {
    // The measurement area (1 = between the cursors). Empty while no measurement control
    // exists: there is no area to clear.
    std::function<void(int area, bool notify)> set_meas_area;
};
cursor_links& get_cursor_links();

// Fills the waveform windows' cursor entries, the composition's XY-marker and crossing-point
// sources, and the knob LED's keeper with the cursor control's answers.
void connect_cursor_links();
