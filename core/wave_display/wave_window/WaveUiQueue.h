#pragma once
// Changes that drawing code running inside the frame composition asks of UI objects (the
// pass/fail status display, for one). The composition holds "mtxMainThread" and the window
// locks, and the UI thread holds "mtx_lvgl" while it waits for the window-list mutex: taking
// "mtx_lvgl" from the composition would hang both. So the composition posts the change here
// and the UI thread runs it, with "mtx_lvgl" held, from its timer loop.
//
// The same bounded queue as the deferred actions (64 entries; a full queue refuses), with a
// mutex that is a leaf of the lock order.
#include "core/hardware/DeferredActions.h"

#include <cstddef>

DeferredActions& wave_ui_queue();
// UI thread, under "mtx_lvgl": runs the changes posted so far; how many ran.
std::size_t run_wave_ui_actions();
