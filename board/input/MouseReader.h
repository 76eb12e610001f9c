#pragma once
// The mouse reader: follows the mouse's presence, keeps the cursor position and splits each
// read into cursor moves (position queue), clicks and drags (touch reports) and wheel steps
// (knob keys 95 and 96).
#include "runtime_utils/hook_members.h"

#include <atomic>
#include <functional>
#include <string>

struct input_event;

constexpr int MOUSE_MAX_X = 1004;
constexpr int MOUSE_MAX_Y = 580;

// What the hot-plug monitor tells about the mouse: whether one is attached and its event
// node's path (empty when unknown). Until the monitor is connected no mouse is seen.
struct MousePresence {
    std::function<bool()> attached;
    std::function<std::string()> device_path;
    std::function<void(bool)> set_attached_cell;  // the monitor's mouse cell, no notification

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MousePresence;
        OSC_FILLS(attached);
        OSC_FILLS(device_path);
        OSC_FILLS(set_attached_cell);
    }
};
void set_mouse_presence(MousePresence presence);
// The presence set last, in place (the hook list describes it).
MousePresence& mouse_presence();
// The cursor picture the reader shows while a mouse is attached, filled whole at start-up from the
// mouse input device (ka_indev_mouse_cursor() in ka_indev_devices.cpp); empty, no cursor is
// drawn.
struct MouseCursor {
    std::function<void(bool hidden)> set_hidden;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MouseCursor;
        OSC_FILLS(set_hidden);
    }
};
void set_mouse_cursor(MouseCursor cursor);
// The cursor set last, in place (the hook list describes it).
MouseCursor& mouse_cursor();

class MouseReader {
public:
    void handle_events(const input_event* events, int count);
    // One read of the open device; false when it failed or was short.
    bool read_once(int fd);
    // The disconnected/connected state machine, one step; sleeps 100 ms while no mouse.
    void step();
    int x() const { return x_; }
    int y() const { return y_; }
    bool connected() const { return fd_ >= 0; }
    void disconnect();

private:
    int fd_ = -1;
    int x_ = 640;
    int y_ = 400;
    bool pressed_ = false;
};

void* mouse_read_thread(void* start_index);
std::atomic<bool>& mouse_reader_run_flag();
