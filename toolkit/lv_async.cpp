#include "lv_async.h"

#include "lv_mem.h"
#include "lv_timer.h"

namespace {
struct AsyncCall {
    lv_async_cb_t cb;
    void* user_data;
};

void async_timer(lv_timer_t* t) {
    auto* call = (AsyncCall*)t->user_data;
    AsyncCall copy = *call;
    lv_mem_free(call);
    // The timer has a repeat count of 1 and is deleted after this run.
    copy.cb(copy.user_data);
}
} // namespace

lv_res_t lv_async_call(lv_async_cb_t async_xcb, void* user_data) {
    if (!async_xcb)
        return LV_RES_INV;
    auto* call = (AsyncCall*)lv_mem_alloc(sizeof(AsyncCall));
    if (!call)
        return LV_RES_INV;
    call->cb = async_xcb;
    call->user_data = user_data;
    lv_timer_t* t = lv_timer_create(async_timer, 0, call);
    if (!t) {
        lv_mem_free(call);
        return LV_RES_INV;
    }
    lv_timer_set_repeat_count(t, 1);
    return LV_RES_OK;
}
