#pragma once
// The waveform record: successive acquisitions stored as frames in the FPGA's recording
// memory and replayed one frame at a time through the ordinary read path.
//
// Callers on any thread change cells and push hardware commands; only the acquisition thread
// writes the record registers (record_hw, hardware command slot 41 "record_hw"). Playback is
// paced by a deadline on the monotonic clock (arm_play_deadline / play_frame_due /
// pace_playback) rather than by a sleep, so "mtxMainThread" is never held through a pause.
#include "plugins/record/RecordModel.h"
#include "runtime_utils/Singleton_template.h"
#include "core/hardware/hw_command_table.h"
#include "runtime_utils/hook_members.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class hw_interface;
class kel_obj;

// What the record asks of the rest of the instrument. An empty member is a part that does
// not exist: no registers, no prompts, acquisition stopped, channels off, no scan.
struct RecordLinks {
    std::function<hw_interface*()> hw;
    std::function<void(int id)> push_command;
    std::function<void(int id)> prompt;  // show_prompt(id, 2, 6, 5)
    std::function<void(std::uint32_t hz, std::int32_t ms)> beep;
    std::function<bool()> scan_or_roll;
    std::function<bool()> scan_running;
    std::function<bool(int ch)> channel_active;
    std::function<int()> acq_mode;
    std::function<int()> acq_status;
    std::function<void()> acq_stop;
    std::function<void(int status)> acq_run;
    std::function<int()> sweep;                 // trigger 0's sweep (2 single)
    std::function<void(int sweep)> set_sweep;   // with notification
    std::function<std::string()> model_name;
    std::function<std::uint32_t()> record_length;   // points of the current main scale
    std::function<std::uint32_t()> memory_capacity; // the acquisition memory in points
    std::function<void(int ch)> take_channel_data;  // the DDR description and status of a channel
    std::function<std::int64_t()> now_us;           // the monotonic clock (the platform's without)

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = RecordLinks;
        OSC_FILLS(hw);
        OSC_FILLS(push_command);
        OSC_FILLS(prompt);
        OSC_FILLS(beep);
        OSC_FILLS(scan_or_roll);
        OSC_FILLS(scan_running);
        OSC_FILLS(channel_active);
        OSC_FILLS(acq_mode);
        OSC_FILLS(acq_status);
        OSC_FILLS(acq_stop);
        OSC_FILLS(acq_run);
        OSC_FILLS(sweep);
        OSC_FILLS(set_sweep);
        OSC_FILLS(model_name);
        OSC_FILLS(record_length);
        OSC_FILLS(memory_capacity);
        OSC_FILLS(take_channel_data);
        OSC_FILLS_NOT(now_us, "a seam for tests: empty, the playback pacing reads the platform's monotonic clock");
    }
};

// The frame limit: capacity over the record length rounded up to whole thousands (1 when one
// frame does not fit, 0 for a zero length). A "KEVA" model holds 250000000 points.
std::uint32_t record_frame_limit(std::uint32_t length, std::uint32_t capacity, const std::string& model);
// Register counts: the recording interval in clocks of 156.25 MHz and the play interval in
// clocks of 6.4 ns, both truncated into 32 bits.
std::uint32_t record_interval_clocks(double ns);
std::uint32_t play_interval_clocks(double ns);

class RecordControl : public Singleton_template<RecordControl> {
public:
    static constexpr int kPromptRecordDisable = 64, kPromptSrcDisable = 53, kPromptAverage = 62,
                         kPromptIllegal = 65;

    // Creates the cells (once, before the settings load).
    void init();
    bool has_model() const { return model_ != nullptr; }
    RecordLinks& links() { return links_; }

    int start_stop_record();
    void start_stop_play();
    // Steps the paused playback one frame the way step points (0: shows the current frame
    // again). Steps asked for before the synchronisation ran add up (PlayStep counts them):
    // each one a client was told of moves a frame.
    int step_frames(int step);
    // The frame the paused playback shows once the steps asked for have run.
    std::uint32_t get_stepped_cur();
    int goto_start_frame();
    int goto_end_frame();
    bool set_record_enable(bool on, bool notify);
    std::uint32_t get_record_max();

    // Acquisition thread.
    void record_hw();
    void recording_handler(bool take_data);
    void poll_recording(bool take_data);
    void after_wave_read();
    void play_next_frame();
    void play_step(int step);

    // Playback pacing, one step per shown frame: after a replayed frame was read, the step to
    // the next frame is due PlayInterval later (at once below 1000 ns). pace_playback (the
    // acquisition thread's per-iteration look) pushes the record synchronisation that steps
    // then; play_frame_due answers whether the loop has a step to wait for or to run.
    void arm_play_deadline(double interval_ns);
    bool play_frame_due() const;
    void pace_playback();

    std::uint32_t get_max_record_frames();
    // 1 (with prompt 65) while a recording runs: the caller refuses its change.
    int check_record_running();

    bool get_record_enable();
    bool get_fast_record();
    int get_record_state();
    std::uint32_t get_record_target();
    std::uint32_t get_record_rec();
    std::uint32_t get_record_start();
    std::uint32_t get_record_end();
    std::uint32_t get_record_cur();
    double get_record_interval();
    double get_play_interval();
    std::uint8_t get_play_mode();
    std::uint8_t get_play_order();
    std::int32_t get_play_step();
    bool get_end_prompt();

    bool set_fast_record(bool v, bool notify);
    bool set_record_state(int v, bool notify);
    bool set_record_max(std::uint32_t v, bool notify);
    bool set_record_target(std::uint32_t v, bool notify);
    bool set_record_rec(std::uint32_t v, bool notify);
    bool set_record_start(std::uint32_t v, bool notify);
    bool set_record_end(std::uint32_t v, bool notify);
    bool set_record_cur(std::uint32_t v, bool notify);
    bool set_record_interval(double v, bool notify);
    bool set_play_interval(double v, bool notify);
    bool set_play_mode(std::uint8_t v, bool notify);
    bool set_play_order(std::uint8_t v, bool notify);
    bool set_play_step(std::int32_t v, bool notify);
    bool set_end_prompt(bool v, bool notify);

    // One bind and unbind per cell, by cell name ("RecordCur", ...); -1 for an unknown name.
    int bind(const char* cell, kel_obj* o);
    int unbind(const char* cell, kel_obj* o);

    // The run request's part: the counters back to 0, the state to idle unless recording.
    void reset_on_run();

private:
    friend class Singleton_template<RecordControl>;
    RecordControl() = default;

    void push(int id);
    void prompt(int id);
    std::int64_t now_us() const;
    void end_beep();
    hw_interface* hw();

    RecordModel* model_ = nullptr;  // lives for the process: cells are never destroyed
    RecordLinks links_;
    // Set while the start switches a single sweep to auto: that change belongs to the start.
    bool starting_ = false;
    // The monotonic time (us) the next playback step is due; -1 none.
    std::atomic<std::int64_t> play_due_us_{-1};
    // A playback step pushed and not yet run by record_hw.
    std::atomic<bool> step_pending_{false};
    // The engine armed for the recording under way: until the synchronisation has armed it,
    // its progress registers still describe the previous recording.
    std::atomic<bool> armed_{false};
    // Guards the read and rewrite of the pending steps (PlayStep): a client thread adds to them
    // while the synchronisation takes them.
    std::mutex step_mtx_;
};

// The record's links, filled whole (now_us stays empty: the record keeps the platform's clock).
RecordLinks record_links();
// The record's answers to the main acquisition iteration (record state, the recording's poll),
// filled whole.
struct MsoLoopRecordLinks;
MsoLoopRecordLinks record_loop_links();
// The program's record: the cells, its links to the acquisition core, timebase, trigger and
// prompts, and the slot-41 callback bound by name (before the hardware manager is built).
void record_system_init();
