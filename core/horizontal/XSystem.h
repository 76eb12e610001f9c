#pragma once
// The timebase's hardware synchronisation: turns scale, time position and memory depth
// into the FPGA's DDR depth, pre-trigger depth, trigger delay and pre-depth registers, and
// the zoom/XY switches into theirs. Its tasks run on the acquisition thread from hardware
// command slots 14 and 15 ("set_depth_to_hw"), 15 ("set_sample_to_hw") and 18
// ("set_zoom_mode_to_hw").
#include <cstdint>

class AcquireSystem;
class XControl;

class XSystem {
public:
    explicit XSystem(XControl* xcontrol) : xcontrol_(xcontrol) {}

    void associate_with_acquire_system(AcquireSystem* system);
    AcquireSystem* acquire_system() const { return acquire_system_; }
    XControl* xcontrol() const { return xcontrol_; }

    void depth_hw_sync();
    void sample_hw_sync();
    void zoom_mode_hw_sync();

private:
    AcquireSystem* acquire_system_ = nullptr;
    XControl* xcontrol_ = nullptr;
};

// Creates the timebase controller and its synchronisation once, binds the three tasks by
// name (before the hardware manager is created) and connects the command pass's
// scale-table refreshes. True when both exist.
bool create_x_system();
XSystem* get_x_system();
// The command pass's scale-table refreshes, filled whole (create_x_system puts them in place).
struct HwPassTimebaseLinks;
HwPassTimebaseLinks x_system_hw_pass_links();
