#pragma once
// What the main acquisition iteration asks of parts of the instrument that are built
// elsewhere: the acquisition control and system (run state, read, math channels, scan), the
// recorder, the frequency-response sweep, the display settings and the frame composition.
// Each of those subsystems fills its hooks when it is created (before the acquisition thread
// starts); connect_acquisition_to_mso_loop (mso_acquire_hooks.h) fills those of the
// acquisition control and system, the recorder its record state. An empty hook means the part does not exist yet, and the iteration gets the answer
// that is true without it:
//   need_process            the FPGA's acquisition-changed flag, or scan running
//   clear_acq_changed       clears that flag
//   get_acq_status          acq_core().acq_status() (0, stopped, until a provider is connected)
//   update_acq_status_code  nothing
//   read                    nothing
//   set_draw_image_param    hw_pass_hooks().set_draw_image_param when set, else nothing
//   update_math_channels    nothing (connected: the post-processing, unless a scan runs)
//   force_trigger_reset     nothing
//   is_scan_running         false
//   is_scan_or_roll         hw_pass_hooks().is_scan_or_roll when set, else false
//   get_record_state        0 (no recording); check_recording: nothing
//   restore_depth           nothing; is_sweeping: false (no sweep)
//   get_stop_afterglow      0 (persistence off)
//   wave_window_disp        hands the current write frame to the display thread, with
//                           "mtxMainThread" released meanwhile (see mso_unlocked)
#include <functional>

struct MsoLoopHooks {
    // AcquireControl
    std::function<bool()> need_process;
    std::function<void()> clear_acq_changed;
    std::function<int()> get_acq_status;
    // AcquireSystem
    std::function<void()> update_acq_status_code;
    std::function<void(bool flag)> read;
    std::function<void(bool recorded)> set_draw_image_param;
    std::function<void()> update_math_channels;
    std::function<void(bool reset, int value)> force_trigger_reset;
    std::function<bool()> is_scan_running;
    std::function<bool()> is_scan_or_roll;
    // RecordControl
    std::function<int()> get_record_state;
    std::function<void(bool)> check_recording;
    // bode_control
    std::function<void()> restore_depth;
    std::function<bool()> is_sweeping;
    // kel_display_control
    std::function<int()> get_stop_afterglow;
    // Frame composition: composes the windows, and inside calls mso_unlocked() around the
    // copy into the write frame and FrameRing::produce.
    std::function<void(bool bode_sweeping, bool hand_over)> wave_window_disp;
};

// The program's hooks.
MsoLoopHooks& mso_loop_hooks();
