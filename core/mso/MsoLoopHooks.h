#pragma once
// What the main acquisition iteration asks of the subsystems built above the acquisition
// core: the recorder and the frequency-response sweep, one link each, filled whole beside it
// and put in place when it is made (before the acquisition thread starts). An empty hook means
// the part does not exist yet, and the iteration gets the answer that is true without it.
// The acquisition control and system (mso_acquire_hooks.h) and the frame composition
// (wave_window_disp) are called directly; the persistence of a stopped acquisition is the
// display settings' (DisplaySettingsLinks::stop_afterglow, WaveDisplayHooks.h).
#include "runtime_utils/hook_members.h"

#include <functional>

// The recorder: filled whole by record_loop_links() (plugins/record/record_wiring.cpp).
// Without it: record_state 0 (no recording); check_recording nothing.
struct MsoLoopRecordLinks {
    std::function<int()> record_state;
    std::function<void(bool take_data)> check_recording;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MsoLoopRecordLinks;
        OSC_FILLS(record_state);
        OSC_FILLS(check_recording);
    }
};

// The frequency-response sweep: filled whole by bode_loop_links() (plugins/bode/bode_control.cpp).
// Without it: restore_depth nothing; sweeping false (no sweep).
struct MsoLoopBodeLinks {
    std::function<void()> restore_depth;
    std::function<bool()> sweeping;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MsoLoopBodeLinks;
        OSC_FILLS(restore_depth);
        OSC_FILLS(sweeping);
    }
};

// A seam for tests: the event sequences of the iteration's paths (main_function_test) come
// from stand-ins for the acquisition's answers and for the frame step. The program leaves
// every member empty, and the iteration then asks the acquisition (mso_acquire_hooks.h) and
// composes the frame (wave_window_disp) itself.
struct MsoLoopStandIns {
    std::function<bool()> need_process;
    std::function<int()> acq_status;
    std::function<bool()> scan_running;
    std::function<bool()> scan_or_roll;
    std::function<void(bool flag)> read;
    std::function<void(bool recorded)> set_draw_image_param;
    std::function<void()> update_math_channels;
    std::function<void(bool reset, int value)> force_trigger_reset;
    // Composes the windows; the composition calls mso_unlocked() around the copy into the
    // write frame and the hand-over (FrameRing::produce, or produce_newest on a stopped record).
    std::function<void(bool bode_sweeping, bool hand_over)> compose;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MsoLoopStandIns;
        OSC_FILLS_NOT(need_process, "a seam for tests: empty, the iteration asks the acquisition control itself");
        OSC_FILLS_NOT(acq_status, "a seam for tests: empty, the iteration asks the acquisition control itself");
        OSC_FILLS_NOT(scan_running, "a seam for tests: empty, the iteration asks the acquisition system itself");
        OSC_FILLS_NOT(scan_or_roll, "a seam for tests: empty, the iteration asks the acquisition modes itself");
        OSC_FILLS_NOT(read, "a seam for tests: empty, the iteration reads through the acquisition system itself");
        OSC_FILLS_NOT(set_draw_image_param, "a seam for tests: empty, the iteration asks the acquisition system itself");
        OSC_FILLS_NOT(update_math_channels, "a seam for tests: empty, the iteration post-processes through the acquisition system itself");
        OSC_FILLS_NOT(force_trigger_reset, "a seam for tests: empty, the iteration restarts the trigger itself");
        OSC_FILLS_NOT(compose, "a seam for tests: empty, the iteration composes the frame itself (wave_window_disp)");
    }
};

// The links the iteration holds.
struct MsoLoopHooks {
    MsoLoopRecordLinks record;
    MsoLoopBodeLinks bode;
    MsoLoopStandIns stand_ins;
};

// The program's hooks.
MsoLoopHooks& mso_loop_hooks();
