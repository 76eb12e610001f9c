#include "toolkit/lv_timer.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "toolkit/lv_async.h"
#include "toolkit/lv_mem.h"
#include "toolkit/lv_os.h"

namespace {
std::atomic<uint32_t> g_tick{0};
std::vector<lv_timer_t*> g_timers;
bool g_enabled = true;
bool g_running = false;
// Set when the list changed during a run, so the walk starts again from the front.
bool g_list_changed = false;
lv_timer_t* g_deleted_running = nullptr;
lv_timer_t* g_running_timer = nullptr;

bool linked(lv_timer_t* t) {
    return std::find(g_timers.begin(), g_timers.end(), t) != g_timers.end();
}

// Returns true when the timer was run.
bool exec(lv_timer_t* t) {
    if (t->paused)
        return false;
    if (lv_tick_elaps(t->last_run) < t->period)
        return false;
    if (t->repeat_count > 0)
        t->repeat_count--;
    t->last_run = lv_tick_get();
    g_running_timer = t;
    g_deleted_running = nullptr;
    if (t->timer_cb)
        t->timer_cb(t);
    g_running_timer = nullptr;
    bool deleted = g_deleted_running == t;
    if (!deleted && t->repeat_count == 0)
        lv_timer_del(t);
    return true;
}
} // namespace

void lv_tick_inc(uint32_t tick_period) {
    g_tick.fetch_add(tick_period, std::memory_order_relaxed);
}
static std::atomic<lv_tick_get_cb_t> g_tick_cb{nullptr};

void lv_tick_set_cb(lv_tick_get_cb_t cb) {
    g_tick_cb.store(cb);
}
uint32_t lv_tick_get(void) {
    lv_tick_get_cb_t cb = g_tick_cb.load();
    return cb ? cb() : g_tick.load(std::memory_order_relaxed);
}
uint32_t lv_tick_elaps(uint32_t prev_tick) {
    return lv_tick_get() - prev_tick;
}

namespace {
uint32_t run_timers();
}

uint32_t lv_timer_handler(void) {
    lv_lock();
    uint32_t next = run_timers();
    lv_unlock();
    return next;
}

namespace {
uint32_t run_timers() {
    if (g_running || !g_enabled)
        return 1;
    g_running = true;
    _lv_async_run_pending();
    bool restart;
    do {
        restart = false;
        g_list_changed = false;
        for (size_t i = 0; i < g_timers.size(); i++) {
            lv_timer_t* t = g_timers[i];
            if (exec(t) && g_list_changed) {
                restart = true;
                break;
            }
        }
    } while (restart);
    uint32_t next = LV_NO_TIMER_READY;
    for (lv_timer_t* t : g_timers) {
        if (t->paused)
            continue;
        uint32_t el = lv_tick_elaps(t->last_run);
        uint32_t left = el >= t->period ? 0 : t->period - el;
        next = std::min(next, left);
    }
    g_running = false;
    return next;
}
} // namespace

lv_timer_t* lv_timer_create_basic(void) {
    return lv_timer_create(nullptr, 500, nullptr);
}

lv_timer_t* lv_timer_create(lv_timer_cb_t cb, uint32_t period, void* user_data) {
    auto* t = (lv_timer_t*)lv_mem_alloc(sizeof(lv_timer_t));
    if (!t)
        return nullptr;
    lv_memset_00(t, sizeof *t);
    t->period = period;
    t->timer_cb = cb;
    t->repeat_count = -1;
    t->paused = 0;
    t->last_run = lv_tick_get();
    t->user_data = user_data;
    // Newest first, so a timer created by a timer is not run in the same walk.
    g_timers.insert(g_timers.begin(), t);
    g_list_changed = true;
    return t;
}

void lv_timer_del(lv_timer_t* t) {
    if (!t)
        return;
    auto it = std::find(g_timers.begin(), g_timers.end(), t);
    if (it != g_timers.end()) {
        g_timers.erase(it);
        g_list_changed = true;
    }
    if (t == g_running_timer)
        g_deleted_running = t;
    lv_mem_free(t);
}

void lv_timer_pause(lv_timer_t* t) {
    t->paused = 1;
}
void lv_timer_resume(lv_timer_t* t) {
    t->paused = 0;
}
void lv_timer_set_cb(lv_timer_t* t, lv_timer_cb_t cb) {
    t->timer_cb = cb;
}
void lv_timer_set_period(lv_timer_t* t, uint32_t period) {
    t->period = period;
}
void lv_timer_ready(lv_timer_t* t) {
    t->last_run = lv_tick_get() - t->period - 1;
}
void lv_timer_set_repeat_count(lv_timer_t* t, int32_t n) {
    t->repeat_count = n;
}
void lv_timer_reset(lv_timer_t* t) {
    t->last_run = lv_tick_get();
}
void lv_timer_enable(bool en) {
    g_enabled = en;
}
uint8_t lv_timer_get_idle(void) {
    return 0;
}

lv_timer_t* lv_timer_get_next(lv_timer_t* t) {
    if (!t)
        return g_timers.empty() ? nullptr : g_timers.front();
    auto it = std::find(g_timers.begin(), g_timers.end(), t);
    if (it == g_timers.end() || ++it == g_timers.end())
        return nullptr;
    return *it;
}

void _lv_timer_core_deinit(void) {
    for (lv_timer_t* t : g_timers)
        lv_mem_free(t);
    g_timers.clear();
    (void)linked;
}
