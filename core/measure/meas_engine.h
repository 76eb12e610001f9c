#pragma once
// The measurement engine's shared parts that the measurement control relies on: the engine
// mutex, the fresh-snapshot request and its semaphore, the hand-over of a source's snapshot to
// the measurement library, and the engine's answers about the counter and voltmeter readouts
// and the indicator lines. Until the measurement thread and the readout engines exist, every
// answer is what is true without them: no snapshot source, no readout switched on.
#include "runtime_utils/hook_members.h"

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
// After a request: a stopped acquisition's snapshot is taken at once by the driver (its
// record stands still), instead of at the idle loop's next look; false when it is left to the
// loop.
bool meas_snapshot_now();
// The snapshot task, after every waveform snapshot: releases the pending requests.
void meas_snapshot_taken();
// Waits for that release at most `ms` milliseconds of the monotonic clock from the request;
// false on time-out (the request is withdrawn then).
bool meas_wait_fresh_snapshot(const FreshSnapshotTicket& ticket, long ms);

// Hands the source's latest snapshot to the measurement library (mode 2: the display record);
// false when the source is not ready, its library state being reset then.
bool meas_load_source(std::uint8_t src, int mode);

// What the engine asks of parts that are not built into it, one link per part that answers,
// each filled whole beside it and put in place when the part is made. Every empty entry answers
// as the part being absent.

// The driver's source table: filled whole by meas_source_loader() (core/measure/MeasDriver.cpp)
// when the driver is initialised. The measurement control, on which the driver is built, asks
// for the load (meas_load_source): a direct call would make the two libraries need each other.
// Empty: no source ready.
struct MeasSourceLoader {
    std::function<bool(std::uint8_t src, int mode)> load;
    // Serves the pending fresh-snapshot requests at once when the acquisition stands still;
    // false when they wait for the acquisition loop's snapshot.
    std::function<bool()> snapshot_now;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MeasSourceLoader;
        OSC_FILLS(load);
        OSC_FILLS(snapshot_now);
    }
};

// A readout engine's statistics: the frequency counter's (counter_readout_links(),
// core/measure/counter_wiring.cpp) and the voltmeter's (dvm_readout_links(),
// plugins/dvm/dvm_wiring.cpp). Empty: no readout switched on (0), nothing to limit or clear.
struct MeasReadoutLinks {
    std::function<int()> open_num;
    std::function<void(int limit)> set_statistics_limit;  // -1 unlimited
    std::function<void()> clear_statistics;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MeasReadoutLinks;
        OSC_FILLS(open_num);
        OSC_FILLS(set_statistics_limit);
        OSC_FILLS(clear_statistics);
    }
};

// The indicator-line object takes the item whose lines it draws: filled whole by
// meas_indicator_item_link() (core/wave_display/MeasIndicator.cpp). Empty: no indicator.
struct MeasIndicatorItemLink {
    std::function<void(std::uint8_t item, std::uint8_t src1, std::uint8_t src2)> set_item;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MeasIndicatorItemLink;
        OSC_FILLS(set_item);
    }
};

// The power analysis in each measurement cycle: its computation (power items displayed or
// not) and its harmonics collection (new acquisition or not) with the engine mutex held,
// then its cycle count after the mutex is released. Filled whole by power_analysis_meas_links()
// (ui/10_3_inch/power_analysis/power_analysis_wiring.cpp). Empty: no power analysis.
struct MeasEnginePowerLinks {
    std::function<void(bool power_items)> run_analysis;
    std::function<void(bool new_acquisition)> update_harmonics;
    std::function<void()> count_cycle;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MeasEnginePowerLinks;
        OSC_FILLS(run_analysis);
        OSC_FILLS(update_harmonics);
        OSC_FILLS(count_cycle);
    }
};

struct MeasEngineLinks {
    MeasSourceLoader source;
    MeasReadoutLinks counter;
    MeasReadoutLinks dvm;
    MeasIndicatorItemLink indicator;
    MeasEnginePowerLinks power;
};
MeasEngineLinks& meas_engine_links();
