#include "base/lock_order.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pthread.h>

namespace {

struct RankName {
    const char* name;
    LockRank rank;
};

constexpr RankName kRanks[] = {
    {kDispatcherMutexName, LockRank::dispatcher},
    {"mtxMainThread", LockRank::main_thread},
    {"mtx_lvgl", LockRank::lvgl},
    {"mutex_lock", LockRank::task_list},
    {kWindowListMutexName, LockRank::window_list},
    {"win_mtx", LockRank::window},
    {"meas_engine_mutex", LockRank::meas_engine},
    {"pa_data_mtx", LockRank::power_analysis},
    {"awg_contr_mtx", LockRank::awg_control},
    {"DataCellBase::mtx", LockRank::data_cell},
    {"kel_obj_list_mtx", LockRank::kel_obj_list},
    {"mtx_ctrl", LockRank::leaf},
    {kDeferredActionsMutexName, LockRank::leaf},
    // The math channels' compiled expressions, held around a compile and the evaluation.
    {"math_expression_mtx", LockRank::leaf},
    // A waveform window's layer fields, held only to rewrite or copy them.
    {"win_layers_mtx", LockRank::leaf},
};

struct Held {
    const void* token;
    const void* mutex;
    LockRank rank;
    const char* label;
    int slot;  // in the thread's published holds
};

// Deeper nesting than this is not tracked (and so not checked); the program nests far less.
constexpr int kMaxHeld = 32;
thread_local Held t_held[kMaxHeld];
thread_local int t_count = 0;
thread_local unsigned t_forbidden = 0;  // bit per rank
thread_local const char* t_forbidden_what = "";

// The mutexes a thread holds, as other threads may read them: a report names the thread that
// holds the mutex the offending take wanted. Only the owning thread writes its slots.
struct PublishedHolds {
    PublishedHolds();
    ~PublishedHolds();
    pthread_t thread;
    std::atomic<const void*> mutex[kMaxHeld] = {};
    PublishedHolds* next = nullptr;
};

// Every thread that took a ranked mutex while checking, until it ends. Never destroyed: a
// thread may end after the static destructors ran.
struct ThreadsHolding {
    std::mutex mtx;
    PublishedHolds* first = nullptr;
};
ThreadsHolding& threads_holding() {
    static ThreadsHolding* const t = new ThreadsHolding;
    return *t;
}

PublishedHolds::PublishedHolds() : thread(pthread_self()) {
    ThreadsHolding& all = threads_holding();
    std::lock_guard<std::mutex> g(all.mtx);
    next = all.first;
    all.first = this;
}

PublishedHolds::~PublishedHolds() {
    ThreadsHolding& all = threads_holding();
    std::lock_guard<std::mutex> g(all.mtx);
    for (PublishedHolds** p = &all.first; *p; p = &(*p)->next)
        if (*p == this) {
            *p = next;
            break;
        }
}

thread_local PublishedHolds t_published;

struct ThreadName {
    char text[32] = "?";
};
ThreadName name_of(pthread_t t) {
    ThreadName n;
    if (pthread_getname_np(t, n.text, sizeof n.text) != 0)
        std::snprintf(n.text, sizeof n.text, "?");
    return n;
}

// The line that names another thread holding `mutex` now, if one does.
void report_holder(const void* mutex, const char* taking) {
    ThreadsHolding& all = threads_holding();
    std::lock_guard<std::mutex> g(all.mtx);
    for (PublishedHolds* p = all.first; p; p = p->next) {
        if (p == &t_published)
            continue;
        for (const auto& m : p->mutex)
            if (m.load(std::memory_order_relaxed) == mutex) {
                const ThreadName holder = name_of(p->thread);
                std::fprintf(stderr, "  the mutex of \"%s\" is held now by thread \"%s\"\n", taking, holder.text);
                return;
            }
    }
}

[[noreturn]] void report(const void* mutex, const char* taking, const char* holding) {
    const ThreadName self = name_of(pthread_self());
    std::fprintf(stderr, "lock order violated in thread \"%s\": taking \"%s\" while holding \"%s\"\n", self.text,
                 taking, holding);
    report_holder(mutex, taking);
    std::fflush(stderr);
    std::abort();
}

} // namespace

LockRank lock_rank_of(const char* mutex_name) {
    if (!mutex_name)
        return LockRank::unranked;
    for (const auto& r : kRanks)
        if (std::strcmp(r.name, mutex_name) == 0)
            return r.rank;
    return LockRank::unranked;
}

namespace lock_order {

std::atomic<bool> g_checking{false};

void set_checking(bool on) { g_checking.store(on); }

void set_checking_from_environment() {
    const char* v = std::getenv(kCheckVariable);
    if (v && std::strcmp(v, "1") == 0)
        set_checking(true);
}

void before_take(const void* mutex, LockRank rank, const char* label) {
    if (rank == LockRank::unranked)
        return;
    for (int i = 0; i < t_count; ++i)
        if (t_held[i].mutex == mutex)
            return;  // re-entry of a mutex this thread already holds cannot wait
    if (t_forbidden & (1u << unsigned(rank))) {
        const ThreadName self = name_of(pthread_self());
        std::fprintf(stderr, "lock order violated in thread \"%s\": taking \"%s\" in %s\n", self.text, label,
                     t_forbidden_what);
        report_holder(mutex, label);
        std::fflush(stderr);
        std::abort();
    }
    for (int i = 0; i < t_count; ++i) {
        const Held& h = t_held[i];
        if (h.rank == LockRank::leaf || h.rank > rank)
            report(mutex, label, h.label);
    }
}

void taken(const void* token, const void* mutex, LockRank rank, const char* label) {
    if (rank == LockRank::unranked || t_count >= kMaxHeld)
        return;
    int slot = 0;
    while (slot < kMaxHeld && t_published.mutex[slot].load(std::memory_order_relaxed))
        ++slot;
    if (slot < kMaxHeld)
        t_published.mutex[slot].store(mutex, std::memory_order_relaxed);
    t_held[t_count++] = {token, mutex, rank, label, slot};
}

void released(const void* token) {
    for (int i = t_count - 1; i >= 0; --i) {
        if (t_held[i].token == token) {
            if (t_held[i].slot < kMaxHeld)
                t_published.mutex[t_held[i].slot].store(nullptr, std::memory_order_relaxed);
            for (int j = i; j + 1 < t_count; ++j)
                t_held[j] = t_held[j + 1];
            --t_count;
            return;
        }
    }
}

int held_count() { return t_count; }

ForbidScope::ForbidScope(LockRank rank, const char* what) : saved_mask_(t_forbidden), saved_what_(t_forbidden_what) {
    if (rank != LockRank::unranked) {
        t_forbidden |= 1u << unsigned(rank);
        t_forbidden_what = what ? what : "";
    }
}

ForbidScope::~ForbidScope() {
    t_forbidden = saved_mask_;
    t_forbidden_what = saved_what_;
}

} // namespace lock_order
