#pragma once
// Readable names of threads for the console log. Names are not copied: pass texts that live
// for the whole process. The first name registered for a thread id stays. The process's registry
// (thread_name_registry) answers until the process is gone, static destruction included.
#include <cstdint>
#include <map>
#include <shared_mutex>

class ThreadNameRegistry {
public:
    void register_name(const char* name);
    // Name of the calling thread, or "unknow" when it has none.
    const char* name() const;

private:
    mutable std::shared_mutex mtx_;
    std::map<std::uint64_t, const char*> names_;
};

ThreadNameRegistry& thread_name_registry();
void register_thread_name(const char* name);
const char* get_thread_name();
