#include "base/assert_log.h"
#include "platform/write_table.h"
#include "platform/command_policy.h"

#include "platform/sys_path.h"

#include <cstdio>
#include <cstdlib>

namespace {

// "Assertion failed: (expr), file F, line N, function G." stopping at the first missing text.
void write_report(FILE* out, const char* expression, const char* file, int line, const char* function) {
    std::fputs("Assertion failed: (", out);
    if (!expression)
        return;
    std::fprintf(out, "%s), file ", expression);
    if (!file)
        return;
    std::fprintf(out, "%s, line %d, function ", file, line);
    if (!function)
        return;
    std::fprintf(out, "%s.", function);
}

} // namespace

void assert_fail_log(bool condition, const char* expression, const char* file, int line, const char* function) {
    if (condition)
        return;
    std::fputs("\033[1;31m", stderr);
    write_report(stderr, expression, file, line, function);
    std::fputs("\n", stderr);
    std::fflush(stderr);
    // Appended by design: every failed assertion adds its report.
    if (FILE* f = osc::open_appended("assert log", osc::sys_path(kAssertLogFile))) {
        write_report(f, expression, file, line, function);
        std::fputs("\n", f);
        std::fclose(f);
    }
    std::abort();
}
