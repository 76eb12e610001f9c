#pragma once
// The lock guard of every lock site: it carries a label "<mutex name>:<site>" for debug
// output and unlocks at the end of its scope when it holds the mutex.
#include <cstdio>

template <class Mutex>
class named_lock {
public:
    named_lock(Mutex& m, const char* mutex_name, const char* site) : mtx_(&m) {
        make_label(mutex_name, site);
        mtx_->lock();
        owns_ = true;
    }
    // Timed form: owns_lock() tells whether the mutex was obtained within ms milliseconds.
    named_lock(Mutex& m, const char* mutex_name, const char* site, long ms) : mtx_(&m) {
        make_label(mutex_name, site);
        owns_ = mtx_->timed_lock(ms);
    }
    ~named_lock() {
        if (owns_)
            mtx_->unlock();
    }
    named_lock(const named_lock&) = delete;
    named_lock& operator=(const named_lock&) = delete;

    bool owns_lock() const { return owns_; }
    explicit operator bool() const { return owns_; }
    const char* label() const { return label_; }

    // Gives the mutex back before the scope ends.
    void unlock() {
        if (owns_) {
            owns_ = false;
            mtx_->unlock();
        }
    }

private:
    void make_label(const char* mutex_name, const char* site) {
        if (site)
            std::snprintf(label_, sizeof label_, "%s:%s", mutex_name ? mutex_name : "", site);
        else
            label_[0] = '\0';
    }

    Mutex* mtx_;
    bool owns_ = false;
    char label_[256];
};
