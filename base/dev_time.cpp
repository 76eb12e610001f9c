#include "base/dev_time.h"

#include "platform/mono_clock.h"

std::int64_t get_time_ns() { return osc::mono_ns(); }

std::uint64_t get_time_ms() { return static_cast<std::uint64_t>(get_time_ns() / 1000000); }

std::uint64_t get_time_us() { return static_cast<std::uint64_t>(get_time_ns() / 1000); }

bool time_ms_passed(std::uint64_t stamp_ms) { return stamp_ms < get_time_ms(); }
