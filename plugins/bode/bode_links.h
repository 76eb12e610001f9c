#pragma once
// The Bode analysis's answers to the acquisition core: whether it runs, and its step after
// each acquisition read; and its hooks into the acquisition loop.
#include "plugins/bode/bode_control.h"

template <class Base>
class WithBodeAcqLinks : public Base {
public:
    bool bode_on() override {
        bode_control* b = bode_control::instance();
        return b && b->get_bode_apply();
    }
    void bode_acquire() override {
        if (bode_control* b = bode_control::instance())
            b->acquire_hook();
    }
};

// The acquisition loop's depth restore and the sweeping flag it hands to the frame drawing,
// filled whole (bode_control.cpp); connect_bode_loop_hooks puts them in place.
struct MsoLoopBodeLinks;
MsoLoopBodeLinks bode_loop_links();
void connect_bode_loop_hooks();
