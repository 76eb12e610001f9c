#pragma once
// Event navigation: a copy of the search engine's whole-record events and the current one,
// stepped on request or every half second by the task "navi_event_task".
//
// The list and the current index belong to the acquisition thread (the task, and remote
// commands under "mtxMainThread"); the navigation window marks the list dirty from the UI
// thread through an atomic flag, and the list is reloaded before its next use.
#include "plugins/search/search_mark.h"

#include <atomic>
#include <cstdint>
#include <vector>

class navigation_event {
public:
    static constexpr std::uint32_t kPeriodUs = 500000;

    static navigation_event* create();
    static navigation_event* instance();

    void set_event_id(std::int32_t index);
    void next_event();
    void prev_event();
    void set_list_dirty(bool flag) { dirty_.store(flag ? 1 : 0); }
    bool list_dirty() const { return dirty_.load() != 0; }
    void reload_events();
    void play_single_step();
    void play_loop_step();
    void play_task();

    std::int32_t current() const { return current_; }
    void set_current(std::int32_t c) {
        current_ = c;
        unshown_ = false;
    }
    const std::vector<search_record>& events() const { return events_; }

    // A stand-alone list for tests (not the process's).
    navigation_event() = default;

private:
    std::int32_t current_ = 0;
    // No event of the list shown since it was loaded: a request starts at the first event,
    // whether the request or the half-second task made the reload.
    bool unshown_ = true;
    std::vector<search_record> events_;
    std::atomic<std::uint8_t> dirty_{0};
};

// Time navigation: scrolling the record past the screen centre at 25, 50 or 125 points per
// step of the task "mavi_time" (every 10 ms), until a record edge reaches the centre.
int get_time_step_points();
void play_time_left();
void play_time_right();
void play_time_single();
void play_time_loop();
void time_navigation_task(void*);
void time_navigation_create();
// The object the "mavi_time" task is registered with.
void* time_navigation_token();
// The left and right requests of the navigation window and remote commands, by navi_mode.
void navigation_left();
void navigation_right();
