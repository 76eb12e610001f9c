#pragma once
// The measurement engine's shared parts that the measurement control relies on: the engine
// mutex, the fresh-snapshot request and its semaphore, the hand-over of a source's snapshot to
// the measurement library, and the engine's answers about the counter and voltmeter readouts
// and the indicator lines. Until the measurement thread and the readout engines exist, every
// answer is what is true without them: no snapshot source, no readout switched on.
#include <cstdint>
#include <functional>
#include <mutex>

// Name of the engine mutex as its lock sites spell it (lock_order.h ranks it).
inline constexpr const char* kMeasEngineMutexName = "meas_engine_mutex";

// Guards the measurement library's per-source state and the measurement control's item list,
// action queue, snapshot list and trend record. Never held while a cell is set.
std::mutex& meas_engine_mutex();

// ---- Fresh snapshot ------------------------------------------------------------------------
// A remote-control thread asks for the next waveform snapshot and keeps the ticket; the wait
// below ends only after a snapshot taken from then on. Several threads may ask at once: one
// snapshot releases every request pending when it is taken. The sources stay with the caller,
// which measures them once released.
struct FreshSnapshotTicket {
    std::uint64_t generation;
    std::int64_t requested_ms;
};
FreshSnapshotTicket meas_request_fresh_snapshot(std::uint8_t src1, std::uint8_t src2);
bool meas_fresh_snapshot_requested();
// The snapshot task, after every waveform snapshot: releases the pending requests.
void meas_snapshot_taken();
// Waits for that release at most `ms` milliseconds of the monotonic clock from the request;
// false on time-out (the request is withdrawn then).
bool meas_wait_fresh_snapshot(const FreshSnapshotTicket& ticket, long ms);

// Hands the source's latest snapshot to the measurement library (mode 2: the display record);
// false when the source is not ready, its library state being reset then.
bool meas_load_source(std::uint8_t src, int mode);

// What the engine asks of parts that are not built into it. Every empty entry answers as the
// part being absent.
struct MeasEngineLinks {
    std::function<bool(std::uint8_t src, int mode)> load_source;  // empty: no source ready
    std::function<int()> counter_open_num;                         // empty: 0
    std::function<int()> dvm_open_num;                             // empty: 0
    std::function<void(int limit)> counter_set_statistics_limit;  // -1 unlimited
    std::function<void(int limit)> dvm_set_statistics_limit;
    std::function<void()> counter_clear_statistics;
    std::function<void()> dvm_clear_statistics;
    // The indicator-line object takes the item whose lines it draws.
    std::function<void(std::uint8_t item, std::uint8_t src1, std::uint8_t src2)> indicator_set_item;
    // The power analysis in each measurement cycle: its computation (power items displayed or
    // not) and its harmonics collection (new acquisition or not) with the engine mutex held,
    // then its cycle count after the mutex is released. Empty: no power analysis.
    std::function<void(bool power_items)> power_run_analysis;
    std::function<void(bool new_acquisition)> power_update_harmonics;
    std::function<void()> power_count_cycle;
};
MeasEngineLinks& meas_engine_links();
