#pragma once
// A second way off the UI thread: one long, iteration-counted computation at low round-robin
// priority (optionally on the last core) and short interactive tasks at high round-robin
// priority spread over the other cores.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "boot_updater/src/logic/src/thread_utils.h"

namespace arm64 {

// Console lines of this module: always written, one at a time.
class Logger {
  public:
    static void line(const std::string& text);
    static std::mutex& mutex();
};

using ThreadAffinity = thread_utils::Affinity<Logger::line>;
using ThreadPriority = thread_utils::Priority<Logger::line>;

class ThreadScheduler : public thread_utils::Scheduler {
  public:
    // Iterations between yields by online core count (1-2: 5e6, 3-4: 1e7, 5-8: 3e7, more: 5e7).
    static int64_t getSuggestedYieldFrequency();
};

std::string getThreadIdStr();

using ProgressCallback = std::function<void(int64_t current, int64_t total)>;

class LongTaskExecutor {
  public:
    LongTaskExecutor(std::atomic<bool>& completionFlag, int64_t totalIterations, int64_t yieldFrequency,
                     int yieldLevel);
    void setProgressCallback(ProgressCallback cb) { progressCallback = std::move(cb); }
    void execute(std::function<double(int64_t)> task);

  private:
    std::atomic<bool>& completionFlag;
    ProgressCallback progressCallback;
    int64_t totalIterations;
    int64_t yieldFrequency;
    int yieldLevel;
};

class TaskManager {
  public:
    TaskManager();
    // Joins whatever still runs first.
    ~TaskManager();
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;

    void createLongTask(int64_t totalIterations, int64_t yieldFrequency, int yieldLevel);
    // A long task still running is joined before the next one starts.
    void startLongTask(std::function<double(int64_t)> task, bool bindToLastCore);
    void addInteractiveTask(std::function<void(int, const std::atomic<bool>&)> task, int taskId, bool bindToCore,
                            int specificCore);
    void waitForCompletion();
    bool isCompleted() const { return taskCompleted.load(); }
    void setProgressCallback(ProgressCallback cb);

    // The core an interactive task without a specific core goes to on n online cores (-1: none).
    static int interactiveCore(int taskId, int cores);

  private:
    std::atomic<bool> taskCompleted{false};
    std::vector<std::thread> threads;
    std::thread longTaskThread;
    std::unique_ptr<LongTaskExecutor> executor;
};

} // namespace arm64
