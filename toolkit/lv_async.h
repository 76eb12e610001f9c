#pragma once
// Calls a function on the next pass of the timer handler (on the UI thread).
#include "toolkit/lv_types.h"

typedef void (*lv_async_cb_t)(void*);

// Callable from any thread (it takes the toolkit lock). Calls queued before a pass run at that
// pass in the order they were made; calls made by a running call wait for the next pass.
// LV_RES_INV when nothing could be queued.
lv_res_t lv_async_call(lv_async_cb_t async_xcb, void* user_data);
// Removes queued calls with this function and data; LV_RES_OK when one was removed.
lv_res_t lv_async_call_cancel(lv_async_cb_t async_xcb, void* user_data);

// How many calls wait for the next pass.
uint32_t tk_async_count_pending(void);

// Runs the calls queued so far (the timer handler does this at the start of each pass).
void _lv_async_run_pending(void);
// Drops queued calls unrun (lv_deinit).
void _lv_async_core_deinit(void);
