#include "base/ThreadStartBarrier.h"

#include <cstdio>

int ThreadStartBarrier::take_index() {
    std::lock_guard<std::mutex> g(mtx_);
    return next_index_++;
}

int* ThreadStartBarrier::new_index_handle() { return new int(take_index()); }

void ThreadStartBarrier::wait(int* index_handle, const char* name) {
    if (!index_handle)
        return;
    const int index = *index_handle;
    {
        std::unique_lock<std::mutex> g(mtx_);
        cv_.wait(g, [&] { return turn_ == index; });
        // Printed under the lock so that the lines come out in index order.
        if (name) {
            std::printf("Thread [ %s ] initialized\n", name);
            std::fflush(stdout);
        }
        turn_ = index + 1;
        cv_.notify_all();
    }
    delete index_handle;
}

int ThreadStartBarrier::turn() const {
    std::lock_guard<std::mutex> g(mtx_);
    return turn_;
}

ThreadStartBarrier& thread_start_barrier() {
    static ThreadStartBarrier barrier;
    return barrier;
}

int* new_thread_start_index() { return thread_start_barrier().new_index_handle(); }

void wait_thread_turn(void* index_handle, const char* name) {
    thread_start_barrier().wait(static_cast<int*>(index_handle), name);
}
