#pragma once
// The one small queue by which a UI handler, running under "mtx_lvgl", hands work that needs
// "mtxMainThread" to the acquisition thread: taking "mtxMainThread" under "mtx_lvgl" would
// break the lock order. The handler posts the action and returns; it never waits for it.
//
// The acquisition iteration runs the pending actions in posting order right after it takes
// "mtxMainThread" and before it looks at the pending hardware commands, so commands an action
// pushes are executed in the same iteration; a pending action also lifts the iteration's idle
// gate and wakes the idle loop, so an action runs at once when the instrument is idle. An
// action posted by an action runs in the next iteration. Actions may take "mtx_lvgl" (it comes
// after "mtxMainThread") and report through the UI update queue.
//
// The queue holds 64 actions; a full queue refuses the post, and the poster reports it.
// Its mutex is a leaf of the lock order: nothing runs while it is held.
#include <cstddef>
#include <functional>
#include <mutex>

class DeferredActions {
public:
    static constexpr std::size_t kCapacity = 64;
    using Action = std::function<void()>;

    // False (the action is dropped) when the queue is full or the action is empty.
    bool post(Action action, const char* name = nullptr);
    // Runs the actions pending at the call, in posting order; returns how many ran.
    std::size_t run_pending();
    bool has_pending() const;
    std::size_t pending() const;

private:
    struct Slot {
        Action action;
        const char* name = nullptr;
    };
    mutable std::mutex mtx_;
    Slot ring_[kCapacity];
    std::size_t head_ = 0;   // oldest
    std::size_t count_ = 0;
};

// The program's queue.
DeferredActions& deferred_actions();
// Posts to the program's queue; on a full queue logs an error line naming the action and
// returns false.
bool post_deferred_action(DeferredActions::Action action, const char* name);
