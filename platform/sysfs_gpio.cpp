#include "sysfs_gpio.h"

#include "command_runner.h"
#include "sys_path.h"

#include <cstdio>
#include <string>

namespace {

// The path is quoted: a runtime root may hold characters the shell would split on.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

void run_logged(const char* func, int line, const std::string& cmd) {
    std::printf("%s line:%d %s\n", func, line, cmd.c_str());
    osc::run_shell(cmd, nullptr);
}

// Writes a short text to a sysfs file; the two messages tell an open failure from a
// failed write.
void write_attr(const std::string& instrument_path, const std::string& text, const char* open_msg,
                const char* write_msg) {
    std::FILE* f = std::fopen(osc::sys_path(instrument_path).c_str(), "w");
    if (!f) {
        std::printf("%s", open_msg);
        return;
    }
    bool ok = std::fputs(text.c_str(), f) >= 0;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        std::printf("%s", write_msg);
}

} // namespace

void gpio_export(int pin) {
    run_logged(__func__, __LINE__,
               "echo " + std::to_string(pin) + " > " + quoted(osc::sys_path("/sys/class/gpio/export")));
}

void gpio_set_val(int pin, int value) {
    run_logged(__func__, __LINE__,
               "echo " + std::to_string(value ? 1 : 0) + " > " +
                   quoted(osc::sys_path("/sys/class/gpio/gpio" + std::to_string(pin) + "/value")));
}

void gpio_unexport(int pin) {
    write_attr("/sys/class/gpio/unexport", std::to_string(pin), "Failed to open unexport for writing!\n",
               "Failed to unexport gpio!\n");
}

void gpio_direction(int pin, int output) {
    write_attr("/sys/class/gpio/gpio" + std::to_string(pin) + "/direction", output ? "out" : "in",
               "Failed to open gpio direction for writing!\n", "Failed to set direction!\n");
}
