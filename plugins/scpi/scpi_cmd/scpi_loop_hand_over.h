#pragma once
// Work of a command handler that needs "mtxMainThread" and must not be dropped because the
// acquisition loop holds that lock through a long frame (a frame with a decode, an analysis or
// a search pass can outlast the lock's usual wait on a loaded machine):
//     if (!scpi_under_main_lock(__func__, [&] { ok = stop(); }))
//         return -1;
// The work runs once with the lock held: at once when the lock is free; otherwise it is also
// handed to the loop, which runs it when its next iteration begins, and whichever comes first,
// this thread taking the lock or that iteration, runs it. The call returns once the work has
// run (true); false, with the work never run, when neither came within kScpiHandOverMs (not
// counting the time another client's long unit holds the lock) or when the loop's queue was
// full and the lock's usual wait ran out.
#include <cstdint>
#include <functional>

// An iteration of the loop is known to end, however long a loaded machine makes it: this only
// ends the wait for a loop that no longer runs.
constexpr std::int64_t kScpiHandOverMs = 30000;

bool scpi_under_main_lock(const char* site, const std::function<void()>& work);
