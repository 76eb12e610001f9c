#pragma once
// Waits (real time, polling every millisecond) for a condition that another thread makes
// true; false when it is still false after the ceiling of `limit` (patience.h).
#include "patience.h"

#include <chrono>
#include <functional>
#include <thread>

namespace osc::test {

inline bool eventually(const std::function<bool()>& ok, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + ceiling(limit);
    while (!ok()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace osc::test
