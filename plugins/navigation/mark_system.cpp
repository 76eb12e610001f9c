#include "plugins/navigation/mark_system.h"

#include "plugins/navigation/MarkControl.h"
#include "plugins/navigation/NavigationLinks.h"
#include "base/TaskRegistry.h"
#include "usr_lib/draw/txt_painter.h"
#include "usr_lib/draw/wave_canvas.h"

#include <algorithm>

namespace {
MarkSystem* g_instance = nullptr;
constexpr int kScreenPoints = 1000, kCentre = 500, kDrawReach = 499, kErasePoints = 4;
constexpr std::uint32_t kCurrentColour = 0xFF0000, kOtherColour = 0xFFFFFF;
constexpr int kTriangle = 20;

NavigationLinks& L() { return navigation_links(); }
int current_channel() { return L().current_channel ? L().current_channel() : 0; }
double scale_of(int ch) { return L().scale_ps ? L().scale_ps(ch) : 0; }
int point_of(double scale, double t) { return L().time_to_point ? L().time_to_point(scale, t) : 0; }
bool hw_idle() { return !L().hw_idle || L().hw_idle(); }
MarkControl* control() { return MarkControl::instance().has_model() ? &MarkControl::instance() : nullptr; }
} // namespace

MarkSystem::MarkSystem() { times_.reserve(kReserved); }

MarkSystem* MarkSystem::create() {
    if (!g_instance)
        g_instance = new MarkSystem();  // lives for the process
    return g_instance;
}

MarkSystem* MarkSystem::instance() { return g_instance; }

std::size_t MarkSystem::size() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return times_.size();
}

std::vector<double> MarkSystem::get_times() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return times_;
}

double MarkSystem::get_time(int index) const {
    std::lock_guard<std::mutex> lk(mtx_);
    return index >= 0 && static_cast<std::size_t>(index) < times_.size() ? times_[static_cast<std::size_t>(index)] : -1.0;
}

int MarkSystem::current() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return current_;
}

void MarkSystem::remember_current() {
    // Caller holds mtx_.
    has_remembered_ = current_ >= 0 && static_cast<std::size_t>(current_) < times_.size();
    if (has_remembered_)
        remembered_ = times_[static_cast<std::size_t>(current_)];
}

void MarkSystem::add() {
    const double t = L().time_ps ? L().time_ps(current_channel()) : 0;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        remember_current();
        if (std::find(times_.begin(), times_.end(), t) != times_.end())
            return;
        times_.push_back(t);
        std::sort(times_.begin(), times_.end());
    }
    relocate_current();
}

void MarkSystem::erase(int index) {
    std::lock_guard<std::mutex> lk(mtx_);
    remember_current();
    if (index >= 0 && static_cast<std::size_t>(index) < times_.size())
        times_.erase(times_.begin() + index);
}

void MarkSystem::erase_at_position() {
    const std::int64_t p = L().depth ? L().depth(0) : 0;
    const double scale = scale_of(0);
    std::vector<double> times;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        remember_current();
        times = times_;
    }
    // The points are the timebase's; work them out without the list's lock.
    int hit = -1;
    for (std::size_t i = 0; i < times.size() && hit < 0; ++i) {
        const std::int64_t g = point_of(scale, times[i]);
        if (g >= p - kErasePoints && g <= p + kErasePoints)
            hit = static_cast<int>(i);
    }
    if (hit >= 0) {
        std::lock_guard<std::mutex> lk(mtx_);
        auto it = std::find(times_.begin(), times_.end(), times[static_cast<std::size_t>(hit)]);
        if (it != times_.end())
            times_.erase(it);
    }
    relocate_current();
}

void MarkSystem::clear() {
    {
        std::lock_guard<std::mutex> lk(mtx_);
        times_.clear();
        current_ = -1;
        has_remembered_ = false;
    }
    if (MarkControl* c = control()) {
        c->set_mark_update_flag(1, true);
        c->set_mark_index(0, true);
    }
}

void MarkSystem::relocate_current() {
    {
        std::lock_guard<std::mutex> lk(mtx_);
        if (has_remembered_) {
            auto it = std::find(times_.begin(), times_.end(), remembered_);
            current_ = it == times_.end() ? -1 : static_cast<int>(it - times_.begin());
        }
    }
    publish_index();
}

void MarkSystem::publish_index() {
    MarkControl* c = control();
    if (!c)
        return;
    c->set_mark_index(current() + 1, true);
    c->set_mark_update_flag(1, true);
}

void MarkSystem::goto_mark(int index) {
    double t = 0;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        if (index == -1) {
            current_ = -1;
            return;
        }
        if (index < 0 || static_cast<std::size_t>(index) >= times_.size())
            return;
        current_ = index;
        t = times_[static_cast<std::size_t>(index)];
    }
    const std::int64_t p = point_of(scale_of(0), t);
    const int ch = current_channel();
    if (L().set_depth)
        L().set_depth(ch, p);
    if (L().move_position)
        L().move_position(ch, 0);
}

void MarkSystem::step_to(int index) {
    goto_mark(index);
    publish_index();
}

void MarkSystem::goto_first() {
    if (size() != 0)
        step_to(0);
}

void MarkSystem::goto_last() {
    const std::size_t n = size();
    if (n != 0)
        step_to(static_cast<int>(n) - 1);
}

void MarkSystem::goto_prev() {
    if (size() != 0)
        step_to(std::max(current() - 1, 0));
}

void MarkSystem::goto_next() {
    const int n = static_cast<int>(size());
    if (n == 0)
        return;
    const int cur = current();
    step_to(cur < 0 ? 0 : std::min(cur + 1, n - 1));
}

void MarkSystem::goto_current() {
    if (size() != 0)
        step_to(current());
}

// ---- playing -----------------------------------------------------------------------------------

void MarkSystem::start_play() { task_manager(true); }
void MarkSystem::stop_play() { task_manager(false); }

void MarkSystem::task_manager(bool on) {
    TaskRegistry* t = TaskRegistry::instance();
    if (on && !task_registered_) {
        if (t)
            t->task_register(this, &MarkSystem::play_task, kPlayPeriodUs, 1, -1, "navi_mark");
        task_registered_ = true;
    } else if (!on && task_registered_) {
        if (t)
            t->remove_task(this, &MarkSystem::play_task);
        task_registered_ = false;
    }
}

void MarkSystem::play_task() {
    MarkControl* c = control();
    if (!c || c->get_mark_play_status() == 0 || !hw_idle())
        return;
    if (c->get_mark_play_mode() == 1)
        play_loop_step();
    else
        play_single_step();
}

void MarkSystem::play_loop_step() {
    const int n = static_cast<int>(size());
    MarkControl* c = control();
    if (n == 0 || !c)
        return;
    int i = current();
    if (c->get_mark_play_direction() == 1) {
        i = i + 1;
        if (i >= n)
            i = 0;
    } else {
        i = i - 1;
        if (i < 0)
            i = n - 1;
    }
    step_to(i);
}

void MarkSystem::play_single_step() {
    const int n = static_cast<int>(size());
    MarkControl* c = control();
    if (!c)
        return;
    if (n == 0) {
        c->set_mark_play_status(false, true);
        return;
    }
    const int cur = current();
    const bool up = c->get_mark_play_direction() == 1;
    const int i = up ? cur + 1 : cur - 1;
    if (i < 0 || i > n - 1) {
        {
            std::lock_guard<std::mutex> lk(mtx_);
            current_ = i < 0 ? 0 : n - 1;
        }
        c->set_mark_play_status(false, true);
        return;
    }
    step_to(i);
}

// ---- drawing -------------------------------------------------------------------------------------

void MarkSystem::draw_marks(wave_canvas* window, const canvas_window_info& area, bool zoom) {
    if (!window || !L().display_ready || !L().display_ready(zoom))
        return;
    std::vector<double> times;
    int cur = -1;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        times = times_;
        cur = current_;
    }
    if (times.empty())
        return;
    const int ch = current_channel();
    const double scale = scale_of(ch);
    const int d = point_of(scale, L().time_ps ? L().time_ps(ch) : 0);
    const double left = zoom && L().zoom_left ? L().zoom_left() : 0;
    const double right = zoom && L().zoom_right ? L().zoom_right() : 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const int g = point_of(scale, times[i]);
        if (d - g < -kDrawReach || d - g > kDrawReach)
            continue;
        const int h = d - g + kCentre;
        int x = 0;
        if (!zoom) {
            x = static_cast<int>(static_cast<double>(area.width) / kScreenPoints * h);
        } else {
            if (!(left < h && h <= right) || right <= left)
                continue;
            x = static_cast<int>(static_cast<double>(area.width) / (right - left) * (h - left));
        }
        draw_down_triangle(window, area, x, 0, kTriangle, kTriangle,
                           static_cast<int>(i) == cur ? kCurrentColour : kOtherColour);
    }
}
