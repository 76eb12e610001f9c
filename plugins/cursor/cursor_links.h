#pragma once
// What the cursor control asks of the measurement side, filled whole by cursor_program_links()
// at start-up. It stays a link, though filled in this folder: the cursor control's tests note
// the areas it asks for without a measurement control.
#include "runtime_utils/hook_members.h"

#include <functional>

struct cursor_links {
    // The measurement area (1 = between the cursors). Empty while no measurement control
    // exists: there is no area to clear.
    std::function<void(int area, bool notify)> set_meas_area;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = cursor_links;
        OSC_FILLS(set_meas_area);
    }
};
cursor_links& get_cursor_links();
// The program's answer: the measurement control's area, which switching the cursors off clears.
cursor_links cursor_program_links();
