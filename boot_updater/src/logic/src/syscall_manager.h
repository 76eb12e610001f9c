#pragma once
// Long blocking operations (a package installation) on a thread of their own, so that the UI
// thread keeps drawing: one detached worker per call, bound to a core and raised to a
// real-time priority, reporting through a future and an optional completion callback.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "boot_updater/src/logic/src/thread_utils.h"

namespace syscall_mgr {

enum class Status : int { SUCCESS = 0, ERROR = 1, TIMEOUT = 2, INTERRUPTED = 3 };

template <typename T>
struct SyscallResult {
    Status status = Status::ERROR;
    T value{};
    std::string message;
    SyscallResult() = default;
    SyscallResult(Status s, T v, std::string m) : status(s), value(std::move(v)), message(std::move(m)) {}
    bool isSuccess() const { return status == Status::SUCCESS; }
};

// The untyped record also carries the call's value, so a typed completion callback can have it.
template <>
struct SyscallResult<void> {
    Status status = Status::ERROR;
    std::string message;
    std::shared_ptr<const void> carried; // the typed result, when there is one
    SyscallResult() = default;
    SyscallResult(Status s, std::string m) : status(s), message(std::move(m)) {}
    bool isSuccess() const { return status == Status::SUCCESS; }
};

// Console lines of this module, one at a time, while verbose.
class Logger {
  public:
    static void setVerbose(bool on) { verbose().store(on); }
    static bool isVerbose() { return verbose().load(); }
    template <typename First, typename... Rest>
    static void log(const First& first, const Rest&... rest) {
        if (!isVerbose())
            return;
        std::ostringstream line;
        line << first;
        ((line << rest), ...);
        line << '\n';
        std::lock_guard<std::mutex> lk(mutex());
        std::fputs(line.str().c_str(), stdout);
        std::fflush(stdout);
    }
    static std::mutex& mutex();

  private:
    static std::atomic<bool>& verbose();
};

// Console line of this module's utility classes (through Logger, so verbose applies).
void logLine(const std::string& line);
using ThreadAffinity = thread_utils::Affinity<logLine>;
using ThreadPriority = thread_utils::Priority<logLine>;
using ThreadScheduler = thread_utils::Scheduler;

std::string getThreadIdStr();

// Online processor count as the manager sees it (tests may pretend another machine).
int onlineCores();
void setOnlineCoresForTest(int cores); // 0: the real count

struct SyscallOptions {
    int64_t timeoutMs = 30000; // carried with the call; nothing enforces it
    bool bindToCore = true;
    int preferredCore = -1;
    bool highPriority = true;
    std::function<void(const SyscallResult<void>&)> completionCallback;

    template <typename T>
    void setCompletionCallback(std::function<void(const SyscallResult<T>&)> cb) {
        completionCallback = [cb](const SyscallResult<void>& r) {
            SyscallResult<T> typed;
            typed.status = r.status;
            typed.message = r.message;
            if (r.status == Status::SUCCESS && r.carried)
                typed.value = *static_cast<const T*>(r.carried.get());
            cb(typed);
        };
    }
};

class SyscallExecutor {
  public:
    SyscallExecutor();
    ~SyscallExecutor();
    SyscallExecutor(const SyscallExecutor&) = delete;
    SyscallExecutor& operator=(const SyscallExecutor&) = delete;

    // Binds and raises the thread; false when a step failed (the call runs anyway).
    bool prepareExecution(pthread_t thread, const SyscallOptions& options);

    template <typename R, typename F, typename... Args>
    SyscallResult<R> runSyscall(F&& func, const SyscallOptions& options, Args&&... args) {
        prepareExecution(pthread_self(), options);
        try {
            auto start = std::chrono::system_clock::now();
            if constexpr (std::is_void_v<R>) {
                std::forward<F>(func)(std::forward<Args>(args)...);
                log_elapsed(start);
                return SyscallResult<R>(Status::SUCCESS, "System call successful");
            } else {
                R value = std::forward<F>(func)(std::forward<Args>(args)...);
                log_elapsed(start);
                return SyscallResult<R>(Status::SUCCESS, std::move(value), "System call successful");
            }
        } catch (const std::exception& e) {
            Logger::log("System call failed with exception: ", e.what());
            return failure<R>(std::string("Exception: ") + e.what());
        } catch (...) {
            Logger::log("System call failed with unknown error");
            return failure<R>("Unknown error occurred");
        }
    }

    template <typename R>
    static SyscallResult<R> failure(const std::string& message) {
        if constexpr (std::is_void_v<R>)
            return SyscallResult<R>(Status::ERROR, message);
        else
            return SyscallResult<R>(Status::ERROR, R{}, message);
    }

  private:
    static void log_elapsed(std::chrono::system_clock::time_point start);
    std::unique_ptr<ThreadAffinity> affinity;
    std::unique_ptr<ThreadPriority> priority;
    std::unique_ptr<ThreadScheduler> scheduler;
};

class SyscallManager {
  public:
    static SyscallManager& getInstance();
    SyscallManager(const SyscallManager&) = delete;
    SyscallManager& operator=(const SyscallManager&) = delete;
    SyscallManager(SyscallManager&&) = delete;
    SyscallManager& operator=(SyscallManager&&) = delete;

    template <typename F, typename... Args>
    auto executeAsync(F&& func, const SyscallOptions& options, Args&&... args)
        -> std::future<SyscallResult<std::invoke_result_t<std::decay_t<F>, std::decay_t<Args>...>>> {
        using R = std::invoke_result_t<std::decay_t<F>, std::decay_t<Args>...>;
        auto promise = std::make_shared<std::promise<SyscallResult<R>>>();
        auto future = promise->get_future();
        std::string id = generateCallId();
        {
            std::lock_guard<std::mutex> lk(callsMutex);
            activeCalls[id] = std::make_shared<std::atomic<bool>>(false);
        }
        auto callback = options.completionCallback;
        std::thread worker([this, id, promise, callback, fn = std::decay_t<F>(std::forward<F>(func)), options,
                            stored = std::make_tuple(std::decay_t<Args>(std::forward<Args>(args))...)]() mutable {
            SyscallResult<R> result;
            try {
                SyscallExecutor executor;
                result = std::apply(
                    [&](auto&... a) { return executor.template runSyscall<R>(fn, options, a...); }, stored);
            } catch (const std::exception& e) {
                result = SyscallExecutor::failure<R>(std::string("Exception: ") + e.what());
            } catch (...) {
                result = SyscallExecutor::failure<R>("Unknown error");
            }
            promise->set_value(result);
            if (callback) {
                SyscallResult<void> untyped(result.status, result.message);
                if constexpr (!std::is_void_v<R>)
                    untyped.carried = std::make_shared<R>(result.value);
                try {
                    callback(untyped);
                } catch (const std::exception& e) {
                    Logger::log("Callback execution error: ", e.what());
                } catch (...) {
                    Logger::log("Unknown error in callback execution");
                }
            }
            std::lock_guard<std::mutex> lk(callsMutex);
            activeCalls.erase(id);
        });
        worker.detach();
        return future;
    }

    std::string generateCallId();
    std::string getSystemInfo() const;
    int getNumCores() const;
    size_t getActiveCallCount();

  private:
    SyscallManager();
    std::mutex callsMutex;
    std::map<std::string, std::shared_ptr<std::atomic<bool>>> activeCalls;
    std::atomic<uint64_t> nextCallId{1};
    static SyscallManager* instance;
    static std::mutex instanceMutex;
};

} // namespace syscall_mgr
