#pragma once
// Core binding, scheduling priority and yielding of threads: the one implementation behind the
// utility classes of both the system-call manager and the task manager, which differ only in
// how they write their console lines.
#include <pthread.h>
#include <string>
#include <vector>

namespace thread_utils {

using LineSink = void (*)(const std::string& line);

int online_cores();
void set_online_cores_for_test(int cores); // 0: the real count

bool set_affinity(pthread_t thread, int core);
bool clear_affinity(pthread_t thread);
std::vector<int> get_affinity(pthread_t thread);
void print_affinity(pthread_t thread, const std::string& name, LineSink out);

// The round-robin policy's priority range, read once.
void priority_range(int& minimum, int& maximum);
// Level 0..4 within minimum..maximum: min, +1/4, +1/2, +3/4, max (integer steps).
int level_priority(int level, int minimum, int maximum);
bool set_priority(pthread_t thread, int policy, int priority);
// Sets the level's priority; on success writes the confirmation line.
bool set_priority_level(pthread_t thread, int level, int policy, LineSink out);
bool get_priority(pthread_t thread, int& priority, int& policy);
void print_priority(pthread_t thread, const std::string& name, LineSink out);
void yield_for_other_threads(int level);
std::string thread_id_str();

// The utility classes of a module, writing their console lines through Out.
template <void (*Out)(const std::string&)>
class Affinity {
  public:
    static bool setAffinity(pthread_t thread, int core) { return set_affinity(thread, core); }
    static bool clearAffinity(pthread_t thread) { return clear_affinity(thread); }
    static std::vector<int> getAffinity(pthread_t thread) { return get_affinity(thread); }
    static int getNumCores() { return online_cores(); }
    static void printAffinity(pthread_t thread, const std::string& name) { print_affinity(thread, name, Out); }
};

template <void (*Out)(const std::string&)>
class Priority {
  public:
    enum class Policy : int { NORMAL = 0, FIFO = 1, ROUND_ROBIN = 2 };
    enum class Level : int { LOWEST = 0, LOW = 1, NORMAL = 2, HIGH = 3, HIGHEST = 4 };
    static void initPriorityRange() {
        priority_range(minPriority, maxPriority);
        rangeInitialized = true;
    }
    static bool setPriority(pthread_t thread, Policy policy, int priority) {
        return set_priority(thread, static_cast<int>(policy), priority);
    }
    static bool setPriorityLevel(pthread_t thread, Level level, Policy policy) {
        return set_priority_level(thread, static_cast<int>(level), static_cast<int>(policy), Out);
    }
    static void getPriorityRange(int& minimum, int& maximum) { priority_range(minimum, maximum); }
    static bool getPriority(pthread_t thread, int& priority, int& policy) {
        return get_priority(thread, priority, policy);
    }
    static void printPriority(pthread_t thread, const std::string& name) { print_priority(thread, name, Out); }
    static int levelPriority(Level level, int minimum, int maximum) {
        return level_priority(static_cast<int>(level), minimum, maximum);
    }

  private:
    static inline int minPriority = 0;
    static inline int maxPriority = 0;
    static inline bool rangeInitialized = false;
};

class Scheduler {
  public:
    static void yieldForOtherThreads(int level) { yield_for_other_threads(level); }
};

} // namespace thread_utils
