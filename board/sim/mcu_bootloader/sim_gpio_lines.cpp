#include "board/sim/mcu_bootloader/sim_gpio_lines.h"

#include "platform/sys_path.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace osc::sim {
namespace {

bool ensure_file(const std::string& instrument_path, const char* content) {
    std::string host = sys_path(instrument_path);
    std::error_code ec;
    fs::create_directories(fs::path(host).parent_path(), ec);
    if (fs::exists(host, ec))
        return true;
    FILE* f = std::fopen(host.c_str(), "w");
    if (!f)
        return false;
    std::fputs(content, f);
    return std::fclose(f) == 0;
}

std::string line_dir(int pin) {
    return "/sys/class/gpio/gpio" + std::to_string(pin);
}

template <class Pins> bool create_lines(const Pins& pins) {
    bool ok = ensure_file("/sys/class/gpio/export", "") && ensure_file("/sys/class/gpio/unexport", "");
    for (int pin : pins) {
        ok = ensure_file(line_dir(pin) + "/direction", "in\n") && ok;
        ok = ensure_file(line_dir(pin) + "/edge", "none\n") && ok;
        ok = ensure_file(line_dir(pin) + "/value", "0\n") && ok;
    }
    return ok;
}

} // namespace

bool create_sim_gpio_lines() {
    return create_lines(kBoardGpioLines);
}
bool create_sim_gpio_lines(std::initializer_list<int> pins) {
    return create_lines(pins);
}

bool set_sim_gpio_level(int pin, bool high) {
    FILE* f = std::fopen(sys_path(line_dir(pin) + "/value").c_str(), "w");
    if (!f)
        return false;
    std::fputs(high ? "1\n" : "0\n", f);
    return std::fclose(f) == 0;
}

} // namespace osc::sim
