#pragma once
// What the cursor control asks of the measurement side (filled by the composition).
#include <functional>

struct cursor_links {
    // The measurement area (1 = between the cursors). Empty while no measurement control
    // exists: there is no area to clear.
    std::function<void(int area, bool notify)> set_meas_area;
};
cursor_links& get_cursor_links();
