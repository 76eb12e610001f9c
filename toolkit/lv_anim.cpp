#include "toolkit/lv_anim.h"

#include <vector>

#include "toolkit/lv_mem.h"
#include "toolkit/lv_timer.h"

namespace {
std::vector<lv_anim_t*> g_anims;
lv_timer_t* g_timer = nullptr;
uint32_t g_last_run = 0;
bool g_list_changed = false;
bool g_run_round = false;

void mark_changed() {
    g_list_changed = true;
    if (!g_timer)
        return;
    if (g_anims.empty())
        lv_timer_pause(g_timer);
    else
        lv_timer_resume(g_timer);
}

void remove_anim(lv_anim_t* a) {
    for (size_t i = 0; i < g_anims.size(); i++) {
        if (g_anims[i] == a) {
            g_anims.erase(g_anims.begin() + (long)i);
            break;
        }
    }
    lv_mem_free(a);
    mark_changed();
}

// Called when an animation reached its end: repeat, play back or finish it.
void ready_handler(lv_anim_t* a) {
    if (a->playback_now == 0 && a->repeat_cnt > 0 && a->repeat_cnt != LV_ANIM_REPEAT_INFINITE)
        a->repeat_cnt--;
    if (a->playback_now == 0 && a->repeat_cnt == 0 && a->playback_time == 0) {
        // Copied out first: the ready callback may start animations of its own.
        lv_anim_t copy = *a;
        remove_anim(a);
        if (copy.ready_cb)
            copy.ready_cb(&copy);
        return;
    }
    a->act_time = -(int32_t)a->repeat_delay;
    if (a->playback_time != 0) {
        if (a->playback_now == 0)
            a->act_time = -(int32_t)a->playback_delay;
        a->playback_now = a->playback_now == 0 ? 1 : 0;
        int32_t tmp = a->start_value;
        a->start_value = a->end_value;
        a->end_value = tmp;
        uint32_t t = a->time;
        a->time = (int32_t)a->playback_time;
        a->playback_time = t;
    }
}

void anim_timer(lv_timer_t*) {
    uint32_t elaps = lv_tick_elaps(g_last_run);
    g_run_round = !g_run_round;
    size_t i = 0;
    while (i < g_anims.size()) {
        g_list_changed = false;
        lv_anim_t* a = g_anims[i];
        if (a->run_round != g_run_round) {
            a->run_round = g_run_round;
            if (a->act_time <= 0 && a->act_time + (int32_t)elaps >= 0) {
                if (!a->start_cb_called && a->start_cb) {
                    a->start_cb_called = 1;
                    a->start_cb(a);
                }
            }
            a->act_time += (int32_t)elaps;
            if (a->act_time >= 0) {
                if (a->act_time > a->time)
                    a->act_time = a->time;
                int32_t v = a->path_cb ? a->path_cb(a) : lv_anim_path_linear(a);
                if (v != a->current_value) {
                    a->current_value = v;
                    if (a->exec_cb)
                        a->exec_cb(a->var, v);
                }
                // The exec callback may have deleted this animation.
                if (!g_list_changed && a->act_time >= a->time)
                    ready_handler(a);
            }
        }
        // On a list change the walk restarts; done animations carry this round's mark.
        if (g_list_changed)
            i = 0;
        else
            i++;
    }
    g_last_run = lv_tick_get();
}
} // namespace

void _lv_anim_core_init(void) {
    if (g_timer)
        return;
    g_timer = lv_timer_create(anim_timer, LV_ANIM_TIMER_PERIOD, nullptr);
    g_last_run = lv_tick_get();
    mark_changed();
}

void _lv_anim_core_deinit(void) {
    for (lv_anim_t* a : g_anims)
        lv_mem_free(a);
    g_anims.clear();
    g_timer = nullptr; // freed with every timer
}

void lv_anim_init(lv_anim_t* a) {
    lv_memset_00(a, sizeof(lv_anim_t));
    a->time = 500;
    a->start_value = 0;
    a->end_value = 100;
    a->repeat_cnt = 1;
    a->path_cb = lv_anim_path_linear;
    a->early_apply = 1;
}

lv_anim_t* lv_anim_start(const lv_anim_t* a) {
    lv_anim_del(a->var, a->exec_cb);
    if (g_anims.empty())
        g_last_run = lv_tick_get() - 1;
    auto* n = (lv_anim_t*)lv_mem_alloc(sizeof(lv_anim_t));
    if (!n)
        return nullptr;
    *n = *a;
    // Not stepped in the round that is running now.
    n->run_round = g_run_round;
    if (n->early_apply) {
        if (n->get_value_cb) {
            int32_t v = n->get_value_cb(n);
            n->start_value += v;
            n->end_value += v;
        }
        if (n->exec_cb && n->var)
            n->exec_cb(n->var, n->start_value);
    }
    n->current_value = n->start_value;
    g_anims.push_back(n);
    mark_changed();
    return n;
}

bool lv_anim_del(void* var, lv_anim_exec_xcb_t exec_cb) {
    bool del = false;
    size_t i = 0;
    while (i < g_anims.size()) {
        lv_anim_t* a = g_anims[i];
        if (a->var == var && (exec_cb == nullptr || a->exec_cb == exec_cb)) {
            remove_anim(a);
            del = true;
        } else {
            i++;
        }
    }
    return del;
}

void lv_anim_del_all(void) {
    while (!g_anims.empty())
        remove_anim(g_anims.back());
}

lv_anim_t* lv_anim_get(void* var, lv_anim_exec_xcb_t exec_cb) {
    for (lv_anim_t* a : g_anims)
        if (a->var == var && (a->exec_cb == exec_cb || exec_cb == nullptr))
            return a;
    return nullptr;
}

uint16_t lv_anim_count_running(void) {
    return (uint16_t)g_anims.size();
}

uint16_t tk_anim_count_finite(void) {
    uint16_t n = 0;
    for (const lv_anim_t* a : g_anims)
        if (a->repeat_cnt != LV_ANIM_REPEAT_INFINITE)
            ++n;
    return n;
}

uint32_t lv_anim_speed_to_time(uint32_t speed, int32_t start, int32_t end) {
    uint32_t d = (uint32_t)LV_ABS(start - end);
    if (speed == 0)
        speed = 1;
    uint32_t time = (d * 1000) / speed;
    if (time > UINT16_MAX)
        time = UINT16_MAX;
    if (time == 0)
        time++;
    return time;
}

void lv_anim_refr_now(void) {
    anim_timer(nullptr);
}

namespace {
int32_t step_of(const lv_anim_t* a) {
    return lv_map(a->act_time, 0, a->time, 0, LV_ANIM_RESOLUTION);
}
int32_t apply(const lv_anim_t* a, int32_t step) {
    int64_t v = (int64_t)step * (a->end_value - a->start_value);
    v >>= LV_ANIM_RES_SHIFT;
    return (int32_t)v + a->start_value;
}
// Cubic bezier through (0,0), (u1), (u2), (1,1) on the value axis, t in 0..1024.
int32_t bezier3(int32_t t, int32_t u0, int32_t u1, int32_t u2, int32_t u3) {
    int64_t rem = LV_ANIM_RESOLUTION - t;
    int64_t t2 = (int64_t)t * t, r2 = rem * rem;
    int64_t v = (r2 * rem * u0 + 3 * r2 * t * u1 + 3 * rem * t2 * u2 + t2 * t * u3);
    return (int32_t)(v >> 30);
}
} // namespace

int32_t lv_anim_path_linear(const lv_anim_t* a) {
    if (a->time == 0)
        return a->end_value;
    return apply(a, step_of(a));
}
int32_t lv_anim_path_ease_in(const lv_anim_t* a) {
    if (a->time == 0)
        return a->end_value;
    return apply(a, bezier3(step_of(a), 0, 50, 100, 1024));
}
int32_t lv_anim_path_ease_out(const lv_anim_t* a) {
    if (a->time == 0)
        return a->end_value;
    return apply(a, bezier3(step_of(a), 0, 900, 950, 1024));
}
int32_t lv_anim_path_ease_in_out(const lv_anim_t* a) {
    if (a->time == 0)
        return a->end_value;
    return apply(a, bezier3(step_of(a), 0, 50, 952, 1024));
}
int32_t lv_anim_path_overshoot(const lv_anim_t* a) {
    if (a->time == 0)
        return a->end_value;
    return apply(a, bezier3(step_of(a), 0, 1000, 1300, 1024));
}
int32_t lv_anim_path_bounce(const lv_anim_t* a) {
    return lv_anim_path_ease_out(a);
}
int32_t lv_anim_path_step(const lv_anim_t* a) {
    return a->act_time >= a->time ? a->end_value : a->start_value;
}
