#pragma once
// The logic analyzer's answers stacked on the vertical controller's links (core_init
// installs them): with the analyzer on, CH3 and CH4 carry the digital inputs.
#include "Logic_Analyzer_Control.h"

template <class Base>
class WithLaYLinks : public Base {
public:
    bool la_active() override {
        Logic_Analyzer_Control* c = Logic_Analyzer_Control::instance();
        return c ? c->get_la_active(0) : Base::la_active();
    }
};
