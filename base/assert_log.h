#pragma once
// Reports a failed assertion on standard error and in "/assert_log.txt", then aborts.
inline constexpr const char* kAssertLogFile = "/assert_log.txt";

void assert_fail_log(bool condition, const char* expression, const char* file, int line, const char* function);

#define OSC_ASSERT(cond) assert_fail_log(static_cast<bool>(cond), #cond, __FILE__, __LINE__, __func__)
