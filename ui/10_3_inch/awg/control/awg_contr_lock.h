#pragma once
// The generator controller's lock at each operation's entry (recursive: operations call
// each other).
#include "named_lock.h"

#include <mutex>

inline constexpr const char* kAwgControlMutexName = "awg_contr_mtx";

#define AWG_CONTR_LOCK(site) named_lock<std::recursive_mutex> awg_lock_(mtx_, kAwgControlMutexName, site)
