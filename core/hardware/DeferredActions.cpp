#include "core/hardware/DeferredActions.h"

#include "base/console_log.h"
#include "board/api/fpga_irq_state.h"
#include "base/lock_order.h"
#include "base/named_lock.h"
#include "base/store_failures.h"

DeferredActions& deferred_actions() {
    static DeferredActions q;
    return q;
}

bool post_deferred_action(DeferredActions::Action action, const char* name) {
    if (deferred_actions().post(std::move(action), name))
        return true;
    ERROR_PRINT("deferred action \"%s\" refused: queue full\n", name ? name : "");
    return false;
}

bool DeferredActions::post(Action action, const char* name) {
    if (!action)
        return false;
    {
        named_lock<std::mutex> lk(mtx_, kDeferredActionsMutexName, "post");
        if (count_ == kCapacity)
            return false;
        Slot& s = ring_[(head_ + count_) % kCapacity];
        s.action = std::move(action);
        s.name = name;
        ++count_;
    }
    // The idle acquisition loop sleeps until there is work: this is some.
    wake_acquisition_loop();
    return true;
}

std::size_t DeferredActions::run_pending() {
    std::size_t n;
    {
        named_lock<std::mutex> lk(mtx_, kDeferredActionsMutexName, "run_pending");
        n = count_;
    }
    // Only this thread takes actions out, so the first n stay in place while they run;
    // posts made meanwhile (by these actions too) queue behind them for the next call.
    for (std::size_t i = 0; i < n; ++i) {
        Action a;
        {
            named_lock<std::mutex> lk(mtx_, kDeferredActionsMutexName, "run_pending");
            a = std::move(ring_[head_].action);
            ring_[head_].name = nullptr;
            head_ = (head_ + 1) % kCapacity;
            --count_;
        }
        // A handler's settings are stored together or not at all, as a remote command's are.
        osc::store_batch batch;
        a();
    }
    return n;
}

bool DeferredActions::has_pending() const { return pending() != 0; }

std::size_t DeferredActions::pending() const {
    named_lock<std::mutex> lk(mtx_, kDeferredActionsMutexName, "pending");
    return count_;
}
