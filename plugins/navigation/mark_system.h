#pragma once
// The navigation marks: the sorted list of mark times (ps, the timebase's time position when
// each was added), the current mark, the once-a-second play task "navi_mark" and the drawing
// of the marks along the top of the waveform areas.
//
// The list has a mutex of its own, a leaf of the lock order that is never held while this
// calls out, so readers on any thread (the mark list, remote queries, the drawing) see it
// whole. Changes from the UI thread come through the deferred actions (MarkControl's entry
// points); remote commands call in under "mtxMainThread"; the task runs on the acquisition
// thread.
#include <cstdint>
#include <mutex>
#include <vector>

class wave_canvas;
struct canvas_window_info;

class MarkSystem {
public:
    static constexpr std::size_t kReserved = 1250;
    static constexpr int kPlayPeriodUs = 1000000;

    static MarkSystem* create();
    static MarkSystem* instance();

    std::size_t size() const;
    std::vector<double> get_times() const;
    // -1.0 for an index out of range.
    double get_time(int index) const;
    int current() const;

    void add();
    // Removes a mark without relocating or publishing.
    void erase(int index);
    void erase_at_position();
    void clear();
    void goto_mark(int index);
    void goto_first();
    void goto_last();
    void goto_prev();
    void goto_next();
    void goto_current();

    void start_play();
    void stop_play();
    void task_manager(bool on);
    void play_task();
    bool task_registered() const { return task_registered_; }

    void draw_marks(wave_canvas* window, const canvas_window_info& area, bool zoom);

private:
    MarkSystem();
    void remember_current();
    void relocate_current();
    void publish_index();
    void step_to(int index);
    void play_loop_step();
    void play_single_step();

    mutable std::mutex mtx_;  // times_, current_, remembered_
    std::vector<double> times_;
    int current_ = -1;
    double remembered_ = 0;
    bool has_remembered_ = false;
    bool task_registered_ = false;
};
