#pragma once
// A plain wrapper of a toolkit object made elsewhere (screens, layers, found parents and
// children, backdrops). Such wrappers belong to no one: they go with their object.
#include "data/lvgl_interface/kel_obj.h"

class kel_obj_sample : public kel_obj {
public:
    explicit kel_obj_sample(lv_obj_t* o);
    virtual void create(kel_obj*) {}
    // The wrapper of o: its owner when it has one, otherwise a new sample (DELETE bound only).
    static kel_obj* wrap(lv_obj_t* o);
};

// The wrappers of the default display's active screen and top layer, made on first use.
kel_obj* gScreen();
kel_obj* gScreen_top();
// Tests that restart the toolkit forget the two wrappers.
void gScreen_reset_for_test();
