#pragma once
// The polarity buttons of one source row. The polarity belongs to the source, not to the
// type: the selector shows the polarity stored for whichever source the row uses, and follows
// both the row's source and the source list.
#include <cstdint>

#include "widgets/kel_one_check_box.h"

class kel_trigger_polarity : public kel_one_check_box {
public:
    kel_trigger_polarity(kel_obj* parent, const char* title, int count, const char* const* texts, uint8_t row,
                         uint8_t style);

    uint8_t get_row() const { return row; }

private:
    void cb_change(kas_event_t* e);
    void cb_refresh(kas_event_t* e);
    void refresh();

    uint8_t row = 0;
    int count = 0;
};
