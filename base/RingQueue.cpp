#include "base/RingQueue.h"

#include <cstdio>

RingQueue::RingQueue(int capacity) : slots_(capacity > 0 ? capacity : 1) {
    sem_init(&free_, 0, static_cast<unsigned>(slots_.size()));
    sem_init(&filled_, 0, 0);
}

RingQueue::~RingQueue() {
    sem_destroy(&free_);
    sem_destroy(&filled_);
}

bool RingQueue::push(int value) {
    if (sem_trywait(&free_) != 0)
        return false;
    slots_[write_count_ % slots_.size()] = value;
    ++write_count_;
    sem_post(&filled_);
    return true;
}

int RingQueue::pop() {
    while (sem_wait(&filled_) != 0) {
    }
    int v = slots_[read_count_ % slots_.size()];
    ++read_count_;
    sem_post(&free_);
    return v;
}

int RingQueue::free_slots() {
    int v = 0;
    sem_getvalue(&free_, &v);
    return v;
}

int ring_queue_selftest() {
    RingQueue q(5);
    for (int v = 1; v <= 4; ++v)
        q.push(v);
    for (int i = 0; i < 4; ++i) {
        int free_now = q.free_slots();
        int v = q.pop();
        std::printf("free %d, value %d\n", free_now, v);
    }
    for (int i = 0; i < 3; ++i)
        q.push(5);
    for (int i = 0; i < 3; ++i) {
        int free_now = q.free_slots();
        int v = q.pop();
        std::printf("free %d, value %d\n", free_now, v);
    }
    return 0;
}
