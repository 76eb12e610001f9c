#pragma once
// The tick and the timers. The tick is the only part of the toolkit driven from another
// thread without the UI lock; everything else runs under the caller's UI lock.
#include <cstdint>

#define LV_NO_TIMER_READY 0xFFFFFFFF

void lv_tick_inc(uint32_t tick_period);
// A clock in milliseconds that the tick follows instead of lv_tick_inc (NULL: back to counting).
typedef uint32_t (*lv_tick_get_cb_t)(void);
void lv_tick_set_cb(lv_tick_get_cb_t cb);
uint32_t lv_tick_get(void);
uint32_t lv_tick_elaps(uint32_t prev_tick);

struct _lv_timer_t;
typedef void (*lv_timer_cb_t)(struct _lv_timer_t*);

typedef struct _lv_timer_t {
    uint32_t period;
    uint32_t last_run;
    lv_timer_cb_t timer_cb;
    void* user_data;
    int32_t repeat_count; // -1: forever
    uint32_t paused : 1;
} lv_timer_t;

// Runs every due timer once; returns the time until the next one is due.
uint32_t lv_timer_handler(void);
lv_timer_t* lv_timer_create_basic(void);
lv_timer_t* lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void* user_data);
// Also accepts a timer record that was never linked (filled by hand); it is only freed.
void lv_timer_del(lv_timer_t* timer);
void lv_timer_pause(lv_timer_t* timer);
void lv_timer_resume(lv_timer_t* timer);
void lv_timer_set_cb(lv_timer_t* timer, lv_timer_cb_t timer_cb);
void lv_timer_set_period(lv_timer_t* timer, uint32_t period);
void lv_timer_ready(lv_timer_t* timer);
void lv_timer_set_repeat_count(lv_timer_t* timer, int32_t repeat_count);
void lv_timer_reset(lv_timer_t* timer);
void lv_timer_enable(bool en);
uint8_t lv_timer_get_idle(void);
lv_timer_t* lv_timer_get_next(lv_timer_t* timer);

// Drops every timer (used by lv_deinit and test fixtures).
void _lv_timer_core_deinit(void);
