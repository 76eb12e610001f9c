#include "boot_updater/src/logic/src/thread_manager.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "boot_updater/src/logic/src/thread_utils.h"

namespace arm64 {

namespace {
template <typename... Parts>
std::string join(const Parts&... parts) {
    std::ostringstream s;
    (s << ... << parts);
    return s.str();
}
} // namespace

std::mutex& Logger::mutex() {
    static std::mutex m;
    return m;
}

void Logger::line(const std::string& text) {
    std::lock_guard<std::mutex> lk(mutex());
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

int64_t ThreadScheduler::getSuggestedYieldFrequency() {
    int n = thread_utils::online_cores();
    if (n <= 2)
        return 5000000;
    if (n <= 4)
        return 10000000;
    if (n <= 8)
        return 30000000;
    return 50000000;
}

std::string getThreadIdStr() {
    return thread_utils::thread_id_str();
}

LongTaskExecutor::LongTaskExecutor(std::atomic<bool>& flag, int64_t total, int64_t frequency, int level)
    : completionFlag(flag), totalIterations(total),
      yieldFrequency(frequency == 0 ? ThreadScheduler::getSuggestedYieldFrequency() : frequency), yieldLevel(level) {}

void LongTaskExecutor::execute(std::function<double(int64_t)> task) {
    Logger::line(join("Long task started with ", totalIterations, " iterations, yield frequency: ", yieldFrequency));
    auto start = std::chrono::system_clock::now();
    auto seconds = [&] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - start).count();
    };
    volatile double sum = 0.0;
    std::function<double(int64_t)> work = task ? task : [](int64_t i) { return std::sin((double)i * 5e-10); };
    for (int64_t i = 0; i < totalIterations; i++) {
        sum = sum + work(i);
        // A frequency below 1 would never divide: every iteration reports then.
        if (yieldFrequency <= 1 || i % yieldFrequency == 0) {
            Logger::line(join("Long task: ", i * 100.0 / (double)totalIterations, "% complete, elapsed: ", seconds(),
                              "s, current result: ", (double)sum));
            if (progressCallback)
                progressCallback(i, totalIterations);
            ThreadScheduler::yieldForOtherThreads(yieldLevel);
        }
    }
    Logger::line(join("Long task completed in ", seconds(), " seconds, final result: ", (double)sum));
    completionFlag = true;
}

TaskManager::TaskManager() = default;

TaskManager::~TaskManager() {
    // A thread object still joinable would end the process when destroyed.
    waitForCompletion();
}

void TaskManager::createLongTask(int64_t total, int64_t frequency, int level) {
    // The running task's executor is about to be replaced: let it finish first.
    if (longTaskThread.joinable())
        longTaskThread.join();
    taskCompleted = false;
    executor = std::make_unique<LongTaskExecutor>(taskCompleted, total, frequency, level);
}

void TaskManager::startLongTask(std::function<double(int64_t)> task, bool bindToLastCore) {
    if (longTaskThread.joinable())
        longTaskThread.join();
    if (!executor)
        createLongTask(2000000000, 0, 1);
    LongTaskExecutor* ex = executor.get();
    longTaskThread = std::thread([ex, task] { ex->execute(task); });
    int n = thread_utils::online_cores();
    if (bindToLastCore && n > 1 && ThreadAffinity::setAffinity(longTaskThread.native_handle(), n - 1))
        Logger::line(join("Long task bound to core ", n - 1));
    ThreadPriority::setPriorityLevel(longTaskThread.native_handle(), ThreadPriority::Level::LOW,
                                     ThreadPriority::Policy::ROUND_ROBIN);
}

int TaskManager::interactiveCore(int taskId, int cores) {
    if (cores < 2)
        return -1;
    int core = taskId % (cores - 1);
    return core < 0 ? -1 : core;
}

void TaskManager::addInteractiveTask(std::function<void(int, const std::atomic<bool>&)> task, int taskId,
                                     bool bindToCore, int specificCore) {
    threads.emplace_back([this, task, taskId] { task(taskId, taskCompleted); });
    pthread_t h = threads.back().native_handle();
    if (bindToCore) {
        int core = specificCore >= 0 ? specificCore : interactiveCore(taskId, thread_utils::online_cores());
        if (core >= 0 && ThreadAffinity::setAffinity(h, core))
            Logger::line(join("Interactive task ", taskId, " bound to core ", core));
    }
    ThreadPriority::setPriorityLevel(h, ThreadPriority::Level::HIGH, ThreadPriority::Policy::ROUND_ROBIN);
}

void TaskManager::waitForCompletion() {
    if (longTaskThread.joinable())
        longTaskThread.join();
    for (auto& t : threads)
        if (t.joinable())
            t.join();
    threads.clear();
}

void TaskManager::setProgressCallback(ProgressCallback cb) {
    if (executor)
        executor->setProgressCallback(std::move(cb));
}

} // namespace arm64
