#pragma once
// A captioned check row bound to one byte cell of the measurement control: a choice writes the
// cell (with notification), the cell's "update" selects the stored value. Owners may take a
// choice themselves (choice hook: true when handled, the cell then stays as it is) and follow
// every refresh (refresh hook), which is how the RMS unit asks before dBm and the method boxes
// redraw their picture.
#include <cstdint>
#include <functional>

#include "widgets/kel_one_check_box.h"

class kel_meas_control;

struct meas_u8_cell_ops {
    std::uint8_t (kel_meas_control::*get)();
    void (kel_meas_control::*set)(std::uint8_t value, bool notify);
    void (kel_meas_control::*bind)(kel_obj* o);
};

class kel_meas_cell_check_box : public kel_one_check_box {
public:
    kel_meas_cell_check_box(kel_obj* parent, const char* title, int count, const char* const* texts,
                            const meas_u8_cell_ops& ops);

    // Selects the stored value, then runs the refresh hook.
    void refresh();
    std::uint8_t stored() const;
    // Every button as wide as the widest caption needs, and at least `least` pixels.
    void set_button_width(int16_t least);

    std::function<bool(int choice)> choice_hook;
    std::function<void()> refresh_hook;

private:
    void cb_choice(kas_event_t* e);
    void cb_update(kas_event_t* e);

    meas_u8_cell_ops ops;
};
