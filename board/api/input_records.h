#pragma once
// The records of the input queues: key events, touch reports, gesture events, mouse positions.
#include <cstdint>

#pragma pack(push, 1)
struct KeyEvent {
    std::uint8_t code = 0;
    std::uint8_t state = 0;  // 1 pressed, 0 released, anything else passed on
    std::uint8_t reserved0[2] = {0, 0};
    std::uint32_t speed = 1; // knob acceleration factor 1..10
    std::uint8_t reserved1[2] = {0, 0};
};
#pragma pack(pop)
static_assert(sizeof(KeyEvent) == 10, "key record");

// Touch point states.
constexpr int TOUCH_NONE = 0;
constexpr int TOUCH_RELEASED = 1;
constexpr int TOUCH_HELD = 2;
constexpr int TOUCH_PRESSED = 4;
constexpr int TOUCH_MOVED = 5;

constexpr int TOUCH_MAX_POINTS = 10;

struct TouchPoint {
    std::int32_t state = 0;
    std::int32_t time = 0;
    std::int32_t id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};
static_assert(sizeof(TouchPoint) == 20, "touch point");

struct TouchReport {
    std::int32_t sequence = 0;
    std::int32_t count = 0;
    std::int32_t index = 0;
    TouchPoint points[TOUCH_MAX_POINTS];
};
static_assert(sizeof(TouchReport) == 212, "touch report");

struct GestureEvent {
    std::int32_t type = 0;
    std::int32_t value = 0;
    std::int32_t valid = 0;
    std::int32_t started_with_press = 0;
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
};
static_assert(sizeof(GestureEvent) == 32, "gesture record");
// The parameter of the custom "gesture" event.
using touch_gesture = GestureEvent;

struct MousePosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
static_assert(sizeof(MousePosition) == 8, "position record");
