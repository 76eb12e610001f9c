#include "usr_lib/window_services.h"

#include <mutex>

namespace {
std::mutex key_lock_mtx;
int key_lock_count = 0;
} // namespace

display_window_services& get_display_window_services() {
    static display_window_services s;
    return s;
}

key_lock_services& get_key_lock_services() {
    static key_lock_services s;
    return s;
}

help_services& get_help_services() {
    static help_services s;
    return s;
}

drop_list_services& get_drop_list_services() {
    static drop_list_services s;
    return s;
}

void key_lock_acquire() {
    std::lock_guard<std::mutex> l(key_lock_mtx);
    if (key_lock_count++ == 0 && get_key_lock_services().set_key_lock_state)
        get_key_lock_services().set_key_lock_state(1, false);
}

void key_lock_release() {
    std::lock_guard<std::mutex> l(key_lock_mtx);
    if (key_lock_count == 0)
        return;
    if (--key_lock_count == 0 && get_key_lock_services().set_key_lock_state)
        get_key_lock_services().set_key_lock_state(0, false);
}

int key_lock_holders() {
    std::lock_guard<std::mutex> l(key_lock_mtx);
    return key_lock_count;
}
