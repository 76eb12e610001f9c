#include "base/TaskRegistry.h"

#include "base/dev_time.h"
#include "base/named_lock.h"

#include <algorithm>
#include <memory>

namespace {
std::unique_ptr<TaskRegistry> g_registry;
constexpr const char* kMutexName = "mutex_lock";
} // namespace

TaskRegistry* create_task_registry() {
    if (!g_registry)
        g_registry = std::make_unique<TaskRegistry>();
    return g_registry.get();
}

TaskRegistry* TaskRegistry::instance() { return g_registry.get(); }

TaskRegistry::~TaskRegistry() {
    for (TaskRecord* r : tasks_) {
        sem_destroy(&r->done);
        delete r;
    }
}

void TaskRegistry::invoke_plain(TaskRecord* r) {
    if (r->plain && !r->object)
        r->plain(nullptr);
}

TaskRegistry::TaskRecord* TaskRegistry::new_record(std::uint32_t period_us, std::uint32_t phase, std::int32_t count,
                                                   const char* name) {
    auto* r = new TaskRecord;
    r->period = period_us;
    r->last_run = get_time_us();
    r->phase = phase;
    r->remaining = count;
    sem_init(&r->done, 0, 0);
    r->name = name;
    return r;
}

void TaskRegistry::append(TaskRecord* r) {
    named_lock<std::recursive_mutex> lk(mtx_, kMutexName, "task_register");
    tasks_.push_back(r);
    count_.fetch_add(1);
}

bool TaskRegistry::task_register(PlainFn fn, std::uint32_t period_us, std::uint32_t phase, std::int32_t count,
                                 const char* name) {
    if (!fn)
        return false;
    TaskRecord* r = new_record(period_us, phase, count, name);
    r->plain = fn;
    r->invoker = &invoke_plain;
    append(r);
    return true;
}

TaskRegistry::TaskRecord* TaskRegistry::find_locked(void* object, PlainFn plain, const unsigned char* member) {
    for (TaskRecord* r : tasks_) {
        if (r->removed || r->object != object)
            continue;
        if (member ? std::memcmp(r->member, member, sizeof r->member) == 0 : (r->plain == plain && plain))
            return r;
    }
    return nullptr;
}

void TaskRegistry::drop(TaskRecord* r) {
    count_.fetch_sub(1);
    if (walking_ > 0) {
        // The pass holds a position in the list: mark the record, free it after the pass.
        r->removed = true;
        has_removed_ = true;
        return;
    }
    tasks_.erase(std::find(tasks_.begin(), tasks_.end(), r));
    sem_destroy(&r->done);
    delete r;
}

bool TaskRegistry::set_interval_matching(void* object, const unsigned char* member, const char* name,
                                         std::uint32_t period_us) {
    named_lock<std::recursive_mutex> lk(mtx_, kMutexName, "set_task_interval");
    for (TaskRecord* r : tasks_) {
        if (r->removed || r->object != object || std::memcmp(r->member, member, sizeof r->member) != 0)
            continue;
        if (name && r->name && std::strcmp(name, r->name) != 0)
            continue;
        r->period = period_us;
        return true;
    }
    return false;
}

std::uint32_t TaskRegistry::interval_matching(void* object, const unsigned char* member) {
    named_lock<std::recursive_mutex> lk(mtx_, kMutexName, "task_interval");
    TaskRecord* r = find_locked(object, nullptr, member);
    return r ? r->period : 0;
}

bool TaskRegistry::remove_matching(void* object, PlainFn plain, const unsigned char* member) {
    named_lock<std::recursive_mutex> lk(mtx_, kMutexName, "remove_task");
    TaskRecord* r = find_locked(object, plain, member);
    if (!r)
        return false;
    drop(r);
    return true;
}

bool TaskRegistry::remove_task(PlainFn fn) {
    if (!fn)
        return false;
    return remove_matching(nullptr, fn, nullptr);
}

void TaskRegistry::clear() {
    named_lock<std::recursive_mutex> lk(mtx_, kMutexName, "clear");
    for (TaskRecord* r : std::vector<TaskRecord*>(tasks_))
        if (!r->removed)
            drop(r);
}

sem_t* TaskRegistry::find_semaphore(void* object, PlainFn plain, const unsigned char* member) {
    named_lock<std::recursive_mutex> lk(mtx_, kMutexName, "done_semaphore");
    TaskRecord* r = find_locked(object, plain, member);
    return r ? &r->done : nullptr;
}

sem_t* TaskRegistry::done_semaphore(PlainFn fn) { return fn ? find_semaphore(nullptr, fn, nullptr) : nullptr; }

void TaskRegistry::sweep_removed() {
    if (walking_ > 0 || !has_removed_)
        return;
    has_removed_ = false;
    auto keep = std::stable_partition(tasks_.begin(), tasks_.end(), [](TaskRecord* r) { return !r->removed; });
    for (auto it = keep; it != tasks_.end(); ++it) {
        sem_destroy(&(*it)->done);
        delete *it;
    }
    tasks_.erase(keep, tasks_.end());
}

bool TaskRegistry::execute(std::uint32_t phase) {
    if (count_.load() == 0)
        return false;
    named_lock<std::recursive_mutex> lk(mtx_, kMutexName, "execute");
    const std::uint64_t now = get_time_us();
    ++walking_;
    // Records appended by a callback lie beyond n and wait for the next pass; removed ones
    // stay in place (marked) until the pass is over, so the index stays valid.
    const std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        TaskRecord* r = tasks_[i];
        if (r->removed || r->remaining == 0 || std::uint8_t(r->phase) != std::uint8_t(phase))
            continue;
        if (now - r->last_run < r->period)
            continue;
        if (!r->invoker)
            continue;
        r->invoker(r);
        r->last_run = get_time_us();
        if (r->remaining > 0 && --r->remaining == 0) {
            int value = -1;
            if (sem_getvalue(&r->done, &value) == 0 && value == 0)
                sem_post(&r->done);
        }
    }
    --walking_;
    sweep_removed();
    return true;
}
