#include "plugins/scpi/scpi_cmd/scpi_loop_hand_over.h"

#include "core/hardware/DeferredActions.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Work that either of two threads may run, once; the handler may also give it up, after which
// neither runs it.
class RunOnce {
public:
    explicit RunOnce(const std::function<void()>& work) : work_(work) {}

    void run() {
        {
            std::lock_guard<std::mutex> g(m_);
            if (taken_)
                return;
            taken_ = true;
        }
        work_();
        {
            std::lock_guard<std::mutex> g(m_);
            done_ = true;
        }
        cv_.notify_all();
    }

    bool taken() {
        std::lock_guard<std::mutex> g(m_);
        return taken_;
    }

    // True once the work has run: a run under way is waited for; work nobody took yet is given
    // up here (neither thread runs it later).
    bool finish() {
        std::unique_lock<std::mutex> g(m_);
        if (!taken_) {
            taken_ = true;
            return false;
        }
        cv_.wait(g, [this] { return done_; });
        return true;
    }

private:
    // The handler's own work: it stays valid because the handler returns only after finish(),
    // which waits for a run under way or rules out any later one.
    const std::function<void()>& work_;
    std::mutex m_;
    std::condition_variable cv_;
    bool taken_ = false;
    bool done_ = false;
};

} // namespace

bool scpi_under_main_lock(const char* site, const std::function<void()>& work) {
    auto once = std::make_shared<RunOnce>(work);
    {
        named_lock<timed_recursive_mutex> free_now(mtxMainThread, "mtxMainThread", site, 0);
        if (free_now.owns_lock()) {
            once->run();
            return once->finish();
        }
    }
    if (!post_deferred_action([once] { once->run(); }, site)) {
        scpi_main_lock lk(site);
        if (lk.owns_lock())
            once->run();
        return once->finish();
    }
    // As with the lock's usual wait, the time another client's long unit holds the lock (the
    // loop waits for it too) is not counted.
    std::int64_t left = kScpiHandOverMs;
    while (!once->taken() && left > 0) {
        const std::int64_t start = osc::mono_ms();
        named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", site, SCPI_MAIN_LOCK_TRY_MS);
        if (lk.owns_lock())
            once->run();
        else if (!scpi_runs_long_unit(mtxMainThread.owner()))
            left -= std::max<std::int64_t>(osc::mono_ms() - start, 1);
    }
    return once->finish();
}
