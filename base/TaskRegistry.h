#pragma once
// The process-wide list of periodic tasks that the acquisition thread runs inside its main
// iteration: phase 0 before the read, phase 1 after it. A task has a period in microseconds,
// a phase key, a run count (-1: for ever) with a semaphore posted once when the count runs
// out, and a callback: a plain function (called with a null argument) or a member function
// of an object (virtual or not).
//
// Registrants run on any thread; execute runs on the acquisition thread with "mtxMainThread"
// held and takes the list's recursive mutex "mutex_lock" after it. Callbacks run with
// "mutex_lock" held and must be short; they never take "mtx_lvgl". A callback may register
// and remove tasks, itself included: a removed task never runs again (its record is freed
// once the pass is over) and a task added during a pass first runs in the next pass.
#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

class TaskRegistry {
public:
    using PlainFn = void (*)(void*);

    struct TaskRecord;
    using Invoker = void (*)(TaskRecord*);

    struct TaskRecord {
        std::uint32_t period = 0;     // µs between runs
        std::uint64_t last_run = 0;   // µs, end of the last run (registration time at first)
        std::uint32_t phase = 0;      // 8-bit phase key
        std::int32_t remaining = -1;  // runs left; -1 for ever, 0 finished (kept, skipped)
        sem_t done;                   // posted once when remaining reaches 0
        Invoker invoker = nullptr;
        const char* name = nullptr;
        void* object = nullptr;       // null for a plain function
        PlainFn plain = nullptr;
        // The member function, kept as its bytes; the invoker knows its class.
        alignas(void*) unsigned char member[2 * sizeof(void*)] = {};
        bool removed = false;         // removed during a pass; freed when the pass is over
    };

    TaskRegistry() = default;
    ~TaskRegistry();
    TaskRegistry(const TaskRegistry&) = delete;
    TaskRegistry& operator=(const TaskRegistry&) = delete;

    static TaskRegistry* instance();

    // Member-function form; ignored for a null object or function.
    template <class T>
    void task_register(T* object, void (T::*fn)(), std::uint32_t period_us, std::uint32_t phase,
                       std::int32_t count, const char* name) {
        static_assert(sizeof(fn) <= sizeof(TaskRecord::member), "member function pointer too large");
        if (!object || !fn)
            return;
        TaskRecord* r = new_record(period_us, phase, count, name);
        r->object = object;
        std::memcpy(r->member, &fn, sizeof fn);
        r->invoker = &invoke_member<T>;
        append(r);
    }
    // Plain-function form; false for a null function.
    bool task_register(PlainFn fn, std::uint32_t period_us, std::uint32_t phase, std::int32_t count,
                       const char* name);

    // Removes the first live task registered with that object and member function.
    template <class T>
    void remove_task(T* object, void (T::*fn)()) {
        if (!object || !fn)
            return;
        unsigned char key[sizeof(TaskRecord::member)] = {};
        std::memcpy(key, &fn, sizeof fn);
        remove_matching(object, nullptr, key);
    }
    // Sets the period of the first live task registered with that object and member function
    // (and, when both have a name, that name); false when none matches.
    template <class T>
    bool set_task_interval(T* object, void (T::*fn)(), const char* name, std::uint32_t period_us) {
        if (!object || !fn)
            return false;
        unsigned char key[sizeof(TaskRecord::member)] = {};
        std::memcpy(key, &fn, sizeof fn);
        return set_interval_matching(object, key, name, period_us);
    }
    // The period of that task in µs; 0 when none matches.
    template <class T>
    std::uint32_t task_interval(T* object, void (T::*fn)()) {
        unsigned char key[sizeof(TaskRecord::member)] = {};
        std::memcpy(key, &fn, sizeof fn);
        return interval_matching(object, key);
    }
    // Removes the first live task registered with that plain function; false when none.
    bool remove_task(PlainFn fn);
    void clear();

    // Runs the due tasks of one phase; false at once (without locking) when the list is empty.
    bool execute(std::uint32_t phase);

    // The done semaphore of a registered task (null when none): a registrant of a finite task
    // waits on it. Valid until the task is removed.
    sem_t* done_semaphore(PlainFn fn);
    template <class T>
    sem_t* done_semaphore(T* object, void (T::*fn)()) {
        unsigned char key[sizeof(TaskRecord::member)] = {};
        std::memcpy(key, &fn, sizeof fn);
        return find_semaphore(object, nullptr, key);
    }
    std::size_t size() const { return count_.load(); }

private:
    template <class T>
    static void invoke_member(TaskRecord* r) {
        void (T::*fn)();
        std::memcpy(&fn, r->member, sizeof fn);
        (static_cast<T*>(r->object)->*fn)();
    }
    static void invoke_plain(TaskRecord* r);

    TaskRecord* new_record(std::uint32_t period_us, std::uint32_t phase, std::int32_t count, const char* name);
    void append(TaskRecord* r);
    bool remove_matching(void* object, PlainFn plain, const unsigned char* member);
    bool set_interval_matching(void* object, const unsigned char* member, const char* name, std::uint32_t period_us);
    std::uint32_t interval_matching(void* object, const unsigned char* member);
    TaskRecord* find_locked(void* object, PlainFn plain, const unsigned char* member);
    sem_t* find_semaphore(void* object, PlainFn plain, const unsigned char* member);
    void drop(TaskRecord* r);
    void sweep_removed();

    std::recursive_mutex mtx_;
    std::vector<TaskRecord*> tasks_;
    std::atomic<std::size_t> count_{0};  // live records, read without the lock
    int walking_ = 0;                    // execute passes in progress (recursive mutex)
    bool has_removed_ = false;
};

// Creates the registry (once, at start-up) and stores it as the singleton.
TaskRegistry* create_task_registry();
