#pragma once
// Process-wide state the FPGA interrupt handler touches. The handler runs in signal
// context, so it only updates atomics; its console line is printed later by an ordinary
// thread (flush_irq_reports, called by the interrupt waiters).
#include <atomic>
#include <cstdint>

// Count of FPGA interrupts since start.
extern std::atomic<std::uint64_t> irq_cnt;

// Set by the interrupt: new acquisition data is waiting. The acquisition control reads and
// clears it.
void set_acq_changed();
bool get_acq_changed();
void clear_acq_changed();

// The acquisition loop's idle wait: it sleeps until there is work (set_acq_changed, or a
// waker such as a posted UI action) or ms pass, instead of looking every millisecond.
// Both are safe in the interrupt handler.
void wake_acquisition_loop();
void wait_acquisition_work(std::int64_t ms);

// Prints the interrupt lines not printed yet ("...enter io irq irq_cnt = N").
void flush_irq_reports();
