#include "usr_lib/window_services.h"

#include <mutex>

namespace {
std::mutex key_lock_mtx;
int key_lock_count = 0;
} // namespace

window_services& get_window_services() {
    static window_services s;
    return s;
}

void key_lock_acquire() {
    std::lock_guard<std::mutex> l(key_lock_mtx);
    if (key_lock_count++ == 0 && get_window_services().set_key_lock_state)
        get_window_services().set_key_lock_state(1, false);
}

void key_lock_release() {
    std::lock_guard<std::mutex> l(key_lock_mtx);
    if (key_lock_count == 0)
        return;
    if (--key_lock_count == 0 && get_window_services().set_key_lock_state)
        get_window_services().set_key_lock_state(0, false);
}

int key_lock_holders() {
    std::lock_guard<std::mutex> l(key_lock_mtx);
    return key_lock_count;
}
