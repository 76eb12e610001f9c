#pragma once
// Commands of the transport tests, registered as the fallback group: "*IDN?" answers a fixed
// identification, ":TEST:ECHO? <word>" echoes the word, ":TEST:BIG? <n>" answers n bytes
// ("0123456789" repeated) and a line end, ":TEST:WAIT <ms>" takes that long, ":TEST:BLOCk
// [limit]" is a block command that records the data it collects (taking at most limit bytes),
// ":TEST:HOLD" is one unit whose long work (run as the transport runs long work) holds until
// long_unit().release, ":SYSTem:ERRor?" pops the error queue, ":TEST:QUICk?" (a quick command,
// SCPI_FLAG_QUICK) answers "quick" and notes its thread in quick_thread().
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vxi11_test {

void register_test_commands();
// The ":TEST" commands alone, as a group of their own beside the instrument's real groups.
void register_test_group();
// Data blocks the block command consumed, in order (cleared by the caller).
std::vector<std::string>& collected_blocks();
// How often the block command ran.
int& block_calls();
// How many ":TEST:WAIT" commands have ended.
std::atomic<int>& waits_done();

struct LongUnit {
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> release{false};
    // The work fails (the command returns -1).
    std::atomic<bool> fail{false};
    // Works running now.
    std::atomic<int> running{0};
    // Thread the work ran on.
    std::atomic<std::thread::id> thread{};
};
// State of ":TEST:HOLD"; the test resets it before use.
LongUnit& long_unit();
// The thread ":TEST:QUICk?" last ran on.
std::atomic<std::thread::id>& quick_thread();

} // namespace vxi11_test
