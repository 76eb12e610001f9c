#include "board/input/ka_indev.h"

#include "base/global_mutexes.h"
#include "board/api/input_queues.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "platform/mono_clock.h"

namespace {

// The period of the device's read timer: how often LVGL reads a device it polls.
constexpr std::int64_t kReadPeriodMs = 30;

// A scroll that a release threw (momentum, then the spring back of content pulled past an
// edge) goes on one pointer read at a time, and no input may come to make those reads.
bool throw_under_way(const lv_indev_t* indev) {
    return indev && lv_indev_get_scroll_obj(indev) && lv_indev_get_scroll_dir(indev) != LV_DIR_NONE &&
           indev->proc.state == LV_INDEV_STATE_RELEASED;
}

// Waits at most one read period for input; true when some is queued.
bool input_within_read_period(ka_indev& dev) {
    const std::int64_t start = osc::mono_ms();
    while (dev.is_empty()) {
        if (osc::mono_ms() - start >= kReadPeriodMs)
            return false;
        osc::sleep_ms(1);
    }
    return true;
}

} // namespace

lv_timer_t* ka_timer_create(void*, lv_timer_cb_t callback, uint32_t period_ms, void* user_data) {
    auto* t = static_cast<lv_timer_t*>(lv_mem_alloc(sizeof(lv_timer_t)));
    LV_ASSERT_MSG(t != NULL, "Out of memory");
    if (!t)
        return nullptr;
    lv_memset_00(t, sizeof(lv_timer_t));
    t->period = period_ms;
    t->timer_cb = callback;
    t->user_data = user_data;
    t->repeat_count = -1;
    t->paused = 0;
    t->last_run = lv_tick_get();
    return t;
}

lv_indev_t* ka_indev_drv_register(void* owner, lv_indev_drv_t* drv) {
    if (!drv->disp)
        drv->disp = lv_disp_get_default();
    if (!drv->disp)
        return nullptr;
    auto* indev = static_cast<lv_indev_t*>(_lv_ll_ins_head(&LV_GC_ROOT(_lv_indev_ll)));
    LV_ASSERT_MSG(indev != NULL, "Out of memory");
    if (!indev)
        return nullptr;
    lv_memset_00(indev, sizeof(lv_indev_t));
    indev->driver = drv;
    indev->proc.reset_query = 1;
    drv->read_timer = ka_timer_create(owner, lv_indev_read_timer_cb, 30, indev);
    return indev;
}

ka_indev::~ka_indev() {
    if (read_timer_)
        lv_mem_free(read_timer_);
}

void ka_indev::Install(void (*read_cb)(lv_indev_drv_t*, lv_indev_data_t*), int type) {
    init();
    lv_indev_drv_init(&drv_);
    drv_.type = static_cast<lv_indev_type_t>(type);
    drv_.read_cb = read_cb;
    drv_.user_data = this;
    lv_indev_t* dev = ka_indev_drv_register(this, &drv_);
    if (!dev)
        return;
    indev_ = dev;
    read_timer_ = drv_.read_timer;
    LV_LOG_USER("input device installed");
}

void ka_indev::indev_read_cb(lv_indev_drv_t* drv, lv_indev_data_t* data) {
    if (!drv || !drv->user_data)
        return;
    auto* self = static_cast<ka_indev*>(drv->user_data);
    obj_destroy_release();
    if (self->is_empty()) {
        // While a throw runs, a read period without input reads as nothing new (the toolkit
        // filled in the last point, released), as a polled device reads: the throw ends, and
        // the device then blocks again.
        const bool throwing = throw_under_way(self->indev_);
        // Never wait for input holding the UI or the acquisition.
        mtx_lvgl.unlock();
        mtxMainThread.unlock();
        if (!throwing || input_within_read_period(*self))
            self->read_data(drv, data);
        // A press or a key waits for the acquisition loop like a remote command does: the loop
        // lets the lock's waiters in between two frames.
        mtxMainThread.lock();
        mtx_lvgl.lock();
    } else {
        self->read_data(drv, data);
    }
    self->after_read(data);
}

void ka_indev::process_once() {
    if (read_timer_)
        read_timer_->timer_cb(read_timer_);
}

void ka_indev::run() {
    mtxMainThread.lock();
    mtx_lvgl.lock();
    while (!stopping_.load())
        process_once();
    mtx_lvgl.unlock();
    mtxMainThread.unlock();
}

namespace {
void gesture_hook(lv_indev_t*, lv_obj_t* touched) {
    if (gesture_queue_empty())
        return;
    GestureEvent g;
    if (!gesture_queue().try_pop(&g))
        return;
    if (touched)
        lv_event_send(touched, static_cast<lv_event_code_t>(get_event_gesture()), &g);
}
} // namespace

void install_gesture_hook() { tk_indev_set_pointer_read_hook(gesture_hook); }
