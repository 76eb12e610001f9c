#pragma once
// The touch screen's reader: finds the touch event device, turns its events into touch reports
// for the touch queue, and the touch device's side that feeds the gesture recogniser.
#include "board/api/input_records.h"

#include <atomic>
#include <cstdint>
#include <string>

struct input_event;

// The first "/dev/input/event%d" (0..99) whose name holds "Touchscreen"; empty when none.
std::string find_touch_device();

class TouchPanelReader {
public:
    // Turns one read's events into a report; queues it unless touch is locked (then the lock
    // prompt is shown). Clicks when "voice_status" is on and the point was pressed. A full
    // queue drops a move; a press or a release waits until the queue has room.
    void handle_events(const input_event* events, int count);
    // One read from the open device, each frame in it a report of its own; false when the
    // read failed (the caller closes and searches again).
    bool read_once(int fd);
    const TouchReport& report() const { return report_; }

private:
    TouchReport report_{};
    std::int32_t sequence_ = 1;
};

// Reader thread body: searches, opens, reads; a failed read closes the device and searches
// again. Ends when touch_reader_run_flag() is cleared.
void* touchpanel_read_thread(void* start_index);
std::atomic<bool>& touch_reader_run_flag();

// Shows the touch-lock prompt; the default goes to the prompt queue (id 0, 1 s, level 5,
// priority 5).
void show_touch_lock_prompt();

// The touch input device's work on each LVGL read, free of LVGL: takes reports, recognises
// gestures, queues them, and gives the pointer position and press state.
class TouchInputLogic {
public:
    struct Pointer {
        int x = 0;
        int y = 0;
        bool pressed = false;
    };
    Pointer read();
    bool is_empty();
    const TouchReport& last() const { return last_; }

private:
    void recognise(const char* tag);

    TouchReport last_{};
    int hold_timeout_ms_ = 500;
};
