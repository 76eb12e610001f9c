#pragma once
// Calls a function on the next run of the timer handler (on the UI thread).
#include "lv_types.h"

typedef void (*lv_async_cb_t)(void*);

// LV_RES_INV when the call could not be queued. Must be made under the UI lock.
lv_res_t lv_async_call(lv_async_cb_t async_xcb, void* user_data);
