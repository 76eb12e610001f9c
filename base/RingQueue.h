#pragma once
// Bounded queue of integers between threads: a push to a full queue drops the value, a pop
// from an empty one waits.
#include <semaphore.h>
#include <vector>

class RingQueue {
public:
    explicit RingQueue(int capacity);
    ~RingQueue();
    RingQueue(const RingQueue&) = delete;
    RingQueue& operator=(const RingQueue&) = delete;

    // False when the queue was full and the value was dropped.
    bool push(int value);
    int pop();
    int free_slots();

private:
    std::vector<int> slots_;
    unsigned write_count_ = 0;
    unsigned read_count_ = 0;
    sem_t free_;
    sem_t filled_;
};

// Exercises a queue of capacity 5 and prints what it pops; returns 0.
int ring_queue_selftest();
