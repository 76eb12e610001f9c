#pragma once
// The lock guard of every lock site: it carries a label "<mutex name>:<site>" for debug
// output and unlocks at the end of its scope when it holds the mutex. It also keeps the one
// lock order of the program (lock_order.h): test programs abort on a take against it.
#include "base/lock_order.h"

#include <cstdio>

template <class Mutex>
class named_lock {
public:
    named_lock(Mutex& m, const char* mutex_name, const char* site) : mtx_(&m), name_(mutex_name) {
        make_label(mutex_name, site);
        check_order(mutex_name);
        mtx_->lock();
        owns_ = true;
        note_taken();
    }
    // Timed form: owns_lock() tells whether the mutex was obtained within ms milliseconds.
    named_lock(Mutex& m, const char* mutex_name, const char* site, long ms) : mtx_(&m), name_(mutex_name) {
        make_label(mutex_name, site);
        check_order(mutex_name);
        owns_ = mtx_->timed_lock(ms);
        if (owns_)
            note_taken();
    }
    ~named_lock() { unlock(); }
    named_lock(const named_lock&) = delete;
    named_lock& operator=(const named_lock&) = delete;

    bool owns_lock() const { return owns_; }
    explicit operator bool() const { return owns_; }
    const char* label() const { return label_; }

    // Gives the mutex back before the scope ends.
    void unlock() {
        if (owns_) {
            owns_ = false;
            if (tracked_) {
                tracked_ = false;
                lock_order::released(this);
            }
            mtx_->unlock();
        }
    }

    // Takes the mutex again after unlock() (a holder that lets others in for a while).
    void lock() {
        if (owns_)
            return;
        check_order(name_);
        mtx_->lock();
        owns_ = true;
        note_taken();
    }

    // Takes the mutex again after unlock() if it comes within ms milliseconds (ms <= 0: one
    // try); true when the guard holds it. A holder that must not wait without end (it watches
    // a cancel flag between tries) re-takes it this way.
    bool lock_for(long ms) {
        if (owns_)
            return true;
        check_order(name_);
        owns_ = mtx_->timed_lock(ms);
        if (owns_)
            note_taken();
        return owns_;
    }

private:
    void check_order(const char* mutex_name) {
        rank_ = LockRank::unranked;
        if (!lock_order::checking())
            return;
        rank_ = lock_rank_of(mutex_name);
        if (rank_ == LockRank::unranked)
            return;
        order_text_ = label_[0] ? label_ : mutex_name;
        lock_order::before_take(mtx_, rank_, order_text_);
    }
    void note_taken() {
        if (rank_ == LockRank::unranked)
            return;
        lock_order::taken(this, mtx_, rank_, order_text_);
        tracked_ = true;
    }

    void make_label(const char* mutex_name, const char* site) {
        if (site)
            std::snprintf(label_, sizeof label_, "%s:%s", mutex_name ? mutex_name : "", site);
        else
            label_[0] = '\0';
    }

    Mutex* mtx_;
    const char* name_;
    bool owns_ = false;
    bool tracked_ = false;
    LockRank rank_ = LockRank::unranked;
    const char* order_text_ = "";
    char label_[256];
};
