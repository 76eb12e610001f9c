#pragma once
// The trigger core reads the persistence from the display settings (protocol trigger types
// need it at 0 or off).
#include "plugins/display/kel_display_control.h"

template <class Base>
class WithDisplayTriggerLinks : public Base {
public:
    int afterglow() override { return kel_display_control::instance().get_afterglow(); }
};
