#include "sys_param_log.h"

#include <cstdarg>

void sys_param_log_line(const char* file, const char* func, int line, const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    (void)file;
    (void)func;
    (void)line;
    std::printf("\033[1;31m%s\033[m", buf);
    std::fflush(stdout);
}
