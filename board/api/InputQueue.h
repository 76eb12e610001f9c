#pragma once
// A bounded queue of fixed-size records with one reader and any number of writers. A full
// queue drops the new record: an input source must never block on a slow UI.
#include <array>
#include <cstdint>
#include <mutex>
#include <semaphore.h>

template <typename Record, std::uint32_t N>
class InputQueue {
public:
    InputQueue() {
        sem_init(&free_, 0, N);
        sem_init(&filled_, 0, 0);
    }
    ~InputQueue() {
        sem_destroy(&free_);
        sem_destroy(&filled_);
    }
    InputQueue(const InputQueue&) = delete;
    InputQueue& operator=(const InputQueue&) = delete;

    // False when the queue was full and the record was dropped.
    bool push(const Record& r) {
        if (sem_trywait(&free_) != 0)
            return false;
        {
            std::lock_guard<std::mutex> lk(mtx_);
            records_[write_count_ % N] = r;
            ++write_count_;
        }
        sem_post(&filled_);
        return true;
    }
    // Blocks until a record is there.
    void pop(Record* out) {
        while (sem_wait(&filled_) != 0) {
        }
        take(out);
    }
    // Takes a record only when one is there.
    bool try_pop(Record* out) {
        if (sem_trywait(&filled_) != 0)
            return false;
        take(out);
        return true;
    }
    // The oldest queued record without taking it; false when empty.
    bool peek(Record* out) {
        std::lock_guard<std::mutex> lk(mtx_);
        if (read_count_ == write_count_)
            return false;
        *out = records_[read_count_ % N];
        return true;
    }
    bool empty() {
        std::lock_guard<std::mutex> lk(mtx_);
        return read_count_ == write_count_;
    }
    std::uint32_t capacity() const { return N; }
    // Drops every queued record (tests and re-initialisation only).
    void clear() {
        Record r;
        while (try_pop(&r)) {
        }
    }

private:
    void take(Record* out) {
        {
            std::lock_guard<std::mutex> lk(mtx_);
            *out = records_[read_count_ % N];
            ++read_count_;
        }
        sem_post(&free_);
    }

    std::array<Record, N> records_{};
    std::uint32_t read_count_ = 0;
    std::uint32_t write_count_ = 0;
    sem_t free_;
    sem_t filled_;
    std::mutex mtx_;
};
