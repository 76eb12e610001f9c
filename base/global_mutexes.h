#pragma once
// The two process-wide locks. Order: "mtxMainThread" before "mtx_lvgl"; a thread that holds
// "mtx_lvgl" never takes "mtxMainThread".
#include "base/timed_recursive_mutex.h"

// Guards every UI object and every UI event handler.
extern timed_recursive_mutex mtx_lvgl;
// Guards the acquisition iteration against setting changes, autoset, calibration and upgrades.
extern timed_recursive_mutex mtxMainThread;
