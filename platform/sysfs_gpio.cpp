#include "platform/sysfs_gpio.h"

#include "platform/command_runner.h"
#include "platform/shell_quote.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <string>

namespace {

// The console line names the function with a fixed number of its own (13 for export, 66 for a
// value), not the source line, so a log from the field reads the same whatever this file becomes.
constexpr int kExportLogLine = 13;
constexpr int kSetValLogLine = 66;

void run_logged(const char* func, int line, const std::string& cmd) {
    std::printf("%s line:%d %s\n", func, line, cmd.c_str());
    osc::run_shell(cmd, nullptr);
}

// Writes a short text to an existing sysfs attribute (never creates one); the two messages
// tell an open failure from a failed write.
void write_attr(const std::string& instrument_path, const std::string& text, const char* open_msg,
                const char* write_msg) {
    int fd = ::open(osc::sys_path(instrument_path).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        std::printf("%s", open_msg);
        return;
    }
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        std::printf("%s", write_msg);
}

} // namespace

void gpio_export(std::uint16_t pin) {
    run_logged("gpio_export", kExportLogLine,
               "echo " + std::to_string(pin) + " > " +
                   osc::shell_quoted(osc::sys_path("/sys/class/gpio/export")));
}

void gpio_set_val(std::uint16_t pin, int value) {
    run_logged("gpio_set_val", kSetValLogLine,
               "echo " + std::to_string(value ? 1 : 0) + " > " +
                   osc::shell_quoted(osc::sys_path("/sys/class/gpio/gpio" + std::to_string(pin) + "/value")));
}

void gpio_unexport(std::uint16_t pin) {
    write_attr("/sys/class/gpio/unexport", std::to_string(pin), "Failed to open unexport for writing!\n",
               "Failed to unexport gpio!\n");
}

void gpio_direction(std::uint16_t pin, int output) {
    write_attr("/sys/class/gpio/gpio" + std::to_string(pin) + "/direction", output ? "out" : "in",
               "Failed to open gpio direction for writing!\n", "Failed to set direction!\n");
}
