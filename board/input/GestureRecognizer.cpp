#include "board/input/GestureRecognizer.h"

#include "base/console_log.h"
#include "platform/mono_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

int clamp_index(int v) { return std::max(0, std::min(TOUCH_MAX_POINTS - 1, v)); }
int clamp_count(int v) { return std::max(0, std::min(TOUCH_MAX_POINTS, v)); }

std::uint32_t now_ms32() { return static_cast<std::uint32_t>(osc::mono_ms()); }

int direction_of(int dx, int dy) {
    if (std::abs(dx) > 2 || std::abs(dy) > 2)
        return classify_direction(dx, dy);
    return 0;
}

bool horizontal(int d) { return d == 1 || d == 2; }
bool vertical(int d) { return d == 3 || d == 4; }

} // namespace

int classify_direction(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return 0;
    if (dx == 0)
        return dy > 0 ? 4 : 3;
    if (dy == 0)
        return dx > 0 ? 2 : 1;
    const float r = static_cast<float>(dy) / static_cast<float>(dx);
    if (std::fabs(r) < 0.5774f)
        return dx > 0 ? 2 : 1;
    if (std::fabs(r) > 1.732f)
        return dy > 0 ? 4 : 3;
    return 0;
}

GestureRecognizer& gesture_recognizer() {
    static GestureRecognizer r;
    return r;
}

void GestureRecognizer::reset() {
    for (Track& t : tracks_)
        t = Track{};
}

void GestureRecognizer::idle_reset() {
    Track& t0 = tracks_[0];
    const int mode = clamp_count(t0.mode);
    const std::uint32_t gap = now_ms32() - static_cast<std::uint32_t>(t0.last_event_time);
    if (mode >= 2 && gap > 1000) {
        for (int i = 0; i < mode; ++i) {
            tracks_[i].used = 0;
            tracks_[i].tap_count = 0;
        }
        t0.mode = 0;
        return;
    }
    if (mode != 0) {
        bool any_down = false;
        for (int i = 0; i < mode; ++i) {
            const Track& t = tracks_[i];
            if (t.used > 0 && t.samples[t.used - 1].state > 1)
                any_down = true;
        }
        if (!any_down)
            t0.mode = 0;
    }
}

void GestureRecognizer::append(Track& t, const TouchPoint& p) {
    tracks_[0].last_event_time = p.time;
    if (t.used > 0 && t.samples[t.used - 1].state == p.state) {
        t.samples[t.used - 1] = p;
        if (t.used - 1 == 0)
            t.start = p;
        return;
    }
    if (t.used >= 256)
        return;
    t.samples[t.used] = p;
    if (t.used == 0)
        t.start = p;
    ++t.used;
}

void GestureRecognizer::Record_Coordinates(const TouchReport& report) {
    idle_reset();
    // Counts and ids come from outside (driver, mouse, SCPI): keep them inside the tracks.
    const int count = clamp_count(report.count);
    Track& t0 = tracks_[0];
    t0.mode = std::max(clamp_count(t0.mode), count);
    for (int i = 0; i < count; ++i) {
        const bool single = count == 1;
        const int slot = single ? clamp_index(report.index) : clamp_index(report.points[i].id);
        const TouchPoint& p = report.points[slot];
        if (p.state != TOUCH_RELEASED && p.state != TOUCH_PRESSED && p.state != TOUCH_MOVED)
            continue;
        Track& t = tracks_[slot];
        if (!single) {
            t.tap_count = 0;
        } else if (p.state == TOUCH_PRESSED) {
            t0.time_press = p.time;
            const std::uint32_t since = static_cast<std::uint32_t>(p.time - t0.time_release);
            DEBUG_PRINT("11 Record_Coordinates param[id].time_press=%d, time_release=%d\n",
                        t0.time_press, t0.time_release);
            DEBUG_PRINT("11 Record_Coordinates time gap=%d\n", static_cast<int>(since));
            if (t.tap_count == 0 || since > 359) {
                t.used = 0;
                t.tap_count = 0;
                t0.last_event_time = p.time;
                t.samples[0] = p;
                t.start = p;
                t.used = 1;
                continue;
            }
            ++t.tap_count;
        } else if (p.state == TOUCH_RELEASED) {
            t0.time_release = p.time;
            const std::uint32_t held = static_cast<std::uint32_t>(t0.time_release - t0.time_press);
            DEBUG_PRINT("22 Record_Coordinates param[id].time_press=%d, time_release=%d\n",
                        t0.time_press, t0.time_release);
            DEBUG_PRINT("22 Record_Coordinates time gap=%d\n", static_cast<int>(held));
            t.tap_count = held >= 500 ? 0 : t.tap_count + 1;
        }
        append(t, p);
    }
}

int GestureRecognizer::identify_one(GestureEvent* out) {
    Track& t = tracks_[0];
    const int n = t.used;
    DEBUG_PRINT("param[0].used = %d\n", n);
    if (n < 2)
        return 0;
    const TouchPoint prev = t.samples[n - 2];
    const TouchPoint cur = t.samples[n - 1];
    DEBUG_PRINT("Gesture_Identify, point[index - 1].state = %d, point[index].state = %d\n",
                prev.state, cur.state);
    if (prev.state == TOUCH_PRESSED && cur.state == TOUCH_RELEASED) {
        const std::uint32_t held = static_cast<std::uint32_t>(t.time_release - t.time_press);
        if (held > 500) {
            t.mode = 0;
            t.used = 0;
            *out = GestureEvent{3, 0, 1, 0, 0, 0, 0, 0};
            return 3;
        }
        if (t.tap_count == 3) {
            const int sx = t.start.x, sy = t.start.y;
            t.mode = 0;
            t.used = 0;
            if (std::abs(cur.x - sx) <= 39 && std::abs(cur.y - sy) <= 29) {
                *out = GestureEvent{2, 0, 1, 0, 0, 0, 0, 0};
                return 2;
            }
        }
        return 0;
    }
    if (cur.state == TOUCH_RELEASED || cur.state == TOUCH_MOVED) {
        const int dx = cur.x - t.start.x;
        const int dy = cur.y - t.start.y;
        const int d = direction_of(dx, dy);
        int type = 4, value = 0;
        switch (d) {
        case 1: type = 5; value = dx; break;
        case 2: type = 6; value = dx; break;
        case 3: type = 7; value = dy; break;
        case 4: type = 8; value = dy; break;
        default: break;
        }
        if (d != 0 || cur.state == TOUCH_RELEASED) {
            t.start.x = cur.x;
            t.start.y = cur.y;
        }
        const TouchPoint s0 = t.samples[0];
        if (cur.state == TOUCH_RELEASED) {
            t.mode = 0;
            t.used = 0;
        }
        *out = GestureEvent{type, value, 1, s0.state == TOUCH_PRESSED ? 1 : 0, s0.x, s0.y, cur.x, cur.y};
        return type;
    }
    return 0;
}

int GestureRecognizer::identify_two(GestureEvent* out) {
    Track& a = tracks_[0];
    Track& b = tracks_[1];
    if (a.used < 2 && b.used < 2)
        return 0;
    if (a.used == 0 || b.used == 0)
        return 0;
    const TouchPoint s0 = a.samples[a.used - 1];
    const TouchPoint s1 = b.samples[b.used - 1];
    const bool active = s0.state == TOUCH_MOVED || s1.state == TOUCH_RELEASED ||
                        s1.state == TOUCH_MOVED || s0.state == TOUCH_RELEASED;
    if (!active)
        return 0;
    TouchPoint& r0 = a.start;
    TouchPoint& r1 = b.start;
    const TouchPoint r0_before = r0, r1_before = r1;
    const int d0 = direction_of(s0.x - r0.x, s0.y - r0.y);
    const int d1 = direction_of(s1.x - r1.x, s1.y - r1.y);
    const int d01 = direction_of(s0.x - s1.x, s0.y - s1.y);
    int type = 0, value = 0;
    if (d0 == d1 && d0 != 0) {
        type = 8 + d0;
        value = horizontal(d0) ? std::max(std::abs(s0.x - r0.x), std::abs(s1.x - r1.x))
                               : std::max(std::abs(s0.y - r0.y), std::abs(s1.y - r1.y));
        r0.x = s0.x; r0.y = s0.y;
        r1.x = s1.x; r1.y = s1.y;
    } else {
        const bool hor = (horizontal(d0) || horizontal(d1)) && horizontal(d01);
        const bool ver = !hor && (vertical(d0) || vertical(d1)) && vertical(d01);
        if (hor || ver) {
            const int ga = hor ? std::abs(r0.x - r1.x) : std::abs(r0.y - r1.y);
            const int gb = hor ? std::abs(s0.x - s1.x) : std::abs(s0.y - s1.y);
            const int sum = hor ? std::abs(s0.x - r0.x) + std::abs(s1.x - r1.x)
                                : std::abs(s0.y - r0.y) + std::abs(s1.y - r1.y);
            DEBUG_PRINT(hor ? "abs(delt_start_x12)-abs(delt_x12) = %d\n"
                            : "(abs(delt_start_y12) - abs(delt_y12) = %d\n", ga - gb);
            if (ga - gb > 40)
                type = hor ? 16 : 15;
            else if (gb - ga >= 41)
                type = hor ? 14 : 13;
            value = sum / 2;
            DEBUG_PRINT("step=%d\r\n", value);
            if (sum > 81)
                type = 0;
            if (type != 0) {
                r0.x = s0.x; r0.y = s0.y;
                r1.x = s1.x; r1.y = s1.y;
            }
        } else {
            return 0;
        }
    }
    if (s0.state == TOUCH_RELEASED)
        a.used = 0;
    if (s1.state == TOUCH_RELEASED)
        b.used = 0;
    if (s0.state == TOUCH_RELEASED && s1.state == TOUCH_RELEASED)
        a.mode = 0;
    *out = GestureEvent{type, value, 1, 0, r0_before.x, r0_before.y, r1_before.x, r1_before.y};
    return type;
}

int GestureRecognizer::Gesture_Identify(const TouchReport&, GestureEvent* out) {
    *out = GestureEvent{};
    switch (tracks_[0].mode) {
    case 1: return identify_one(out);
    case 2: return identify_two(out);
    default:
        idle_reset();
        return 0;
    }
}
