#pragma once
// Scope timer: logs the time spent between its construction and the end of its scope.
#include <cstdint>

class ElapseTimer {
public:
    ElapseTimer(const char* tag, const char* func, int line);
    ~ElapseTimer();
    ElapseTimer(const ElapseTimer&) = delete;
    ElapseTimer& operator=(const ElapseTimer&) = delete;

private:
    const char* tag_;
    const char* func_;
    int line_;
    std::int64_t start_us_;
};
