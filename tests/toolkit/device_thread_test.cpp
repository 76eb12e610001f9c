// A keypad driven from a thread of its own that waits in its read with the UI lock released:
// registered by hand at the head of the device list, with a read timer the timer handler
// never runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "toolkit/lvgl.h"

namespace osc::test {
namespace {

struct KeyEvent {
    uint32_t key;
    lv_indev_state_t state;
};

struct KeyDevice {
    std::recursive_mutex* ui_lock = nullptr;
    std::mutex qm;
    std::condition_variable qcv;
    std::deque<KeyEvent> queue;
    bool stop = false;
    std::atomic<int> reads{0};
    std::atomic<bool> waiting{false};
    lv_indev_drv_t drv;
    lv_indev_t* indev = nullptr;
    lv_timer_t* timer = nullptr;

    void push(KeyEvent e) {
        std::lock_guard<std::mutex> l(qm);
        queue.push_back(e);
        qcv.notify_all();
    }

    static void read_cb(lv_indev_drv_t* d, lv_indev_data_t* data) {
        auto* self = (KeyDevice*)d->user_data;
        std::unique_lock<std::mutex> ql(self->qm);
        if (self->queue.empty()) {
            // Nothing pending: give the UI lock back while waiting.
            ql.unlock();
            self->ui_lock->unlock();
            {
                std::unique_lock<std::mutex> wl(self->qm);
                self->waiting = true;
                self->qcv.wait(wl, [&] { return !self->queue.empty() || self->stop; });
                self->waiting = false;
            }
            self->ui_lock->lock();
            ql.lock();
        }
        if (self->queue.empty()) {
            data->state = LV_INDEV_STATE_RELEASED;
            return;
        }
        KeyEvent e = self->queue.front();
        self->queue.pop_front();
        data->key = e.key;
        data->state = e.state;
        self->reads++;
    }

    // Registration as the device layer does it: device record at the list head, a read timer
    // allocated and filled by hand but never linked into the timer list.
    void install() {
        lv_indev_drv_init(&drv);
        drv.type = LV_INDEV_TYPE_KEYPAD;
        drv.read_cb = read_cb;
        drv.user_data = this;
        drv.disp = lv_disp_get_default();
        indev = (lv_indev_t*)_lv_ll_ins_head(&LV_GC_ROOT(_lv_indev_ll));
        lv_memset_00(indev, sizeof(lv_indev_t));
        indev->driver = &drv;
        indev->proc.reset_query = 1;
        timer = (lv_timer_t*)lv_mem_alloc(sizeof(lv_timer_t));
        lv_memset_00(timer, sizeof(lv_timer_t));
        timer->period = 30;
        timer->timer_cb = lv_indev_read_timer_cb;
        timer->user_data = indev;
        timer->repeat_count = -1;
        timer->last_run = lv_tick_get();
        drv.read_timer = timer;
    }

    void run() {
        std::lock_guard<std::recursive_mutex> l(*ui_lock);
        while (true) {
            {
                std::lock_guard<std::mutex> ql(qm);
                if (stop && queue.empty())
                    break;
            }
            timer->timer_cb(timer);
        }
    }
};

void wait_until(const std::function<bool()>& cond) {
    for (int i = 0; i < 2000 && !cond(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(DeviceThreadTest, OwnThreadProcessesOneKeyPerEventAndIsNeverActiveWhileWaiting) {
    std::recursive_mutex ui_lock;
    static std::atomic<int> keys{0};
    static std::atomic<int> keys_with_device{0};
    static std::atomic<int> ui_events{0};
    static std::atomic<int> ui_events_with_device{0};
    keys = keys_with_device = ui_events = ui_events_with_device = 0;

    KeyDevice dev;
    dev.ui_lock = &ui_lock;
    lv_disp_drv_t disp_drv;
    lv_obj_t* target = nullptr;
    {
        std::lock_guard<std::recursive_mutex> l(ui_lock);
        lv_init();
        lv_disp_drv_init(&disp_drv);
        disp_drv.hor_res = 1024;
        disp_drv.ver_res = 600;
        lv_disp_set_theme(lv_disp_drv_register(&disp_drv), nullptr);
        dev.install();
        EXPECT_EQ(lv_indev_get_next(nullptr), dev.indev);
        lv_group_t* g = lv_group_create();
        lv_group_set_default(g);
        lv_indev_set_group(dev.indev, g);
        target = lv_obj_create(lv_scr_act());
        lv_group_add_obj(g, target);
        lv_obj_add_event_cb(
            target,
            [](lv_event_t* e) {
                keys++;
                if (lv_indev_get_act() && lv_indev_get_key(lv_indev_get_act()) == lv_event_get_key(e))
                    keys_with_device++;
            },
            LV_EVENT_KEY, nullptr);
        lv_obj_add_event_cb(
            target,
            [](lv_event_t*) {
                ui_events++;
                if (lv_indev_get_act())
                    ui_events_with_device++;
            },
            LV_EVENT_VALUE_CHANGED, nullptr);
    }

    std::thread th([&] { dev.run(); });
    wait_until([&] { return dev.waiting.load(); });
    for (int i = 0; i < 3; i++) {
        dev.push({130u | (7u << 16), LV_INDEV_STATE_PRESSED});
        dev.push({130u | (7u << 16), LV_INDEV_STATE_RELEASED});
    }
    wait_until([&] { return dev.reads.load() == 6 && dev.waiting.load(); });
    EXPECT_EQ(keys.load(), 3);
    EXPECT_EQ(keys_with_device.load(), 3);

    // The device thread waits in its read: the UI thread works meanwhile and sees no device.
    {
        std::lock_guard<std::recursive_mutex> l(ui_lock);
        EXPECT_EQ(lv_indev_get_act(), nullptr);
        lv_event_send(target, LV_EVENT_VALUE_CHANGED, nullptr);
        for (int i = 0; i < 10; i++) {
            lv_tick_inc(30);
            lv_timer_handler(); // never runs the device's own timer
        }
    }
    EXPECT_EQ(ui_events.load(), 1);
    EXPECT_EQ(ui_events_with_device.load(), 0);
    EXPECT_EQ(dev.reads.load(), 6);

    {
        std::lock_guard<std::mutex> ql(dev.qm);
        dev.stop = true;
        dev.qcv.notify_all();
    }
    th.join();
    std::lock_guard<std::recursive_mutex> l(ui_lock);
    EXPECT_EQ(keys.load(), 3);
    lv_deinit();
    lv_mem_free(dev.timer);
}

TEST(DeviceThreadTest, TickFromAnotherThreadLosesNoTicks) {
    uint32_t start = lv_tick_get();
    std::thread a([] {
        for (int i = 0; i < 100000; i++)
            lv_tick_inc(1);
    });
    std::thread b([] {
        for (int i = 0; i < 100000; i++)
            lv_tick_inc(1);
    });
    a.join();
    b.join();
    EXPECT_EQ(lv_tick_get() - start, 200000u);
}

} // namespace
} // namespace osc::test
