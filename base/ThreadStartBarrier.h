#pragma once
// Ordered start of the long-lived threads: each thread gets a start index from its creator
// and waits in wait_thread_turn until every lower index has finished its initialisation, so
// a thread may rely on what lower-numbered threads set up. Indexes must be unique and without
// gaps among the waiting threads: a missing index leaves every higher one waiting.
#include <condition_variable>
#include <mutex>

class ThreadStartBarrier {
public:
    // Takes the next start index (also for threads that never wait).
    int take_index();
    // A heap-allocated start index handle for a thread argument; wait() frees it.
    int* new_index_handle();
    // Waits for the handle's turn, prints "Thread [ name ] initialized" when name is given,
    // hands the turn on and frees the handle. A null handle returns at once.
    void wait(int* index_handle, const char* name);
    int turn() const;

private:
    mutable std::mutex mtx_;
    std::condition_variable cv_;
    int turn_ = 0;
    int next_index_ = 0;
};

// The process-wide barrier and its two operations.
ThreadStartBarrier& thread_start_barrier();
int* new_thread_start_index();
void wait_thread_turn(void* index_handle, const char* name);
