#include "boot_updater/src/logic/src/syscall_manager.h"

#include <cstdio>
#include <iomanip>
#include <random>


namespace syscall_mgr {

void logLine(const std::string& line) {
    Logger::log(line);
}

std::mutex& Logger::mutex() {
    static std::mutex m;
    return m;
}
std::atomic<bool>& Logger::verbose() {
    static std::atomic<bool> v{true};
    return v;
}

int onlineCores() {
    return thread_utils::online_cores();
}
void setOnlineCoresForTest(int cores) {
    thread_utils::set_online_cores_for_test(cores);
}

std::string getThreadIdStr() {
    return thread_utils::thread_id_str();
}

SyscallExecutor::SyscallExecutor()
    : affinity(std::make_unique<ThreadAffinity>()), priority(std::make_unique<ThreadPriority>()),
      scheduler(std::make_unique<ThreadScheduler>()) {}

SyscallExecutor::~SyscallExecutor() = default;

void SyscallExecutor::log_elapsed(std::chrono::system_clock::time_point start) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now() - start).count();
    Logger::log("System call completed in ", ms, "ms");
}

bool SyscallExecutor::prepareExecution(pthread_t thread, const SyscallOptions& options) {
    bool success = true;
    if (options.bindToCore) {
        int core = options.preferredCore;
        if (core < 0) {
            int n = onlineCores();
            core = n >= 2 ? n - 1 : 0;
        }
        if (!ThreadAffinity::setAffinity(thread, core)) {
            Logger::log("Failed to bind syscall thread to core ", core);
            success = false;
        } else {
            Logger::log("Syscall thread bound to core ", core);
        }
    }
    ThreadPriority::initPriorityRange();
    int lo = 0, hi = 0;
    ThreadPriority::getPriorityRange(lo, hi);
    if (options.highPriority) {
        int prio = ThreadPriority::levelPriority(ThreadPriority::Level::HIGH, lo, hi);
        if (!ThreadPriority::setPriority(thread, ThreadPriority::Policy::FIFO, prio)) {
            Logger::log("Failed to set syscall thread to high priority");
            return false;
        }
        Logger::log("Thread priority set to ", prio, " (", 3, "/4) with policy ", 1);
        Logger::log("Syscall thread set to high priority");
        return success;
    }
    int prio = ThreadPriority::levelPriority(ThreadPriority::Level::NORMAL, lo, hi);
    if (ThreadPriority::setPriority(thread, ThreadPriority::Policy::ROUND_ROBIN, prio))
        Logger::log("Thread priority set to ", prio, " (", 2, "/4) with policy ", 2);
    return success;
}

SyscallManager* SyscallManager::instance = nullptr;
std::mutex SyscallManager::instanceMutex;

SyscallManager::SyscallManager() {
    Logger::log("SyscallManager initialized");
}

SyscallManager& SyscallManager::getInstance() {
    std::lock_guard<std::mutex> lk(instanceMutex);
    if (!instance)
        instance = new SyscallManager(); // lives for the process
    return *instance;
}

std::string SyscallManager::generateCallId() {
    uint64_t n = nextCallId.fetch_add(1);
    std::random_device rd("default");
    std::mt19937 gen(rd());
    std::uniform_int_distribution<int> dist(0, 65535);
    std::ostringstream id;
    id << std::hex << std::setfill('0') << std::setw(8) << n << '-' << std::setw(4) << dist(gen);
    return id.str();
}

std::string SyscallManager::getSystemInfo() const {
    int lo = 0, hi = 0;
    ThreadPriority::initPriorityRange();
    ThreadPriority::getPriorityRange(lo, hi);
    return "System cores: " + std::to_string(onlineCores()) + ", Priority range: " + std::to_string(lo) + "-" +
           std::to_string(hi);
}

int SyscallManager::getNumCores() const {
    return onlineCores();
}

size_t SyscallManager::getActiveCallCount() {
    std::lock_guard<std::mutex> lk(callsMutex);
    return activeCalls.size();
}

} // namespace syscall_mgr
