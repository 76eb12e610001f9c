#include "board/api/input_queues.h"

// Built before main runs, so producers started early never see a missing queue.
static KeyQueue g_key_queue;
static MouseQueue g_mouse_queue;
static TouchQueue g_touch_queue;
static GestureQueue g_gesture_queue;

KeyQueue& key_queue() { return g_key_queue; }
MouseQueue& mouse_queue() { return g_mouse_queue; }
TouchQueue& touch_queue() { return g_touch_queue; }
GestureQueue& gesture_queue() { return g_gesture_queue; }

bool push_touch_report(const TouchReport& report) { return g_touch_queue.push(report); }

bool gesture_queue_empty() { return g_gesture_queue.empty(); }
void gesture_queue_take(GestureEvent* out) { g_gesture_queue.pop(out); }
