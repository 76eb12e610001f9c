#include "platform/system_printf.h"

#include "platform/command_policy.h"
#include "platform/command_runner.h"

#include <cstdarg>
#include <cstdio>

int system_printf(const char* fmt, ...) {
    char buf[kSystemPrintfMaxCommand + 1];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0)
        return -1;
    if (n > kSystemPrintfMaxCommand) {
        osc::log_command_refusal("command longer than 511 characters", buf);
        return -1;
    }
    osc::CommandResult r = osc::run_shell(buf, nullptr);
    if (r.rc != 0)  // refused or not started
        return -1;
    return r.exit_status == 0 ? 1 : 0;
}
