#include "board/api/gpio_platform.h"

#include "platform/shell_quote.h"
#include "platform/sys_path.h"
#include "platform/system_printf.h"
#include "board/api/upgrade_build.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

std::array<int, kGpioTableSize> fd_gpio = [] {
    std::array<int, kGpioTableSize> a{};
    a.fill(-1);
    return a;
}();

bool in_table(int pin) {
    return pin >= 0 && pin < kGpioTableSize;
}

// Host path of a formatted instrument path; the instrument path itself fits 64 bytes.
std::string gpio_path(const char* fmt, int pin) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, pin);
    return osc::sys_path(buf);
}

std::string line_path(const char* leaf, int pin) {
    char fmt[64];
    std::snprintf(fmt, sizeof fmt, "/sys/class/gpio/gpio%%d/%s", leaf);
    return gpio_path(fmt, pin);
}

// Writes a whole word to a sysfs file, as "echo word > file" would.
enum class WriteOutcome { ok, open_failed, write_failed };
WriteOutcome write_word(const std::string& path, const char* word) {
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0)
        return WriteOutcome::open_failed;
    size_t len = std::strlen(word);
    ssize_t n = ::write(fd, word, len);
    ::close(fd);
    return n == static_cast<ssize_t>(len) ? WriteOutcome::ok : WriteOutcome::write_failed;
}

int write_with_messages(const std::string& path, const char* word, const char* open_msg,
                        const char* write_msg) {
    switch (write_word(path, word)) {
    case WriteOutcome::ok:
        return 0;
    case WriteOutcome::open_failed:
        std::printf("%s\n", open_msg);
        return -1;
    case WriteOutcome::write_failed:
        std::printf("%s", write_msg);
        return -1;
    }
    return -1;
}

void report_value_open_failure(const char* file, int line) {
    if (upgrade_build() == UpgradeBuild::oscillograph)
        std::printf("%s, %d, Failed to open gpio value for reading!\n", file, line);
    else
        std::printf("Failed to open gpio value for reading!\n");
}

int parse_level(const char* buf, ssize_t n) {
    if (n <= 0) {
        std::printf("Failed to read value!\n");
        return -1;
    }
    char text[4] = {0};
    std::memcpy(text, buf, static_cast<size_t>(n));
    return std::atoi(text);
}

bool read_high(int pin) {
    return gpio_read(pin) > 0;
}

} // namespace

int gpio_export(int pin) {
    if (::access(line_path("direction", pin).c_str(), F_OK) == 0)
        return 0;
    char num[16];
    std::snprintf(num, sizeof num, "%d", pin);
    return write_with_messages(osc::sys_path("/sys/class/gpio/export"), num,
                               "Failed to open export for writing!", "Failed to export gpio!\n");
}

int gpio_unexport(int pin) {
    char num[16];
    std::snprintf(num, sizeof num, "%d", pin);
    return write_with_messages(osc::sys_path("/sys/class/gpio/unexport"), num,
                               "Failed to open unexport for writing!", "Failed to unexport gpio!");
}

int gpio_direction(int pin, int dir) {
    return write_with_messages(line_path("direction", pin), dir ? "out" : "in",
                               "Failed to open gpio direction for writing!", "Failed to set direction!\n");
}

int gpio_edge(int pin, int edge) {
    static constexpr const char* kEdgeWords[] = {"none", "rising", "falling", "both"};
    const char* word = (edge >= 1 && edge <= 3) ? kEdgeWords[edge] : kEdgeWords[0];
    return write_with_messages(line_path("edge", pin), word, "Failed to open gpio edge for writing!",
                               "Failed to set edge!\n");
}

int gpio_open(int pin) {
    if (!in_table(pin))
        return -1;
    int fd = ::open(line_path("value", pin).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_gpio[pin] >= 0)
        ::close(fd_gpio[pin]);
    fd_gpio[pin] = fd;
    if (fd < 0) {
        report_value_open_failure(__FILE__, __LINE__);
        return -1;
    }
    return fd;
}

int gpio_close(int pin) {
    if (!in_table(pin))
        return -1;
    if (fd_gpio[pin] >= 0)
        ::close(fd_gpio[pin]);
    fd_gpio[pin] = -1;
    return 0;
}

int gpio_read_1(int pin) {
    if (!in_table(pin) || fd_gpio[pin] < 0)
        return -1;
    char buf[3];
    return parse_level(buf, ::pread(fd_gpio[pin], buf, sizeof buf, 0));
}

int gpio_read(int pin) {
    int fd = ::open(line_path("value", pin).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        report_value_open_failure(__FILE__, __LINE__);
        return -1;
    }
    char buf[3];
    ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    return parse_level(buf, n);
}

int gpio_write(int pin, bool v) {
    switch (write_word(line_path("value", pin), v ? "1" : "0")) {
    case WriteOutcome::ok:
        return 0;
    case WriteOutcome::open_failed:
        std::printf("Failed to read gpio%d!\n", pin);
        return -1;
    case WriteOutcome::write_failed:
        std::printf("Failed to set gpio%d edge!\n", pin);
        return -1;
    }
    return -1;
}

namespace {
constexpr int kVersionLines[] = {97, 98, 99, 100, 102, 103};
} // namespace

void version_ctrl_init() {
    if (upgrade_build() == UpgradeBuild::oscillograph)
        return;
    const std::string unexport = osc::shell_quoted(osc::sys_path("/sys/class/gpio/unexport"));
    const std::string exp = osc::shell_quoted(osc::sys_path("/sys/class/gpio/export"));
    for (int pin : kVersionLines) {
        system_printf("echo %d > %s", pin, unexport.c_str());
        system_printf("echo %d > %s", pin, exp.c_str());
        system_printf("echo in > %s", osc::shell_quoted(line_path("direction", pin)).c_str());
    }
}

unsigned int get_hw_version() {
    unsigned int v = 101;
    if (read_high(102))
        v += 1;
    if (read_high(103))
        v += 2;
    if (read_high(100))
        v += 4;
    return v;
}

unsigned int get_device_type() {
    bool high = read_high(99);
    if (upgrade_build() == UpgradeBuild::oscillograph)
        return 0;
    return high ? 1 : 0;
}

unsigned int get_fpga_type() {
    unsigned int v = 0;
    if (read_high(98))
        v += 1;
    if (read_high(97))
        v += 10;
    return v;
}
