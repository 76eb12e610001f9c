#pragma once
// The timing analysis's layer over the acquisition pipeline's links: every change of the
// run state and every read reach the controller after the layers below have had them.
#include "core/acquire/AcqLinks.h"
#include "plugins/timing_analyze/AnalyzeControl.h"

template <class Base = AcqLinks>
class WithAnalyzeAcqLinks : public Base {
  public:
    void run_state_changed(bool running) override {
        Base::run_state_changed(running);
        if (AnalyzeControl* c = AnalyzeControl::instance())
            c->notify_run_state(running);
    }
    // A held record (acquisition stopped) is checked on every read so that a rearmed
    // analysis gets it; otherwise once per new acquisition.
    void analyze_check_acquire(bool new_acq) override {
        Base::analyze_check_acquire(new_acq);
        AnalyzeControl* c = AnalyzeControl::instance();
        if (c && (new_acq || c->is_data_held()))
            c->check_acquire(new_acq);
    }
};
