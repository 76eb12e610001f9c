#pragma once
// The ordering rule of every time-width pair (lower bound k = 0, upper bound k = 1): a
// bound moved past the other drags the other to the same value, so the pair is never left
// crossed. get(b) reads bound b, set(b, v) writes it with the caller's notification; the
// result is that of the last write.
#include <cstdint>

template <typename Get, typename Set>
bool set_ordered_pair(int k, std::uint64_t v, Get get, Set set) {
    if (k == 0) {
        if (v > get(1))
            set(1, v);
        return set(0, v);
    }
    if (v < get(0)) {
        set(1, v);
        return set(0, v);
    }
    return set(1, v);
}
