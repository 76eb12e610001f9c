#pragma once
// Turns the touch reports of one or two fingers into gestures: taps, holds, slides, pinches.
#include "board/api/input_records.h"

#include <cstdint>

// 0 none, 1 left, 2 right, 3 up, 4 down.
int classify_direction(int dx, int dy);

class GestureRecognizer {
public:
    struct Track {
        std::int32_t mode = 0;             // track 0: fingers in the current gesture, 0 idle
        std::int32_t last_event_time = 0;  // track 0
        std::int32_t used = 0;             // samples 0..255
        std::int32_t reserved[2] = {0, 0};
        std::int32_t tap_count = 0;
        std::int32_t time_press = 0;
        std::int32_t time_release = 0;
        TouchPoint samples[256];
        TouchPoint start;                  // copy of sample 0; x, y also the moving reference
    };

    void Record_Coordinates(const TouchReport& report);
    // The gesture type (0 none) and its record.
    int Gesture_Identify(const TouchReport& report, GestureEvent* out);
    void reset();
    const Track& track(int i) const { return tracks_[i]; }

private:
    void idle_reset();
    void append(Track& t, const TouchPoint& p);
    int identify_one(GestureEvent* out);
    int identify_two(GestureEvent* out);

    Track tracks_[TOUCH_MAX_POINTS];
};

// The touch device's recogniser.
GestureRecognizer& gesture_recognizer();
