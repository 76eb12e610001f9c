#include "base/ThreadNameRegistry.h"

#include <cstdio>
#include <mutex>
#include <pthread.h>

namespace {
std::uint64_t self_id() { return static_cast<std::uint64_t>(pthread_self()); }
} // namespace

void ThreadNameRegistry::register_name(const char* name) {
    const std::uint64_t id = self_id();
    std::printf("<%s> thread_id>>%lu..\r\n", name ? name : "", static_cast<unsigned long>(id));
    std::unique_lock<std::shared_mutex> g(mtx_);
    if (!names_.emplace(id, name).second || !name)
        return;
    // The system knows the thread by the same name (its first 15 bytes), so thread lists,
    // profiles and a stalled program's thread report say which thread is which.
    char os_name[16] = {};
    std::snprintf(os_name, sizeof os_name, "%s", name);
    pthread_setname_np(pthread_self(), os_name);
}

const char* ThreadNameRegistry::name() const {
    // Later threads insert while earlier ones look up: the map is read under the lock.
    std::shared_lock<std::shared_mutex> g(mtx_);
    auto it = names_.find(self_id());
    return it != names_.end() && it->second ? it->second : "unknow";
}

ThreadNameRegistry& thread_name_registry() {
    // Never destroyed: threads of objects that live for the process (the transform workers,
    // the draw tasks) are not joined at exit and may still register or look up a name while
    // the static destructors run.
    static ThreadNameRegistry* const registry = new ThreadNameRegistry;
    return *registry;
}

void register_thread_name(const char* name) { thread_name_registry().register_name(name); }
const char* get_thread_name() { return thread_name_registry().name(); }
