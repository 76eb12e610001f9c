#include "board/input/TouchPanelReader.h"

#include "board/api/BuzzerControl.h"
#include "board/input/GestureRecognizer.h"
#include "data/language/PromptManager.h"
#include "base/ThreadNameRegistry.h"
#include "base/ThreadStartBarrier.h"
#include "base/console_log.h"
#include "board/api/input_cells.h"
#include "platform/input_device_transport.h"
#include "board/api/input_queues.h"
#include "platform/mono_clock.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>

namespace {
constexpr int kMsgNormalTouchLock = 0;
}

void show_touch_lock_prompt() { show_prompt(kMsgNormalTouchLock, 1, 5, 5); }

std::string find_touch_device() {
    osc::InputDeviceTransport& dev = osc::input_device_transport();
    for (int i = 0; i < 100; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "/dev/input/event%d", i);
        const int fd = dev.open(path, O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            continue;
        char name[100] = {};
        const int n = dev.get_name(fd, name, sizeof name);
        dev.close(fd);
        if (n < 0)
            continue;
        DEBUG_PRINT("Device name: %s\n", name);
        if (std::strstr(name, "Touchscreen"))
            return path;
    }
    return {};
}

std::atomic<bool>& touch_reader_run_flag() {
    static std::atomic<bool> flag{true};
    return flag;
}

void TouchPanelReader::handle_events(const input_event* events, int count) {
    int down = 0;
    for (TouchPoint& p : report_.points) {
        if (p.state >= TOUCH_HELD) {
            p.state = TOUCH_HELD;
            ++down;
        } else {
            p.state = TOUCH_NONE;
        }
    }
    report_.count = down;
    int c = TOUCH_MOVED;
    TouchPoint& p0 = report_.points[0];
    for (int i = 0; i < count; ++i) {
        const input_event& ev = events[i];
        const auto now = static_cast<std::int32_t>(osc::mono_ms());
        if (ev.type == EV_ABS && ev.code == ABS_MT_POSITION_X) {
            p0.state = c;
            p0.time = now;
            p0.x = ev.value;
        } else if (ev.type == EV_ABS && ev.code == ABS_MT_POSITION_Y) {
            p0.state = c;
            p0.time = now;
            p0.y = ev.value;
        } else if (ev.type == EV_KEY && ev.code == BTN_TOUCH) {
            if (ev.value > 0) {
                c = TOUCH_PRESSED;
                if (p0.state == TOUCH_NONE)
                    report_.count += 1;
            } else {
                c = TOUCH_RELEASED;
            }
            p0.state = c;
            p0.time = now;
        }
    }
    DEBUG_PRINT("cnt = %d keys ID = %d(%d,%d), state = %d\n", report_.count, 0, p0.x, p0.y, p0.state);
    if (input_cells::touch_locked()) {
        show_touch_lock_prompt();
    } else {
        report_.sequence = sequence_;
        // A full queue (the UI fell behind) drops a move: the next report carries the position
        // anyway. A press or a release waits for room instead: dropped, the UI would keep a
        // finger down that has left, and the next tap would drag on from where it was.
        if (!push_touch_report(report_) && (p0.state == TOUCH_PRESSED || p0.state == TOUCH_RELEASED))
            while (touch_reader_run_flag().load() && !push_touch_report(report_))
                osc::sleep_ms(1);
    }
    if (input_cells::voice_on() && p0.state == TOUCH_PRESSED)
        BuzzerControl::beep(1500, 10);
    ++sequence_;
}

bool TouchPanelReader::read_once(int fd) {
    input_event events[64];
    const ssize_t n = osc::input_device_transport().read(fd, events, sizeof events);
    if (n < static_cast<ssize_t>(sizeof(input_event))) {
        std::printf("TouchKeys read 0 size!");
        return false;
    }
    // The controller reports each scan as one frame ending in SYN_REPORT; a reader that fell
    // behind takes several at once, and each stays a report of its own (a quick tap's press
    // frame then still comes before its release).
    const int count = static_cast<int>(n / static_cast<ssize_t>(sizeof(input_event)));
    int first = 0;
    for (int i = 0; i < count; ++i) {
        if (events[i].type == EV_SYN && events[i].code == SYN_REPORT) {
            handle_events(events + first, i + 1 - first);
            first = i + 1;
        }
    }
    if (first < count)
        handle_events(events + first, count - first);
    return true;
}

void* touchpanel_read_thread(void* start_index) {
    register_thread_name("touchpanel_read_thread");
    if (start_index)
        wait_thread_turn(start_index, "touchpanel_read_thread");
    TouchPanelReader reader;
    osc::InputDeviceTransport& dev = osc::input_device_transport();
    while (touch_reader_run_flag().load()) {
        const std::string path = find_touch_device();
        if (path.empty()) {
            osc::sleep_ms(1);
            continue;
        }
        std::printf("touch dev path = %s\r\n", path.c_str());
        const int fd = dev.open(path, O_RDWR);
        if (fd < 0) {
            osc::sleep_ms(1);
            continue;
        }
        // A failed read (the controller reset, the node went away) is survivable: close
        // and search again instead of losing touch for good.
        while (touch_reader_run_flag().load() && reader.read_once(fd)) {
        }
        dev.close(fd);
    }
    return nullptr;
}

// ---------------------------------------------------------------- touch device side

bool TouchInputLogic::is_empty() { return touch_queue().empty(); }

void TouchInputLogic::recognise(const char* tag) {
    GestureRecognizer& g = gesture_recognizer();
    g.Record_Coordinates(last_);
    GestureEvent ev;
    const int type = g.Gesture_Identify(last_, &ev);
    if (type != 0) {
        DEBUG_PRINT(tag, type);
        gesture_queue().push(ev);
    }
}

TouchInputLogic::Pointer TouchInputLogic::read() {
    TouchQueue& q = touch_queue();
    const bool pending_press = last_.count == 1 && last_.points[0].state == TOUCH_PRESSED;
    if (q.empty() && pending_press) {
        const std::int64_t start = osc::mono_ms();
        bool got = false;
        while (osc::mono_ms() - start < hold_timeout_ms_) {
            if (q.try_pop(&last_)) {
                got = true;
                break;
            }
            osc::sleep_ms(1);
        }
        if (!got)
            got = q.try_pop(&last_);
        if (got) {
            hold_timeout_ms_ = 500;
            recognise("11gesture = %d===\r\n");
        } else {
            GestureEvent hold{};
            hold.type = 1;
            gesture_queue().push(hold);
            hold_timeout_ms_ = 200;
        }
    } else if (!q.empty()) {
        DEBUG_PRINT("tk.cnt: %d, tk.PointList->state = %d\n", last_.count, last_.points[0].state);
        if (last_.count == 1 && last_.points[0].state == TOUCH_MOVED) {
            q.pop(&last_);
            TouchReport next;
            while (q.peek(&next)) {
                gesture_recognizer().Record_Coordinates(last_);
                if (next.count == 1 && next.points[0].state == TOUCH_MOVED)
                    q.pop(&last_);
                else
                    break;
            }
            recognise("33gesture = %d\r\n");
        } else {
            q.pop(&last_);
            recognise("44gesture = %d\r\n");
        }
    } else {
        q.pop(&last_);
        recognise("22gesture = %d++++\r\n");
    }
    Pointer p;
    const int idx = std::max(0, std::min(TOUCH_MAX_POINTS - 1, last_.index));
    p.x = last_.points[idx].x;
    p.y = last_.points[idx].y;
    p.pressed = last_.points[idx].state > 1;
    return p;
}
