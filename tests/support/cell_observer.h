#pragma once
// A stand-in for a bound control: a UI object with a toolkit pointer (no toolkit object is
// made), and the count of refreshes the cells queued for it.
#include "data/lvgl_interface/kel_obj.h"

namespace osc::test {

struct CellObserver : kel_obj {
    CellObserver() { obj = reinterpret_cast<lv_obj_t*>(this); }
};

// Number of queued refreshes for one object (drains the whole queue).
inline int updates_for(kel_obj* target) {
    int n = 0;
    kel_obj::update_entry e;
    while (kel_obj::pop_update(&e))
        n += e.target == target;
    return n;
}

} // namespace osc::test
