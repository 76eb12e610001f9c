#pragma once
// The window list and its mutex, shared by the window code and the frame composition (not
// part of the module's interface). The list mutex comes after "mtx_lvgl" and
// "mtxMainThread" and before any window's "win_mtx".
#include "base/lock_order.h"
#include "base/named_lock.h"

#include <mutex>
#include <vector>

class WaveWindow;

std::mutex& window_list_mutex();
// In construction order; read and changed only under window_list_mutex().
std::vector<WaveWindow*>& window_list();

// On the thread that composes a frame, the listed window it is drawing (it holds the list mutex
// and that window's "win_mtx" then); null elsewhere.
WaveWindow*& window_drawn_here();

#define WINDOW_LIST_LOCK(var, site)                                                                          \
    named_lock<std::mutex> var(window_list_mutex(), kWindowListMutexName, site)
