#pragma once
// The level box of one trigger level (0 upper or only, 1 lower) of the source one source row
// of the current type uses. Hidden while that source is a digital channel or the AC line. A
// knob step moves the level one screen pixel, a knob press re-applies it, a typed value is in
// the source's unit; each of them also points the front-panel level knob at this row and
// level.
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "widgets/kel_knob_box.h"

class kel_trigger_level : public kel_knob_box {
public:
    kel_trigger_level(kel_obj* parent, const char* caption, int row, int level);
    ~kel_trigger_level() override;

    // A typed level of a source into its level position (500 units a division), rounded half
    // away from zero; 0 for a text that does not parse or a source without levels.
    static int text_to_position(int src, const char* text);

    void refresh();

    int16_t row = 0;
    int16_t trigger_level_id = 0;
    char* result_buf = nullptr;

private:
    void cb_update(kas_event_t* e);
    void cb_change_value(kas_event_t* e);
    void cb_keyboard_input(kas_event_t* e);
    void update_range(int src);
    void point_level_knob(int src);

    keyboard_limits limits;
};
