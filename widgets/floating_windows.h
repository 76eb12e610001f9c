#pragma once
// Report pictures show the waveform area, not the windows that happen to be open over it.
#include <functional>

// Hides every shown floating window (dialogs, settings windows, message boxes; docked windows
// are part of the screen's layout and stay) and redraws the displays at once. The call it
// returns shows them again. Takes "mtx_lvgl" itself, so any thread that holds no later lock
// may use it.
std::function<void()> hide_floating_windows();
