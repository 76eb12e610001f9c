#pragma once
// Settings a command changed that the medium could not keep (a full, read-only or failing
// partition), counted per thread: a command handler's thread sees whether one of its own
// changes failed to be stored, whatever other threads store meanwhile. The setting's owner
// notes each failure; the command interpreter compares the count before and after a command and
// answers a failure instead of success. Header only: the interpreter's core links nothing else.
//
// A store batch makes the settings one command changes a whole: while one is open on a thread,
// each setting it changes joins it (once, with the way to finish it) and keeps its new store
// aside until the batch settles. It settles when the outermost batch ends, or earlier when the
// caller says (before it gives up the lock the changes were made under): with no store failure
// on the thread since the batch opened, every member's store is made final; with any, every
// member goes back to what it held before the batch and nothing of it is stored. Batches nest:
// an inner one is a part of the outer one.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace osc {

inline thread_local std::uint64_t t_store_failures = 0;

inline void note_store_failure() { ++t_store_failures; }
inline std::uint64_t store_failures_here() { return t_store_failures; }

// commit true: make the member's store final; false: take the member back.
using store_batch_finish = std::function<void(bool commit)>;

namespace detail {
struct store_batch_state {
    int depth = 0;
    std::uint64_t failures_at_open = 0;
    std::vector<std::pair<const void*, store_batch_finish>> members;
};
inline thread_local store_batch_state t_store_batch;
} // namespace detail

inline bool store_batch_open() { return detail::t_store_batch.depth > 0; }

inline bool store_batch_has(const void* key) {
    for (const auto& m : detail::t_store_batch.members)
        if (m.first == key)
            return true;
    return false;
}

// Joins the open batch under key (false, nothing kept, when none is open or key already joined).
inline bool store_batch_join(const void* key, store_batch_finish finish) {
    if (!store_batch_open() || store_batch_has(key))
        return false;
    detail::t_store_batch.members.emplace_back(key, std::move(finish));
    return true;
}

// Finishes the members joined so far: committed in the order they joined when no store failed on
// this thread since the outermost batch opened, else taken back in the reverse order. A member
// whose final store fails notes a failure (the batch as a whole is then failed). The batch stays
// open; a member that joins later is settled with the rest of it.
inline void store_batch_settle() {
    auto& b = detail::t_store_batch;
    while (!b.members.empty()) {
        auto members = std::move(b.members);
        b.members.clear();
        const bool commit = store_failures_here() == b.failures_at_open;
        if (commit) {
            for (auto& m : members)
                m.second(true);
        } else {
            for (auto it = members.rbegin(); it != members.rend(); ++it)
                it->second(false);
        }
    }
}

class store_batch {
public:
    store_batch() {
        auto& b = detail::t_store_batch;
        if (b.depth++ == 0)
            b.failures_at_open = store_failures_here();
    }
    ~store_batch() {
        auto& b = detail::t_store_batch;
        if (b.depth == 1)
            store_batch_settle();
        --b.depth;
    }
    store_batch(const store_batch&) = delete;
    store_batch& operator=(const store_batch&) = delete;
    // Whether a change of the batch (the outermost one) failed to be stored so far.
    static bool failed() { return store_failures_here() != detail::t_store_batch.failures_at_open; }
};

} // namespace osc
