#pragma once
// Waiting for and restarting FPGA acquisitions, for the pipeline and for the procedures
// (autoset, calibration, probe calibration, FFT autoset) that need a fresh acquisition.
#include <atomic>

// Waits for the FPGA interrupt: true when it came; false on timeout (warning
// "new_acq<%s>:Timeover %d ms!\n") or soon after run_flag, when given, reads false. The wait
// runs in slices of at most kAcquireWaitSliceMs so a cleared flag is seen within one slice.
inline constexpr int kAcquireWaitSliceMs = 10;
bool wait_acquire_done(int timeout_ms, const std::atomic<bool>* run_flag, const char* name);

// force_trig_timeover := force; with restart, sys_rst 15, a zero-timeout interrupt wait,
// sys_rst 0.
void force_trigger_restart(bool restart, bool force);
// sys_rst 13, a zero-timeout interrupt wait, sys_rst 0: a new scan sweep.
void restart_fpga_acquisition();
