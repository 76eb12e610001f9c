#pragma once
// The monotonic clock of time-outs, periods and speed measurements, on the instrument's
// one clock (replaceable in tests).
#include <cstdint>

std::int64_t get_time_ns();
std::uint64_t get_time_ms();
std::uint64_t get_time_us();
// Whether the stamp (ms) lies before now.
bool time_ms_passed(std::uint64_t stamp_ms);
