#include "base/console_log.h"
#include "platform/write_table.h"
#include "platform/command_policy.h"

#include "platform/sys_path.h"

#include <cstdarg>
#include <cstring>

namespace {

constexpr const char* kHeaderFormats[] = {
    "\033[1;37m%s %s(%d): debug:",        "\033[1;33m%s %s(%d): debug:",
    "\033[1;31m%s %s(%d): error:",        "\033[1;33m%s %s(%d): warning:",
    "\033[1;37m%s %s(%d): scpi_debug:",   "\033[1;33m%s %s(%d): scpi_warning:",
    "\033[1;31m%s %s(%d): scpi_error:",
};

void print_coloured(const char* colour, const char* fmt, va_list ap) {
    char buf[256];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    std::printf("%s%s\033[m", colour, buf);
}

} // namespace

void log_header(LogKind kind, const char* file, const char* func, int line) {
    std::printf(kHeaderFormats[static_cast<int>(kind)], file ? file : "", func ? func : "", line);
}

void log_error(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    print_coloured("\033[1;31m", fmt, ap);
    va_end(ap);
}

void log_warning(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    print_coloured("\033[1;33m", fmt, ap);
    va_end(ap);
}

void log_to_file(const char* path, const char* fmt, ...) {
    if (!path || std::strlen(path) <= 3)
        return;
    // Appended by design: a log grows line by line.
    FILE* f = osc::open_appended("console log", osc::sys_path(path));
    if (!f)
        return;
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(f, fmt, ap);
    va_end(ap);
    std::fclose(f);
}
