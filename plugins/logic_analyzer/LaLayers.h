#pragma once
// The logic analyzer's answers stacked on the links of the vertical controller, the timebase
// and the trigger hardware side (core_init installs them): with the analyzer on, CH3 and CH4
// carry the digital inputs; the trigger takes the digital groups' thresholds from here.
#include "Logic_Analyzer_Control.h"

// Whether the process's analyzer exists and is on.
bool la_is_active();
// The threshold of digital group 0 (D0-D7) or 1 (D8-D15) in millivolts; false without an
// analyzer or for another group.
bool la_digital_threshold(int group, double* millivolts);

template <class Base>
class WithLaYLinks : public Base {
public:
    bool la_active() override { return la_is_active(); }
};

template <class Base>
class WithLaXLinks : public Base {
public:
    bool la_active() override { return la_is_active(); }
};

template <class Base>
class WithLaTriggerLinks : public Base {
public:
    bool la_active() override { return la_is_active(); }
};
