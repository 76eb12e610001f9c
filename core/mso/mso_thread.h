#pragma once
// The acquisition thread and its main iteration. Every setting change made by other threads
// reaches the FPGA only through this thread: setters mark hardware command slots pending and
// the iteration executes them under "mtxMainThread" where no acquisition read is in progress.
//
// One iteration (main_function): restore the sweep depth; gate (at most one full iteration
// per 500 ms while nothing happens); update the run state; let remote command handlers that
// wait for "mtxMainThread" take it first (for at most 50 ms); take it; run the deferred
// actions; phase-0 tasks; then one of
//   A  no commands pending: wait up to 20 ms for an acquisition (unless scanning), read;
//   B  commands pending while scanning: execute them and restart the sweep;
//   C  commands pending otherwise: stop the capture and wait 2 ms; when an acquisition came
//      (C1) read it and execute the commands; else execute them at once and wait up to 50 ms
//      (C2, the next trigger may be far away) or execute them with the acquisition running
//      and wait up to 100 ms (C3); C2 and C3 end the iteration on a time-out without phase 1
//      and without a frame;
// then math channels, phase-1 tasks and the frame hand-over; release the lock.
#include <cstdint>
#include <functional>

class ModeDispatcher;

// Thread body (the first thread of the start order). Never returns.
void* mso_thread(void* start_index);
// Its start, before the dispatcher loop: the cleared first frame is handed to the display, the
// thread waits for its start turn, then every hardware block is marked for re-synchronisation
// and a stale interrupt is consumed. Returns the dispatcher (null before its creation).
ModeDispatcher* mso_thread_prepare(void* start_index);

// One main iteration (mode 0); false when gated.
bool main_function();
// Whether the next acquisition may be far away (recording: no; zone trigger on or a holdoff
// above 200 ms: yes; otherwise unless running in AUTO sweep).
bool may_wait_for_trigger();
// Stops the capture and waits up to timeout_ms for an acquisition; true at once when scanning.
bool enable_and_wait(int timeout_ms);

// Runs fn with the iteration's "mtxMainThread" released, then takes it back. Frame
// composition calls it around the copy into the frame ring and the hand-over, so that a slow
// display delays iterations but not setting changes. Outside an iteration it just runs fn.
void mso_unlocked(const std::function<void()>& fn);

// State of the iteration, kept across iterations (touched only by the acquisition thread).
struct MainIterationState {
    bool started = false;               // last_iteration_ms set
    std::uint64_t last_iteration_ms = 0;
    bool redraw_deferred = false;
    bool rearmed = false;
    bool irq_caught_up = false;         // the last pass read the interrupt it waited for
};
const MainIterationState& main_iteration_state();
// Back to the state at start (tests, a restart of the loop).
void reset_main_iteration_state();
