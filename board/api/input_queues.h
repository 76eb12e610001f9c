#pragma once
// The process-wide input queues, one per source, and the hook the mouse position goes to.
#include "board/api/InputQueue.h"
#include "board/api/input_records.h"
#include "runtime_utils/hook_members.h"

#include <functional>

using KeyQueue = InputQueue<KeyEvent, 10>;
using MouseQueue = InputQueue<MousePosition, 10>;
using TouchQueue = InputQueue<TouchReport, 10>;
using GestureQueue = InputQueue<GestureEvent, 100>;

KeyQueue& key_queue();
MouseQueue& mouse_queue();
TouchQueue& touch_queue();
GestureQueue& gesture_queue();

// Touch reports from the SCPI click command and the mouse enter here (dropped when full).
bool push_touch_report(const TouchReport& report);

bool gesture_queue_empty();
// Waits for and takes the oldest gesture.
void gesture_queue_take(GestureEvent* out);

// Where the pointer position goes with each mouse read (the status bar's pointer cells, which
// the wheel dispatch reads); empty until the status bar's settings are connected.
struct MousePositionSink {
    std::function<void(int x, int y)> moved;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MousePositionSink;
        OSC_FILLS(moved);
    }
};
// The sink the bottom bar installed.
MousePositionSink& mouse_position_hook();
