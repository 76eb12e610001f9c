// Time navigation and the left and right requests.
#include "plugins/navigation/NavigationLinks.h"
#include "base/TaskRegistry.h"
#include "plugins/navigation/kel_navigation_control.h"
#include "platform/mono_clock.h"
#include "plugins/navigation/navigation_event.h"

#include <cstdio>

namespace {
constexpr std::int64_t kCentre = 500;
constexpr int kStepPoints[3] = {25, 50, 125};
int g_token = 0;

kel_navigation_control& nav() { return kel_navigation_control::instance(); }
bool hw_idle() { return !navigation_links().hw_idle || navigation_links().hw_idle(); }

std::uint8_t next_speed(std::uint8_t s) { return static_cast<std::uint8_t>(s >= 2 ? 0 : s + 1); }

// One step toward the centre; false when the record edge is there already (the caller stops
// or turns round).
bool step_once() {
    NavigationLinks& l = navigation_links();
    const int ch = l.current_channel ? l.current_channel() : 0;
    std::int64_t left = 0, right = 0;
    if (!l.record_edges || !l.record_edges(ch, &left, &right))
        return true;
    const int step = get_time_step_points();
    if (!hw_idle())
        return true;
    if (nav().get_play_direction() == 1) {
        if (right <= kCentre)
            return false;
        const std::int64_t d = right - step <= kCentre ? right - kCentre : step;
        if (l.move_position)
            l.move_position(ch, static_cast<int>(-d));
    } else {
        if (left >= kCentre)
            return false;
        const std::int64_t d = left + step >= kCentre ? kCentre - left : step;
        if (l.move_position)
            l.move_position(ch, static_cast<int>(d));
    }
    return true;
}
} // namespace

int get_time_step_points() {
    const std::uint8_t s = nav().get_navi_speed();
    return kStepPoints[s > 2 ? 2 : s];
}

void play_time_single() {
    const std::int64_t t0 = osc::mono_us();
    if (!step_once())
        nav().set_play_status(0, true);
    std::printf("%s:%s(%d) Elapse: %.4fms\r\n", __FILE__, "play_time_single", __LINE__,
                static_cast<double>(osc::mono_us() - t0) / 1000.0);
}

void play_time_loop() {
    if (!step_once())
        nav().set_play_direction(nav().get_play_direction() == 1 ? 0 : 1, true);
}

void time_navigation_task(void*) {
    if (nav().get_navi_mode() != 0 || nav().get_play_status() == 0)
        return;
    if (!hw_idle())
        return;
    if (nav().get_play_mode() == 0)
        play_time_single();
    else
        play_time_loop();
}

void play_time_left() {
    if (nav().get_play_status() == 0)
        nav().set_play_status(1, true);
    if (nav().get_play_direction() == 1) {
        nav().set_navi_speed(next_speed(nav().get_navi_speed()), true);
    } else {
        nav().set_play_direction(1, true);
        nav().set_navi_speed(0, true);
    }
}

void play_time_right() {
    if (nav().get_play_status() == 0)
        nav().set_play_status(1, true);
    if (nav().get_play_direction() == 1) {
        nav().set_play_direction(0, true);
        nav().set_navi_speed(0, true);
    } else {
        nav().set_navi_speed(next_speed(nav().get_navi_speed()), true);
    }
}

void* time_navigation_token() { return &g_token; }

void time_navigation_create() {
    static bool created = false;
    if (created)
        return;
    if (TaskRegistry* t = TaskRegistry::instance()) {
        t->task_register(&time_navigation_task, 10000, 0, -1, "mavi_time");
        created = true;
    }
}

void navigation_left() {
    if (nav().get_navi_mode() == 0) {
        play_time_left();
    } else if (navigation_event* e = navigation_event::instance()) {
        e->prev_event();
    }
}

void navigation_right() {
    if (nav().get_navi_mode() == 0) {
        play_time_right();
    } else if (navigation_event* e = navigation_event::instance()) {
        e->next_event();
    }
}
