#pragma once
// Settings a command changed that the medium could not keep (a full, read-only or failing
// partition), counted per thread: a command handler's thread sees whether one of its own
// changes failed to be stored, whatever other threads store meanwhile. The setting's owner
// notes each failure; the command interpreter compares the count before and after a command and
// answers a failure instead of success. Header only: the interpreter's core links nothing else.
#include <cstdint>

namespace osc {

inline thread_local std::uint64_t t_store_failures = 0;

inline void note_store_failure() { ++t_store_failures; }
inline std::uint64_t store_failures_here() { return t_store_failures; }

} // namespace osc
