#pragma once
// The acquisition's transform draws vectors or dots as the display settings say.
#include "core/acquire/AcqLinks.h"
#include "plugins/display/kel_display_control.h"

template <class Base = AcqLinks>
class WithDisplayAcqLinks : public Base {
public:
    int wave_type() override { return kel_display_control::instance().get_wave_type(); }
};
