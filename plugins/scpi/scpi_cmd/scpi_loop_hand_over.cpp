#include "plugins/scpi/scpi_cmd/scpi_loop_hand_over.h"

#include "core/mso/DeferredActions.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"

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
    const std::int64_t deadline = osc::mono_ms() + kScpiHandOverMs;
    while (!once->taken() && osc::mono_ms() < deadline) {
        named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", site, SCPI_MAIN_LOCK_TRY_MS);
        if (lk.owns_lock())
            once->run();
    }
    return once->finish();
}
