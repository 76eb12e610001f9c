#include "base/global_mutexes.h"

timed_recursive_mutex mtx_lvgl;
timed_recursive_mutex mtxMainThread;
