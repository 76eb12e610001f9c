#pragma once
// The one lock order of the program. Every lock site goes through named_lock, which looks the
// mutex's name up here. Locks nest only in this order:
//   the mode dispatcher's mutex, "mtxMainThread", "mtx_lvgl", "mutex_lock" (task list), the
//   waveform window list's mutex, "win_mtx", meas_engine_mutex, the power analysis's
//   "pa_data_mtx", the generator controller's "awg_contr_mtx", "DataCellBase::mtx",
//   kel_obj_list_mtx;
// "mtx_ctrl" (FPGA access) and the deferred-action queue's mutex are leaves: they may be taken
// under anything, and nothing ranked is taken while one is held. Re-entering a mutex the thread
// already holds is always allowed (the ranked mutexes that need it are recursive); two mutexes
// of the same rank (two windows' "win_mtx") may nest. Names not listed here are not checked.
//
// Checking costs one load of a flag per take while it is off. Test programs switch it on
// (tests/support's main), and so do the two programs when their environment has
// OSC_LOCK_CHECK=1 (tests/support starts every end-to-end check so). A take against the order
// then aborts before the thread blocks, so a check shows the fault instead of hanging. The
// report on stderr names the thread, both labels ("<mutex>:<site>") and, when another thread
// holds the mutex being taken, that thread.
#include <atomic>

enum class LockRank : int {
    unranked = -1,
    dispatcher = 0,
    main_thread,
    lvgl,
    task_list,
    window_list,
    window,
    meas_engine,
    power_analysis,
    awg_control,
    data_cell,
    kel_obj_list,
    leaf,
};

// Names of the ranked mutexes as their lock sites spell them.
inline constexpr const char* kDispatcherMutexName = "ModeDispatcher::mtx";
inline constexpr const char* kWindowListMutexName = "win_list_mtx";
inline constexpr const char* kDeferredActionsMutexName = "deferred_actions_mtx";

LockRank lock_rank_of(const char* mutex_name);

namespace lock_order {

extern std::atomic<bool> g_checking;

inline bool checking() { return g_checking.load(std::memory_order_relaxed); }
void set_checking(bool on);
// The programs' switch: on when the variable is "1" (the programs call it first thing).
inline constexpr const char* kCheckVariable = "OSC_LOCK_CHECK";
void set_checking_from_environment();

// A take of `mutex` (rank from its name) by the calling thread: aborts when it breaks the
// order. The label names the mutex and the site ("mtx_lvgl:close"); the text must stay valid
// until released() with the same token.
void before_take(const void* mutex, LockRank rank, const char* label);
void taken(const void* token, const void* mutex, LockRank rank, const char* label);
void released(const void* token);
// Ranked mutexes the calling thread holds (for tests).
int held_count();

// A stretch of code on the calling thread that must not take mutexes of one rank, whatever it
// holds (frame drawing never takes "mtx_lvgl"). Checked like the order; scopes nest.
class ForbidScope {
public:
    ForbidScope(LockRank rank, const char* what);
    ~ForbidScope();
    ForbidScope(const ForbidScope&) = delete;
    ForbidScope& operator=(const ForbidScope&) = delete;

private:
    unsigned saved_mask_;
    const char* saved_what_;
};

} // namespace lock_order
