#pragma once
// What the frequency counter asks of the rest of the program: the analog channels' on state,
// the current trigger source (readout 4) and the measurement result area. The program's
// wiring (connect_counter, core/measure/counter_wiring.h) fills them at start-up; tests give
// their own.
// An empty entry answers what is true of a missing part: no channel is on, the trigger
// source is CH1, automatic measurement is on, and the result area has room.
#include <functional>

struct CounterLinks {
    std::function<bool(int ch)> channel_on;                 // CH1..CH4 (0..3) switched on
    std::function<int()> trigger_source;                    // row 0 of the current trigger, 0..22
    std::function<bool()> meas_on;                          // automatic measurement on
    std::function<void()> switch_meas_on;                   // turns it on, with notification
    std::function<bool(int n, bool notify)> reserve_tiles;  // room for n more result tiles
};

CounterLinks& counter_links();
