#include "boot_updater/src/logic/src/thread_utils.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <sched.h>
#include <sstream>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace thread_utils {
namespace {
std::atomic<int> g_cores_for_test{0};
constexpr int kMaxCores = 1024;
} // namespace

int online_cores() {
    int forced = g_cores_for_test.load();
    if (forced > 0)
        return forced;
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

void set_online_cores_for_test(int cores) {
    g_cores_for_test.store(cores);
}

bool set_affinity(pthread_t thread, int core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    // A core outside the set's range leaves it empty, which the system refuses.
    if (core >= 0 && core < kMaxCores)
        CPU_SET(core, &set);
    return pthread_setaffinity_np(thread, sizeof set, &set) == 0;
}

bool clear_affinity(pthread_t thread) {
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = online_cores();
    for (int i = 0; i < n && i < kMaxCores; i++)
        CPU_SET(i, &set);
    return pthread_setaffinity_np(thread, sizeof set, &set) == 0;
}

std::vector<int> get_affinity(pthread_t thread) {
    std::vector<int> cores;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (pthread_getaffinity_np(thread, sizeof set, &set) != 0)
        return cores;
    for (int i = 0; i < kMaxCores; i++)
        if (CPU_ISSET(i, &set))
            cores.push_back(i);
    return cores;
}

void print_affinity(pthread_t thread, const std::string& name, LineSink out) {
    std::vector<int> cores = get_affinity(thread);
    std::ostringstream line;
    line << name << " affinity: ";
    if (cores.empty()) {
        line << "ERROR: Failed to get thread affinity";
    } else if (static_cast<int>(cores.size()) == online_cores()) {
        line << "Not bound to specific core (running on any core)";
    } else {
        line << "Bound to cores: ";
        for (int c : cores)
            line << c << ' ';
    }
    out(line.str());
}

void priority_range(int& minimum, int& maximum) {
    static int lo = 0, hi = 0;
    static std::once_flag once;
    std::call_once(once, [] {
        lo = sched_get_priority_min(SCHED_RR);
        hi = sched_get_priority_max(SCHED_RR);
    });
    minimum = lo;
    maximum = hi;
}

int level_priority(int level, int minimum, int maximum) {
    switch (level) {
    case 0: return minimum;
    case 1: return minimum + (maximum - minimum) / 4;
    case 2: return minimum + (maximum - minimum) / 2;
    case 3: return minimum + (maximum - minimum) * 3 / 4;
    default: return maximum;
    }
}

bool set_priority(pthread_t thread, int policy, int priority) {
    sched_param p{};
    p.sched_priority = priority;
    return pthread_setschedparam(thread, policy, &p) == 0;
}

bool set_priority_level(pthread_t thread, int level, int policy, LineSink out) {
    int lo = 0, hi = 0;
    priority_range(lo, hi);
    int prio = level_priority(level, lo, hi);
    if (!set_priority(thread, policy, prio))
        return false;
    std::ostringstream line;
    line << "Thread priority set to " << prio << " (" << level << "/4) with policy " << policy;
    out(line.str());
    return true;
}

bool get_priority(pthread_t thread, int& priority, int& policy) {
    sched_param p{};
    if (pthread_getschedparam(thread, &policy, &p) != 0)
        return false;
    priority = p.sched_priority;
    return true;
}

void print_priority(pthread_t thread, const std::string& name, LineSink out) {
    int prio = 0, policy = 0;
    if (!get_priority(thread, prio, policy)) {
        out(name + " priority: Failed to get information");
        return;
    }
    static const char* const kNames[] = {"NORMAL", "FIFO", "ROUND_ROBIN"};
    std::ostringstream line;
    line << name << " priority: " << prio << ", policy: " << (policy >= 0 && policy <= 2 ? kNames[policy] : "UNKNOWN");
    out(line.str());
}

void yield_for_other_threads(int level) {
    std::this_thread::yield();
    long us = level == 0 ? 0 : level == 1 ? 50 : level == 2 ? 100 : level == 3 ? 500 : 1000;
    if (us == 0)
        return;
    timespec ts{0, us * 1000};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

std::string thread_id_str() {
    std::ostringstream s;
    s << std::this_thread::get_id();
    return s.str();
}

} // namespace thread_utils
