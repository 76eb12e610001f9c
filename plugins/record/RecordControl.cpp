#include "plugins/record/RecordControl.h"

#include "core/hardware/hw_command_table.h"
#include "core/hardware/hw_interface.h"
#include "platform/mono_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace {
constexpr std::uint32_t kKevaCapacity = 250000000u;
constexpr int kSweepSingle = 2, kSweepAuto = 0;
constexpr int kAcqModeAverage = 3;
constexpr int kRunReset = 6;

std::uint32_t trunc_u32(double v) {
    if (!(v > 0))
        return 0;
    if (v >= 4294967295.0)
        return 4294967295u;
    return static_cast<std::uint32_t>(v);
}
} // namespace

std::uint32_t record_frame_limit(std::uint32_t length, std::uint32_t capacity, const std::string& model) {
    const std::uint64_t rounded = (static_cast<std::uint64_t>(length) + 999) / 1000 * 1000;
    if (rounded == 0)
        return 0;
    const std::uint64_t cap = model.compare(0, 4, "KEVA") == 0 ? kKevaCapacity : capacity;
    if (cap < rounded)
        return 1;
    return static_cast<std::uint32_t>(cap / rounded);
}

std::uint32_t record_interval_clocks(double ns) { return trunc_u32(ns * 156250000.0 / 1000000000.0); }
std::uint32_t play_interval_clocks(double ns) { return trunc_u32(ns * 1000.0 / 6400.0); }

void RecordControl::init() {
    if (!model_)
        model_ = new RecordModel();
}

void RecordControl::push(int id) {
    if (links_.push_command)
        links_.push_command(id);
}

void RecordControl::prompt(int id) {
    if (links_.prompt)
        links_.prompt(id);
}

std::int64_t RecordControl::now_us() const { return links_.now_us ? links_.now_us() : osc::mono_us(); }

hw_interface* RecordControl::hw() { return links_.hw ? links_.hw() : nullptr; }

void RecordControl::end_beep() {
    if (get_end_prompt() && links_.beep)
        links_.beep(1500, 500);
}

// ---- cells ------------------------------------------------------------------------------

#define OSC_RECORD_CELL(T, name, member, fallback)                                                                    \
    T RecordControl::get_##name() { return model_ ? static_cast<T>(model_->c_##member->get()) : fallback; }
OSC_RECORD_CELL(bool, record_enable, record_en, false)
OSC_RECORD_CELL(bool, fast_record, fast_record, false)
OSC_RECORD_CELL(int, record_state, state, 0)
OSC_RECORD_CELL(std::uint32_t, record_target, target, 1u)
OSC_RECORD_CELL(std::uint32_t, record_rec, rec, 0u)
OSC_RECORD_CELL(std::uint32_t, record_start, start, 0u)
OSC_RECORD_CELL(std::uint32_t, record_end, end, 0u)
OSC_RECORD_CELL(std::uint32_t, record_cur, cur, 0u)
OSC_RECORD_CELL(double, record_interval, record_interval, 0.0)
OSC_RECORD_CELL(double, play_interval, play_interval, 1.0)
OSC_RECORD_CELL(std::uint8_t, play_mode, play_mode, 0)
OSC_RECORD_CELL(std::uint8_t, play_order, play_order, 0)
OSC_RECORD_CELL(std::int32_t, play_step, play_step, 0)
OSC_RECORD_CELL(bool, end_prompt, end_prompt, false)
#undef OSC_RECORD_CELL

#define OSC_RECORD_SET(T, name, member, CT)                                                                           \
    bool RecordControl::set_##name(T v, bool notify) {                                                                \
        return model_ && model_->c_##member->set(static_cast<CT>(v), notify);                                         \
    }
OSC_RECORD_SET(bool, fast_record, fast_record, bool)
OSC_RECORD_SET(std::uint32_t, record_max, max, std::uint32_t)
OSC_RECORD_SET(std::uint32_t, record_target, target, std::uint32_t)
OSC_RECORD_SET(std::uint32_t, record_rec, rec, std::uint32_t)
OSC_RECORD_SET(std::uint32_t, record_start, start, std::uint32_t)
OSC_RECORD_SET(std::uint32_t, record_end, end, std::uint32_t)
OSC_RECORD_SET(std::uint32_t, record_cur, cur, std::uint32_t)
OSC_RECORD_SET(double, record_interval, record_interval, double)
OSC_RECORD_SET(double, play_interval, play_interval, double)
OSC_RECORD_SET(std::uint8_t, play_mode, play_mode, std::uint8_t)
OSC_RECORD_SET(std::uint8_t, play_order, play_order, std::uint8_t)
OSC_RECORD_SET(std::int32_t, play_step, play_step, std::int32_t)
OSC_RECORD_SET(bool, end_prompt, end_prompt, bool)
#undef OSC_RECORD_SET

bool RecordControl::set_record_state(int v, bool notify) {
    if (!model_)
        return false;
    const int s = v < RECORD_IDLE ? RECORD_IDLE : v > RECORD_PAUSED ? RECORD_PAUSED : v;
    return model_->c_state->set(static_cast<RecordState_t>(s), notify);
}

namespace {
DataCellBase* cell_named(RecordModel* m, const char* name) {
    if (!m || !name)
        return nullptr;
    DataCellBase* all[] = {m->c_record_en, m->c_fast_record, m->c_state, m->c_max, m->c_target,
                           m->c_rec, m->c_start, m->c_end, m->c_cur, m->c_record_interval,
                           m->c_play_interval, m->c_play_mode, m->c_play_order, m->c_play_step,
                           m->c_end_prompt};
    for (DataCellBase* c : all)
        if (std::strcmp(c->name(), name) == 0)
            return c;
    return nullptr;
}
} // namespace

int RecordControl::bind(const char* cell, kel_obj* o) {
    DataCellBase* c = cell_named(model_, cell);
    return c ? c->bind(o) : -1;
}

int RecordControl::unbind(const char* cell, kel_obj* o) {
    DataCellBase* c = cell_named(model_, cell);
    return c ? c->unbind(o) : -1;
}

// ---- frame limit and guard ----------------------------------------------------------------

std::uint32_t RecordControl::get_max_record_frames() {
    const std::uint32_t length = links_.record_length ? links_.record_length() : 0;
    const std::uint32_t capacity = links_.memory_capacity ? links_.memory_capacity() : 0;
    return record_frame_limit(length, capacity, links_.model_name ? links_.model_name() : std::string());
}

std::uint32_t RecordControl::get_record_max() {
    if (!model_)
        return 0;
    if (links_.acq_status && links_.acq_status() != 0) {
        const std::uint32_t limit = get_max_record_frames();
        if (limit != model_->c_max->get())
            model_->c_max->set(limit, true);
    }
    return model_->c_max->get();
}

int RecordControl::check_record_running() {
    if (get_record_state() != RECORD_RECORDING || starting_)
        return 0;
    prompt(kPromptIllegal);
    return 1;
}

// ---- start, stop, play ----------------------------------------------------------------------

int RecordControl::start_stop_record() {
    if (!model_ || !get_record_enable())
        return 0;
    if (links_.scan_or_roll && links_.scan_or_roll()) {
        prompt(kPromptRecordDisable);
        return 0;
    }
    if (get_record_state() == RECORD_RECORDING) {
        end_beep();
        set_record_state(RECORD_RECORDED, true);
        const std::uint32_t frames = hw() ? hw()->get_record_total() : 0;
        if (frames == 0)
            push(kHwCmdAcqClean);
        set_record_rec(frames, true);
        set_record_end(frames, true);
        // With no frame the range is the first frame alone, not (0, -1): an end of all ones
        // would point the FPGA far past its memory.
        if (hw_interface* h = hw())
            h->set_record_play_range(0, frames == 0 ? 0 : static_cast<int>(frames - 1));
        if (links_.acq_stop)
            links_.acq_stop();
        push(kHwCmdAll);
        push(kHwCmdRecord);
        return 1;
    }
    bool any = false;
    for (int ch = 0; ch < 4 && !any; ++ch)
        any = links_.channel_active && links_.channel_active(ch);
    if (!any) {
        prompt(kPromptSrcDisable);
        return 0;
    }
    if (links_.acq_mode && links_.acq_mode() == kAcqModeAverage) {
        prompt(kPromptAverage);
        return 0;
    }
    if (links_.scan_running && links_.scan_running()) {
        prompt(kPromptRecordDisable);
        return 0;
    }
    std::printf("record:  start recording\r\n");
    armed_.store(false);
    set_record_state(RECORD_RECORDING, true);
    set_record_cur(0, true);
    set_record_start(0, true);
    set_record_rec(0, true);
    const std::uint32_t limit = get_max_record_frames();
    if (limit != model_->c_max->get())
        set_record_max(limit, true);
    if (!links_.acq_status || links_.acq_status() == 0) {
        starting_ = true;
        if (links_.sweep && links_.sweep() == kSweepSingle && links_.set_sweep)
            links_.set_sweep(kSweepAuto);
        starting_ = false;
        if (links_.acq_run)
            links_.acq_run(kRunReset);
        push(kHwCmdIoAndLeds);
    }
    push(kHwCmdRecord);
    return 1;
}

void RecordControl::start_stop_play() {
    if (!model_ || !get_record_enable())
        return;
    const int s = get_record_state();
    if (s == RECORD_IDLE || s == RECORD_RECORDING)
        return;
    if (s == RECORD_PLAYING) {
        set_record_state(RECORD_PAUSED, true);
        play_due_us_.store(-1);
        step_pending_.store(false);
    } else {
        std::printf("record:  start play\r\n");
        set_record_state(RECORD_PLAYING, true);
    }
    push(kHwCmdAll);
    push(kHwCmdRecord);
}

int RecordControl::step_frames(int step) {
    if (get_record_state() != RECORD_PAUSED)
        return 0;
    {
        std::lock_guard<std::mutex> g(step_mtx_);
        set_play_step(get_play_step() + (step > 0) - (step < 0), true);
    }
    push(kHwCmdAll);
    push(kHwCmdRecord);
    return 1;
}

std::uint32_t RecordControl::get_stepped_cur() {
    std::lock_guard<std::mutex> g(step_mtx_);
    const std::int64_t cur = static_cast<std::int64_t>(get_record_cur()) + get_play_step();
    return static_cast<std::uint32_t>(std::max<std::int64_t>(cur, 0));
}

int RecordControl::goto_start_frame() {
    if (get_record_state() != RECORD_PAUSED)
        return 0;
    {
        // A jump replaces the steps asked for before it.
        std::lock_guard<std::mutex> g(step_mtx_);
        set_play_step(0, false);
        set_record_cur(get_record_start(), true);
    }
    push(kHwCmdAll);
    push(kHwCmdRecord);
    return 1;
}

int RecordControl::goto_end_frame() {
    if (get_record_state() != RECORD_PAUSED)
        return 0;
    {
        // A jump replaces the steps asked for before it.
        std::lock_guard<std::mutex> g(step_mtx_);
        set_play_step(0, false);
        set_record_cur(get_record_end() - 1, true);
    }
    push(kHwCmdAll);
    push(kHwCmdRecord);
    return 1;
}

bool RecordControl::set_record_enable(bool on, bool notify) {
    if (!model_ || on == get_record_enable())
        return false;
    set_record_state(RECORD_IDLE, true);
    set_record_rec(0, true);
    const bool r = model_->c_record_en->set(on, notify);
    push(kHwCmdRecord);
    return r;
}

void RecordControl::reset_on_run() {
    if (!model_)
        return;
    if (get_record_state() != RECORD_RECORDING)
        set_record_state(RECORD_IDLE, true);
    set_record_rec(0, true);
    set_record_cur(0, true);
    set_record_end(0, true);
    play_due_us_.store(-1);
    step_pending_.store(false);
}

// ---- acquisition thread -----------------------------------------------------------------------

void RecordControl::record_hw() {
    step_pending_.store(false);
    if (!model_ || !get_record_enable())
        return;
    hw_interface* h = hw();
    switch (get_record_state()) {
    case RECORD_IDLE:
        if (h) {
            h->set_wave_record_en(0);
            h->set_record_free_run(0);
            h->set_record_fast_en(0);
        }
        break;
    case RECORD_RECORDING: {
        std::printf("record:  hw_going\r\n");
        const double interval = get_record_interval();
        const std::uint32_t clocks = record_interval_clocks(interval);
        std::printf("record: interval = %f, clk_cnt = %d\r\n", interval, static_cast<int>(clocks));
        std::printf("record:  hw_going- setmax frames = %d\r\n", static_cast<int>(get_record_target()));
        if (h) {
            // The enable drops before the parameters change and rises last.
            h->set_wave_record_en(0);
            h->set_record_interval(clocks);
            h->set_record_max_num(get_record_target() - 1);
            h->set_record_fast_en(get_fast_record() ? 1 : 0);
            h->set_wave_record_en(1);
            h->set_record_free_run(0);
        }
        armed_.store(true);
        break;
    }
    case RECORD_PLAYING:
        if (links_.acq_status && links_.acq_status() != 0 && links_.acq_stop)
            links_.acq_stop();
        if (h)
            h->set_record_play_interval(play_interval_clocks(get_play_interval()));
        play_step(get_play_order() == 1 ? -1 : 1);
        break;
    case RECORD_PAUSED: {
        if (links_.acq_stop)
            links_.acq_stop();
        std::int32_t steps = 0;
        {
            std::lock_guard<std::mutex> g(step_mtx_);
            steps = get_play_step();
            set_play_step(0, false);
        }
        // One frame for each step asked for since the last synchronisation; none asked for
        // shows the current frame again.
        if (steps == 0)
            play_step(0);
        for (std::int32_t k = 0; k < std::abs(steps); ++k)
            play_step(steps > 0 ? 1 : -1);
        break;
    }
    default:
        break;
    }
}

void RecordControl::recording_handler(bool take_data) {
    // Before the synchronisation armed the engine its count and end flag are the last
    // recording's: a read now would end the new recording at once.
    if (!model_ || !armed_.load())
        return;
    hw_interface* h = hw();
    const std::uint32_t total = h ? h->get_record_total() : 0;
    const std::uint16_t overflow = h ? h->get_record_overflow() : 0;
    std::printf("record:  recording_handler num_done = %d overflow = %d\r\n", static_cast<int>(total), overflow);
    std::uint32_t frames = total;
    if (overflow == 0) {
        set_record_rec(total, true);
    } else {
        end_beep();
        set_record_state(RECORD_RECORDED, true);
        frames = total + 1;
        set_record_rec(frames, true);
        set_record_end(frames, true);
        std::printf("record:  record_frames = %d\r\n", static_cast<int>(frames));
        if (h)
            h->set_record_play_range(0, 0);
        if (links_.acq_stop)
            links_.acq_stop();
        if (frames == 0)
            push(kHwCmdAcqClean);
        push(kHwCmdAll);
    }
    if (take_data && frames != 0 && links_.take_channel_data)
        for (int ch = 0; ch < 4; ++ch)
            if (links_.channel_active && links_.channel_active(ch))
                links_.take_channel_data(ch);
}

void RecordControl::poll_recording(bool take_data) {
    if (get_record_state() == RECORD_RECORDING)
        recording_handler(take_data);
}

void RecordControl::after_wave_read() {
    if (get_record_state() == RECORD_RECORDING)
        recording_handler(false);
    play_next_frame();
}

// The frame just read is the one shown: it stays the current frame for the play interval, and
// the step to the next one comes when that pause ends (pace_playback). Stepping here as well
// would ask the FPGA for the next frame at once: playback would run at the acquisition rate
// whatever the interval, and the current frame would always be one ahead of the shown one.
void RecordControl::play_next_frame() {
    if (get_record_state() != RECORD_PLAYING)
        return;
    if (hw_interface* h = hw())
        h->set_record_play_interval(play_interval_clocks(get_play_interval()));
}

void RecordControl::play_step(int step) {
    if (!model_)
        return;
    hw_interface* h = hw();
    const std::uint32_t end = get_record_end();
    if (end < 2) {
        if (h)
            h->set_record_play_range(0, 0);
        return;
    }
    const std::uint32_t last = end - 1;
    const std::uint32_t start = get_record_start();
    std::uint32_t frame = get_record_cur();
    if (step > 0) {
        const std::uint32_t pre = frame < start ? start : frame;
        frame = pre < last ? pre + 1 : 0;
        set_record_cur(frame, true);
    } else if (step < 0) {
        const std::uint32_t cur = frame < start ? start : frame;
        frame = cur > start ? cur - 1 : last;
        set_record_cur(frame, true);
    }
    if (get_record_cur() > last)
        set_record_cur(last, true);
    if (frame > last)
        frame = last;
    if (h)
        h->set_record_play_range(static_cast<int>(frame), static_cast<int>(frame));
    std::printf("record: play start = %d....end = %d\r\n", static_cast<int>(frame), static_cast<int>(frame));
}

// ---- pacing -------------------------------------------------------------------------------------

void RecordControl::arm_play_deadline(double interval_ns) {
    // Below a microsecond there is no pause: the step is due at once.
    const auto us = static_cast<std::int64_t>(interval_ns / 1000.0);
    play_due_us_.store(now_us() + (us < 1 ? 0 : us));
}

bool RecordControl::play_frame_due() const {
    if (step_pending_.load())
        return true;
    const std::int64_t due = play_due_us_.load();
    return due >= 0 && now_us() >= due;
}

void RecordControl::pace_playback() {
    const std::int64_t due = play_due_us_.load();
    if (due < 0 || now_us() < due)
        return;
    play_due_us_.store(-1);
    if (get_record_state() != RECORD_PLAYING)
        return;
    // The step itself is the record synchronisation (slot 41; the all-slots command 39 does
    // not reach it); 39 redraws with the new frame. The loop stays due until the
    // synchronisation has run, so it does not sleep between this push and its execution.
    step_pending_.store(true);
    push(kHwCmdRecord);
    push(kHwCmdAll);
}
