#include "base/lock_order.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
};

struct Held {
    const void* token;
    const void* mutex;
    LockRank rank;
    const char* label;
};

// Deeper nesting than this is not tracked (and so not checked); the program nests far less.
constexpr int kMaxHeld = 32;
thread_local Held t_held[kMaxHeld];
thread_local int t_count = 0;
thread_local unsigned t_forbidden = 0;  // bit per rank
thread_local const char* t_forbidden_what = "";

[[noreturn]] void report(const char* taking, const char* holding) {
    std::fprintf(stderr, "lock order violated: taking \"%s\" while holding \"%s\"\n", taking, holding);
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

void before_take(const void* mutex, LockRank rank, const char* label) {
    if (rank == LockRank::unranked)
        return;
    for (int i = 0; i < t_count; ++i)
        if (t_held[i].mutex == mutex)
            return;  // re-entry of a mutex this thread already holds cannot wait
    if (t_forbidden & (1u << unsigned(rank))) {
        std::fprintf(stderr, "lock order violated: taking \"%s\" in %s\n", label, t_forbidden_what);
        std::fflush(stderr);
        std::abort();
    }
    for (int i = 0; i < t_count; ++i) {
        const Held& h = t_held[i];
        if (h.rank == LockRank::leaf || h.rank > rank)
            report(label, h.label);
    }
}

void taken(const void* token, const void* mutex, LockRank rank, const char* label) {
    if (rank == LockRank::unranked || t_count >= kMaxHeld)
        return;
    t_held[t_count++] = {token, mutex, rank, label};
}

void released(const void* token) {
    for (int i = t_count - 1; i >= 0; --i) {
        if (t_held[i].token == token) {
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
