#pragma once
// Reaching a channel's model from the widgets: the vertical controller's table by channel id.
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"

inline YModel* channel_model(int ch) {
    YControl* y = get_y_controller();
    return y ? y->get_model(ch) : nullptr;
}

// A channel with the analog-channel marker (CH1..CH4 models), whatever its on/off state.
inline bool carries_analog_marker(int ch) {
    YModel* m = channel_model(ch);
    return m && m->is_physical();
}
