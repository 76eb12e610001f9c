#pragma once
// The measurement driver: the 24-source table, the snapshot the acquisition thread takes of every
// source after a read, and the measurement cycle that its worker thread runs on each snapshot
// (analyse the sources in use, then let the measurement control compute items, snapshot list and
// trend, and count the computations).
//
// Locks: the snapshot runs on the acquisition thread (holding "mtxMainThread" and the task-list
// lock) and takes meas_engine_mutex; the cycle takes meas_engine_mutex; nothing holding it takes
// an earlier lock. The cells the cycle sets are set after the mutex is released.
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "meas_lib/meas_types.h"
#include "runtime_utils/hook_members.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class kel_meas_control;

// What the snapshot reads of one channel (ids 0..7) from the acquisition and vertical models.
struct MeasChannelData {
    bool on = false;
    bool data_valid = false;
    bool record_based = true;              // false: a math channel in filter mode (display trace)
    const DATA_ZOOM_INFO* data = nullptr;  // the record's description
    const DATA_ZOOM_INFO* disp = nullptr;  // the display description
    const float* wave = nullptr;           // the record (data->End points)
    const float* disp_buffer = nullptr;    // two 1000-point envelope traces
    bool inverted = false;
    double volts_per_div = 0;              // probe factor included
    double offset_volts = 0;               // CH1..CH4: offset cell times probe factor
    bool has_position = true;
    int position = 0;                      // 500 per division
    int data_position = 0;                 // the position in force when the record was taken
    bool peak_detect = false;              // taken in peak detect: the record may hold min/max pairs
};

// What the snapshot reads of the digital lines (the logic analyzer's record). Sample word k
// holds line c in bit c (0xFFFFFFFF: no data); display word j (0..999) is the AND of the samples
// of column j, word 1000 + j their OR.
struct MeasDigitalData {
    bool on = false;                        // the logic analyzer
    std::uint32_t lines_on = 0;             // bit c: line Dc on
    bool data_valid = false;
    const DATA_ZOOM_INFO* data = nullptr;   // the record's description
    const DATA_ZOOM_INFO* disp = nullptr;   // the display description
    const std::uint32_t* words = nullptr;   // data->End sample words
    const std::uint32_t* disp_words = nullptr;
};

struct MeasDriverLinks {
    // Channel data for ids 0..7; empty: read from the acquisition and vertical controllers.
    std::function<bool(int ch, MeasChannelData* out)> channel;
    // The digital lines; empty: read from the logic analyzer.
    std::function<bool(MeasDigitalData* out)> digital;
    // Re-expresses a channel's record copy in its current vertical settings; empty: the
    // acquisition controller does it (nothing without one).
    std::function<void(int ch, float* samples, int count)> rescale;
    // Acquisition running (the display counter is throttled only then); empty: stopped.
    std::function<bool()> acquiring;
    // The acquisition's new-acquisition flag, taken (cleared) by the call; empty: false.
    std::function<bool()> take_new_data_flag;
    // The acquisition stands still with nothing left for its loop to do (stopped, no changed
    // setting to process, no deferred action), asked with "mtxMainThread" held: a snapshot
    // taken then measures what the loop's next one would. Empty: never (a request waits for
    // the loop's snapshot).
    std::function<bool()> settled;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MeasDriverLinks;
        OSC_FILLS_NOT(channel, "a seam for tests: empty, the driver reads the acquisition and vertical controllers");
        OSC_FILLS_NOT(digital, "a seam for tests: empty, the driver reads the logic analyzer");
        OSC_FILLS_NOT(rescale, "a seam for tests: empty, the acquisition controller rescales the record copy");
        OSC_FILLS(acquiring);
        OSC_FILLS(take_new_data_flag);
        OSC_FILLS(settled);
    }
};

// The cursor gate, the windows' and the cursors' answer, filled by the composition
// (meas_driver_cursor_links(), app/meas_setup.h).
struct MeasDriverCursorLinks {
    // X-cursor display indexes of the source's window; empty: no cursors (the gate then spans
    // the screen).
    std::function<bool(int src, int* xa, int* xb)> cursor_indexes;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MeasDriverCursorLinks;
        OSC_FILLS(cursor_indexes);
    }
};

class MeasDriver {
public:
    static constexpr int kSources = 24;
    static constexpr int kDisplayTrace = 1000;       // points per envelope trace
    static constexpr std::int64_t kDispCountPeriodUs = 500000;
    // A remote request while running is served by the snapshot of the second record read after
    // the pass that first saw it, or by the first snapshot kRequestWaitMs after that pass.
    static constexpr std::int64_t kRecordsAfterRequest = 2;
    static constexpr std::int64_t kRequestWaitMs = 100;

    explicit MeasDriver(kel_meas_control& control);
    ~MeasDriver();
    MeasDriver(const MeasDriver&) = delete;
    MeasDriver& operator=(const MeasDriver&) = delete;

    // Configures the measurement library (24 sources, 4096 codes, 90/50/10 % thresholds) and
    // joins meas_load_source to this table; false when the library refuses.
    bool init();
    MeasDriverLinks& links() { return links_; }
    MeasDriverCursorLinks& cursor_links() { return cursor_links_; }

    // Acquisition thread, every 100 ms after the read: copies every source and posts the cycle;
    // releases the remote requests that wait when their snapshot is due (see request_ready).
    void take_snapshot();
    // Acquisition thread, in every pass of the task list: the snapshot a remote request waits
    // for, taken in the pass where it is due rather than at the next 100 ms mark.
    void take_requested_snapshot();
    // Remote-command thread, after a fresh-snapshot request: takes the snapshot at once under
    // "mtxMainThread" when the acquisition is settled; false when it is left to the loop.
    bool snapshot_now();
    // Worker thread: one cycle per snapshot.
    void calculate_cycle();
    // Waits for a snapshot at most ms (monotonic clock); false on time-out.
    bool wait_snapshot(long ms);
    // Takes and clears the new-acquisition flag.
    bool test_new_data();
    // Hands the source's snapshot with the measurement settings to the library (kind 2).
    bool load_source(std::uint8_t src, int kind);
    // Hands the source's snapshot description to the library again, without any setting;
    // false when the source holds no data.
    bool reload_source(std::uint8_t src);
    // Describes the source's sample copy with the live acquisition descriptions instead of the
    // snapshot's and hands that to the library (no setting). Kind 2 takes sources 0..23, kind 3
    // CH1..CH4 only; `digital` asks for a digital line (the logic analyzer and the line on).
    // False for another kind or source, a source without a copy, a source that is off, or a
    // record without a reference position.
    bool load_source_direct(std::uint8_t src, int kind, bool digital);

    const meas_source_info& source_info(int src) const { return entries_[src].info; }

private:
    struct Entry {
        std::unique_ptr<float[]> samples;
        std::unique_ptr<float[]> mid;
        meas_source_info info{};
    };

    void copy_sources();
    void note_new_record();
    bool request_ready();
    void release_requests();
    bool channel_data(int ch, MeasChannelData* out);
    void snapshot_source(int src, const MeasDigitalData& digital);
    void snapshot_digital(int src, const MeasDigitalData& digital);
    void rescale(int ch, float* samples, int count);
    void set_range(meas_source_info& info, int src, const DATA_ZOOM_INFO& disp, bool record_based, bool gated);
    void apply_thresholds(std::uint8_t src);
    void apply_settings(int kind);
    std::uint8_t setup_hold_edge(bool clock);

    kel_meas_control& control_;
    MeasDriverLinks links_;
    MeasDriverCursorLinks cursor_links_;
    // The cursor gate of each source, looked up before the snapshot takes the engine mutex.
    struct Gate {
        bool on = false;
        int xa = 0, xb = 0;
    };

    Entry entries_[kSources];
    Gate gate_[kSources];
    std::atomic<bool> new_data_{false};
    std::mutex sem_mtx_;
    std::condition_variable sem_cv_;
    int snapshots_ = 0;
    std::int64_t last_disp_us_ = 0;
    // Records read so far, and their count and the time when the pass first saw the pending
    // requests (-1: none pending); acquisition thread, or a requester holding "mtxMainThread".
    std::int64_t records_read_ = 0;
    std::int64_t request_mark_ = -1;
    std::int64_t request_ms_ = 0;
};

// The process's driver (null before meas_calculate_init).
MeasDriver* meas_driver();
// The engine's source load from the driver's table (MeasDriver::init puts it in place).
struct MeasSourceLoader;
MeasSourceLoader meas_source_loader(MeasDriver* driver);
// The driver's links to the acquisition: running, and the new-acquisition flag (the channel
// data, the digital lines and the rescale stay empty: the driver reads the controllers).
MeasDriverLinks meas_driver_core_links();
// Creates and initialises the process's driver once, registers the snapshot task
// "mso_task_send_meas_signal" (100 ms, phase 1) and the requested snapshot's task
// "mso_task_meas_request" (every pass of phase 1); false when the library cannot be set up.
bool meas_calculate_init();
// The process driver's reload_source and load_source_direct; false before meas_calculate_init.
// Callers hold meas_engine_mutex, as for meas_load_source.
bool meas_reload_source(std::uint8_t src);
bool meas_load_source_direct(std::uint8_t src, int kind, bool digital);
// The worker thread body: waits for snapshots and runs cycles, for ever.
void meas_calculate_thread_body();
// The thread entry of the start-up table (start index handle as its argument).
void* meas_calculate_thread(void* start_index);
