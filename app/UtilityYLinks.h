#pragma once
// The basic settings' answer to the vertical controller: whether a scale change expands the
// waveform about the screen centre ("expand_status"). A layer of the vertical links stack:
// `set_y_links(new WithUtilityYLinks<WithFftYLinks<WithTriggerYLinks<WithCoreYLinks<YLinks>>>>())`.
#include "core/vertical/YLinks.h"
#include "data/language/utility_basic_control.h"

template <class Base = YLinks>
class WithUtilityYLinks : public Base {
public:
    bool expand_status() override { return utility_basic_control::instance().get_expand_status() == 1; }
};
