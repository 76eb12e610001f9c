#pragma once
// The source list of one source row of a trigger view. It offers CH1-CH4, the digital channels
// while allowed and switched on, and (for the views that take them) keeps a stored EXT or AC
// line; it writes a choice into the trigger core, makes its row the one the level knob acts
// on, and always shows the stored source of its row, whoever changed it.
#include <cstdint>

#include "widgets/kel_source.h"

class kel_trigger_source : public kel_source {
public:
    kel_trigger_source(kel_obj* parent, const char* caption, bool with_digital, bool with_ext, uint16_t width,
                       int row);
    kel_trigger_source(kel_obj* parent, const char* caption, bool with_digital, bool with_ext, int row);

    uint16_t get_row() const { return row; }

private:
    void wire();
    void cb_trigger_source(kas_event_t* e);
    void cb_refresh(kas_event_t* e);
    void refresh();
    void validate();

    uint16_t row = 0;
    bool with_digital = false;
    bool with_ext = false;
};
