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

} // namespace thread_utils
