#include "toolkit/lv_async.h"

#include <deque>
#include <utility>

#include "toolkit/lv_os.h"

namespace {
struct AsyncCall {
    lv_async_cb_t cb;
    void* user_data;
};
// Guarded by the toolkit lock.
std::deque<AsyncCall>& queue() {
    static std::deque<AsyncCall> q;
    return q;
}
} // namespace

lv_res_t lv_async_call(lv_async_cb_t async_xcb, void* user_data) {
    if (!async_xcb)
        return LV_RES_INV;
    lv_lock();
    queue().push_back({async_xcb, user_data});
    lv_unlock();
    return LV_RES_OK;
}

lv_res_t lv_async_call_cancel(lv_async_cb_t async_xcb, void* user_data) {
    lv_lock();
    auto& q = queue();
    lv_res_t res = LV_RES_INV;
    for (auto it = q.begin(); it != q.end();) {
        if (it->cb == async_xcb && it->user_data == user_data) {
            it = q.erase(it);
            res = LV_RES_OK;
        } else {
            ++it;
        }
    }
    lv_unlock();
    return res;
}

uint32_t tk_async_count_pending(void) {
    lv_lock();
    const uint32_t n = (uint32_t)queue().size();
    lv_unlock();
    return n;
}

void _lv_async_run_pending(void) {
    lv_lock();
    // Only what was queued before this pass runs now, in call order.
    std::deque<AsyncCall> batch;
    batch.swap(queue());
    while (!batch.empty()) {
        AsyncCall c = batch.front();
        batch.pop_front();
        c.cb(c.user_data);
    }
    lv_unlock();
}

void _lv_async_core_deinit(void) {
    lv_lock();
    queue().clear();
    lv_unlock();
}
