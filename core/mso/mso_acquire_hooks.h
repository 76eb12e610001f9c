#pragma once
// The acquisition control and system as the main iteration asks them. Each looks the objects
// up at each call, so asking before the acquisition system exists is fine: until then the
// answers are those of an absent part (stopped, nothing to read, no scan).
namespace loop_acquisition {
// The settings model reads the interrupt handler's flag; before it exists, the flag itself.
bool need_process();
void clear_acq_changed();
// AcquireControl::get_acq_status (0, stopped, before the control exists).
int acq_status();
void update_acq_status_code();
void read(bool stopped);
void set_draw_image_param(bool stopped);
// The post-processing (the scan read post-processes a completed sweep itself): once per iteration.
void update_math_channels();
void force_trigger_reset(bool reset, int value);
bool scan_running();
bool scan_or_roll();
} // namespace loop_acquisition
