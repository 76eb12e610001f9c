#pragma once
// The counter's layer of the timebase links: a timebase reset sets the counters' gate time
// (1000 ms) and restarts every counter, as every engine that changes the gate does.
#include "core/horizontal/XLinks.h"
#include "core/counter/kel_counter_system.h"

template <class Base = XLinks> class WithCounterXLinks : public Base {
  public:
    void counter_set_gate_time(int ms) override {
        kel_counter_system& c = kel_counter_system::instance();
        c.set_gate_time(ms);
        c.reset_counter(kel_counter_system::kAllCounters);
    }
};
