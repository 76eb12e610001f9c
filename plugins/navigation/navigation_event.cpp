#include "plugins/navigation/navigation_event.h"

#include "plugins/navigation/NavigationLinks.h"
#include "base/TaskRegistry.h"
#include "base/console_log.h"
#include "plugins/navigation/kel_navigation_control.h"

#include <cstdio>

namespace {
navigation_event* g_instance = nullptr;

kel_navigation_control& nav() { return kel_navigation_control::instance(); }
bool hw_idle() { return !navigation_links().hw_idle || navigation_links().hw_idle(); }
} // namespace

navigation_event* navigation_event::create() {
    if (!g_instance) {
        g_instance = new navigation_event();  // lives for the process
        if (TaskRegistry* t = TaskRegistry::instance())
            t->task_register(g_instance, &navigation_event::play_task, kPeriodUs, 0, -1, "navi_event_task");
    }
    return g_instance;
}

navigation_event* navigation_event::instance() { return g_instance; }

void navigation_event::reload_events() {
    events_.clear();
    if (navigation_links().load_events)
        navigation_links().load_events(events_);
    const std::size_t n = events_.size();
    if (n >= 2 && events_[n - 1].number == events_[n - 2].number)
        events_.pop_back();
    current_ = nav().get_play_direction() == 1 ? static_cast<std::int32_t>(events_.size()) - 1 : 0;
    unshown_ = true;
}

void navigation_event::set_event_id(std::int32_t index) {
    if (static_cast<std::uint32_t>(index) >= events_.size()) {
        ERROR_PRINT("id > list.size()\r\n");
        return;
    }
    current_ = index;
    unshown_ = false;
    const std::int32_t start = events_[static_cast<std::size_t>(index)].start;
    if (navigation_links().set_mark_center)
        navigation_links().set_mark_center(start);
    if (navigation_links().set_current_event)
        navigation_links().set_current_event(start);
}

void navigation_event::next_event() {
    if (list_dirty()) {
        reload_events();
        set_list_dirty(false);
    }
    if (unshown_)
        current_ = -1;
    const auto n = static_cast<std::int32_t>(events_.size());
    if (n == 0) {
        nav().set_play_status(0, true);
        return;
    }
    set_event_id(current_ + 1 < n - 1 ? current_ + 1 : n - 1);
}

void navigation_event::prev_event() {
    if (list_dirty()) {
        reload_events();
        set_list_dirty(false);
    }
    std::int32_t index = 0;
    if (unshown_)
        current_ = -1;
    else
        index = current_ - 1 > 0 ? current_ - 1 : 0;
    if (events_.empty()) {
        nav().set_play_status(0, true);
        return;
    }
    set_event_id(index);
}

void navigation_event::play_task() {
    if (!hw_idle() || nav().get_navi_mode() == 0)
        return;
    if (list_dirty()) {
        reload_events();
        set_list_dirty(false);
    }
    if (nav().get_play_status() == 0)
        return;
    if (nav().get_play_mode() == 0)
        play_single_step();
    else
        play_loop_step();
}

void navigation_event::play_single_step() {
    const auto n = static_cast<std::int32_t>(events_.size());
    if (n == 0) {
        current_ = 0;
        nav().set_play_status(0, true);
        return;
    }
    const std::int32_t i = nav().get_play_direction() == 0 ? current_ + 1 : current_ - 1;
    current_ = i;
    set_event_id(i);
    if (i > 0 && i < n - 1)
        return;
    current_ = current_ < 0 ? 0 : current_ > n - 1 ? n - 1 : current_;
    nav().set_play_status(0, true);
}

void navigation_event::play_loop_step() {
    const auto n = static_cast<std::int32_t>(events_.size());
    if (n == 0) {
        current_ = 0;
        nav().set_play_status(0, true);
        return;
    }
    std::int32_t i = nav().get_play_direction() == 1 ? current_ - 1 : current_ + 1;
    if (i >= n)
        i = 0;
    if (i < 0)
        i = n - 1;
    current_ = i;
    set_event_id(i);
}
