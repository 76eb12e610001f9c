#pragma once
// Error lines of the cell machinery in the instrument's console format: the red header
// with file, function and line (only with console output on), then the body.
#include <cstdio>

void sys_param_log_line(const char* file, const char* func, int line, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));

#define SP_LOG_ERROR(...) sys_param_log_line(__FILE__, __func__, __LINE__, __VA_ARGS__)
