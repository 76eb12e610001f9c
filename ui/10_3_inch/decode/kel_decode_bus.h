#pragma once
// The invisible strip over a decode bus's trace on the main waveform window: dragging it moves
// the trace ("[%d]bus_pos"); it is shown only while the bus is on.
#include "data/lvgl_interface/kel_img.h"

#include <cstdint>

class kel_decode_bus : public kel_img {
public:
    kel_decode_bus(kel_obj* parent, std::uint8_t bus);

    // The waveform area {left, top, width, height}: "bus_max_pos" becomes height - 54 and no
    // bus stays below it; the strip spans the area's width.
    void set_area(const std::int16_t rect[4]);
    // One pressing step with the strip dragged to (x, y) of its parent.
    void drag_to(std::int16_t x, std::int16_t y);

    std::int16_t y = 0;
    std::int16_t x = 0;
    std::uint8_t bus = 0;
    std::int16_t area[4] = {3, 3, 1000, 424};

private:
    void cb_pressing(kas_event_t*);
    void cb_update(kas_event_t*);
};

// Creates the four strips on the main waveform window and keeps them fitted to its area.
void connect_decode_bus_strips();

struct decode_dock_links;
// The strips as the main waveform window's overlay, filled whole.
decode_dock_links decode_dock_program_links();
