#pragma once
// The guard every setting handler takes before it changes the instrument: "mtxMainThread"
// with a 5000 ms timed lock, labelled with the handler's name. When the lock is not had in
// time the handler returns -1 and queues nothing (the parser reports -200):
//     scpi_main_lock lk(__func__);
//     if (!lk.owns_lock())
//         return -1;
#include "base/global_mutexes.h"
#include "base/named_lock.h"

constexpr long SCPI_MAIN_LOCK_TIMEOUT_MS = 5000;

class scpi_main_lock : public named_lock<timed_recursive_mutex> {
public:
    explicit scpi_main_lock(const char* handler)
        : named_lock<timed_recursive_mutex>(mtxMainThread, "mtxMainThread", handler, SCPI_MAIN_LOCK_TIMEOUT_MS) {}
};
