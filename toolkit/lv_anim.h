#pragma once
// Animations: a value run from start to end over a time, applied through an exec callback.
#include <cstdint>

#include "toolkit/lv_types.h"

#define LV_ANIM_REPEAT_INFINITE 0xFFFF
#define LV_ANIM_RESOLUTION 1024
#define LV_ANIM_RES_SHIFT 10
#define LV_ANIM_TIMER_PERIOD 30

struct _lv_anim_t;
typedef int32_t (*lv_anim_path_cb_t)(const struct _lv_anim_t*);
typedef void (*lv_anim_exec_xcb_t)(void*, int32_t);
typedef void (*lv_anim_ready_cb_t)(struct _lv_anim_t*);
typedef void (*lv_anim_start_cb_t)(struct _lv_anim_t*);
typedef int32_t (*lv_anim_get_value_cb_t)(struct _lv_anim_t*);

typedef struct _lv_anim_t {
    void* var;
    lv_anim_exec_xcb_t exec_cb;
    lv_anim_start_cb_t start_cb;
    lv_anim_ready_cb_t ready_cb;
    lv_anim_get_value_cb_t get_value_cb;
    void* user_data;
    lv_anim_path_cb_t path_cb;
    int32_t start_value;
    int32_t current_value;
    int32_t end_value;
    int32_t time;
    int32_t act_time; // negative while waiting for the start
    uint32_t playback_delay;
    uint32_t playback_time;
    uint32_t repeat_delay;
    uint16_t repeat_cnt;
    uint8_t early_apply : 1;
    uint8_t playback_now : 1;
    uint8_t run_round : 1;
    uint8_t start_cb_called : 1;
} lv_anim_t;

void lv_anim_init(lv_anim_t* a);
inline void lv_anim_set_var(lv_anim_t* a, void* var) {
    a->var = var;
}
inline void lv_anim_set_exec_cb(lv_anim_t* a, lv_anim_exec_xcb_t exec_cb) {
    a->exec_cb = exec_cb;
}
inline void lv_anim_set_time(lv_anim_t* a, uint32_t duration) {
    a->time = (int32_t)duration;
}
inline void lv_anim_set_delay(lv_anim_t* a, uint32_t delay) {
    a->act_time = -(int32_t)delay;
}
inline void lv_anim_set_values(lv_anim_t* a, int32_t start, int32_t end) {
    a->start_value = start;
    a->current_value = start;
    a->end_value = end;
}
inline void lv_anim_set_path_cb(lv_anim_t* a, lv_anim_path_cb_t path_cb) {
    a->path_cb = path_cb;
}
inline void lv_anim_set_start_cb(lv_anim_t* a, lv_anim_start_cb_t cb) {
    a->start_cb = cb;
}
inline void lv_anim_set_ready_cb(lv_anim_t* a, lv_anim_ready_cb_t cb) {
    a->ready_cb = cb;
}
inline void lv_anim_set_get_value_cb(lv_anim_t* a, lv_anim_get_value_cb_t cb) {
    a->get_value_cb = cb;
}
inline void lv_anim_set_playback_time(lv_anim_t* a, uint32_t t) {
    a->playback_time = t;
}
inline void lv_anim_set_playback_delay(lv_anim_t* a, uint32_t d) {
    a->playback_delay = d;
}
inline void lv_anim_set_repeat_count(lv_anim_t* a, uint16_t cnt) {
    a->repeat_cnt = cnt;
}
inline void lv_anim_set_repeat_delay(lv_anim_t* a, uint32_t d) {
    a->repeat_delay = d;
}
inline void lv_anim_set_early_apply(lv_anim_t* a, bool en) {
    a->early_apply = en;
}
inline void lv_anim_set_user_data(lv_anim_t* a, void* user_data) {
    a->user_data = user_data;
}
inline void* lv_anim_get_user_data(lv_anim_t* a) {
    return a->user_data;
}
inline uint32_t lv_anim_get_delay(lv_anim_t* a) {
    return (uint32_t)(-a->act_time);
}

// Starts a copy of a; a running animation with the same var and exec_cb is replaced.
lv_anim_t* lv_anim_start(const lv_anim_t* a);
// Deletes the animations of var with exec_cb (NULL: every one of var); true when one was deleted.
bool lv_anim_del(void* var, lv_anim_exec_xcb_t exec_cb);
void lv_anim_del_all(void);
lv_anim_t* lv_anim_get(void* var, lv_anim_exec_xcb_t exec_cb);
uint16_t lv_anim_count_running(void);
// The running animations that end by themselves (a window sliding in); those that repeat for ever
// (a scrolling text) are left out.
uint16_t tk_anim_count_finite(void);
uint32_t lv_anim_speed_to_time(uint32_t speed, int32_t start, int32_t end);
void lv_anim_refr_now(void);

int32_t lv_anim_path_linear(const lv_anim_t* a);
int32_t lv_anim_path_ease_in(const lv_anim_t* a);
int32_t lv_anim_path_ease_out(const lv_anim_t* a);
int32_t lv_anim_path_ease_in_out(const lv_anim_t* a);
int32_t lv_anim_path_overshoot(const lv_anim_t* a);
int32_t lv_anim_path_bounce(const lv_anim_t* a);
int32_t lv_anim_path_step(const lv_anim_t* a);

void _lv_anim_core_init(void);
void _lv_anim_core_deinit(void);
