#pragma once
// The "CURSOR_SET_XY" page: the cursor type, without the amplitude choice (its button hidden,
// the others keep their indices).
#include "widgets/kel_page.h"

class kel_one_check_box;

class kel_cursor_set_xy : public kel_page {
public:
    kel_cursor_set_xy(kel_obj* parent, const char* page_name);
    kel_one_check_box* get_type() { return type; }

private:
    void on_type_changed(kas_event_t*);
    void on_type_update(kas_event_t*);
    kel_one_check_box* type = nullptr;
};
