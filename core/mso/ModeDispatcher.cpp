#include "core/mso/ModeDispatcher.h"

#include "base/console_log.h"
#include "base/lock_order.h"
#include "core/mso/mso_thread.h"
#include "base/named_lock.h"

#include <memory>

namespace {

std::unique_ptr<ModeDispatcher> g_dispatcher;
std::atomic<ModeDispatcher::Handler> g_calibration{nullptr};
std::atomic<ModeDispatcher::Handler> g_upgrade{nullptr};

bool main_handler(void*) { return main_function(); }

bool call_installed(std::atomic<ModeDispatcher::Handler>& slot, const char* what, void* argument) {
    ModeDispatcher::Handler h = slot.load();
    if (!h) {
        log_error("%s: no handler installed\n", what);
        return false;
    }
    return h(argument);
}

bool calibration_trampoline(void* argument) { return call_installed(g_calibration, "calibration_handler", argument); }
bool upgrade_trampoline(void* argument) { return call_installed(g_upgrade, "upgrade_handler", argument); }

} // namespace

void set_calibration_handler(ModeDispatcher::Handler handler) { g_calibration.store(handler); }
void set_upgrade_handler(ModeDispatcher::Handler handler) { g_upgrade.store(handler); }

bool ModeDispatcher::task_register(Handler handler, int mode) {
    if (!handler || mode < 0 || mode >= kModeCount) {
        log_error("task_register failed\n");
        return false;
    }
    named_lock<std::mutex> lk(mtx_, kDispatcherMutexName, "task_register");
    list_.push_back({handler, mode});
    return true;
}

bool ModeDispatcher::task_remove(int mode) {
    if (mode < 0 || mode >= kModeCount) {
        log_error("task_remove failed\n");
        return false;
    }
    named_lock<std::mutex> lk(mtx_, kDispatcherMutexName, "task_remove");
    for (auto it = list_.begin(); it != list_.end(); ++it) {
        if (it->mode == mode) {
            list_.erase(it);
            break;
        }
    }
    return true;
}

bool ModeDispatcher::set_task(int mode) {
    if (mode < 0 || mode >= kModeCount) {
        log_error("set_task failed\n");
        return false;
    }
    mode_.store(mode);
    return true;
}

bool ModeDispatcher::clear_task() {
    named_lock<std::mutex> lk(mtx_, kDispatcherMutexName, "clear_task");
    mode_.store(0);
    return true;
}

bool ModeDispatcher::run(void* argument) {
    named_lock<std::mutex> lk(mtx_, kDispatcherMutexName, "run");
    const int m = mode_.exchange(0);
    for (const Entry& e : list_)
        if (e.mode == m && e.handler)
            return e.handler(argument);
    return false;
}

bool create_mode_dispatcher() {
    if (g_dispatcher)
        return true;  // created once; its handlers are registered
    g_dispatcher = std::make_unique<ModeDispatcher>();
    ModeDispatcher& d = *g_dispatcher;
    bool ok = d.task_register(&main_handler, 0);
    ok = d.task_register(&calibration_trampoline, 1) && ok;
    ok = d.task_register(&upgrade_trampoline, 2) && ok;
    return ok;
}

ModeDispatcher* get_mode_dispatcher() { return g_dispatcher.get(); }
