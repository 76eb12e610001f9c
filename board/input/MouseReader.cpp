#include "board/input/MouseReader.h"

#include "board/api/KeyPanel.h"
#include "base/ThreadNameRegistry.h"
#include "base/ThreadStartBarrier.h"
#include "platform/input_device_transport.h"
#include "board/api/input_queues.h"
#include "platform/mono_clock.h"

#include <cstdint>
#include <fcntl.h>
#include <linux/input.h>
#include <mutex>

namespace {

std::mutex g_mtx;
MousePresence g_presence;
MouseCursor g_cursor;

MousePresence presence() {
    std::lock_guard<std::mutex> lk(g_mtx);
    return g_presence;
}

void hide_cursor(bool hidden) {
    std::function<void(bool)> hook;
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        hook = g_cursor.set_hidden;
    }
    if (hook)
        hook(hidden);
}

void set_cell(const MousePresence& p, bool on) {
    if (p.set_attached_cell)
        p.set_attached_cell(on);
}

// Cursor arithmetic is 16-bit: a step below 0 wraps to a value with bit 15 set, read as 0.
int move_axis(int pos, std::int32_t delta, int limit) {
    const auto sum = static_cast<std::uint16_t>(static_cast<std::uint16_t>(pos) +
                                                static_cast<std::uint16_t>(delta & 0xFFFF));
    if (sum & 0x8000)
        return 0;
    return sum > limit ? limit : sum;
}

TouchReport click_report(int state, std::int32_t time, int x, int y) {
    TouchReport r{};
    r.count = 1;
    r.points[0] = TouchPoint{state, time, 0, x, y};
    return r;
}

} // namespace

MousePresence& mouse_presence() { return g_presence; }

void set_mouse_presence(MousePresence p) {
    std::lock_guard<std::mutex> lk(g_mtx);
    g_presence = std::move(p);
}

void set_mouse_cursor(MouseCursor cursor) {
    std::lock_guard<std::mutex> lk(g_mtx);
    g_cursor = std::move(cursor);
}

MouseCursor& mouse_cursor() { return g_cursor; }

std::atomic<bool>& mouse_reader_run_flag() {
    static std::atomic<bool> flag{true};
    return flag;
}

void MouseReader::handle_events(const input_event* events, int count) {
    int state = 0;
    bool moved = false;
    std::int32_t time = 0;
    for (int i = 0; i < count; ++i) {
        const input_event& ev = events[i];
        const auto stamp = static_cast<std::int32_t>(ev.time.tv_sec * 1000 + ev.time.tv_usec / 1000);
        if (ev.type == EV_KEY) {
            time = stamp;
            if (ev.value != 0) {
                pressed_ = true;
                state = 4;
            } else {
                push_touch_report(click_report(TOUCH_RELEASED, time, x_, y_));
                pressed_ = false;
            }
        } else if (ev.type == EV_REL && (ev.code == REL_X || ev.code == REL_Y)) {
            if (ev.code == REL_X)
                x_ = move_axis(x_, ev.value, MOUSE_MAX_X);
            else
                y_ = move_axis(y_, ev.value, MOUSE_MAX_Y);
            state = 5;
            moved = true;
            time = stamp;
        } else if (ev.type == EV_REL && ev.code == REL_WHEEL) {
            if (ev.value == 1 || ev.value == -1) {
                const std::uint8_t code = ev.value == 1 ? KAE_KEY_STEP_UP : KAE_KEY_STEP_DOWN;
                KeyPanel::push_key_event(code, 1, 1);
                KeyPanel::push_key_event(code, 0, 1);
            }
        }
    }
    if (pressed_)
        push_touch_report(click_report(state, time, x_, y_));
    if (moved)
        mouse_queue().push(MousePosition{x_, y_});
}

bool MouseReader::read_once(int fd) {
    input_event events[64];
    const ssize_t n = osc::input_device_transport().read(fd, events, sizeof events);
    if (n < static_cast<ssize_t>(sizeof(input_event)) || n > static_cast<ssize_t>(sizeof events))
        return false;
    handle_events(events, static_cast<int>(n / static_cast<ssize_t>(sizeof(input_event))));
    return true;
}

void MouseReader::disconnect() {
    if (fd_ >= 0)
        osc::input_device_transport().close(fd_);
    fd_ = -1;
}

void MouseReader::step() {
    const MousePresence p = presence();
    osc::InputDeviceTransport& dev = osc::input_device_transport();
    if (fd_ < 0) {
        const bool attached = p.attached && p.attached();
        std::string path = attached && p.device_path ? p.device_path() : std::string();
        if (path.size() > 64)
            path.clear();
        if (!path.empty())
            fd_ = dev.open(path, O_RDONLY);
        if (fd_ >= 0) {
            set_cell(p, true);
            hide_cursor(false);
        } else {
            set_cell(p, false);
            hide_cursor(true);
            osc::sleep_ms(100);
        }
        return;
    }
    if (!(p.attached && p.attached())) {
        disconnect();
        set_cell(p, false);
        hide_cursor(true);
        osc::sleep_ms(100);
        return;
    }
    if (!read_once(fd_)) {
        disconnect();
        set_cell(p, false);
    }
}

void* mouse_read_thread(void* start_index) {
    register_thread_name("mouse_read_thread");
    if (start_index)
        wait_thread_turn(start_index, "mouse_read_thread");
    MouseReader reader;
    while (mouse_reader_run_flag().load())
        reader.step();
    reader.disconnect();
    return nullptr;
}
